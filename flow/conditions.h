#pragma once

#include <vector>

#include "flow/graph.h"
#include "lift/lifted.h"

namespace quillmoth::flow {

/// Joins the chains of branches that make up one condition into single
/// nodes. A node that only tests (its instructions compute the values its
/// test takes and nothing else) and is reached from the node before it alone
/// joins that node's condition: with `||` when both branch to the same place,
/// with `&&` and a negation when the first branch skips the second to where
/// the second falls through. The first node's test must take only values
/// computed just before it, so that the joined condition reads them in place.
std::vector<Node> join_conditions(std::vector<Node> nodes, const std::vector<lift::Lifted>& code);

/// Inform's code for a condition used as a value: a branch to a push of 1
/// and a push of 0 that meet at one instruction becomes one node that pushes
/// the condition's value and goes on to where they meet.
std::vector<Node> fold_condition_values(std::vector<Node> nodes, const std::vector<lift::Lifted>& code);

/// Whether the test ending `n` takes only values computed by the
/// instructions just before it in `n`, each an expression whose own values
/// come from the same run.
bool test_reads_in_place(const Node& n, const std::vector<lift::Lifted>& code);

}  // namespace quillmoth::flow
