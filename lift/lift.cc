#include "lift/lift.h"

#include "names/listing_use.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string_view>

#include "data/story_data.h"
#include "expr/literals.h"
#include "lift/operands.h"
#include "listing/operand_bytes.h"

namespace quillmoth::lift {
namespace {

using expr::Expr;
using expr::Op;
using listing::Opcode;
using listing::OperandKind;
using listing::Reach;

using expr::kids_of;
using expr::node;
using expr::node_of;

using Kind = Simple::Kind;

bool variable_kind(OperandKind k) { return k == OperandKind::kLocal || k == OperandKind::kGlobal; }

struct Symbol { std::string_view word; uint32_t value; };
constexpr Symbol kSymbols[] = {
    {"roman", 0},           {"reverse", 1},          {"boldface", 2},         {"emphasis", 4},
    {"fixed", 8},           {"output_enable", 1},    {"scripting_enable", 2}, {"redirect_enable", 3},
    {"record_enable", 4},   {"output_disable", 0xffff}, {"scripting_disable", 0xfffe},
    {"redirect_disable", 0xfffd}, {"record_disable", 0xfffc},
};

// Inform's statement words for set_text_style's txd words.
constexpr std::pair<std::string_view, std::string_view> kStyles[] = {
    {"roman", "roman"}, {"reverse", "reverse"}, {"boldface", "bold"},
    {"emphasis", "underline"}, {"fixed", "fixed"},
};

// The roles of an instruction's operands, for its assembly form: one per
// operand, the last standing for those after it.
struct Roles {
  std::array<Role, 3> role{};
  uint8_t count = 0;

  Roles() = default;
  Roles(std::initializer_list<Role> list) {
    for (Role r : list) {
      if (count < role.size()) role[count++] = r;
    }
  }
  Role at(std::size_t k) const { return count == 0 ? Role::kValue : role[std::min<std::size_t>(k, count - 1)]; }
};

struct Lifter {
  const listing::Instruction& in;
  const names::Names& names;
  const Options& options;
  Lifted& out;  // made in place by lift()
  // By operand: the pop number of one taken from the stack, else -1; and
  // whether the definitions file's flags name a constant as an object. An
  // instruction has at most eight operands; any beyond kMost count as
  // neither.
  static constexpr std::size_t kMost = 16;
  std::array<int, kMost> slots;
  std::array<char, kMost> as_object{};
  Roles roles;                  // for the assembly form

  Lifter(const listing::Instruction& i, int first_pop, const names::Names& n, const Options& o, Lifted& into)
      : in(i), names(n), options(o), out(into) {
    out.address = in.address;
    out.next = in.address + static_cast<uint32_t>(in.bytes.size());
    out.first_pop = first_pop;
    out.branch = in.branch;
    out.opcode = in.op;
    slots.fill(-1);
    int next = first_pop;
    for (std::size_t k = 0; k < std::min(kMost, in.operands.size()); ++k) {
      if (in.operands[k].kind == OperandKind::kStack && !variable_operand(k)) slots[k] = next++;
    }
    out.pops = next - first_pop;
    effects();
    flags();
  }

  bool is(Opcode o) const { return in.op == o; }

  // The definitions file's flag letter after a global (or the property of
  // put_prop) names the constants after it on the line: 'o' as objects, 'n'
  // not, 'p' not the next one but those after it.
  void flags() {
    if (names.global_flags.empty() && names.property_flags.empty()) return;
    int state = 0;
    for (std::size_t k = 0; k < std::min(kMost, count()); ++k) {
      const listing::Operand& o = in.operands[k];
      bool constant = o.kind == OperandKind::kSmall || o.kind == OperandKind::kLarge;
      std::optional<char> flag;
      if (o.kind == OperandKind::kGlobal) flag = names.global_flag(o.value);
      if (constant && state == -1) {
        state = 1;
      } else if (constant && state == 1) {
        as_object[k] = 1;
      }
      if (constant && is(Opcode::kPutProp) && k == 1) flag = names.property_flag(o.value);
      if (flag == 'o') state = 1;
      if (flag == 'n') state = 0;
      if (flag == 'p') state = -1;
    }
  }

  void touch(const listing::Operand& o, bool read, bool write) {
    if (o.kind == OperandKind::kLocal && o.value < 32) {
      if (read) out.effects.reads |= 1u << o.value;
      if (write) out.effects.writes |= 1u << o.value;
    } else if (o.kind == OperandKind::kGlobal && o.value < 256) {
      if (read) out.effects.global_reads.set(o.value);
      if (write) out.effects.global_writes.set(o.value);
    }
  }

  // What the instruction reads and changes besides its stack operands.
  // Globals are memory too: what reads or writes memory by address (and a
  // call) may read or write any of them.
  void effects() {
    Effects& e = out.effects;
    switch (listing::opcode_facts(in.op).reach) {
      case Reach::kNothing: break;
      case Reach::kObjects: e.reads_world = true; break;
      case Reach::kMemory: e.reads_world = true; e.global_reads.set(); break;
      case Reach::kObjectsOutput: e.reads_world = e.writes_world = true; break;
      case Reach::kEverything:
        e.reads_world = e.writes_world = true;
        e.global_reads.set();
        e.global_writes.set();
        break;
    }
    for (std::size_t k = 0; k < count(); ++k) {
      const listing::Operand& o = in.operands[k];
      if (!variable_operand(k)) {
        touch(o, true, false);
      } else if (is(Opcode::kStore) || is(Opcode::kPull)) {
        touch(o, false, true);
      } else if (is(Opcode::kLoad)) {
        touch(o, true, false);
      } else {
        touch(o, true, true);
      }
    }
    if (in.store) touch(*in.store, false, true);
    bool returns = in.branch.kind == listing::Branch::Kind::kReturnTrue ||
                   in.branch.kind == listing::Branch::Kind::kReturnFalse;
    if (returns) e.leaves = true;
  }

  // An operand "[sp]": the variable whose number the top of the stack
  // holds, taken from it before any other operand is read. Such an
  // instruction keeps its stack as it stands.
  bool through_stack(std::size_t k) const {
    return k < count() && in.operands[k].kind == OperandKind::kOther && in.operands[k].text == "[sp]";
  }

  // Operands that name a variable rather than give a value: "sp" there is the
  // top of the stack, read or written in place.
  bool variable_operand(std::size_t k) const {
    if (k != 0) return false;
    switch (in.op) {
      case Opcode::kInc: case Opcode::kDec: case Opcode::kIncChk: case Opcode::kDecChk:
      case Opcode::kStore: case Opcode::kLoad: case Opcode::kPull:
        return true;
      default:
        return false;
    }
  }

  std::size_t count() const { return in.operands.size(); }

  Expr arg(std::size_t k, Role role) const {
    if (k >= in.operands.size()) return expr::number(0);
    bool listed = k < kMost;
    if (listed && slots[k] >= 0) return expr::stack(slots[k]);
    if (listed && as_object[k] && (role == Role::kValue || role == Role::kSigned)) {
      if (auto name = names.object(in.operands[k].value)) return expr::name(*name);
    }
    const listing::Operand& o = in.operands[k];
    // txd shows a routine's address where the operand holds its packed
    // address; where the listing has no such routine, the bytes give the
    // number.
    if (o.kind == OperandKind::kAddress && role != Role::kRoutine && names.routines.count(o.value) == 0) {
      if (auto v = byte_value(k)) return expr::number(*v);
    }
    // txd shows a string for a constant that is a string's packed address;
    // used as a number (arithmetic, print_num, a comparison, an index) it is
    // the number.
    if (o.kind == OperandKind::kString && (role == Role::kSigned || role == Role::kNumber)) {
      if (auto v = byte_value(k)) return expr::number(*v, role == Role::kSigned);
    }
    return operand(o, role, names, options);
  }

  std::optional<uint32_t> byte_value(std::size_t k) const;

  // A variable (operand word) that only ever holds objects: a global, or a
  // local of the routine lifted.
  bool holds_objects(const listing::Operand& o) const {
    if (o.kind == OperandKind::kGlobal) return names.object_globals.count(o.value) != 0;
    if (o.kind == OperandKind::kLocal) return names.object_locals.count(names::local_key(options.routine, o.value)) != 0;
    return false;
  }

  // A long constant passed to a routine at another routine's packed
  // address, where the routine called calls what it is passed there: the
  // routine (a library passes its printing routines so). The name keeps it
  // when the routines move; elsewhere such a constant is as likely a number.
  const std::string* passed_routine(std::size_t k) const {
    if (k >= count() || in.operands[k].kind != OperandKind::kLarge || !in.operands[k].value_known) return nullptr;
    if (in.operands[0].kind != OperandKind::kAddress) return nullptr;
    auto called = names.called_locals.find(in.operands[0].value);
    if (called == names.called_locals.end() || called->second.count(static_cast<uint32_t>(k - 1)) == 0) return nullptr;
    const uint32_t v = in.operands[k].value;
    if (names.fake_actions && v >= names.fake_actions->first && v < names.fake_actions->second) return nullptr;
    auto it = names.packed_routines.find(v);
    return it == names.packed_routines.end() ? nullptr : &it->second;
  }

  // Whether Inform would compile the property read or write of this
  // instruction to a call of its routines for them: the property a
  // variable. Inside the story's own such routine that would call itself;
  // with -x it is no longer the instruction.
  bool through_compiler_routine() const {
    return count() >= 2 && !constant_operand(1) &&
           (options.exact || names.compiler_routines.count(options.routine) != 0);
  }

  // A call whose opcode takes more arguments than Inform's choice for its
  // own (see run).
  bool wider_call() const {
    const std::size_t passed = count() > 0 ? count() - 1 : 0;
    if (is(Opcode::kCallVs) || is(Opcode::kCallVn)) return passed <= 1;
    if (is(Opcode::kCallVs2) || is(Opcode::kCallVn2)) return passed <= 3;
    return false;
  }

  // Whether operand k is an object Inform sees at once is one, which it
  // checks at no run time (names::Names::known_object).
  bool known_object(std::size_t k) const {
    const listing::Operand& o = in.operands[k];
    return (o.is_number() || o.kind == OperandKind::kQuoted) && o.value_known && names.known_object(o.value);
  }

  // In a story compiled in strict mode, whether the instruction's plain
  // form would compile with a run-time check the story's code does not
  // have there (the code of the compiler's own routines has none): the
  // assembly is then the form that means the same. The plain forms of the
  // property opcodes, the object statements and the print rules always
  // compile to calls of the checking routines in strict mode.
  bool unchecked() const {
    if (!names.error_routine) return false;
    auto number = [&](std::size_t k) { return count() > k && in.operands[k].is_number() && in.operands[k].value_known; };
    switch (in.op) {
      case Opcode::kTestAttr:
        return !((in.checked || known_object(0)) && (in.attribute_checked || number(1)));
      case Opcode::kJin: case Opcode::kGetParent: case Opcode::kGetChild: case Opcode::kGetSibling:
        return !(in.checked || known_object(0));
      case Opcode::kGetPropAddr:
        return !((in.checked || known_object(0)) && number(1) && in.operands[1].value < data::kFirstIndividual);
      case Opcode::kLoadw: case Opcode::kLoadb: case Opcode::kStorew: case Opcode::kStoreb:
        return !(in.checked && number(0) && names.arrays.count(in.operands[0].value) != 0);
      case Opcode::kDiv: case Opcode::kMod:
        return !(in.checked || (number(1) && in.operands[1].value != 0));
      case Opcode::kGetProp: case Opcode::kPutProp: case Opcode::kGetPropLen: case Opcode::kSetAttr:
      case Opcode::kClearAttr: case Opcode::kInsertObj: case Opcode::kRemoveObj: case Opcode::kPrintChar:
      case Opcode::kPrintAddr: case Opcode::kPrintObj:
        return true;
      default:
        return false;
    }
  }

  // The roles of the operands of an instruction unchecked() names.
  Roles checked_roles() const {
    switch (in.op) {
      case Opcode::kTestAttr: case Opcode::kSetAttr: case Opcode::kClearAttr: return {Role::kObject, Role::kAttribute};
      case Opcode::kJin: case Opcode::kInsertObj: return {Role::kObject, Role::kObject};
      case Opcode::kGetParent: case Opcode::kGetChild: case Opcode::kGetSibling: case Opcode::kRemoveObj:
      case Opcode::kPrintObj:
        return {Role::kObject};
      case Opcode::kGetPropAddr: case Opcode::kGetProp: return {Role::kObject, Role::kProperty};
      case Opcode::kPutProp: return {Role::kObject, Role::kProperty, Role::kValue};
      case Opcode::kLoadw: case Opcode::kLoadb: case Opcode::kStorew: case Opcode::kStoreb:
        return {Role::kValue, Role::kNumber, Role::kValue};
      case Opcode::kDiv: case Opcode::kMod: return {Role::kSigned};
      default: return {Role::kValue};
    }
  }

  // Whether operand k is the number 0.
  bool is_zero(std::size_t k) const {
    return in.operands[k].is_number() && in.operands[k].value_known && in.operands[k].value == 0;
  }

  // Whether the call calls `routine`, the story's routine of the compiler's.
  bool is_routine(const std::optional<uint32_t>& routine) const {
    return routine && in.operands[0].kind == OperandKind::kAddress && in.operands[0].value == *routine;
  }

  // Whether operand k is an individual property the story names.
  bool individual_property(std::size_t k) const {
    const listing::Operand& o = in.operands[k];
    return o.is_number() && o.value_known && o.value >= data::kFirstIndividual && names.properties.count(o.value) != 0;
  }

  // What the routine called takes argument `k` (operand k) for: an object,
  // an attribute or a property where its local is used as one.
  Role passed_role(std::size_t k) const {
    if (in.operands[0].kind != OperandKind::kAddress) return Role::kValue;
    const uint64_t key = names::local_key(in.operands[0].value, static_cast<uint32_t>(k - 1));
    if (names.object_locals.count(key) != 0) return Role::kObject;
    if (names.attribute_locals.count(key) != 0) return Role::kAttribute;
    if (names.property_locals.count(key) != 0) return Role::kProperty;
    return Role::kValue;
  }

  std::vector<Expr> args(std::size_t from, Role role) const {
    std::vector<Expr> v;
    v.reserve(count() - std::min(from, count()));
    for (std::size_t k = from; k < count(); ++k) v.push_back(arg(k, role));
    return v;
  }

  // The store target: a variable, or nothing for the stack.
  std::optional<Expr> target() const {
    if (!in.store || in.store->kind == OperandKind::kStack) return std::nullopt;
    return assigned_variable(*in.store, names, options);
  }

  // Assembly operands take the roles of the expression form, except that a
  // number is always written without a sign: Inform's assembler reads
  // "-5" as an expression.
  Simple build_assembly() const {
    Simple a;
    a.kind = Kind::kAssembly;
    a.opcode = in.op;
    a.word = in.opcode;
    if (is(Opcode::kRead)) a.word = in.store ? "aread" : "sread";
    // The inline text of print and print_ret: @print "...".
    if (is(Opcode::kPrint) || is(Opcode::kPrintRet)) a.args.push_back(expr::text_leaf(Op::kString, std::string(in.text)));
    a.args.reserve(count() + (in.store ? 1 : 0));
    for (std::size_t k = 0; k < count(); ++k) {
      Role role = roles.at(k);
      if (role == Role::kSigned) role = Role::kValue;
      const listing::Operand& o = in.operands[k];
      if (o.kind == OperandKind::kOther && !o.value_known) {
        if (auto v = txd_symbol(o.text)) {
          a.args.push_back(expr::number(*v));
          continue;
        }
      }
      if (o.kind == OperandKind::kStack && variable_operand(k)) {
        a.args.push_back(expr::stack(expr::kTopOfStack));
      } else {
        a.args.push_back(arg(k, role));
      }
    }
    if (const std::vector<uint16_t>* starts = passed_starts()) {
      for (std::size_t k = count() - 1; k < starts->size(); ++k) a.args.push_back(expr::number((*starts)[k]));
      // call_1s and call_2s take a fixed number of arguments.
      if (is(Opcode::kCall1s) || is(Opcode::kCall2s) || is(Opcode::kCallVs))
        a.word = starts->size() > 3 ? "call_vs2" : "call_vs";
    }
    if (in.store) {
      a.stores = true;
      if (in.store->kind == OperandKind::kStack) {
        a.args.push_back(expr::stack(expr::kTopOfStack));
      } else {
        a.args.push_back(assigned_variable(*in.store, names, options));
      }
    }
    a.branch = in.branch;
    return a;
  }

  void assembly(Roles r) { roles = r; }

  // An instruction Inform has no other form for.
  void assembly_only(Roles r = {}) {
    assembly(r);
    if (is(Opcode::kJump)) {
      out.kind = Lifted::Kind::kJump;
    } else if (in.branch.kind != listing::Branch::Kind::kNone) {
      out.kind = Lifted::Kind::kTest;
    } else if (in.store) {
      out.kind = Lifted::Kind::kValue;
    } else {
      out.kind = Lifted::Kind::kStatement;
    }
    out.pushes = in.store && in.store->kind == OperandKind::kStack;
    if (out.kind == Lifted::Kind::kValue) out.variable = target();
  }

  void value(Expr v, Roles r) {
    assembly(r);
    out.kind = Lifted::Kind::kValue;
    out.value = std::move(v);
    out.variable = target();
    out.pushes = !out.variable;
  }

  void statement(Kind kind, std::vector<Expr> a, Roles r, bool ends = false) {
    assembly(r);
    out.kind = ends ? Lifted::Kind::kEnd : Lifted::Kind::kStatement;
    if (ends) out.effects.leaves = true;
    out.statement.kind = kind;
    out.statement.args = std::move(a);
  }

  void test(Expr condition, Roles r) {
    assembly(r);
    out.kind = Lifted::Kind::kTest;
    out.condition = std::move(condition);
  }

  // The variable an instruction names by reference; nothing for "sp" or
  // anything else, which only assembly can write.
  std::optional<Expr> reference(bool assigned) const {
    if (count() == 0 || !variable_kind(in.operands[0].kind)) return std::nullopt;
    if (assigned) return assigned_variable(in.operands[0], names, options);
    return operand(in.operands[0], Role::kValue, names, options);
  }

  bool ends_at_next() const {
    return in.branch.kind == listing::Branch::Kind::kAddress && in.branch.target == out.next;
  }

  void run();
  void call(bool stores);
  bool checking_call(bool stores);
  /// The starting values a call to a routine passes for the locals it
  /// leaves out (see names::LocalStart::passed), when it leaves any out.
  const std::vector<uint16_t>* passed_starts() const;
  void object_step(Op function);
  /// Whether operand `k` is a constant of the listing (no variable).
  bool constant_operand(std::size_t k) const;
  /// Whether Inform, given the operator between the two number operands,
  /// works out the value the instruction gives: both below $8000, the
  /// result in the signed 16-bit range, no division by 0.
  bool foldable() const;
  /// For a comparison: notes whether its operands other than the stack's
  /// are constants (compares_constants), and tells whether all of them are,
  /// so that only assembly keeps it.
  bool compares_literals();
};

const std::vector<uint16_t>* Lifter::passed_starts() const {
  if (!listing::is_call(in.op)) return nullptr;
  if (count() == 0 || in.operands[0].kind != OperandKind::kAddress || !in.operands[0].value_known) return nullptr;
  auto it = names.local_starts.find(in.operands[0].value);
  if (it == names.local_starts.end() || it->second.passed.size() < count()) return nullptr;
  return &it->second.passed;
}

std::optional<uint32_t> byte_value(const listing::Instruction& in, std::size_t k);

std::optional<uint32_t> Lifter::byte_value(std::size_t k) const { return lift::byte_value(in, k); }

void Lifter::call(bool stores) {
  Role routine = Role::kRoutine;
  Expr c;
  c.op = Op::kCall;
  c.kids.reserve(std::max<std::size_t>(count(), 1));
  c.kids.push_back(arg(0, routine));
  for (std::size_t k = 1; k < count(); ++k) {
    // The compiler's run-time checks compare an address with its offsets
    // (written as long constants) through a routine of two arguments, the
    // address first: Unsigned__Compare(addr, #strings_offset).
    const OperandKind kind = in.operands[k].kind;
    const bool long_constant = kind == OperandKind::kLarge || kind == OperandKind::kString ||
                               kind == OperandKind::kAddress || kind == OperandKind::kQuoted;
    const bool compared = count() == 3 && k == 2 && !in.operands[1].is_number() && in.operands[1].kind != OperandKind::kString &&
                          in.operands[1].kind != OperandKind::kAddress;
    const std::optional<uint32_t> v = long_constant && compared ? byte_value(k) : std::nullopt;
    if (v && v == names.code_offset)
      c.kids.push_back(expr::name("#code_offset"));
    else if (v && v == names.strings_offset)
      c.kids.push_back(expr::name("#strings_offset"));
    else if (v && v == names.readable_memory_offset)
      c.kids.push_back(expr::name("#readable_memory_offset"));
    else if (const std::string* r = passed_routine(k))
      c.kids.push_back(expr::name(*r));
    else
      c.kids.push_back(arg(k, passed_role(k)));
  }
  // The starting values of the locals the call leaves out, which the story
  // gives them and Inform would not.
  if (const std::vector<uint16_t>* starts = passed_starts())
    for (std::size_t k = count() - 1; k < starts->size(); ++k) c.kids.push_back(expr::number((*starts)[k]));
  if (checking_call(stores)) return;
  // The compiler's routines for `ofclass` and `provides` answer true or false:
  // a call of one is the test.
  if (stores && count() == 3 && is_routine(names.ofclass_routine)) {
    Expr test = expr::node(Op::kOfClass, arg(1, Role::kObject), arg(2, Role::kObject));
    value(std::move(test), {routine, Role::kValue});
    return;
  }
  if (stores && count() == 2 && is_routine(names.metaclass_routine)) {
    c.kids[0] = expr::name("metaclass");
    value(std::move(c), {routine, Role::kValue});
    return;
  }
  if (stores && count() == 3 && is_routine(names.provides_routine)) {
    value(expr::node(Op::kProvides, arg(1, Role::kObject), arg(2, Role::kProperty)), {routine, Role::kValue});
    return;
  }
  // The compiler reads and writes an individual property through its
  // routines, in every story: o.p and o.p = v.
  if (count() == 3 && stores && is_routine(names.read_routine) && individual_property(2)) {
    value(node(Op::kProperty, arg(1, Role::kObject), arg(2, Role::kProperty)), {routine, Role::kValue});
    return;
  }
  if (count() == 4 && !stores && is_routine(names.write_routine) && individual_property(2)) {
    Expr assigned = node(Op::kAssign, node(Op::kProperty, arg(1, Role::kObject), arg(2, Role::kProperty)),
                         std::move(c.kids[3]));
    statement(Kind::kExpression, kids_of(std::move(assigned)), {routine, Role::kValue});
    return;
  }
  // The compiler's routine for a message takes the object and the property
  // first: its call is the message, o.p(a).
  if (count() >= 3 && is_routine(names.message_routine)) {
    c.op = Op::kMessage;
    c.kids.erase(c.kids.begin());
    c.kids[0] = arg(1, Role::kObject);
    c.kids[1] = arg(2, Role::kProperty);
  }
  if (stores) {
    value(std::move(c), {routine, Role::kValue});
  } else {
    statement(Kind::kExpression, kids_of(std::move(c)), {routine, Role::kValue});
  }
}

// A call of one of a strict story's checking routines is the statement or
// expression Inform compiles to it (see names::CheckingRoutine). A
// statement's call stores its nothing into temp_global in versions 1 to 4,
// where there is no call that stores nothing.
bool Lifter::checking_call(bool stores) {
  if (in.operands[0].kind != OperandKind::kAddress) return false;
  auto it = names.checking_routines.find(in.operands[0].value);
  if (it == names.checking_routines.end()) return false;
  const bool scratch_store = stores && in.store && in.store->kind == OperandKind::kGlobal && in.store->value == 0xff;
  const bool done = !stores || (scratch_store && !options.keep_scratch);
  const std::size_t passed = count() - 1;
  // Inform reads and writes an individual property, or one by a variable
  // number, through other routines, and an array it knows by its name with
  // checks of its own.
  auto common_property = [&](std::size_t k) {
    return in.operands[k].is_number() && in.operands[k].value_known && in.operands[k].value < data::kFirstIndividual;
  };
  auto named_array = [&] {
    return in.operands[1].is_number() && in.operands[1].value_known && names.arrays.count(in.operands[1].value) != 0;
  };
  auto do_it = [&](Kind kind, std::vector<Expr> args, Roles roles) {
    statement(kind, std::move(args), roles);
    return true;
  };
  auto entry = [&](Op o) { return node(o, arg(1, Role::kValue), arg(2, Role::kNumber)); };
  using names::CheckingRoutine;
  switch (it->second) {
    case CheckingRoutine::kMove:
      if (passed != 2 || !done) return false;
      return do_it(Kind::kMove, kids_of(arg(1, Role::kObject), arg(2, Role::kObject)), {Role::kRoutine, Role::kObject});
    case CheckingRoutine::kRemove:
      if (passed != 1 || !done) return false;
      return do_it(Kind::kRemove, kids_of(arg(1, Role::kObject)), {Role::kRoutine, Role::kObject});
    case CheckingRoutine::kGive:
    case CheckingRoutine::kGiveNot:
      if (passed != 2 || !done) return false;
      return do_it(it->second == CheckingRoutine::kGive ? Kind::kGive : Kind::kGiveNot,
                   kids_of(arg(1, Role::kObject), arg(2, Role::kAttribute)),
                   {Role::kRoutine, Role::kObject, Role::kAttribute});
    case CheckingRoutine::kPropertyWrite: {
      if (passed != 3 || !done || !common_property(2)) return false;
      Expr p = node(Op::kProperty, arg(1, Role::kObject), arg(2, Role::kProperty));
      return do_it(Kind::kExpression, kids_of(node(Op::kAssign, std::move(p), arg(3, Role::kValue))),
                   {Role::kRoutine, Role::kObject, Role::kProperty});
    }
    case CheckingRoutine::kPropertyRead:
      if (passed != 2 || !stores || !common_property(2)) return false;
      value(node(Op::kProperty, arg(1, Role::kObject), arg(2, Role::kProperty)),
            {Role::kRoutine, Role::kObject, Role::kProperty});
      // Inform reads it into temp_global, as get_prop outside strict mode.
      out.scratch_property = scratch_store;
      return true;
    case CheckingRoutine::kByteRead:
    case CheckingRoutine::kWordRead:
      if (passed != 2 || !stores || named_array()) return false;
      value(entry(it->second == CheckingRoutine::kByteRead ? Op::kByteEntry : Op::kWordEntry),
            {Role::kRoutine, Role::kValue, Role::kNumber});
      return true;
    case CheckingRoutine::kByteWrite:
    case CheckingRoutine::kWordWrite:
      if (passed != 3 || !done || named_array()) return false;
      return do_it(Kind::kExpression,
                   kids_of(node(Op::kAssign, entry(it->second == CheckingRoutine::kByteWrite ? Op::kByteEntry : Op::kWordEntry),
                                arg(3, Role::kValue))),
                   {Role::kRoutine, Role::kValue, Role::kNumber});
    case CheckingRoutine::kPrintChar:
    case CheckingRoutine::kPrintAddress:
    case CheckingRoutine::kPrintString:
    case CheckingRoutine::kPrintObject: {
      if (passed != 1 || !done) return false;
      static constexpr std::pair<CheckingRoutine, std::pair<Kind, Role>> kPrints[] = {
          {CheckingRoutine::kPrintChar, {Kind::kPrintChar, Role::kValue}},
          {CheckingRoutine::kPrintAddress, {Kind::kPrintAddress, Role::kValue}},
          {CheckingRoutine::kPrintString, {Kind::kPrintString, Role::kString}},
          {CheckingRoutine::kPrintObject, {Kind::kPrintObject, Role::kObject}},
      };
      for (const auto& [form, how] : kPrints)
        if (form == it->second) return do_it(how.first, kids_of(arg(1, how.second)), {Role::kRoutine, how.second});
      return false;
    }
  }
  return false;
}

// get_child and get_sibling store the object found and branch when there is
// one: a test of the assignment.
void Lifter::object_step(Op function) {
  Expr found = node(function, arg(0, Role::kObject));
  if (in.branch.kind == listing::Branch::Kind::kNone || ends_at_next()) {
    value(std::move(found), {Role::kObject});
    return;
  }
  auto t = target();
  if (!t) {
    assembly_only({Role::kObject});
    return;
  }
  test(node(Op::kNe, node(Op::kAssign, std::move(*t), std::move(found)), expr::number(0)),
       {Role::kObject});
}

bool Lifter::foldable() const {
  if (in.operands[0].kind != OperandKind::kSmall && in.operands[0].kind != OperandKind::kLarge) return false;
  if (in.operands[1].kind != OperandKind::kSmall && in.operands[1].kind != OperandKind::kLarge) return false;
  const int32_t a = static_cast<int32_t>(in.operands[0].value), b = static_cast<int32_t>(in.operands[1].value);
  constexpr int32_t kMost = 0x7fff;
  if (a > kMost || b > kMost) return false;
  switch (in.op) {
    case Opcode::kAdd: return a + b <= kMost;
    case Opcode::kSub: return true;
    case Opcode::kMul: return a * b <= kMost;
    case Opcode::kDiv: case Opcode::kMod: return b != 0;
    case Opcode::kAnd: case Opcode::kOr: return true;
    default: return false;
  }
}

bool Lifter::constant_operand(std::size_t k) const {
  const listing::OperandKind kind = in.operands[k].kind;
  return kind != listing::OperandKind::kLocal && kind != listing::OperandKind::kGlobal &&
         kind != listing::OperandKind::kStack && kind != listing::OperandKind::kOther;
}

bool Lifter::compares_literals() {
  bool constants = true;
  for (std::size_t k = 0; k < count(); ++k) {
    if (in.operands[k].kind != OperandKind::kStack && !constant_operand(k)) constants = false;
  }
  out.compares_constants = constants;
  return constants && out.pops == 0;
}

void Lifter::run() {
  auto binary = [&](Op o, Role role) {
    // Inform works an operator between two constants out as it compiles: it
    // writes the result instead of the instruction, and refuses one beyond
    // the signed 16-bit range. The statement is written where Inform's
    // result is the instruction's (`WriteListFrom(o, $8 + $10)`); else, and
    // with -x, assembly keeps the instruction.
    if (count() == 2 && constant_operand(0) && constant_operand(1) && (options.exact || !foldable()))
      return assembly_only({role, role});
    value(node(o, arg(0, role), arg(1, role)), {role});
  };
  // With -x, a call in a form Inform does not choose for its arguments
  // (it takes call_1s, call_2s, call_1n, call_2n for none or one, call_vs
  // and call_vn up to three) is the assembly's.
  if (options.exact && wider_call()) return assembly_only({Role::kRoutine});
  out.unchecked = unchecked();
  if (out.unchecked) return assembly_only(checked_roles());
  switch (in.op) {
    case Opcode::kCall: case Opcode::kCallVs: case Opcode::kCallVs2: case Opcode::kCall1s: case Opcode::kCall2s:
      return call(true);
    case Opcode::kCallVn: case Opcode::kCallVn2: case Opcode::kCall1n: case Opcode::kCall2n:
      return call(false);
    case Opcode::kAdd: return binary(Op::kAdd, Role::kSigned);
    case Opcode::kSub: return binary(Op::kSub, Role::kSigned);
    case Opcode::kMul: return binary(Op::kMul, Role::kSigned);
    case Opcode::kDiv: return binary(Op::kDiv, Role::kSigned);
    case Opcode::kMod: return binary(Op::kMod, Role::kSigned);
    case Opcode::kAnd: return binary(Op::kBitAnd, Role::kValue);
    case Opcode::kOr: return binary(Op::kBitOr, Role::kValue);
    case Opcode::kNot:
      if (options.exact && constant_operand(0)) return assembly_only({Role::kValue});
      return value(node(Op::kBitNot, arg(0, Role::kValue)), {Role::kValue});
    case Opcode::kLoadw:
    case Opcode::kLoadb: {
      Op o = is(Opcode::kLoadw) ? Op::kWordEntry : Op::kByteEntry;
      return value(node(o, arg(0, Role::kValue), arg(1, Role::kNumber)), {Role::kValue, Role::kNumber});
    }
    case Opcode::kStorew:
    case Opcode::kStoreb: {
      Op o = is(Opcode::kStorew) ? Op::kWordEntry : Op::kByteEntry;
      Expr entry = node(o, arg(0, Role::kValue), arg(1, Role::kNumber));
      return statement(Kind::kExpression, kids_of(node(Op::kAssign, std::move(entry), arg(2, Role::kValue))),
                       {Role::kValue, Role::kNumber, Role::kValue});
    }
    case Opcode::kStore: {
      auto v = reference(true);
      if (!v) {
        out.in_place = count() > 0 && (in.operands[0].kind == OperandKind::kStack || through_stack(0));
        return assembly_only();
      }
      assembly({Role::kValue});
      out.kind = Lifted::Kind::kValue;
      {
        out.value = arg(1, holds_objects(in.operands[0]) ? Role::kObject : Role::kValue);
      }
      out.variable = std::move(v);
      return;
    }
    case Opcode::kLoad: {
      auto v = reference(false);
      if (!v) {
        out.in_place = true;
        return assembly_only();
      }
      return value(std::move(*v), {Role::kValue});
    }
    case Opcode::kPull: {
      if (in.store) return assembly_only();
      auto v = reference(true);
      if (!v || count() != 1) {
        // pull takes one value; its one operand names where it goes.
        out.in_place = count() == 1 && (in.operands[0].kind == OperandKind::kStack || through_stack(0));
        // The value pulled into the top of the stack is still taken.
        if (out.in_place) out.pops = 1;
        return assembly_only();
      }
      // pull takes the value from the stack; its operand names the variable.
      out.pops = 1;
      assembly({Role::kValue});
      out.kind = Lifted::Kind::kValue;
      out.value = expr::stack(out.first_pop);
      out.variable = std::move(v);
      return;
    }
    case Opcode::kPush: {
      // A push of 0 or 1 is Inform's code for the value of a condition: a
      // number, never an object's name.
      bool flag = count() == 1 && in.operands[0].kind == OperandKind::kSmall && in.operands[0].value <= 1;
      out.pushes_literal = count() == 1 && constant_operand(0);
      Role role = flag ? Role::kNumber : Role::kValue;
      return value(arg(0, role), {role});
    }
    case Opcode::kPop:
      if (count() > 0) return assembly_only();
      out.pops = 1;
      return statement(Kind::kExpression, kids_of(expr::stack(out.first_pop)), {});
    case Opcode::kInc:
    case Opcode::kDec: {
      auto v = reference(false);
      if (!v) {
        out.in_place = true;
        return assembly_only();
      }
      return statement(Kind::kExpression, kids_of(node(is(Opcode::kInc) ? Op::kPostIncrement : Op::kPostDecrement, std::move(*v))),
                       {});
    }
    case Opcode::kIncChk:
    case Opcode::kDecChk: {
      auto v = reference(false);
      // Inform compiles `++x > y` to inc and jg: with -x, the instruction.
      if (!v || options.exact) {
        out.in_place = true;
        return assembly_only({Role::kValue, Role::kSigned});
      }
      bool up = is(Opcode::kIncChk);
      Expr step = node(up ? Op::kPreIncrement : Op::kPreDecrement, std::move(*v));
      return test(node(up ? Op::kGt : Op::kLt, std::move(step), arg(1, Role::kSigned)),
                  {Role::kValue, Role::kSigned});
    }
    case Opcode::kJe: {
      if (count() < 2) return assembly_only({Role::kSigned});
      // With -x, a comparison with 0 alone: Inform compiles `x == 0` to jz.
      if (options.exact && count() == 2 && (is_zero(0) || is_zero(1))) return assembly_only({Role::kSigned, Role::kSigned});
      // The values compared with a variable that holds actions are actions.
      const listing::Operand& first = in.operands[0];
      bool actions = first.kind == OperandKind::kGlobal && names.action_variables.count(first.value) != 0;
      if (actions) {
        std::vector<Expr> kids = kids_of(arg(0, Role::kValue));
        for (std::size_t k = 1; k < count(); ++k) kids.push_back(arg(k, Role::kAction));
        return test(node_of(Op::kEq, std::move(kids)), {Role::kValue, Role::kAction});
      }
      // The values compared with a local the routine takes as a property
      // are properties.
      if (first.kind == OperandKind::kLocal &&
          names.property_locals.count(names::local_key(options.routine, first.value)) != 0) {
        std::vector<Expr> kids = kids_of(arg(0, Role::kValue));
        for (std::size_t k = 1; k < count(); ++k) kids.push_back(arg(k, Role::kProperty));
        return test(node_of(Op::kEq, std::move(kids)), {Role::kValue, Role::kProperty});
      }
      // The values compared with a variable that only holds objects are objects.
      if (holds_objects(first)) {
        std::vector<Expr> kids = kids_of(arg(0, Role::kValue));
        for (std::size_t k = 1; k < count(); ++k) kids.push_back(arg(k, Role::kObject));
        return test(node_of(Op::kEq, std::move(kids)), {Role::kValue, Role::kObject});
      }
      return test(node_of(Op::kEq, args(0, Role::kSigned)), {Role::kSigned});
    }
    case Opcode::kJl:
    case Opcode::kJg:
      if (compares_literals()) return assembly_only({Role::kSigned});
      return test(node(is(Opcode::kJl) ? Op::kLt : Op::kGt, arg(0, Role::kSigned), arg(1, Role::kSigned)),
                  {Role::kSigned});
    case Opcode::kJz:
      // Inform works out a test of a constant as it compiles: with -x, the
      // instruction (the story's compiler kept it).
      if (options.exact && constant_operand(0)) return assembly_only({Role::kValue});
      return test(node(Op::kLogicalNot, arg(0, Role::kValue)), {Role::kValue});
    case Opcode::kJin:
      return test(node(Op::kIn, arg(0, Role::kObject), arg(1, Role::kObject)), {Role::kObject});
    case Opcode::kTest: {
      // The second operand stands twice in (a & b) == b: a value taken from
      // the stack cannot.
      if (count() < 2 || slots[1] >= 0) return assembly_only();
      Expr b = arg(1, Role::kValue);
      Expr a = arg(0, Role::kValue);
      Expr both = node(Op::kBitAnd, std::move(a), b);
      return test(node(Op::kEq, std::move(both), std::move(b)), {Role::kValue});
    }
    case Opcode::kTestAttr:
      return test(node(Op::kHas, arg(0, Role::kObject), arg(1, Role::kAttribute)),
                  {Role::kObject, Role::kAttribute});
    case Opcode::kSetAttr:
    case Opcode::kClearAttr:
      return statement(is(Opcode::kSetAttr) ? Kind::kGive : Kind::kGiveNot,
                       kids_of(arg(0, Role::kObject), arg(1, Role::kAttribute)), {Role::kObject, Role::kAttribute});
    case Opcode::kInsertObj:
      return statement(Kind::kMove, kids_of(arg(0, Role::kObject), arg(1, Role::kObject)), {Role::kObject});
    case Opcode::kRemoveObj: return statement(Kind::kRemove, kids_of(arg(0, Role::kObject)), {Role::kObject});
    case Opcode::kGetParent: return value(node(Op::kParent, arg(0, Role::kObject)), {Role::kObject});
    case Opcode::kGetChild: return object_step(Op::kChild);
    case Opcode::kGetSibling: return object_step(Op::kSibling);
    case Opcode::kGetProp:
    case Opcode::kGetPropAddr: {
      if (options.keep_scratch || through_compiler_routine()) return assembly_only({Role::kObject, Role::kProperty});
      // Inform reads a property into temp_global and takes it from there:
      // a read into anything else is the assembly's.
      if (options.exact && !in.pushed_through_scratch &&
          !(in.store && in.store->kind == OperandKind::kGlobal && in.store->value == 0xff))
        return assembly_only({Role::kObject, Role::kProperty});
      Op o = is(Opcode::kGetProp) ? Op::kProperty : Op::kPropertyAddress;
      out.scratch_property = constant_operand(1) && in.store && in.store->kind == OperandKind::kGlobal &&
                             in.store->value == 0xff;
      return value(node(o, arg(0, Role::kObject), arg(1, Role::kProperty)), {Role::kObject, Role::kProperty});
    }
    case Opcode::kGetPropLen:
      if (count() == 1 && slots[0] >= 0 && !options.keep_scratch && names.compiler_routines.count(options.routine) == 0) {
        // Written o.#p when the address comes from get_prop_addr (see
        // length_of_address); the kid stands for that address.
        value(node(Op::kPropertyLength, arg(0, Role::kValue)), {Role::kValue});
        out.length_of_address = true;
        return;
      }
      return assembly_only();
    case Opcode::kPutProp: {
      if (through_compiler_routine()) return assembly_only({Role::kObject, Role::kProperty, Role::kValue});
      Expr p = node(Op::kProperty, arg(0, Role::kObject), arg(1, Role::kProperty));
      return statement(Kind::kExpression, kids_of(node(Op::kAssign, std::move(p), arg(2, Role::kValue))),
                       {Role::kObject, Role::kProperty, Role::kValue});
    }
    case Opcode::kGetNextProp: return assembly_only({Role::kObject, Role::kProperty});
    case Opcode::kRandom: return value(node(Op::kRandom, arg(0, Role::kSigned)), {Role::kSigned});
    case Opcode::kPrint:
      // A text over 32 characters Inform would print from a packed string.
      if (options.exact && !expr::prints_inline(in.text)) return assembly_only();
      return statement(Kind::kPrint, kids_of(expr::text_leaf(Op::kString, std::string(in.text))), {});
    case Opcode::kPrintRet:
      if (options.exact && !expr::prints_inline(in.text)) {
        assembly_only();
        out.kind = Lifted::Kind::kEnd;
        return;
      }
      return statement(Kind::kPrintReturn, kids_of(expr::text_leaf(Op::kString, std::string(in.text))), {}, true);
    case Opcode::kNewLine: return statement(Kind::kNewLine, {}, {});
    case Opcode::kPrintNum: return statement(Kind::kPrint, kids_of(arg(0, Role::kSigned)), {Role::kSigned});
    case Opcode::kPrintChar: return statement(Kind::kPrintChar, kids_of(arg(0, Role::kValue)), {Role::kValue});
    case Opcode::kPrintObj: return statement(Kind::kPrintObject, kids_of(arg(0, Role::kObject)), {Role::kObject});
    case Opcode::kPrintAddr: return statement(Kind::kPrintAddress, kids_of(arg(0, Role::kValue)), {Role::kValue});
    case Opcode::kPrintPaddr: {
      // Inform prints a text over 32 characters from a packed string: such
      // a literal is `print "..."`, as its source writes it.
      Expr text = arg(0, Role::kString);
      const bool plain = text.op == Op::kString && !expr::prints_inline(text.text);
      // In a strict story `print (string) x` is a call of the checking
      // routine; `print "..."` prints from a packed string unchecked.
      if (names.error_routine && !plain) return assembly_only({Role::kString});
      return statement(plain ? Kind::kPrint : Kind::kPrintString, kids_of(std::move(text)), {Role::kString});
    }
    case Opcode::kSetTextStyle:
      if (count() == 1 && in.operands[0].kind == OperandKind::kOther) {
        for (const auto& [word, style] : kStyles) {
          if (in.operands[0].text != word) continue;
          statement(Kind::kStyle, {}, {Role::kNumber});
          out.statement.word = style;
          return;
        }
      }
      return assembly_only({Role::kNumber});
    case Opcode::kRtrue: return statement(Kind::kRtrue, {}, {}, true);
    case Opcode::kRfalse: return statement(Kind::kRfalse, {}, {}, true);
    case Opcode::kRet: {
      // A routine whose values are objects returns an object.
      const bool object = names.object_routines.count(options.routine) != 0 && count() > 0 &&
                          in.operands[0].is_number() && in.operands[0].value > 1;
      const Role role = object ? Role::kObject : Role::kValue;
      return statement(Kind::kReturn, kids_of(arg(0, role)), {role}, true);
    }
    case Opcode::kRetPopped:
      if (count() > 0) return assembly_only();
      out.pops = 1;
      return statement(Kind::kReturn, kids_of(expr::stack(out.first_pop)), {}, true);
    case Opcode::kQuit: return statement(Kind::kQuit, {}, {}, true);
    case Opcode::kJump:
      out.kind = Lifted::Kind::kJump;
      out.target = count() > 0 ? in.operands[0].value : 0;
      return;
    case Opcode::kRestart:
    case Opcode::kThrow:
      assembly_only();
      out.kind = Lifted::Kind::kEnd;
      out.effects.leaves = true;
      return;
    case Opcode::kSplitWindow: case Opcode::kSetWindow: case Opcode::kEraseWindow: case Opcode::kEraseLine:
    case Opcode::kSetCursor: case Opcode::kGetCursor: case Opcode::kBufferMode: case Opcode::kInputStream:
    case Opcode::kSoundEffect: case Opcode::kSetFont: case Opcode::kCheckArgCount:
      return assembly_only({Role::kNumber});
    case Opcode::kCopyTable: case Opcode::kPrintTable: case Opcode::kTokenise: case Opcode::kEncodeText:
      return assembly_only({Role::kValue});
    default:
      return assembly_only();
  }
}

void count_pops(const Expr& e, int first, std::span<int> seen) {
  if (e.op == Op::kStack && e.slot >= first && e.slot - first < static_cast<int>(seen.size())) ++seen[e.slot - first];
  for (const Expr& k : e.kids) count_pops(k, first, seen);
}

// Whether each value the instruction takes from the stack stands once in its
// Inform form. It takes one for each of its operands at most (kMost).
bool takes_all(const Lifted& l) {
  std::array<int, Lifter::kMost> counts{};
  const std::span<int> seen(counts.data(), static_cast<std::size_t>(std::min<int>(l.pops, Lifter::kMost)));
  if (l.value) count_pops(*l.value, l.first_pop, seen);
  if (l.condition) count_pops(*l.condition, l.first_pop, seen);
  for (const Expr& a : l.statement.args) count_pops(a, l.first_pop, seen);
  for (int n : seen) {
    if (n != 1) return false;
  }
  return true;
}

}  // namespace

std::optional<uint32_t> txd_symbol(std::string_view word) {
  for (const Symbol& s : kSymbols) {
    if (s.word == word) return s.value;
  }
  return std::nullopt;
}

namespace {

// Lifts `in` into `out`, a record just made.
void lift_into(Lifted& out, const listing::Instruction& in, int first_pop, const names::Names& names,
               const Options& options) {
  // More operands than any opcode has: not an instruction to translate.
  if (in.unreadable || in.operands.size() > Lifter::kMost) {
    out.kind = Lifted::Kind::kUnreadable;
    out.address = in.address;
    out.next = in.address + static_cast<uint32_t>(in.bytes.size());
    out.first_pop = first_pop;
    out.source = &in;
    return;
  }
  Lifter l(in, first_pop, names, options, out);
  l.run();
  // A form that leaves out a value the instruction takes from the stack
  // (only a line txd would not write, such as a print with operands) would
  // lose that value: such an instruction is written in assembly.
  if (out.has_form() && out.pops > 0 && !takes_all(out)) {
    out.value.reset();
    out.condition.reset();
    out.statement = Simple{};
    if (out.kind == Lifted::Kind::kValue && !out.pushes && !out.variable) out.pushes = true;
  }
  out.source = &in;
  out.roles = l.roles.role;
  out.role_count = l.roles.count;
}

}  // namespace

Lifted lift(const listing::Instruction& in, int first_pop, const names::Names& names,
            const Options& options) {
  Lifted out;
  lift_into(out, in, first_pop, names, options);
  return out;
}

namespace {


// The routine a constant reaching a call as the routine called names (by
// its packed address), written as the routine's name: the constant stored
// into a local the routine calls through, or pushed just before a call of
// the stack's top. Lifted again with that role.
void name_called_constants(std::vector<Lifted>& out, const std::vector<listing::Instruction>& code,
                           const names::Names& names) {
  if (names.packed_routines.empty()) return;
  uint32_t called_locals = 0;  // bit N: localN is called through
  for (const listing::Instruction& in : code)
    if (listing::is_call(in.op) && !in.operands.empty() && in.operands[0].kind == OperandKind::kLocal && in.operands[0].value < 32)
      called_locals |= 1u << in.operands[0].value;
  for (std::size_t k = 0; k < code.size(); ++k) {
    const listing::Instruction& in = code[k];
    if (in.unreadable || in.operands.empty()) continue;
    const bool stored = in.op == Opcode::kStore && in.operands.size() == 2 &&
                        in.operands[0].kind == OperandKind::kLocal && in.operands[0].value < 32 &&
                        (called_locals >> in.operands[0].value & 1u) != 0 && in.operands[1].is_number();
    const bool pushed = in.op == Opcode::kPush && in.operands.size() == 1 && in.operands[0].is_number() &&
                        k + 1 < code.size() && listing::is_call(code[k + 1].op) && !code[k + 1].operands.empty() &&
                        code[k + 1].operands[0].kind == OperandKind::kStack;
    if (!stored && !pushed) continue;
    const listing::Operand& c = in.operands[stored ? 1 : 0];
    auto it = names.packed_routines.find(c.value);
    if (it == names.packed_routines.end()) continue;
    Lifted& l = out[k];
    Expr routine = expr::name(it->second);
    if (l.value) *l.value = std::move(routine);
    // The assembly form writes it as the routine too.
    l.roles = {Role::kValue, Role::kRoutine, Role::kRoutine};
    if (pushed) l.roles = {Role::kRoutine, Role::kRoutine, Role::kRoutine};
    l.role_count = 3;
  }
}

// The constant operand k of `in` holds, as the instruction's bytes give it.
std::optional<uint32_t> byte_value(const listing::Instruction& in, std::size_t k) {
  auto encoded = listing::operands_in_bytes(in.bytes);
  if (!encoded || encoded->size() != in.operands.size() || (*encoded)[k].type == listing::ByteOperand::Type::kVariable)
    return std::nullopt;
  return (*encoded)[k].value;
}

// Whether operand k of `in` is used as a number: in arithmetic, printed as
// one, compared by size, as an array index, or the variable of an
// increment.
bool numeric_use(const listing::Instruction& in, std::size_t k) {
  switch (in.op) {
    case Opcode::kAdd: case Opcode::kSub: case Opcode::kMul: case Opcode::kDiv: case Opcode::kMod:
    case Opcode::kAnd: case Opcode::kOr: case Opcode::kNot: case Opcode::kArtShift: case Opcode::kLogShift:
    case Opcode::kPrintNum: case Opcode::kJl: case Opcode::kJg: case Opcode::kRandom:
    case Opcode::kInc: case Opcode::kDec: case Opcode::kIncChk: case Opcode::kDecChk:
      return true;
    case Opcode::kLoadw: case Opcode::kLoadb: case Opcode::kStorew: case Opcode::kStoreb:
      return k == 1;
    default:
      return false;
  }
}

// txd shows a constant that equals a string's packed address as the string.
// Stored into a local, the local's uses in the routine tell which it is: a
// number where they use it as one and never print it as a string; where
// they do not tell, it stays the string and says so.
void type_string_constants(std::vector<Lifted>& out, const std::vector<listing::Instruction>& code) {
  uint32_t numbers = 0, strings = 0;  // bit N: localN is used so
  for (const listing::Instruction& in : code) {
    for (std::size_t k = 0; k < in.operands.size(); ++k) {
      const listing::Operand& o = in.operands[k];
      if (o.kind != OperandKind::kLocal || o.value >= 32) continue;
      if (numeric_use(in, k)) numbers |= 1u << o.value;
      if (in.op == Opcode::kPrintPaddr) strings |= 1u << o.value;
    }
  }
  for (std::size_t k = 0; k < code.size(); ++k) {
    const listing::Instruction& in = code[k];
    Lifted& l = out[k];
    if (in.op != Opcode::kStore || in.operands.size() != 2 || in.operands[1].kind != OperandKind::kString) continue;
    if (in.operands[0].kind != OperandKind::kLocal || in.operands[0].value >= 32 || !l.value) continue;
    const uint32_t bit = 1u << in.operands[0].value;
    const auto v = byte_value(in, 1);
    if ((numbers & bit) != 0 && (strings & bit) == 0 && v) {
      *l.value = expr::number(*v);
    } else if ((numbers & bit) == 0 && (strings & bit) == 0) {
      l.string_or_number = true;
    }
  }
}

}  // namespace

std::vector<Lifted> lift_all(const std::vector<listing::Instruction>& code, const names::Names& names,
                             const Options& options) {
  // Each record is made in place: a lifted instruction is large.
  std::vector<Lifted> out(code.size());
  int pops = 0;
  for (std::size_t k = 0; k < code.size(); ++k) {
    lift_into(out[k], code[k], pops, names, options);
    pops += out[k].pops;
  }
  name_called_constants(out, code, names);
  type_string_constants(out, code);
  return out;
}

std::vector<listing::Instruction> pushed_reads(const std::vector<listing::Instruction>& code,
                                               const names::Names& names, const Options& options) {
  if (options.keep_scratch) return {};
  constexpr uint32_t kTempGlobal = 0xff;
  // A read of a property by its number: Inform reads one by a variable
  // through its own routine.
  auto read = [&](const listing::Instruction& in) {
    if (!in.store || in.store->kind != OperandKind::kGlobal || in.store->value != kTempGlobal) return false;
    if (in.op == Opcode::kGetProp || in.op == Opcode::kGetPropAddr)
      return in.operands.size() == 2 && in.operands[1].is_number();
    if (!listing::is_call(in.op) || in.operands.size() != 3 || in.operands[0].kind != OperandKind::kAddress ||
        !in.operands[2].is_number())
      return false;
    auto it = names.checking_routines.find(in.operands[0].value);
    return it != names.checking_routines.end() && it->second == names::CheckingRoutine::kPropertyRead;
  };
  auto pushes_it = [&](const listing::Instruction& in) {
    return !in.unreadable && in.op == Opcode::kPush && in.operands.size() == 1 &&
           in.operands[0].kind == OperandKind::kGlobal && in.operands[0].value == kTempGlobal;
  };
  bool any = false;
  for (std::size_t k = 0; k + 1 < code.size() && !any; ++k)
    any = !code[k].unreadable && read(code[k]) && pushes_it(code[k + 1]);
  if (!any) return {};
  // The push may be gone to only from its read.
  std::set<uint32_t> targets;
  for (const listing::Instruction& in : code) {
    if (in.branch.kind == listing::Branch::Kind::kAddress) targets.insert(in.branch.target);
    if (in.op == Opcode::kJump && !in.operands.empty()) targets.insert(in.operands[0].value);
  }
  std::vector<listing::Instruction> out;
  for (std::size_t k = 0; k < code.size(); ++k) {
    if (k + 1 < code.size() && !code[k].unreadable && read(code[k]) && pushes_it(code[k + 1]) &&
        targets.count(code[k + 1].address) == 0) {
      if (out.empty()) out.assign(code.begin(), code.begin() + static_cast<long>(k));
      listing::Instruction joined = code[k];
      joined.store->kind = OperandKind::kStack;
      joined.store->value = 0;
      joined.store->text = "sp";
      joined.pushed_through_scratch = true;
      // It ends where the push did.
      for (uint8_t b : code[k + 1].bytes) joined.bytes.push_back(b);
      joined.taken.push_back(code[k + 1].address);
      out.push_back(std::move(joined));
      ++k;
      continue;
    }
    if (!out.empty()) out.push_back(code[k]);
  }
  return out;
}

Simple assembly_of(const Lifted& lifted, const names::Names& names, const Options& options) {
  if (lifted.source == nullptr) return {};
  Lifted scratch;
  Lifter l(*lifted.source, lifted.first_pop, names, options, scratch);
  l.roles.role = lifted.roles;
  l.roles.count = lifted.role_count;
  return l.build_assembly();
}

}  // namespace quillmoth::lift
