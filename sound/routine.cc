#include "sound/routine.h"

#include "flow/blocks.h"
#include "flow/conditions.h"
#include "flow/stack.h"
#include "sound/emit.h"
#include "sound/lift.h"
#include "sound/statements.h"
#include "structure/simplify.h"
#include "structure/structure.h"

namespace quillmoth::sound {

std::string translate_routine(const listing::Routine& routine, const Names& names, const SoundOptions& options) {
  std::vector<Lifted> code;
  code.reserve(routine.code.size());
  int pops = 0;
  for (const listing::Instruction& in : routine.code) {
    code.push_back(lift(in, pops, names, options));
    pops += code.back().pops;
  }
  std::vector<flow::Node> nodes = flow::blocks(code);
  nodes = flow::join_conditions(std::move(nodes), code);
  nodes = flow::fold_condition_values(std::move(nodes), code);
  flow::StackPlan plan = flow::follow_stack(code, nodes);
  std::vector<uint32_t> addresses;
  addresses.reserve(nodes.size());
  for (const flow::Node& n : nodes) addresses.push_back(code[n.code.front()].address);
  std::vector<NodeStatements> statements = node_statements(std::move(code), nodes, plan, names, options);
  std::vector<structure::Stmt> stmts = structure::structure(nodes, std::move(statements), addresses);
  return emit(structure::simplify(std::move(stmts)), options.indent, options.addresses);
}

}  // namespace quillmoth::sound
