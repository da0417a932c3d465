#pragma once

#include <vector>

#include "names/names.h"
#include "listing/model.h"
#include "lift/lifted.h"
#include "lift/options.h"

namespace quillmoth::lift {

/// What `in` means, with its stack operands numbered from `first_pop` on.
/// Those with an Inform expression or statement get that; every opcode has
/// its assembly form too, made on demand by assembly_of(). The lifted
/// instruction points at `in`.
Lifted lift(const listing::Instruction& in, int first_pop, const names::Names& names,
            const Options& options);

/// Every instruction of `code` lifted, in order, with the stack operands
/// numbered through all of them (as lift() numbers them from `first_pop`).
std::vector<Lifted> lift_all(const std::vector<listing::Instruction>& code, const names::Names& names,
                             const Options& options);

/// `code` with each property read into temp_global that the next
/// instruction pushes (`get_prop o p -> gef; push gef`, and the same of
/// get_prop_addr and of a strict story's checking routine for a read) made
/// one read that pushes, marked so: Inform compiles `o.p` whose value goes
/// on the stack to that pair. Empty where the code has none (or where the
/// story keeps its own values in temp_global, `keep_scratch`).
std::vector<listing::Instruction> pushed_reads(const std::vector<listing::Instruction>& code,
                                               const names::Names& names, const Options& options);

/// The instruction `lifted` was lifted from, in Inform assembly. The
/// instruction must still be there.
Simple assembly_of(const Lifted& lifted, const names::Names& names, const Options& options);

/// The number txd's symbolic operand words stand for (`redirect_enable` of
/// output_stream is 3, `boldface` of set_text_style is 2), if `word` is one.
std::optional<uint32_t> txd_symbol(std::string_view word);

}  // namespace quillmoth::lift
