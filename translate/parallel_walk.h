#pragma once

#include "translate/translator.h"

namespace quillmoth {

/// Code parts shorter than this are walked in one piece.
constexpr long kPartsFrom = 1L << 20;
/// The most parts a walk is cut into.
constexpr long kMostParts = 8;

/// Walks the listing with `first` as its parseeverything() does, and gives
/// the same output and console text. When the code part is at least
/// `parts_from` bytes long and there are other processors, it is cut at
/// routine headers spread over it (the meetings) into as many parts as
/// there are processors, kMostParts at most. Each later part is walked at
/// the same time by a translator of its own over the same inputs, which
/// begins a few routines before its meeting and writes from the meeting on.
/// When the walk of a part stands at the next meeting exactly as the next
/// part's walk did (the same WalkPoint), the next part's text follows;
/// otherwise the walk that stands there goes on alone to the end. A reader's
/// guard stop ends the run where one walk would have ended it.
void walk_in_parts(Translator& first, long parts_from = kPartsFrom);

}  // namespace quillmoth
