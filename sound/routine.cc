#include "sound/routine.h"

#include <set>

#include "text/stream.h"

#include "flow/blocks.h"
#include "flow/conditions.h"
#include "flow/stack.h"
#include "sound/emit.h"
#include "lift/lift.h"
#include "structure/statements.h"
#include "structure/simplify.h"
#include "structure/structure.h"

namespace quillmoth::sound {

namespace {

void find_labels(const std::vector<structure::Stmt>& stmts, std::set<uint32_t>& defined,
                 std::set<uint32_t>& jumped_to) {
  for (const structure::Stmt& s : stmts) {
    if (s.kind == structure::Stmt::Kind::kLabel) defined.insert(s.label);
    if (s.kind == structure::Stmt::Kind::kJump) jumped_to.insert(s.label);
    if (s.block) {
      find_labels(s.block->body, defined, jumped_to);
      find_labels(s.block->other, defined, jumped_to);
    }
  }
}

// A jump may leave its routine (an orphan fragment's jump back into the
// routine it came from): Inform jumps only to labels of the same routine.
// Such a label is written at the routine's end, where the jump then ends
// it, with a comment saying so.
void label_jumps_out(std::vector<structure::Stmt>& stmts) {
  std::set<uint32_t> defined, jumped_to;
  find_labels(stmts, defined, jumped_to);
  for (uint32_t target : jumped_to) {
    if (defined.count(target) != 0) continue;
    structure::Stmt note;
    note.kind = structure::Stmt::Kind::kComment;
    note.text = hex_text(target) +
                " lies outside this routine and Inform cannot jump there: the jump ends the routine";
    stmts.push_back(std::move(note));
    structure::Stmt label;
    label.kind = structure::Stmt::Kind::kLabel;
    label.label = target;
    stmts.push_back(std::move(label));
    // A label stands before a statement: the one the routine's end compiles to.
    structure::Stmt end;
    end.simple.kind = lift::Simple::Kind::kRtrue;
    stmts.push_back(std::move(end));
  }
}

}  // namespace

std::string translate_routine(const listing::Routine& routine, const names::Names& names, const SoundOptions& options) {
  std::vector<lift::Lifted> code = lift::lift_all(routine.code, names, options.lift);
  std::vector<flow::Node> nodes = flow::blocks(code);
  nodes = flow::join_conditions(std::move(nodes), code);
  nodes = flow::fold_condition_values(std::move(nodes), code);
  flow::StackPlan plan = flow::follow_stack(code, nodes);
  std::vector<uint32_t> addresses;
  addresses.reserve(nodes.size());
  for (const flow::Node& n : nodes) addresses.push_back(code[n.code.front()].address);
  std::vector<structure::NodeStatements> statements =
      structure::node_statements(std::move(code), nodes, plan, names, options.lift);
  std::vector<structure::Stmt> stmts =
      structure::simplify(structure::structure(nodes, std::move(statements), addresses));
  label_jumps_out(stmts);
  return emit(stmts, options.emit);
}

}  // namespace quillmoth::sound
