#pragma once

#include <string>

#include "sound/lifted.h"

namespace quillmoth::sound {

/// The label txd's address `a` gets: "z" and lower-case hex.
std::string label(uint32_t a);

/// `a` as an Inform assembly statement: `@opcode operands -> store ?branch;`,
/// a branch to an address going to that address's label.
std::string print_assembly(const Assembly& a);

}  // namespace quillmoth::sound
