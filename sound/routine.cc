#include "sound/routine.h"

#include <set>

#include "checks/checks.h"
#include "expr/literals.h"
#include "flow/blocks.h"
#include "flow/conditions.h"
#include "flow/stack.h"
#include "lift/lift.h"
#include "sound/emit.h"
#include "structure/simplify.h"
#include "structure/switches.h"
#include "structure/statements.h"
#include "structure/structure.h"
#include "text/stream.h"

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
      for (const structure::Block::Case& c : s.block->cases) find_labels(c.body, defined, jumped_to);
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

// "local2 at $5 and local4 at $1": the locals whose starting value is not 0.
std::string starting_values(const std::vector<uint16_t>& values, expr::Format format) {
  std::vector<std::string> parts;
  for (std::size_t k = 0; k < values.size(); ++k)
    if (values[k] != 0) parts.push_back("local" + std::to_string(k) + " at " + expr::number_literal(values[k], format.decimal));
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) text += k + 1 == parts.size() ? " and " : ", ";
    text += parts[k];
  }
  return text;
}

structure::Stmt comment(std::string text) {
  structure::Stmt note;
  note.kind = structure::Stmt::Kind::kComment;
  note.text = std::move(text);
  return note;
}

// The statements that open a routine whose locals the story starts at
// values Inform does not give them: a comment saying so, and where the
// routine itself keeps them, their assignments.
std::vector<structure::Stmt> local_starts(const listing::Routine& routine, const names::Names& names,
                                          expr::Format format) {
  std::vector<structure::Stmt> out;
  const auto it = names.local_starts.find(routine.address);
  if (it == names.local_starts.end()) return out;
  const names::LocalStart& start = it->second;
  std::string text = "The story starts " + starting_values(start.values, format) + " (Inform starts every local at 0): ";
  if (start.assigned_from) {
    const int from = *start.assigned_from;
    text += "every call passes " + std::to_string(from) + (from == 1 ? " argument" : " arguments") + ", so they are set here";
    out.push_back(comment(std::move(text)));
    for (std::size_t k = static_cast<std::size_t>(from); k < start.values.size(); ++k) {
      if (start.values[k] == 0) continue;
      structure::Stmt& st = out.emplace_back();
      st.simple = lift::simple_of(lift::Simple::Kind::kExpression,
                                  expr::kids_of(expr::node(expr::Op::kAssign, expr::local(static_cast<uint32_t>(k)),
                                                           expr::number(start.values[k]))));
    }
    return out;
  }
  if (!start.passed.empty()) text += "the calls that leave them out pass them";
  if (!start.lost.empty()) {
    text += start.passed.empty() ? "" : "; ";
    text += "not kept for " + start.lost;
  }
  out.push_back(comment(std::move(text)));
  return out;
}

}  // namespace

namespace {

// The routine's statements made from `instructions` (its code, or its code
// with a strict story's checks taken out).
std::vector<structure::Stmt> body_of(const std::vector<listing::Instruction>& instructions, const names::Names& names,
                                     const SoundOptions& options, const lift::Options& lifting) {
  std::vector<lift::Lifted> code = lift::lift_all(instructions, names, lifting);
  std::vector<flow::Node> nodes = flow::blocks(code);
  nodes = flow::join_conditions(std::move(nodes), code);
  nodes = flow::fold_condition_values(std::move(nodes), code);
  flow::StackPlan plan = flow::follow_stack(code, nodes);
  std::vector<uint32_t> addresses;
  addresses.reserve(nodes.size());
  for (const flow::Node& n : nodes) addresses.push_back(code[n.code.front()].address);
  std::vector<structure::NodeStatements> statements =
      structure::node_statements(std::move(code), nodes, plan, names, options.lift);
  std::vector<structure::Stmt> body =
      structure::simplify(structure::structure(nodes, std::move(statements), addresses, options.lift.exact),
                          names.last_object, options.lift.exact);
  // Inform compiles a switch through temp_global: not where that variable
  // is the story's own.
  if (!options.lift.keep_scratch) body = structure::switches(std::move(body));
  if (names.metaclass_routine) structure::metaclass_values(body);
  return body;
}

// Whether an instruction whose check was taken out is written in assembly,
// which Inform compiles without the check.
bool check_lost(const std::vector<structure::Stmt>& stmts) {
  for (const structure::Stmt& s : stmts) {
    if (s.kind == structure::Stmt::Kind::kSimple && s.simple.kind == lift::Simple::Kind::kAssembly && s.simple.checked)
      return true;
    if (s.block && (check_lost(s.block->body) || check_lost(s.block->other))) return true;
    if (s.block)
      for (const structure::Block::Case& c : s.block->cases)
        if (check_lost(c.body)) return true;
  }
  return false;
}

}  // namespace

void translate_routine(const listing::Routine& routine, const names::Names& names, const SoundOptions& options,
                       Output& out) {
  lift::Options lifting = options.lift;
  lifting.routine = routine.address;
  // The compiler's pushes of a property read through temp_global are read
  // as the pushes they are (a copy of the code only where there are any).
  const std::vector<listing::Instruction> joined = lift::pushed_reads(routine.code, names, lifting);
  const std::vector<listing::Instruction>& code = joined.empty() ? routine.code : joined;
  std::vector<structure::Stmt> body;
  // A strict story's checks are left to the compiler, unless one of the
  // instructions checked must be written in assembly: the routine then
  // keeps its checks as they are. (Where the story keeps its own values in
  // the compiler's scratch variables, they are no checks of the compiler's.)
  if (names.error_routine && !options.lift.keep_scratch) {
    const std::vector<listing::Instruction> unchecked = checks::take_out(code, names, options.lift.exact);
    body = body_of(unchecked, names, options, lifting);
    if (check_lost(body)) body = body_of(code, names, options, lifting);
  } else {
    body = body_of(code, names, options, lifting);
  }
  std::vector<structure::Stmt> stmts = local_starts(routine, names, options.emit.format);
  stmts.insert(stmts.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
  label_jumps_out(stmts);
  emit(stmts, options.emit, out);
}

}  // namespace quillmoth::sound
