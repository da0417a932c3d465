/*
 * Turns one Z-machine instruction of the listing into a Lifted: an Inform expression, statement or
 * condition where there is one, and beside it the assembly form. The constructor of the working
 * object numbers the values taken from the stack, records what the instruction reads and changes,
 * and marks constants that are objects. run() then picks a form by opcode, and its helpers build
 * both forms from the same operands. Values on the stack stay as numbered placeholders, so that an
 * expression can refer to a value another instruction pushed. An opcode or operand without a form
 * in Inform's language ends as assembly alone.
 */
#include "sound/lift.h"

#include <string_view>

#include "sound/literals.h"
#include "sound/operands.h"

namespace quillmoth::sound {
namespace {

using expr::Expr;
using expr::Op;
using listing::OperandKind;

// An Expr is built from its operator, its text and its operands; a kStack one has the pop number
// as a fourth part.
Expr node(Op op, std::vector<Expr> kids) { return Expr{op, "", std::move(kids)}; }
Expr function(const char* name, Expr arg) { return Expr{Op::kFunction, name, {std::move(arg)}}; }

bool variable_kind(OperandKind k) { return k == OperandKind::kLocal || k == OperandKind::kGlobal; }

struct Symbol { std::string_view word; uint32_t value; };
// The disabling words hold the negated stream number as a 16-bit word: output_enable is 1, so
// output_disable is 65536 - 1 = 0xffff.
constexpr Symbol kSymbols[] = {
    {"roman", 0},           {"reverse", 1},          {"boldface", 2},         {"emphasis", 4},
    {"fixed", 8},           {"output_enable", 1},    {"scripting_enable", 2}, {"redirect_enable", 3},
    {"record_enable", 4},   {"output_disable", 0xffff}, {"scripting_disable", 0xfffe},
    {"redirect_disable", 0xfffd}, {"record_disable", 0xfffc},
};

// Inform's statement words for set_text_style's txd words.
constexpr std::pair<std::string_view, const char*> kStyles[] = {
    {"roman", "roman"}, {"reverse", "reverse"}, {"boldface", "bold"},
    {"emphasis", "underline"}, {"fixed", "fixed"},
};

// The work on a single instruction. It holds references to the instruction, the names and the
// options, so it must not outlive them; only `out` is handed on.
struct Lifter {
  const listing::Instruction& in;
  const Names& names;
  const SoundOptions& options;
  Lifted out;
  std::vector<int> slots;  // pop number of each operand taken from the stack, else -1
  std::vector<char> as_object;  // constants the definitions file's flags name as objects

  // arg() reads `slots` and `as_object`, so both must be filled before run() builds any
  // expression.
  Lifter(const listing::Instruction& i, int first_pop, const Names& n, const SoundOptions& o)
      : in(i), names(n), options(o) {
    out.address = in.address;
    out.next = in.address + static_cast<uint32_t>(in.bytes.size());
    out.first_pop = first_pop;
    out.branch = in.branch;
    slots.assign(in.operands.size(), -1);
    int next = first_pop;
    for (std::size_t k = 0; k < in.operands.size(); ++k) {
      // Pops are numbered from left to right in operand order: with first_pop 3, "sub sp sp" gets
      // slots 3 and 4 and pops 2. An "sp" that names a variable keeps -1, since it takes nothing
      // off the stack here; run() corrects the count for pull.
      if (in.operands[k].kind == OperandKind::kStack && !variable_operand(k)) slots[k] = next++;
    }
    out.pops = next - first_pop;
    effects();
    flags();
  }

  // The definitions file's flag letter after a global (or the property of
  // put_prop) names the constants after it on the line: 'o' as objects, 'n'
  // not, 'p' not the next one but those after it.
  void flags() {
    as_object.assign(count(), 0);
    // 0 marks nothing, 1 marks the constants that follow as objects, and -1 lets one constant pass
    // and then becomes 1. After a global flagged 'p', the constants 5 and 7 leave 5 a number and
    // make 7 an object. A global without a flag leaves the state as it is.
    int state = 0;
    for (std::size_t k = 0; k < count(); ++k) {
      const listing::Operand& o = in.operands[k];
      bool constant = o.kind == OperandKind::kSmall || o.kind == OperandKind::kLarge;
      std::optional<char> flag;
      if (o.kind == OperandKind::kGlobal) flag = names.global_flag(o.value);
      if (constant && state == -1) {
        state = 1;
      } else if (constant && state == 1) {
        as_object[k] = 1;
      }
      // Read after the marking above, so a flag acts on later operands and not on the property
      // number itself.
      if (constant && in.opcode == "put_prop" && k == 1) flag = names.property_flag(o.value);
      if (flag == 'o') state = 1;
      if (flag == 'n') state = 0;
      if (flag == 'p') state = -1;
    }
  }

  void touch(const listing::Operand& o, bool read, bool write) {
    // The bound keeps the shift below 32, beyond which shifting a 32-bit value is undefined.
    if (o.kind == OperandKind::kLocal && o.value < 32) {
      if (read) out.effects.reads |= 1u << o.value;
      if (write) out.effects.writes |= 1u << o.value;
    } else if (o.kind == OperandKind::kGlobal && o.value < 256) {
      if (read) out.effects.global_reads.set(o.value);
      if (write) out.effects.global_writes.set(o.value);
    }
  }

  // What the instruction reads and changes besides its stack operands.
  void effects() {
    static constexpr std::string_view kPure[] = {
        "add", "sub", "mul", "div", "mod", "and", "or", "not", "art_shift", "log_shift", "je", "jl",
        "jg", "jz", "test", "push", "pull", "store", "load", "inc", "dec", "inc_chk", "dec_chk",
        "jump", "rtrue", "rfalse", "ret", "ret_popped", "nop", "check_arg_count", "pop"};
    static constexpr std::string_view kReading[] = {
        "loadw", "loadb", "get_prop", "get_prop_addr", "get_prop_len", "get_next_prop", "get_parent",
        "get_child", "get_sibling", "jin", "test_attr", "scan_table", "verify", "piracy"};
    // Globals are memory too: what reads or writes memory by address (and a
    // call) may read or write any of them.
    static constexpr std::string_view kObjectsOnly[] = {
        "get_prop", "get_prop_addr", "get_prop_len", "get_next_prop", "get_parent", "get_child",
        "get_sibling", "jin", "test_attr", "insert_obj", "remove_obj", "set_attr", "clear_attr",
        "put_prop", "print", "print_ret", "new_line", "print_num", "print_char", "print_obj",
        "set_text_style", "quit"};
    bool pure = false, reading = false, objects = false;
    for (auto p : kPure) pure |= in.opcode == p;
    for (auto r : kReading) reading |= in.opcode == r;
    for (auto o : kObjectsOnly) objects |= in.opcode == o;
    Effects& e = out.effects;
    // The lists work by exclusion: an opcode in none of them counts as reading and writing the
    // world and all globals. Thus loadw may read any global but writes none, get_prop reads the
    // world but no globals, and storew gets all four marks. Adding an opcode to a list is a
    // promise that it does no more than that list allows.
    if (!pure) e.reads_world = true;
    if (!pure && !reading) e.writes_world = true;
    if (!pure && !objects) e.global_reads.set();
    if (!pure && !reading && !objects) e.global_writes.set();
    for (std::size_t k = 0; k < count(); ++k) {
      const listing::Operand& o = in.operands[k];
      if (!variable_operand(k)) {
        // An ordinary operand is only read. One that names a variable is written by store and
        // pull, read by load, and both read and written by the inc and dec family.
        touch(o, true, false);
      } else if (in.opcode == "store" || in.opcode == "pull") {
        touch(o, false, true);
      } else if (in.opcode == "load") {
        touch(o, true, false);
      } else {
        touch(o, true, true);
      }
    }
    if (in.store) touch(*in.store, false, true);
    // A branch that returns leaves the routine although the instruction is a test; statement()
    // sets the same mark for instructions that end the routine outright.
    bool returns = in.branch.kind == listing::Branch::Kind::kReturnTrue ||
                   in.branch.kind == listing::Branch::Kind::kReturnFalse;
    if (returns) e.leaves = true;
  }

  // Operands that name a variable rather than give a value: "sp" there is the
  // top of the stack, read or written in place.
  bool variable_operand(std::size_t k) const {
    static constexpr std::string_view kByReference[] = {"inc", "dec", "inc_chk", "dec_chk",
                                                        "store", "load", "pull"};
    // Only the first operand can name a variable; the second one of store or inc_chk is a plain
    // value and may come off the stack.
    if (k != 0) return false;
    for (auto op : kByReference) {
      if (in.opcode == op) return true;
    }
    return false;
  }

  std::size_t count() const { return in.operands.size(); }

  Expr arg(std::size_t k, Role role) const {
    // An operand the line does not have is written as 0, so the forms in run() can ask for a fixed
    // number of operands without checking.
    if (k >= in.operands.size()) return leaf(number(0, options.decimal));
    if (slots[k] >= 0) return Expr{Op::kStack, "", {}, slots[k]};
    // Only the general roles give way to an object's name. A role that already says what the
    // constant is, such as a property or a plain number, keeps its own spelling.
    if (as_object[k] && (role == Role::kValue || role == Role::kSigned)) {
      if (auto name = names.object(in.operands[k].value)) return leaf(*name);
    }
    return operand(in.operands[k], role, names, options);
  }

  std::vector<Expr> args(std::size_t from, Role role) const {
    std::vector<Expr> v;
    for (std::size_t k = from; k < count(); ++k) v.push_back(arg(k, role));
    return v;
  }

  // The store target: a variable, or nothing for the stack.
  std::optional<Expr> target() const {
    // No store at all and a store to the stack give the same answer. value() relies on this: push
    // has no store target, and its value still counts as pushed.
    if (!in.store || in.store->kind == OperandKind::kStack) return std::nullopt;
    return assigned_variable(*in.store, names, options);
  }

  // Assembly operands take the roles of the expression form, except that a
  // number is always written without a sign: Inform's assembler reads
  // "-5" as an expression.
  void assembly(std::vector<Role> roles) {
    Assembly& a = out.assembly;
    a.opcode = in.opcode;
    // The listing's "read" is two opcodes in Inform's assembler, told apart by whether a result is
    // stored.
    if (in.opcode == "read") a.opcode = in.store ? "aread" : "sread";
    for (std::size_t k = 0; k < count(); ++k) {
      // The last role given serves for the operands after it: the two roles of a call make operand
      // 0 a routine and operands 1, 2 and 3 values. An empty list makes them all values.
      Role role = k < roles.size() ? roles[k] : (roles.empty() ? Role::kValue : roles.back());
      if (role == Role::kSigned) role = Role::kValue;
      const listing::Operand& o = in.operands[k];
      if (o.kind == OperandKind::kOther && !o.value_known) {
        // A word such as "emphasis" is txd's own, so the assembly gets its number, here 4. A word
        // not in the table goes on to arg().
        if (auto v = txd_symbol(o.text)) {
          a.operands.push_back(leaf(number(*v, options.decimal)));
          continue;
        }
      }
      // An "sp" that names the variable is written out as it stands, because no pop number belongs
      // to it.
      if (o.kind == OperandKind::kStack && variable_operand(k)) {
        a.operands.push_back(leaf("sp"));
      } else {
        a.operands.push_back(arg(k, role));
      }
    }
    if (in.store) {
      if (in.store->kind == OperandKind::kStack) {
        a.store = leaf("sp");
      } else {
        a.store = assigned_variable(*in.store, names, options);
      }
    }
    if (in.branch.kind != listing::Branch::Kind::kNone) a.branch = in.branch;
  }

  // An instruction Inform has no other form for.
  void assembly_only(std::vector<Role> roles = {}) {
    assembly(std::move(roles));
    // The order decides: an instruction that both stores and branches is a test, and its store
    // then shows only in the assembly form and in `pushes`.
    if (in.opcode == "jump") {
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

  void value(Expr v, std::vector<Role> roles) {
    assembly(std::move(roles));
    out.kind = Lifted::Kind::kValue;
    out.value = std::move(v);
    out.variable = target();
    out.pushes = !out.variable;
  }

  // `format` has one % for each expression in `a`, in order. `ends` is for statements after which
  // control does not reach the next instruction; they get the kind kEnd and the mark that they
  // leave.
  void statement(std::string format, std::vector<Expr> a, std::vector<Role> roles, bool ends = false) {
    assembly(std::move(roles));
    out.kind = ends ? Lifted::Kind::kEnd : Lifted::Kind::kStatement;
    if (ends) out.effects.leaves = true;
    out.statement = Simple{std::move(format), std::move(a)};
  }

  // Only the condition is built here; where it leads, and on which outcome, stays in out.branch,
  // which the constructor copied.
  void test(Expr condition, std::vector<Role> roles) {
    assembly(std::move(roles));
    out.kind = Lifted::Kind::kTest;
    out.condition = std::move(condition);
  }

  // The variable an instruction names by reference; nothing for "sp" or
  // anything else, which only assembly can write.
  std::optional<Expr> reference(bool assigned) const {
    if (count() == 0 || !variable_kind(in.operands[0].kind)) return std::nullopt;
    // An instruction that only writes the variable asks for the assigned form; one that reads it,
    // if only to add one, asks for the ordinary operand form.
    if (assigned) return assigned_variable(in.operands[0], names, options);
    return operand(in.operands[0], Role::kValue, names, options);
  }

  bool ends_at_next() const {
    // A branch to the instruction right after this one leads to the same place whether or not it
    // is taken.
    return in.branch.kind == listing::Branch::Kind::kAddress && in.branch.target == out.next;
  }

  void run();
  void call(bool stores);
  void object_step(const char* name);
};

void Lifter::call(bool stores) {
  Role routine = Role::kRoutine;
  std::vector<Role> roles{routine, Role::kValue};
  std::vector<Expr> kids{arg(0, routine)};
  for (std::size_t k = 1; k < count(); ++k) kids.push_back(arg(k, Role::kValue));
  Expr c = node(Op::kCall, std::move(kids));
  if (stores) {
    value(std::move(c), roles);
  } else {
    // The result is thrown away, so the call stands as a statement of its own.
    statement("%;", {std::move(c)}, roles);
  }
}

// get_child and get_sibling store the object found and branch when there is
// one: a test of the assignment.
void Lifter::object_step(const char* name) {
  Expr found = function(name, arg(0, Role::kObject));
  // With no branch, or one that changes nothing, the object found is a plain value and may go to
  // the stack as well.
  if (in.branch.kind == listing::Branch::Kind::kNone || ends_at_next()) {
    value(std::move(found), {Role::kObject});
    if (in.branch.kind != listing::Branch::Kind::kNone) out.assembly.branch = in.branch;
    return;
  }
  auto t = target();
  // The condition below needs a variable to assign to. With the result on the stack there is none,
  // so the instruction stays in assembly.
  if (!t) {
    assembly_only({Role::kObject});
    return;
  }
  // "get_child o -> x" with a branch becomes the test that (x = child(o)) is not 0, 0 being the
  // answer when there is no object.
  test(node(Op::kNe, {node(Op::kAssign, {*t, std::move(found)}), leaf(number(0, options.decimal))}),
       {Role::kObject});
}

void Lifter::run() {
  const std::string& op = in.opcode;
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) {
      if (op == n) return true;
    }
    return false;
  };
  auto binary = [&](Op o, Role role) {
    // One role is enough for both operands, as assembly() repeats the last one.
    value(node(o, {arg(0, role), arg(1, role)}), {role});
  };

  if (is({"call", "call_vs", "call_vs2", "call_1s", "call_2s"})) return call(true);
  if (is({"call_vn", "call_vn2", "call_1n", "call_2n"})) return call(false);
  if (op == "add") return binary(Op::kAdd, Role::kSigned);
  if (op == "sub") return binary(Op::kSub, Role::kSigned);
  if (op == "mul") return binary(Op::kMul, Role::kSigned);
  if (op == "div") return binary(Op::kDiv, Role::kSigned);
  if (op == "mod") return binary(Op::kMod, Role::kSigned);
  if (op == "and") return binary(Op::kBitAnd, Role::kValue);
  if (op == "or") return binary(Op::kBitOr, Role::kValue);
  if (op == "not") return value(node(Op::kBitNot, {arg(0, Role::kValue)}), {Role::kValue});
  if (op == "loadw" || op == "loadb") {
    Op o = op == "loadw" ? Op::kWordEntry : Op::kByteEntry;
    return value(node(o, {arg(0, Role::kValue), arg(1, Role::kNumber)}), {Role::kValue, Role::kNumber});
  }
  if (op == "storew" || op == "storeb") {
    Op o = op == "storew" ? Op::kWordEntry : Op::kByteEntry;
    Expr entry = node(o, {arg(0, Role::kValue), arg(1, Role::kNumber)});
    return statement("%;", {node(Op::kAssign, {std::move(entry), arg(2, Role::kValue)})},
                     {Role::kValue, Role::kNumber, Role::kValue});
  }
  if (op == "store") {
    auto v = reference(true);
    if (!v) {
      // Storing to "sp" replaces the top of the stack without pushing or popping, which `in_place`
      // records.
      out.in_place = count() > 0 && in.operands[0].kind == OperandKind::kStack;
      return assembly_only();
    }
    // Put together by hand because value() takes the variable from the store target. A store
    // instruction names it in operand 0 instead, and value() would count the result as pushed.
    assembly({Role::kValue});
    out.kind = Lifted::Kind::kValue;
    out.value = arg(1, Role::kValue);
    out.variable = v;
    return;
  }
  if (op == "load") {
    auto v = reference(false);
    if (!v) {
      // "load sp" reads the top of the stack and leaves it there, so it must not be taken for a
      // pop.
      out.in_place = true;
      return assembly_only();
    }
    return value(*v, {Role::kValue});
  }
  if (op == "pull" && !in.store) {
    auto v = reference(true);
    if (!v || count() != 1) {
      out.in_place = count() == 1 && in.operands[0].kind == OperandKind::kStack;
      // The value pulled into the top of the stack is still taken.
      if (out.in_place) out.pops = 1;
      return assembly_only();
    }
    // pull takes the value from the stack; its operand names the variable.
    out.pops = 1;
    assembly({Role::kValue});
    out.kind = Lifted::Kind::kValue;
    out.value = Expr{Op::kStack, "", {}, out.first_pop};
    out.variable = v;
    return;
  }
  if (op == "push") {
    // A push of 0 or 1 is Inform's code for the value of a condition: a
    // number, never an object's name.
    bool flag = count() == 1 && in.operands[0].kind == OperandKind::kSmall && in.operands[0].value <= 1;
    Role role = flag ? Role::kNumber : Role::kValue;
    return value(arg(0, role), {role});
  }
  if (op == "pop") {
    // A pop has no operand for the constructor to count, so the number is set here. The value it
    // drops stands as a statement.
    out.pops = 1;
    statement("%;", {Expr{Op::kStack, "", {}, out.first_pop}}, {});
    return;
  }
  if (op == "inc" || op == "dec") {
    auto v = reference(false);
    if (!v) {
      out.in_place = true;
      return assembly_only();
    }
    return statement("%;", {node(op == "inc" ? Op::kPostIncrement : Op::kPostDecrement, {*v})}, {});
  }
  if (op == "inc_chk" || op == "dec_chk") {
    auto v = reference(false);
    if (!v) {
      out.in_place = true;
      return assembly_only({Role::kValue, Role::kSigned});
    }
    bool up = op == "inc_chk";
    // The variable is stepped before the comparison, hence the prefix form: with x at 4, "inc_chk
    // x 4" compares 5 > 4 and holds, where a postfix step would compare 4 > 4.
    Expr step = node(up ? Op::kPreIncrement : Op::kPreDecrement, {*v});
    return test(node(up ? Op::kGt : Op::kLt, {std::move(step), arg(1, Role::kSigned)}),
                {Role::kValue, Role::kSigned});
  }
  if (op == "je") {
    // With a single operand there is nothing to compare it with.
    if (count() < 2) return assembly_only({Role::kSigned});
    // In stories with the 6/7 library the values compared with the action
    // variable are actions.
    const listing::Operand& first = in.operands[0];
    bool actions = names.action_variable && first.kind == OperandKind::kGlobal &&
                   first.value == *names.action_variable;
    if (actions) {
      std::vector<Expr> kids{arg(0, Role::kValue)};
      for (std::size_t k = 1; k < count(); ++k) kids.push_back(arg(k, Role::kAction));
      return test(node(Op::kEq, std::move(kids)), {Role::kValue, Role::kAction});
    }
    // je can have up to four operands and holds when the first equals one of the others, so all of
    // them become operands of one kEq.
    return test(node(Op::kEq, args(0, Role::kSigned)), {Role::kSigned});
  }
  if (op == "jl") return test(node(Op::kLt, {arg(0, Role::kSigned), arg(1, Role::kSigned)}), {Role::kSigned});
  if (op == "jg") return test(node(Op::kGt, {arg(0, Role::kSigned), arg(1, Role::kSigned)}), {Role::kSigned});
  if (op == "jz") return test(node(Op::kLogicalNot, {arg(0, Role::kValue)}), {Role::kValue});
  if (op == "jin") return test(node(Op::kIn, {arg(0, Role::kObject), arg(1, Role::kObject)}), {Role::kObject});
  if (op == "test") {
    // The second operand stands twice in (a & b) == b: a value taken from the
    // stack cannot.
    if (count() < 2 || slots[1] >= 0) return assembly_only();
    // All bits of b must be set in a: with a = 6, b = 2 gives 2 == 2 and holds, while b = 3 gives
    // 2 == 3 and fails. The first operand stands once and may come from the stack.
    Expr b = arg(1, Role::kValue);
    return test(node(Op::kEq, {node(Op::kBitAnd, {arg(0, Role::kValue), b}), b}), {Role::kValue});
  }
  if (op == "test_attr") {
    return test(node(Op::kHas, {arg(0, Role::kObject), arg(1, Role::kAttribute)}),
                {Role::kObject, Role::kAttribute});
  }
  if (op == "set_attr" || op == "clear_attr") {
    const char* format = op == "set_attr" ? "give % %;" : "give % ~%;";
    return statement(format, {arg(0, Role::kObject), arg(1, Role::kAttribute)}, {Role::kObject, Role::kAttribute});
  }
  if (op == "insert_obj") {
    return statement("move % to %;", {arg(0, Role::kObject), arg(1, Role::kObject)}, {Role::kObject});
  }
  if (op == "remove_obj") return statement("remove %;", {arg(0, Role::kObject)}, {Role::kObject});
  if (op == "get_parent") return value(function("parent", arg(0, Role::kObject)), {Role::kObject});
  if (op == "get_child") return object_step("child");
  if (op == "get_sibling") return object_step("sibling");
  if (op == "get_prop" || op == "get_prop_addr") {
    Op o = op == "get_prop" ? Op::kProperty : Op::kPropertyAddress;
    return value(node(o, {arg(0, Role::kObject), arg(1, Role::kProperty)}), {Role::kObject, Role::kProperty});
  }
  if (op == "get_prop_len") {
    if (count() == 1 && slots[0] >= 0) {
      // Written o.#p when the address comes from get_prop_addr (see
      // length_of_address); the kid stands for that address.
      value(node(Op::kPropertyLength, {arg(0, Role::kValue)}), {Role::kValue});
      out.length_of_address = true;
      return;
    }
    // An address that is not on the stack cannot be tied to a get_prop_addr before it, so the
    // length stays in assembly.
    return assembly_only();
  }
  if (op == "put_prop") {
    Expr p = node(Op::kProperty, {arg(0, Role::kObject), arg(1, Role::kProperty)});
    return statement("%;", {node(Op::kAssign, {std::move(p), arg(2, Role::kValue)})},
                     {Role::kObject, Role::kProperty, Role::kValue});
  }
  if (op == "get_next_prop") return assembly_only({Role::kObject, Role::kProperty});
  if (op == "random") return value(function("random", arg(0, Role::kSigned)), {Role::kSigned});
  if (op == "print") return statement("print %;", {leaf(string_literal(in.text))}, {});
  // In Inform a string that stands alone as a statement prints itself and a new line and returns
  // true, which is what print_ret does; hence no "print" and the mark that it ends.
  if (op == "print_ret") return statement("%;", {leaf(string_literal(in.text))}, {}, true);
  if (op == "new_line") return statement("new_line;", {}, {});
  if (op == "print_num") return statement("print %;", {arg(0, Role::kSigned)}, {Role::kSigned});
  if (op == "print_char") return statement("print (char) %;", {arg(0, Role::kValue)}, {Role::kValue});
  if (op == "print_obj") return statement("print (name) %;", {arg(0, Role::kObject)}, {Role::kObject});
  if (op == "print_addr") return statement("print (address) %;", {arg(0, Role::kValue)}, {Role::kValue});
  if (op == "print_paddr") return statement("print (string) %;", {arg(0, Role::kString)}, {Role::kString});
  if (op == "set_text_style") {
    if (count() == 1 && in.operands[0].kind == OperandKind::kOther) {
      for (const auto& [word, style] : kStyles) {
        // Words txd writes for a style become Inform's own, "boldface" giving "style bold;". A
        // style given as a number or by another word goes on to assembly.
        if (in.operands[0].text == word) return statement(std::string("style ") + style + ";", {}, {Role::kNumber});
      }
    }
    return assembly_only({Role::kNumber});
  }
  if (op == "rtrue") return statement("rtrue;", {}, {}, true);
  if (op == "rfalse") return statement("rfalse;", {}, {}, true);
  if (op == "ret") return statement("return %;", {arg(0, Role::kValue)}, {Role::kValue}, true);
  if (op == "ret_popped") {
    // The value returned is not an operand of the instruction, so its pop is counted here as for
    // pop.
    out.pops = 1;
    statement("return %;", {Expr{Op::kStack, "", {}, out.first_pop}}, {}, true);
    return;
  }
  if (op == "quit") return statement("quit;", {}, {}, true);
  if (op == "jump") {
    assembly({});
    out.kind = Lifted::Kind::kJump;
    // The target is an address kept apart from the assembly form, for whoever follows the jump.
    out.target = count() > 0 ? in.operands[0].value : 0;
    return;
  }
  if (is({"restart", "throw"})) {
    assembly_only();
    // Set after assembly_only(), which would leave these as ordinary statements. Control does not
    // go on to the next instruction after either of them.
    out.kind = Lifted::Kind::kEnd;
    out.effects.leaves = true;
    return;
  }
  if (is({"split_window", "set_window", "erase_window", "erase_line", "set_cursor", "get_cursor",
          "buffer_mode", "input_stream", "sound_effect", "set_font", "check_arg_count"})) {
    // Windows, cursor positions and the like are plain numbers, so this role keeps arg() from
    // writing an object's name for them.
    return assembly_only({Role::kNumber});
  }
  if (op == "copy_table" || op == "print_table" || op == "tokenise" || op == "encode_text") {
    return assembly_only({Role::kValue});
  }
  // Everything not matched above comes here, such as the shifts, output_stream, or a pull with a
  // store target; its operands are written as values.
  assembly_only();
}

}  // namespace

std::optional<uint32_t> txd_symbol(std::string_view word) {
  for (const Symbol& s : kSymbols) {
    if (s.word == word) return s.value;
  }
  return std::nullopt;
}

Lifted lift(const listing::Instruction& in, int first_pop, const Names& names,
            const SoundOptions& options) {
  if (in.unreadable) {
    // Without operands to go by, neither stack use nor effects are worked out: only the position,
    // the length and the raw text are passed on.
    Lifted out;
    out.kind = Lifted::Kind::kUnreadable;
    out.address = in.address;
    out.next = in.address + static_cast<uint32_t>(in.bytes.size());
    out.first_pop = first_pop;
    out.raw = in.raw;
    return out;
  }
  Lifter l(in, first_pop, names, options);
  l.run();
  // `out` is a member and not a local variable, so without the explicit move it would be copied.
  return std::move(l.out);
}

}  // namespace quillmoth::sound
