#pragma once

#include <vector>

#include "flow/graph.h"
#include "structure/statements.h"
#include "structure/stmt.h"

namespace quillmoth::structure {

/// The statements of a routine from its flow graph (`nodes`, in listing
/// order, node 0 the entry), each node's statements and the address of each
/// node's first instruction.
///
/// Structural analysis over the listing order, which Inform and ZIL keep
/// close to the source's: a forward branch over a region that only it enters
/// is an if, with an else when the region ends in a jump over a second such
/// region; a node that dominates a later node jumping or branching back to
/// it heads a loop (while when the head only tests and leaves, do ... until
/// when the back edge is the test, for when an assignment comes before it and
/// one update ends it); inside a loop an edge to its exit is break and to its
/// continuation continue. Every other edge is `jump` to a label, written
/// only where such a jump goes. Every node is written exactly once.
/// With `exact` (-x), a branch over a lone jump is `if (c) jump L;`, which
/// Inform compiles to it, rather than an if around what it jumps over.
std::vector<Stmt> structure(const std::vector<flow::Node>& nodes,
                            std::vector<NodeStatements> statements,
                            const std::vector<uint32_t>& addresses, bool exact = false);

}  // namespace quillmoth::structure
