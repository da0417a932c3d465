#pragma once

#include <ostream>

#include "driver/run.h"

namespace quillmoth::sound {

/// The sound translation of one listing (option -s): the setup of the
/// default translation (the story facts with their console lines and the
/// output's first line), the names gathered once, then every piece of the
/// listing in the default translation's frames, each routine's statements
/// from translate_routine, each data block as one comment. Returns kDone, or
/// kGuardStop (after its message) when the setup read past the code part.
int translate(const TranslateOptions& options, TranslationInputs inputs, Output& out, std::ostream& console);

}  // namespace quillmoth::sound
