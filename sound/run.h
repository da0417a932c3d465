#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

#include "knowledge/definitions.h"
#include "knowledge/story_facts.h"
#include "knowledge/story_file.h"
#include "text/stream.h"
#include "translate/translator.h"

namespace quillmoth::sound {

/// The sound translation of one listing (option -s), once the story facts
/// are gathered and the output's first line written: the names gathered
/// once and made Inform names (a console line for each name of the
/// definitions file Inform cannot take as it stands), the declarations, then
/// every piece of the listing in the default translation's frames, each
/// routine's statements from translate_routine, each data block as one
/// comment. With `story` (-z, null without it) the globals are declared
/// with its initial values; `strict_reporter` is the compiler's reporter of
/// run-time errors where the story is a strict one
/// (names::strict_error_reporter, which the first lines' switches follow).
void translate_listing(const StoryFacts& facts, Stream& listing, Stream& report, Definitions& defs,
                       const TranslateOptions& options, const StoryFile* story,
                       std::optional<uint32_t> strict_reporter, Output& out, std::ostream& console);

}  // namespace quillmoth::sound
