#pragma once

#include <string>

#include "listing/model.h"

namespace quillmoth::sound {

/// The frame of the sound translation's output is the default translation's:
/// the same texts around the same routines, so that the two outputs line up.

/// What closes the routine before `routine` and opens it, up to and
/// including its "[rn_ADDR local0 ... ;" line ("[rn_orphanN;" for the orphan
/// fragment numbered `orphan_number`).
std::string routine_opening(const listing::Routine& routine, int orphan_number);

/// One comment line with the heading and the grammar lines of an action
/// (pre-action, parsing) routine, for the routine's head; "" for a routine
/// without them.
std::string grammar_comment(const listing::Routine& routine);

/// One comment line with the address range of a block of data that txd
/// shows among the code.
std::string data_comment(const listing::DataBlock& block);

/// What closes the last routine and ends the output.
std::string output_closing();

}  // namespace quillmoth::sound
