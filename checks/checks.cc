#include "checks/checks.h"

#include <map>
#include <optional>
#include <set>

namespace quillmoth::checks {

namespace {

using listing::Branch;
using listing::Instruction;
using listing::Opcode;
using listing::Operand;
using listing::OperandKind;

// The compiler's scratch variables the checks pass values through.
constexpr uint32_t kTempVar1 = 0xff;
constexpr uint32_t kTempVar2 = 0xfe;
// Inform's run-time error numbers.
constexpr uint32_t kInError = 2, kHasError = 3, kAttributeError = 19, kDivisionError = 20;
constexpr uint32_t kFirstArrayError = 28;  // loadb, loadw, storeb, storew: 28 to 31

bool value_is(const Operand& o, uint32_t v) {
  return (o.is_number() || o.kind == OperandKind::kQuoted) && o.value_known && o.value == v;
}

bool is_variable(const Operand& o, uint32_t global) { return o.kind == OperandKind::kGlobal && o.value == global; }

bool constant(const Operand& o) { return (o.is_number() || o.kind == OperandKind::kQuoted) && o.value_known; }

// The same value, read again: a variable other than the stack, or a
// constant (txd writes an object as a number or by its name).
bool same(const Operand& a, const Operand& b) {
  if (a.kind == OperandKind::kStack || b.kind == OperandKind::kStack) return false;
  if (a.kind == OperandKind::kLocal || a.kind == OperandKind::kGlobal) return a.kind == b.kind && a.value == b.value;
  return constant(a) && constant(b) && a.value == b.value;
}

// Where an instruction goes when its test fails.
struct Exit {
  Branch::Kind kind = Branch::Kind::kNone;
  uint32_t address = 0;
  bool operator==(const Exit&) const = default;
};

Exit next_of(const Instruction& in) {
  return {Branch::Kind::kAddress, in.address + static_cast<uint32_t>(in.bytes.size())};
}

struct Reader {
  const std::vector<Instruction>& code;
  const names::Names& names;
  bool exact = false;

  const Instruction* at(std::size_t i) const { return i < code.size() ? &code[i] : nullptr; }

  bool is(std::size_t i, Opcode op, std::size_t operands) const {
    const Instruction* in = at(i);
    return in != nullptr && !in->unreadable && in->op == op && in->operands.size() == operands;
  }

  bool branches_to(std::size_t i, bool when_true, std::size_t to) const {
    const Instruction* in = at(i);
    const Instruction* target = at(to);
    return in != nullptr && target != nullptr && in->branch.kind == Branch::Kind::kAddress &&
           in->branch.when_true == when_true && in->branch.target == target->address;
  }

  // A call of the error reporter with error `error` and `passed` arguments
  // after it; in versions 1 to 4 it stores into temp_global's neighbour.
  bool reports(std::size_t i, uint32_t error, std::size_t passed) const {
    const Instruction* in = at(i);
    if (in == nullptr || in->unreadable || !listing::is_call(in->op) || in->operands.size() != passed + 2) return false;
    if (in->store && !is_variable(*in->store, kTempVar2)) return false;
    const Operand& r = in->operands[0];
    return r.kind == OperandKind::kAddress && r.value_known && r.value == *names.error_routine &&
           value_is(in->operands[1], error);
  }

  // The way out of a check's error path: a jump, or a return of true or false.
  std::optional<Exit> way_out(std::size_t i) const {
    const Instruction* in = at(i);
    if (in == nullptr || in->unreadable) return std::nullopt;
    if (in->op == Opcode::kJump && in->operands.size() == 1 && in->operands[0].kind == OperandKind::kAddress)
      return Exit{Branch::Kind::kAddress, in->operands[0].value};
    if (in->op == Opcode::kRtrue) return Exit{Branch::Kind::kReturnTrue, 0};
    if (in->op == Opcode::kRfalse) return Exit{Branch::Kind::kReturnFalse, 0};
    return std::nullopt;
  }

  // `pull gee; push gee` at k: the value on top of the stack copied into
  // gee, where a check tests it.
  bool copied_to_gee(std::size_t k) const {
    return is(k, Opcode::kPull, 1) && is_variable(code[k].operands[0], kTempVar2) && is(k + 1, Opcode::kPush, 1) &&
           is_variable(code[k + 1].operands[0], kTempVar2);
  }

  // Whether `o` is an object Inform sees at once is one, which it does not
  // check (names::Names::known_object).
  bool known(const Operand& o) const { return constant(o) && names.known_object(o.value); }

  // Where a test goes when it fails.
  static Exit failing(const Instruction& in) {
    if (in.branch.when_true) return next_of(in);
    return {in.branch.kind, in.branch.target};
  }
};

// One check found: the instructions from `first` up to `op` (not included)
// go, and `op` is the instruction checked.
struct Found {
  std::size_t first = 0;
  std::size_t op = 0;
  /// The instruction that takes the checked value: op, or for `children`
  /// the get_child after the count's start.
  std::size_t target = 0;
  bool object = true;            ///< the check of the object, index or divisor
  bool attribute = false;        ///< the check of a variable attribute number
  std::optional<Operand> value;  ///< the value checked, for op's first operand (gee or gef)
  std::optional<Operand> divisor;  ///< and for its second (gee)
};

// `jg #from x ?E; jg x #last ?~P; E: RT__Err(error, x)`: the test that x
// is an object (from 1, classes allowed) or one of the story's own (from
// 5, as `jin x Class` follows then). Gives where the report stands.
std::optional<std::size_t> object_test(const Reader& r, std::size_t i, const Operand*& x) {
  if (!r.is(i, Opcode::kJg, 2) || !r.is(i + 1, Opcode::kJg, 2)) return std::nullopt;
  const Instruction& a = r.code[i];
  const Instruction& b = r.code[i + 1];
  x = &a.operands[1];
  if (!same(*x, b.operands[0]) || !value_is(b.operands[1], r.names.last_object)) return std::nullopt;
  // Inform checks an object it knows at once only where it is the last one
  // (see lift's known_object) or declared after the code. The output
  // declares every object first: the compiler would not check it again.
  // Where classes pass, such a check always passes and goes (but with -x,
  // which keeps the story's instructions); where they do not, it stays.
  if (r.known(*x) && (r.exact || !value_is(a.operands[0], 1)))
    return std::nullopt;
  if (value_is(a.operands[0], 1)) {
    // Classes allowed: x ≤ last goes on past the report.
    if (!r.branches_to(i, true, i + 2)) return std::nullopt;
    return i + 2;
  }
  if (!value_is(a.operands[0], 5) || !r.is(i + 2, Opcode::kJin, 2) || !same(*x, r.code[i + 2].operands[0]) ||
      !value_is(r.code[i + 2].operands[1], 1) || !r.branches_to(i, true, i + 3) || !r.branches_to(i + 1, true, i + 3))
    return std::nullopt;
  return i + 3;
}

// The check of a variable attribute number before test_attr:
// `store gef x; store gee a; jl gee 0 ?E; jl gee 48 ?P; E: RT__Err(19, gef,
// gee); jump N; P: test_attr x a; N:`.
std::optional<Found> attribute_check(const Reader& r, std::size_t i, bool object_checked) {
  const auto& c = r.code;
  // An attribute on the stack is copied into gee (`pull gee; push gee`).
  const bool stacked = r.copied_to_gee(i + 1);
  const std::size_t k = stacked ? i + 2 : i + 1;  // the two tests follow
  if (!r.is(i, Opcode::kStore, 2) || (!stacked && !r.is(i + 1, Opcode::kStore, 2)) || !r.is(k + 1, Opcode::kJl, 2) ||
      !r.is(k + 2, Opcode::kJl, 2) || !r.is(k + 5, Opcode::kTestAttr, 2))
    return std::nullopt;
  const Instruction& op = c[k + 5];
  const bool attribute = stacked ? op.operands[1].kind == OperandKind::kStack
                                 : is_variable(c[i + 1].operands[0], kTempVar2) && same(c[i + 1].operands[1], op.operands[1]);
  if (!attribute || !is_variable(c[i].operands[0], kTempVar1) || !same(c[i].operands[1], op.operands[0]) ||
      !is_variable(c[k + 1].operands[0], kTempVar2) || !value_is(c[k + 1].operands[1], 0) ||
      !is_variable(c[k + 2].operands[0], kTempVar2) || !value_is(c[k + 2].operands[1], 48) ||
      !r.branches_to(k + 1, true, k + 3) || !r.branches_to(k + 2, true, k + 5) || !r.reports(k + 3, kAttributeError, 2))
    return std::nullopt;
  // Where the object is not checked (the compiler's own routines check
  // only the attribute) the check stays: no plain form has it alone.
  if (!object_checked && !r.known(op.operands[0]))
    return std::nullopt;
  // On an error the code goes on after the test, whichever way it branches.
  auto out = r.way_out(k + 4);
  if (!out || *out != next_of(op)) return std::nullopt;
  return Found{i, k + 5, k + 5, false, true, std::nullopt, std::nullopt};
}

// The check of an object before `has` or `in`, whose error goes where the
// test goes when it fails; a variable attribute's check may follow it.
std::optional<Found> condition_check(const Reader& r, std::size_t start) {
  // An object on the stack is copied into gee (`pull gee; push gee`) and
  // tested there; the report takes it off the stack.
  const bool stacked = r.copied_to_gee(start);
  const std::size_t i = stacked ? start + 2 : start;
  for (uint32_t error : {kHasError, kInError}) {
    const Operand* x = nullptr;
    auto report = object_test(r, i, x);
    if (!report || !r.reports(*report, error, 1)) continue;
    const Operand& reported = r.code[*report].operands[2];
    if (stacked ? !is_variable(*x, kTempVar2) || reported.kind != OperandKind::kStack : !same(reported, *x)) continue;
    std::size_t op = *report + 2;
    Found found{start, op, op, true, false, std::nullopt, std::nullopt};
    if (auto attribute = attribute_check(r, op, true); error == kHasError && attribute) {
      op = attribute->op;
      found.op = op;
      found.target = op;
      found.attribute = true;
    }
    const Instruction* in = r.at(op);
    const Opcode wanted = error == kHasError ? Opcode::kTestAttr : Opcode::kJin;
    if (in == nullptr || in->op != wanted || in->operands.size() != 2 ||
        !(stacked ? in->operands[0].kind == OperandKind::kStack : same(in->operands[0], *x)) ||
        !r.branches_to(i + 1, false, *report + 2) || (stacked && found.attribute))
      continue;
    auto out = r.way_out(*report + 1);
    if (!out || *out != Reader::failing(*in)) continue;
    return found;
  }
  return std::nullopt;
}

// Whether `error` is the one Inform's check reports for the value the
// instruction at `k` takes, as the plain form written for it will check it
// again: parent (4), child (6; 9 for `children`), sibling (8), `.&` (21),
// and `.#` (22), whose property address is 0 or gives its length. (The
// same opcodes serve eldest, younger and the like, with errors of their own.)
bool reported_for(const Reader& r, std::size_t k, uint32_t error, bool children) {
  constexpr uint32_t kParent = 4, kChild = 6, kSibling = 8, kChildren = 9, kAddress = 21, kLength = 22;
  const Instruction& in = r.code[k];
  switch (in.op) {
    case Opcode::kGetParent: return error == kParent;
    case Opcode::kGetChild: return error == (children ? kChildren : kChild);
    case Opcode::kGetSibling: return error == kSibling;
    case Opcode::kGetPropAddr: {
      if (error == kAddress) return true;
      if (error != kLength || !in.store) return false;
      const Instruction* zero = r.at(k + 1);
      const Instruction* length = r.at(k + 2);
      return zero != nullptr && length != nullptr && zero->op == Opcode::kJz && zero->operands.size() == 1 &&
             same(zero->operands[0], *in.store) && length->op == Opcode::kGetPropLen &&
             length->operands.size() == 1 && same(length->operands[0], *in.store);
    }
    default:
      return false;
  }
}

// The check of an object whose value an instruction takes: the object, or
// on an error the class Object (2), passed on in gee:
// `<test>; E: RT__Err(error, x); store gee 2; jump L; P: store gee x; L: op gee ...`.
std::optional<Found> value_check(const Reader& r, std::size_t i) {
  const Operand* x = nullptr;
  auto at = object_test(r, i, x);
  if (!at) return std::nullopt;
  const std::size_t report = *at;
  const Instruction& call = r.code[report];
  if (!listing::is_call(call.op) || call.operands.size() != 3) return std::nullopt;
  // The error number is the one the report gives.
  const Operand& error = call.operands[1];
  if (!error.is_number() || !error.value_known || !r.reports(report, error.value, 1) || !same(call.operands[2], *x))
    return std::nullopt;
  const std::size_t passed = report + 3, op = report + 4;
  const auto& c = r.code;
  if (!r.is(report + 1, Opcode::kStore, 2) || !is_variable(c[report + 1].operands[0], kTempVar2) ||
      !value_is(c[report + 1].operands[1], 2) || !r.is(passed, Opcode::kStore, 2) ||
      !is_variable(c[passed].operands[0], kTempVar2) || !same(c[passed].operands[1], *x) || r.at(op) == nullptr)
    return std::nullopt;
  auto out = r.way_out(report + 2);
  if (!out || *out != Exit{Branch::Kind::kAddress, c[op].address}) return std::nullopt;
  // Where the test passes it goes to the store of x.
  if (!r.branches_to(report == i + 2 ? i + 1 : i + 2, false, passed)) return std::nullopt;
  // `children(x)` counts from 0 in gef, from gee's child on.
  std::size_t target = op;
  if (r.is(op, Opcode::kStore, 2) && is_variable(c[op].operands[0], kTempVar1) && value_is(c[op].operands[1], 0) &&
      r.is(op + 1, Opcode::kGetChild, 1))
    target = op + 1;
  const Instruction& in = c[target];
  if (in.operands.empty() || !is_variable(in.operands[0], kTempVar2) ||
      !reported_for(r, target, error.value, target != op))
    return std::nullopt;
  return Found{i, op, target, true, false, *x, std::nullopt};
}

// The same check of an object on the stack: it is copied into gee
// (`pull gee; push gee`), the report takes it off, and 2 goes on instead:
// `pull gee; push gee; <test of gee>; E: RT__Err(error, sp); push 2; P: op sp ...`.
std::optional<Found> stacked_value_check(const Reader& r, std::size_t i) {
  const auto& c = r.code;
  if (!r.copied_to_gee(i)) return std::nullopt;
  const Operand* x = nullptr;
  auto report = object_test(r, i + 2, x);
  if (!report || !is_variable(*x, kTempVar2)) return std::nullopt;
  const Instruction& call = c[*report];
  if (!listing::is_call(call.op) || call.operands.size() != 3 || !call.operands[1].is_number() ||
      !r.reports(*report, call.operands[1].value, 1) || call.operands[2].kind != OperandKind::kStack ||
      !r.is(*report + 1, Opcode::kPush, 1) || !value_is(c[*report + 1].operands[0], 2))
    return std::nullopt;
  const std::size_t op = *report + 2;
  const bool classes = *report == i + 4;
  if (!r.branches_to(classes ? i + 3 : i + 4, false, op) || r.at(op) == nullptr || c[op].operands.empty() ||
      c[op].operands[0].kind != OperandKind::kStack)
    return std::nullopt;
  if (!reported_for(r, op, call.operands[1].value, false)) return std::nullopt;
  return Found{i, op, op, true, false, std::nullopt, std::nullopt};
}

// The check of an array index before a declared array's entry:
// `jl i lowest ?E; jl i max ?P; E: RT__Err(error, i, size, type, array);
// [push 0;] jump F; P: op table i ...; F:`.
// An index on the stack is copied into gee first (`pull gee; push gee`),
// and the error path takes it, and a value to store on the stack, off
// again (`jz sp ?next` each).
std::optional<Found> index_check(const Reader& r, std::size_t start) {
  const auto& c = r.code;
  const bool stacked = r.copied_to_gee(start);
  const std::size_t i = stacked ? start + 2 : start;
  if (!r.is(i, Opcode::kJl, 2) || !r.is(i + 1, Opcode::kJl, 2)) return std::nullopt;
  const Operand& index = c[i].operands[0];
  // The lowest index written is past a string's length byte, a table's
  // count word (1 for a word, 2 for a byte).
  const Operand& lowest = c[i].operands[1];
  if (index.kind == OperandKind::kStack || (stacked && !is_variable(index, kTempVar2)) || !constant(lowest) ||
      lowest.value > 2 || !same(c[i + 1].operands[0], index) || !r.branches_to(i, true, i + 2))
    return std::nullopt;
  const Instruction* report = r.at(i + 2);
  if (report == nullptr || report->operands.size() != 6 || !value_is(report->operands[1], report->operands[1].value))
    return std::nullopt;
  const uint32_t error = report->operands[1].value;
  if (error < kFirstArrayError || error > kFirstArrayError + 3 || !r.reports(i + 2, error, 4) ||
      !same(report->operands[2], index))
    return std::nullopt;
  static constexpr Opcode kOps[] = {Opcode::kLoadb, Opcode::kLoadw, Opcode::kStoreb, Opcode::kStorew};
  const Opcode wanted = kOps[error - kFirstArrayError];
  const bool loads = error < kFirstArrayError + 2;
  // The error path takes the index and a value to store off the stack.
  std::size_t k = i + 3;
  std::size_t pops = 0;
  while (r.is(k, Opcode::kJz, 1) && c[k].operands[0].kind == OperandKind::kStack && r.branches_to(k, false, k + 1)) {
    ++pops;
    ++k;
  }
  // A load onto the stack pushes 0 on an error.
  const bool zero = r.is(k, Opcode::kPush, 1) && value_is(c[k].operands[0], 0);
  if (zero) ++k;
  auto out = r.way_out(k);
  const std::size_t op = k + 1;
  const Instruction* in = r.at(op);
  if (!out || in == nullptr || in->op != wanted || in->operands.size() != (loads ? 2u : 3u) ||
      !r.branches_to(i + 1, true, op) || *out != next_of(*in) || !in->operands[0].is_number() ||
      !(stacked ? in->operands[1].kind == OperandKind::kStack : same(in->operands[1], index)))
    return std::nullopt;
  const bool stacked_value = !loads && in->operands[2].kind == OperandKind::kStack;
  if (pops != (stacked ? 1u : 0u) + (stacked_value ? 1u : 0u)) return std::nullopt;
  const bool onto_stack = loads && in->store && in->store->kind == OperandKind::kStack;
  if (zero != onto_stack) return std::nullopt;
  return Found{start, op, op, true, false, std::nullopt, std::nullopt};
}

// The checks at the end of `objectloop (x in o)`'s body, before the step
// to the next sibling: that x is still an object (13), and still in o (32,
// where o is a variable other than x or a constant); both leave the loop.
std::optional<Found> objectloop_check(const Reader& r, std::size_t i) {
  constexpr uint32_t kLoopError = 13, kBrokenError = 32;
  const Operand* x = nullptr;
  auto report = object_test(r, i, x);
  if (!report || *report != i + 3 || !r.reports(*report, kLoopError, 1) || !same(r.code[*report].operands[2], *x))
    return std::nullopt;
  auto out = r.way_out(*report + 1);
  std::size_t step = *report + 2;
  if (!r.branches_to(i + 2, false, step) || !out) return std::nullopt;
  const auto& c = r.code;
  if (r.is(step, Opcode::kJin, 2) && same(c[step].operands[0], *x)) {
    if (!r.branches_to(step, true, step + 3) || !r.reports(step + 1, kBrokenError, 1) ||
        !same(c[step + 1].operands[2], *x) || r.way_out(step + 2) != out)
      return std::nullopt;
    step += 3;
  }
  if (!r.is(step, Opcode::kGetSibling, 1) || !same(c[step].operands[0], *x) || !c[step].store ||
      !same(*c[step].store, *x) || *out != next_of(c[step]))
    return std::nullopt;
  return Found{i, step, step, true, false, std::nullopt, std::nullopt};
}

// The check of a divisor: `store gef x; store gee y; jz gee ?~L;
// RT__Err(20); inc gee; L: div gef gee -> r`. A value on the stack is
// pulled instead (`pull gef`, `pull gee`): `div sp sp` takes them in that
// order too.
std::optional<Found> divisor_check(const Reader& r, std::size_t i) {
  const auto& c = r.code;
  auto passed = [&](std::size_t k, uint32_t into) -> std::optional<Operand> {
    if (r.is(k, Opcode::kStore, 2) && is_variable(c[k].operands[0], into) && c[k].operands[1].kind != OperandKind::kStack)
      return c[k].operands[1];
    if (r.is(k, Opcode::kPull, 1) && is_variable(c[k].operands[0], into)) {
      Operand top = c[k].operands[0];
      top.kind = OperandKind::kStack;
      top.value = 0;
      top.text = "sp";
      return top;
    }
    return std::nullopt;
  };
  const std::optional<Operand> x = passed(i, kTempVar1), y = passed(i + 1, kTempVar2);
  if (!x || !y || !r.is(i + 2, Opcode::kJz, 1) ||
      !r.is(i + 4, Opcode::kInc, 1) || !r.reports(i + 3, kDivisionError, 0))
    return std::nullopt;
  const Instruction* op = r.at(i + 5);
  if (op == nullptr || (op->op != Opcode::kDiv && op->op != Opcode::kMod) || op->operands.size() != 2) return std::nullopt;
  if (!is_variable(c[i + 2].operands[0], kTempVar2) || !r.branches_to(i + 2, false, i + 5) ||
      !is_variable(c[i + 4].operands[0], kTempVar2) || !is_variable(op->operands[0], kTempVar1) ||
      !is_variable(op->operands[1], kTempVar2))
    return std::nullopt;
  return Found{i, i + 5, i + 5, true, false, *x, *y};
}

// Every address an instruction goes to: its branch's and its jump's.
std::optional<uint32_t> target_of(const Instruction& in) {
  if (in.op == Opcode::kJump && in.operands.size() == 1 && in.operands[0].kind == OperandKind::kAddress)
    return in.operands[0].value;
  if (in.branch.kind == Branch::Kind::kAddress) return in.branch.target;
  return std::nullopt;
}

}  // namespace

std::vector<Instruction> take_out(const std::vector<Instruction>& code, const names::Names& names, bool exact) {
  if (!names.error_routine) return code;
  const Reader r{code, names, exact};
  // By address: the instructions that go there.
  std::multimap<uint32_t, std::size_t> comers;
  for (std::size_t j = 0; j < code.size(); ++j)
    if (auto t = target_of(code[j])) comers.emplace(*t, j);
  std::vector<Found> found;
  for (std::size_t i = 0; i < code.size();) {
    std::optional<Found> f = condition_check(r, i);
    if (!f) f = value_check(r, i);
    if (!f) f = stacked_value_check(r, i);
    if (!f) f = index_check(r, i);
    if (!f) f = divisor_check(r, i);
    if (!f) f = objectloop_check(r, i);
    if (!f) f = attribute_check(r, i, false);
    // Nothing from outside may go into the check but to its start.
    bool closed = f.has_value();
    for (std::size_t k = f ? f->first + 1 : 0; f && k < f->op && closed; ++k) {
      auto [from, to] = comers.equal_range(code[k].address);
      for (auto it = from; it != to; ++it)
        if (it->second < f->first || it->second > f->op) closed = false;
    }
    if (!closed) {
      ++i;
      continue;
    }
    found.push_back(*f);
    i = f->target + 1;
  }
  if (found.empty()) return code;
  std::map<uint32_t, uint32_t> moved;  // a check's start: to its instruction
  std::vector<Instruction> out;
  out.reserve(code.size());
  std::size_t next = 0;
  for (const Found& f : found) {
    out.insert(out.end(), code.begin() + static_cast<long>(next), code.begin() + static_cast<long>(f.first));
    out.insert(out.end(), code.begin() + static_cast<long>(f.op), code.begin() + static_cast<long>(f.target));
    Instruction op = code[f.target];
    for (std::size_t k = f.first; k < f.op; ++k) {
      op.taken.push_back(code[k].address);
      op.taken.insert(op.taken.end(), code[k].taken.begin(), code[k].taken.end());
    }
    op.checked = f.object;
    op.attribute_checked = f.attribute;
    if (f.value) op.operands[0] = *f.value;
    if (f.divisor) op.operands[1] = *f.divisor;
    out.push_back(std::move(op));
    moved.emplace(code[f.first].address, code[f.op].address);
    next = f.target + 1;
  }
  out.insert(out.end(), code.begin() + static_cast<long>(next), code.end());
  for (Instruction& in : out) {
    if (in.op == Opcode::kJump && in.operands.size() == 1 && in.operands[0].kind == OperandKind::kAddress) {
      if (auto m = moved.find(in.operands[0].value); m != moved.end()) in.operands[0].value = m->second;
    } else if (in.branch.kind == Branch::Kind::kAddress) {
      if (auto m = moved.find(in.branch.target); m != moved.end()) in.branch.target = m->second;
    }
  }
  return out;
}

}  // namespace quillmoth::checks
