#include "structure/statements.h"


#include "expr/literals.h"
#include "expr/logic.h"
#include "lift/lift.h"

namespace quillmoth::structure {
namespace {

using expr::Expr;
using expr::Op;
using flow::Condition;
using flow::Node;
using lift::Lifted;
using listing::Opcode;
using lift::Simple;

Stmt simple(Simple s, std::vector<uint32_t> addresses) {
  Stmt st;
  st.simple = std::move(s);
  st.addresses = std::move(addresses);
  return st;
}

Stmt comment(std::string text) {
  Stmt st;
  st.kind = Stmt::Kind::kComment;
  st.text = std::move(text);
  return st;
}

std::string hex(uint32_t a) { return expr::hex_digits(a); }

// `@push v;`
Simple push(uint32_t v) {
  Simple s = lift::simple_of(Simple::Kind::kAssembly, expr::kids_of(expr::number(v)));
  s.opcode = Opcode::kPush;
  s.word = "push";
  return s;
}

// The listing line(s) an instruction came from, without the carriage return
// of a line end "\r\n" between a wrapped instruction's two lines (the reader
// reads each line without it).
std::string raw_lines(const listing::Instruction* in) {
  if (in == nullptr) return {};
  std::string raw(in->raw);
  const std::size_t end = raw.find('\n');
  if (end != std::string::npos && end > 0 && raw[end - 1] == '\r') raw.erase(end - 1, 1);
  return raw;
}

// Each instruction's expressions are written once, so they are moved out of
// the code as they are used.
struct Builder {
  std::vector<Lifted>& code;
  const std::vector<Node>& nodes;
  const flow::StackPlan& plan;
  const names::Names& names;
  const lift::Options& options;
  std::vector<char> in_condition;  // by instruction: a test of its node's condition

  int maker_count() const { return static_cast<int>(plan.folded.size()); }

  bool folded_maker(int m) const { return m >= 0 && m < maker_count() && plan.folded[m]; }

  // Puts in place in `e` every value taken from the stack: the expression
  // that made it when folded, else the stack itself.
  void substitute(Expr& e, std::vector<uint32_t>& addresses) {
    if (e.op == Op::kStack) {
      int p = e.slot;
      int m = p >= 0 && p < static_cast<int>(plan.source.size()) ? plan.source[p] : -1;
      if (folded_maker(m)) e = value_of(m, addresses);
      return;
    }
    for (Expr& k : e.kids) substitute(k, addresses);
    // get_prop_len of a property address: o.#p.
    if (e.op == Op::kPropertyLength && e.kids.size() == 1 && e.kids[0].op == Op::kPropertyAddress) {
      Expr address = std::move(e.kids[0]);
      address.op = Op::kPropertyLength;
      e = std::move(address);
    }
  }

  // `e` with the stack's values put in place, moved out.
  Expr substituted(Expr& e, std::vector<uint32_t>& addresses) {
    substitute(e, addresses);
    return std::move(e);
  }

  // The instruction's address, and those of the instructions taken into
  // it (listing::Instruction::taken).
  static void own(std::vector<uint32_t>& addresses, const Lifted& l) {
    addresses.push_back(l.address);
    if (l.source != nullptr) addresses.insert(addresses.end(), l.source->taken.begin(), l.source->taken.end());
  }

  Expr value_of(int m, std::vector<uint32_t>& addresses) {
    if (m < static_cast<int>(code.size())) {
      int k = m < static_cast<int>(plan.step.size()) ? plan.step[m] : -1;
      if (k >= 0) {
        // x++ or ++x: the push and the increment beside it.
        bool up = code[k].opcode == Opcode::kInc;
        Op op = k > m ? (up ? Op::kPostIncrement : Op::kPostDecrement) : (up ? Op::kPreIncrement : Op::kPreDecrement);
        own(addresses, code[std::min(m, k)]);
        own(addresses, code[std::max(m, k)]);
        return expr::node(op, std::move(*code[m].value));
      }
      own(addresses, code[m]);
      return substituted(*code[m].value, addresses);
    }
    const Node& n = nodes[m - code.size()];
    Expr c = condition_of(n.condition, addresses);
    for (int a : n.absorbed) own(addresses, code[a]);
    // The condition's value is 1 or 0, whatever the values it tests.
    if (n.negated) return expr::truth_value(expr::negate(std::move(c)));
    return expr::truth_value(std::move(c));
  }

  // The test of instruction i as its branch is taken.
  Expr taken(int i, std::vector<uint32_t>& addresses) {
    Lifted& l = code[i];
    own(addresses, l);
    substitute(*l.condition, addresses);
    if (l.branch.when_true) return std::move(*l.condition);
    return expr::negate(std::move(*l.condition));
  }

  Expr condition_of(const Condition& c, std::vector<uint32_t>& addresses) {
    switch (c.kind) {
      case Condition::Kind::kTest: return taken(c.test, addresses);
      case Condition::Kind::kNot: return expr::negate(condition_of(c.kids[0], addresses));
      case Condition::Kind::kAnd: {
        Expr a = condition_of(c.kids[0], addresses);
        return expr::and_then(std::move(a), condition_of(c.kids[1], addresses));
      }
      case Condition::Kind::kOr: {
        Expr a = condition_of(c.kids[0], addresses);
        return expr::or_else(std::move(a), condition_of(c.kids[1], addresses));
      }
    }
    return Expr{};
  }

  // The instruction in assembly, with the values it takes from the stack
  // put in place in its operands.
  Simple assembly(const Lifted& l, std::vector<uint32_t>& addresses) {
    Simple s = assembly_of(l, names, options);
    s.unchecked = l.unchecked;
    s.checked = l.source != nullptr && (l.source->checked || l.source->attribute_checked);
    const std::size_t operands = s.args.size() - (s.stores ? 1 : 0);
    for (std::size_t k = 0; k < operands; ++k) substitute(s.args[k], addresses);
    // A branch to the next instruction (get_child and get_sibling whose
    // value is all that is used) goes on either way, to a label of its own.
    if (s.branch.kind == listing::Branch::Kind::kAddress && s.branch.target == l.next &&
        l.kind != Lifted::Kind::kTest) {
      s.own_label = l.address;
    }
    return s;
  }

  void collect_tests(const Condition& c) {
    if (c.kind == Condition::Kind::kTest) {
      if (c.test >= 0) in_condition[c.test] = 1;
      return;
    }
    for (const Condition& k : c.kids) collect_tests(k);
  }

  bool folded_away(int i) const { return code[i].pushes && folded_maker(i); }

  void statement(int i, std::vector<Stmt>& out) {
    Lifted& l = code[i];
    for (int k = 0; k < l.pops; ++k) {
      int p = l.first_pop + k;
      if (p < static_cast<int>(plan.underflow.size()) && plan.underflow[p]) {
        out.push_back(comment("Stack underflow at " + hex(l.address)));
        break;
      }
    }
    // Its own address, then those of the values folded into it: one each
    // at least.
    std::vector<uint32_t> addresses;
    addresses.reserve(1 + static_cast<std::size_t>(l.pops));
    own(addresses, l);
    if (l.string_or_number)
      out.push_back(comment("a string, or a number equal to its packed address: the uses do not tell"));
    if (l.kind == Lifted::Kind::kUnreadable) {
      Stmt c = comment("Unreadable: " + raw_lines(l.source));
      c.addresses = {l.address};
      out.push_back(std::move(c));
      return;
    }
    // A value left on the stack has no other form than the assembly. Each
    // statement is made in place at the end of `out`.
    if (plan.assembly[i] || (l.pushes && l.kind != Lifted::Kind::kStatement)) {
      Stmt& st = out.emplace_back();
      st.simple = assembly(l, addresses);
      st.addresses = std::move(addresses);
      return;
    }
    switch (l.kind) {
      case Lifted::Kind::kValue: {
        substitute(*l.value, addresses);
        Stmt& st = out.emplace_back();
        st.simple.kind = Simple::Kind::kExpression;
        st.simple.args = expr::kids_of(expr::node(
            Op::kAssign, l.variable ? std::move(*l.variable) : expr::stack(0), std::move(*l.value)));
        st.simple.scratch_property = l.scratch_property;
        st.simple.pulled = l.opcode == Opcode::kPull;
        st.addresses = std::move(addresses);
        return;
      }
      case Lifted::Kind::kStatement:
      case Lifted::Kind::kEnd: {
        Stmt& st = out.emplace_back();
        st.simple = std::move(l.statement);
        for (Expr& a : st.simple.args) substitute(a, addresses);
        st.addresses = std::move(addresses);
        return;
      }
      case Lifted::Kind::kTest: {
        // A branch to rtrue or rfalse: a conditional return.
        Stmt& st = out.emplace_back(Stmt::of(Stmt::Kind::kIf));
        addresses.clear();
        st.block->condition = taken(i, addresses);
        st.addresses = std::move(addresses);
        bool yes = l.branch.kind == listing::Branch::Kind::kReturnTrue;
        st.block->body.emplace_back().simple.kind = yes ? Simple::Kind::kRtrue : Simple::Kind::kRfalse;
        return;
      }
      case Lifted::Kind::kJump:
      case Lifted::Kind::kUnreadable:
        return;
    }
  }

  // Instruction i is written inside another's expression or in its node's
  // condition.
  bool elsewhere(int i) const { return in_condition[i] || folded_away(i) || plan.joined[i]; }

  // Instruction i is the jump that ends node n.
  bool node_jump(const Node& n, int i) const {
    return code[i].kind == Lifted::Kind::kJump && n.exit == Node::Exit::kJump && i == n.code.back();
  }

  // Fills `out`, a record just made, with what node b says.
  void build(int b, NodeStatements& out) {
    const Node& n = nodes[b];
    std::size_t most = n.pushes_condition ? 1 : 0;
    for (int i : n.code) most += !elsewhere(i) && !node_jump(n, i) ? 1 : 0;
    out.stmts.reserve(most);
    for (int i : n.code) {
      if (elsewhere(i)) continue;
      if (node_jump(n, i)) {
        out.jump_addresses.push_back(code[i].address);
        continue;
      }
      statement(i, out.stmts);
    }
    if (n.exit == Node::Exit::kBranch) {
      int last = n.code.back();
      if (n.condition.kind == Condition::Kind::kTest && plan.assembly[n.condition.test]) {
        // Only assembly can make this test.
        std::vector<uint32_t> addresses;
        own(addresses, code[last]);
        Simple a = assembly(code[last], addresses);
        out.test = std::make_unique<Stmt>(simple(std::move(a), {}));
        out.condition_addresses = std::move(addresses);
      } else {
        if (options.exact && n.condition.kind == Condition::Kind::kTest && code[n.condition.test].pops == 0 &&
            code[n.condition.test].source != nullptr) {
          std::vector<uint32_t> unused;
          out.exact_test = std::make_unique<Stmt>(simple(assembly(code[n.condition.test], unused), {}));
        }
        // The addresses of its tests and of the values folded into them.
        out.condition_addresses.reserve(n.code.size());
        out.condition = condition_of(n.condition, out.condition_addresses);
      }
    }
    int maker = static_cast<int>(code.size()) + b;
    if (n.pushes_condition && !folded_maker(maker)) {
      // The condition's value kept on the stack.
      Stmt st = Stmt::of(Stmt::Kind::kIf);
      Expr c = condition_of(n.condition, st.addresses);
      for (int a : n.absorbed) own(st.addresses, code[a]);
      st.block->condition = std::move(c);
      st.block->body.push_back(simple(push(n.negated ? 0 : 1), {}));
      st.block->other.push_back(simple(push(n.negated ? 1 : 0), {}));
      out.stmts.push_back(std::move(st));
    }
  }
};

}  // namespace

std::vector<NodeStatements> node_statements(std::vector<Lifted> code, const std::vector<Node>& nodes,
                                            const flow::StackPlan& plan, const names::Names& names,
                                            const lift::Options& options) {
  Builder b{code, nodes, plan, names, options, std::vector<char>(code.size(), 0)};
  for (const Node& n : nodes) {
    if (n.exit == Node::Exit::kBranch || n.pushes_condition) b.collect_tests(n.condition);
  }
  std::vector<NodeStatements> out;
  out.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) b.build(static_cast<int>(i), out.emplace_back());
  return out;
}

}  // namespace quillmoth::structure
