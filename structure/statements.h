#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "flow/graph.h"
#include "flow/stack.h"
#include "names/names.h"
#include "lift/lifted.h"
#include "lift/options.h"
#include "structure/stmt.h"

namespace quillmoth::structure {

/// What one node of the flow graph says, with the stack's values in place.
struct NodeStatements {
  /// Its statements, in order; the instructions of its condition and its
  /// jump are not among them.
  std::vector<structure::Stmt> stmts;
  /// A branching node: the branch is taken when `condition` holds. When only
  /// assembly can make the test, `condition` is empty and `test` is that
  /// assembly statement, branching to the target's label.
  std::optional<expr::Expr> condition;
  std::unique_ptr<structure::Stmt> test;
  /// With -x, for a condition of one instruction that takes nothing from
  /// the stack: that instruction in assembly, branching as it does.
  std::unique_ptr<structure::Stmt> exact_test;
  /// The instructions the condition translates (with the values folded into
  /// it), and the node's jump.
  std::vector<uint32_t> condition_addresses;
  std::vector<uint32_t> jump_addresses;
};

/// The statements of every node. Each instruction is written once: as a
/// statement of its node, inside the expression of the one that takes its
/// value, in its node's condition, or (a jump) by the structure around it.
std::vector<NodeStatements> node_statements(std::vector<lift::Lifted> code,
                                            const std::vector<flow::Node>& nodes,
                                            const flow::StackPlan& plan, const names::Names& names,
                                            const lift::Options& options);

}  // namespace quillmoth::structure
