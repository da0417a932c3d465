#pragma once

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
/// with its initial values.
void translate_listing(const StoryFacts& facts, Stream& listing, Stream& report, Definitions& defs,
                       const TranslateOptions& options, const StoryFile* story, Output& out,
                       std::ostream& console);

}  // namespace quillmoth::sound
