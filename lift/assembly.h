#pragma once

#include <string>

#include "lift/lifted.h"

namespace quillmoth::lift {

/// The label txd's address `a` gets: "z" and lower-case hex.
std::string label(uint32_t a);

/// `a` as an Inform assembly statement: `@opcode operands -> store ?branch;`,
/// a branch to an address going to that address's label.
std::string print_assembly(const Assembly& a);

}  // namespace quillmoth::lift
