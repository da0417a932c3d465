#pragma once

#include <string>

#include "listing/model.h"

namespace quillmoth::sound {

/// The frame of the sound translation's output is the default translation's:
/// the same texts around the same routines, so that the two outputs line up,
/// except where Inform would not take them: no "];" before the first
/// routine, the main routine named Main, and the closing comment on one line.
/// In a story Inform 6 made, whose main routine is the compiler's own stub,
/// the stub is a comment under its heading and the routine it calls is Main.

/// What closes the routine before `routine` (when `after_routine`) and opens
/// it, up to and including its "[NAME local0 ... ;" line, NAME being `name`
/// (rn_ADDR, or Main below "![Main routine ADDR]"), or "[rn_orphanN;" for the
/// orphan fragment numbered `orphan_number`.
std::string routine_opening(const listing::Routine& routine, const std::string& name, int orphan_number,
                            bool after_routine);

/// What closes the routine before it (when `after_routine`) and stands for
/// the compiler's own main routine `routine`: its heading and separator and
/// a comment that says it is left out, ending (with `addresses`) with the
/// addresses of the instructions it stands for.
std::string compiler_main_comment(const listing::Routine& routine, bool after_routine, bool addresses);

/// One comment line with the heading and the grammar lines of an action
/// (pre-action, parsing) routine, for the routine's head; "" for a routine
/// without them.
std::string grammar_comment(const listing::Routine& routine);

/// One comment line with the address range of a block of data that txd
/// shows among the code.
std::string data_comment(const listing::DataBlock& block);

/// What closes the last routine (when `after_routine`) and ends the output.
std::string output_closing(bool after_routine, const std::string& grammar = "");

}  // namespace quillmoth::sound
