#pragma once

#include <vector>

#include "flow/graph.h"
#include "lift/lifted.h"

namespace quillmoth::flow {

/// The basic blocks of a routine's lifted code, in listing order, linked.
/// A block starts at the routine's first instruction, at every instruction a
/// jump or branch goes to and after every jump, branch to an address and
/// instruction that leaves the routine. A branch to rtrue or rfalse does
/// not end its block: it is a conditional return inside it.
std::vector<Node> blocks(const std::vector<lift::Lifted>& code);

}  // namespace quillmoth::flow
