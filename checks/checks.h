#pragma once

#include <vector>

#include "listing/model.h"
#include "names/names.h"

namespace quillmoth::checks {

/// A routine's code with the run-time checks the compiler put in, in a
/// story compiled in strict mode (names::Names::error_routine), taken out:
/// each check of an object before `has`, `in`, `parent`, `child`,
/// `sibling` and `.&`, of a variable attribute before `has`, of an array
/// index before a declared array's entry, and of a divisor before `/` and
/// `%`. The instruction checked is marked so (listing::Instruction::checked),
/// takes the checked value where the check passed it on through
/// temp_global's neighbour, and takes the place of its check: the branches
/// to the check go to it. A check is left in where anything else goes into
/// it, or where its way out on an error is not the instruction's own way
/// out when its test fails. Inform in strict mode compiles the
/// instruction's plain form with the same check again. A check of a
/// constant object, which Inform makes only for an object declared after
/// the code, goes where it always passes, unless `exact` (-x) keeps the
/// story's instructions.
std::vector<listing::Instruction> take_out(const std::vector<listing::Instruction>& code, const names::Names& names,
                                           bool exact);

}  // namespace quillmoth::checks
