#pragma once

#include <string_view>

#include "listing/model.h"

namespace quillmoth::testing {

/// A routine made from instruction lines in a short form of txd's:
/// "4f60: je local0 #05 ~4f6a", one per line: address, opcode, operands
/// (localN, gXX, sp, #XX, #XXXX, sNNN, "word", 'c', bare hex addresses,
/// other words), "-> target", and for branching opcodes the branch word last.
/// Each instruction's bytes are as many as reach the next line's address.
listing::Routine routine_of(std::string_view lines, int locals = 4);

}  // namespace quillmoth::testing
