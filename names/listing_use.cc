#include "names/listing_use.h"

#include <algorithm>
#include <cctype>
#include <bitset>
#include <variant>

#include "listing/reader.h"
#include "text/stream.h"

namespace quillmoth::names {

namespace {

using listing::Opcode;
using listing::OperandKind;

// The global an operand names, directly ("g1a") or indirectly ("[g1a]",
// the variable whose number the global holds): its variable number, g00
// being variable 0x10.
std::optional<uint32_t> global_of(const listing::Operand& o) {
  if (o.kind == OperandKind::kGlobal) return o.value;
  const std::string_view w = o.text;
  if (o.kind != OperandKind::kOther || w.size() != 5 || w.front() != '[' || w.back() != ']') return std::nullopt;
  const listing::Operand inner = listing::classify_operand(w.substr(1, 3));
  if (inner.kind != OperandKind::kGlobal) return std::nullopt;
  return inner.value;
}

// The operands (by position, a bit each) an opcode takes as objects.
unsigned object_operands(Opcode op) {
  switch (op) {
    case Opcode::kJin: case Opcode::kInsertObj: return 0b11;
    case Opcode::kGetParent: case Opcode::kGetChild: case Opcode::kGetSibling: case Opcode::kTestAttr:
    case Opcode::kSetAttr: case Opcode::kClearAttr: case Opcode::kRemoveObj: case Opcode::kPrintObj:
    case Opcode::kGetProp: case Opcode::kGetPropAddr: case Opcode::kPutProp: case Opcode::kGetNextProp:
      return 0b1;
    default:
      return 0;
  }
}

// Whether an opcode takes its operands (all, or the first) as numbers.
bool numbers_all(Opcode op) {
  switch (op) {
    case Opcode::kAdd: case Opcode::kSub: case Opcode::kMul: case Opcode::kDiv: case Opcode::kMod:
    case Opcode::kAnd: case Opcode::kOr: case Opcode::kNot: case Opcode::kArtShift: case Opcode::kLogShift:
    case Opcode::kPrintNum: case Opcode::kPrintChar: case Opcode::kRandom:
      return true;
    default:
      return false;
  }
}

// (jl and jg are no sign of a number: the run-time checks of a strict
// story compare an object with the lowest and the highest object so.)
bool number_first(Opcode op) {
  switch (op) {
    case Opcode::kLoadw: case Opcode::kLoadb: case Opcode::kStorew: case Opcode::kStoreb: case Opcode::kInc:
    case Opcode::kDec: case Opcode::kIncChk: case Opcode::kDecChk: case Opcode::kPrintAddr: case Opcode::kPrintPaddr:
      return true;
    default:
      return listing::is_call(op);
  }
}

bool names_attribute(Opcode op) { return op == Opcode::kTestAttr || op == Opcode::kSetAttr || op == Opcode::kClearAttr; }

bool names_property(Opcode op) {
  return op == Opcode::kGetProp || op == Opcode::kGetPropAddr || op == Opcode::kPutProp || op == Opcode::kGetNextProp;
}

// The sets a variable operand's kind goes in: a global's by its number, a
// local's by its key in `routine`; false for other operands.
struct Kinds {
  ListingUse& use;
  uint32_t routine;

  void object(const listing::Operand& o) const {
    if (o.kind == OperandKind::kGlobal) use.object_globals.insert(o.value);
    if (o.kind == OperandKind::kLocal) use.object_locals.insert(local_key(routine, o.value));
  }
  void number(const listing::Operand& o) const {
    if (o.kind == OperandKind::kGlobal) use.number_globals.insert(o.value);
    if (o.kind == OperandKind::kLocal) use.number_locals.insert(local_key(routine, o.value));
  }
  void constant(const listing::Operand& o, uint32_t value) const {
    if (o.kind == OperandKind::kGlobal) use.global_constants[o.value].insert(value);
    if (o.kind == OperandKind::kLocal) use.local_constants[local_key(routine, o.value)].insert(value);
  }
};

// What one instruction of the routine at `routine` tells of the kind of
// value its variables hold.
void note_kinds(ListingUse& use, const listing::Instruction& in, uint32_t routine) {
  const Kinds kinds{use, routine};
  const unsigned objects = object_operands(in.op);
  for (std::size_t k = 0; k < in.operands.size(); ++k) {
    const listing::Operand& o = in.operands[k];
    if (objects & (1u << k)) kinds.object(o);
    if (numbers_all(in.op) || (k == 0 && number_first(in.op))) kinds.number(o);
  }
  // inc and dec name their variable as a word: an indirect global there counts.
  if (!in.operands.empty() && number_first(in.op) && !listing::is_call(in.op))
    if (auto g = global_of(in.operands[0]); g && in.operands[0].kind != OperandKind::kGlobal)
      use.number_globals.insert(*g);
  if (in.store) {
    if (in.op == Opcode::kGetParent || in.op == Opcode::kGetChild || in.op == Opcode::kGetSibling)
      kinds.object(*in.store);
    if (numbers_all(in.op)) kinds.number(*in.store);
  }
  if (in.operands.size() >= 2 && in.operands[1].kind == OperandKind::kLocal) {
    const uint64_t key = local_key(routine, in.operands[1].value);
    if (names_attribute(in.op)) use.attribute_locals.insert(key);
    if (names_property(in.op)) use.property_locals.insert(key);
  }
  if (in.operands.size() >= 2 && (in.op == Opcode::kStore || in.op == Opcode::kJe)) {
    for (std::size_t k = 1; k < in.operands.size(); ++k)
      if (in.operands[k].is_number() && in.operands[k].value_known) kinds.constant(in.operands[0], in.operands[k].value);
  }
}

// An instruction whose constants are numbers rather than addresses: a
// comparison (actions, counts, characters), a bit mask or a product.
bool takes_numbers(Opcode op) {
  switch (op) {
    case Opcode::kJe: case Opcode::kJl: case Opcode::kJg: case Opcode::kAnd: case Opcode::kOr:
    case Opcode::kMul: case Opcode::kDiv: case Opcode::kMod: case Opcode::kTest: case Opcode::kLogShift:
    case Opcode::kArtShift:
      return true;
    default:
      return false;
  }
}



// The opcodes a checking routine of the compiler's does its work with.
bool checking_work(Opcode op) {
  switch (op) {
    case Opcode::kInsertObj: case Opcode::kRemoveObj: case Opcode::kSetAttr: case Opcode::kClearAttr:
    case Opcode::kPutProp: case Opcode::kGetProp: case Opcode::kLoadb: case Opcode::kLoadw: case Opcode::kStoreb:
    case Opcode::kStorew: case Opcode::kPrintChar: case Opcode::kPrintAddr: case Opcode::kPrintPaddr:
    case Opcode::kPrintObj:
      return true;
    default:
      return false;
  }
}

// A variable operand as a key: a global by its number, a local by
// local_key with the top bit set.
std::optional<uint64_t> variable_key(const listing::Operand& o, uint32_t routine) {
  if (o.kind == OperandKind::kGlobal) return o.value;
  if (o.kind == OperandKind::kLocal) return local_key(routine, o.value) | (uint64_t{1} << 63);
  return std::nullopt;
}

// The variables used as bit masks, and the constants stored into variables.
struct Masks {
  std::set<uint64_t> variables;
  std::vector<std::pair<uint64_t, uint32_t>> stored;
};

// What one decoded instruction refers to; `globals` by variable number.
void note(ListingUse& use, Masks& masks, std::bitset<0x110>& globals, const listing::Instruction& in,
          uint32_t routine) {
  for (const listing::Operand& o : in.operands)
    if (auto g = global_of(o)) globals.set(*g);
  if (in.store && in.store->kind == OperandKind::kGlobal) globals.set(in.store->value);
  for (const listing::Operand& o : in.operands)
    if (o.kind == OperandKind::kString) use.string_users[o.value].insert(routine);
  if (in.op == Opcode::kJe && in.operands.size() == 4 && in.operands[0].kind == OperandKind::kLocal &&
      in.operands[0].value == 1) {
    std::set<uint32_t> compared;
    for (std::size_t k = 1; k < 4; ++k)
      if (in.operands[k].is_number()) compared.insert(in.operands[k].value);
    if (compared == std::set<uint32_t>{0x45, 0x46, 0x47}) use.message_tests.insert(routine);
  }
  if (checking_work(in.op)) {
    bool on_locals = !in.operands.empty();
    for (std::size_t k = 0; k < in.operands.size(); ++k)
      on_locals = on_locals && in.operands[k].kind == OperandKind::kLocal && in.operands[k].value == k;
    if (on_locals) use.local_work[routine].push_back(in.op);
  }
  if (in.op == Opcode::kRetPopped ||
      (in.op == Opcode::kRet && !in.operands.empty() && !(in.operands[0].is_number() && in.operands[0].value <= 1)))
    use.value_returning.insert(routine);
  if (in.op == Opcode::kRet && in.operands.size() == 1) {
    const listing::Operand& r = in.operands[0];
    use.returned[routine].insert((r.is_number() || r.kind == OperandKind::kQuoted) && r.value_known ? r.value : ListingUse::kNotAConstant);
  }
  if (in.op == Opcode::kRetPopped) use.returned[routine].insert(ListingUse::kNotAConstant);
  if (in.operands.empty()) return;
  const listing::Operand& first = in.operands[0];
  const bool direct = listing::is_call(in.op) && first.kind == OperandKind::kAddress && first.value_known;
  if (listing::is_call(in.op) && first.kind == OperandKind::kLocal) use.called_locals[routine].insert(first.value);
  if (direct) {
    use.called.insert(first.value);
    use.callees[routine].insert(first.value);
    const int passed = static_cast<int>(in.operands.size()) - 1;
    auto [it, fresh] = use.call_arguments.try_emplace(first.value, ListingUse::Arguments{passed, passed});
    if (!fresh) {
      it->second.fewest = std::min(it->second.fewest, passed);
      it->second.most = std::max(it->second.most, passed);
    }
  }
  for (std::size_t k = direct ? 1 : 0; k < in.operands.size(); ++k) {
    const listing::Operand& o = in.operands[k];
    if ((o.is_number() || o.kind == OperandKind::kAddress) && o.value_known) {
      use.constants.insert(o.value);
      // A constant stored into a variable is an address unless the
      // variable is a bit mask; that is known at the listing's end.
      if (in.op == Opcode::kStore && k == 1 && variable_key(first, routine)) {
        masks.stored.emplace_back(*variable_key(first, routine), o.value);
      } else if (!takes_numbers(in.op)) {
        use.address_constants.insert(o.value);
      }
    }
  }
  // A variable in a bit operation is a mask, not an address.
  if (in.op == Opcode::kAnd || in.op == Opcode::kOr || in.op == Opcode::kNot || in.op == Opcode::kTest)
    for (const listing::Operand& o : in.operands)
      if (auto key = variable_key(o, routine)) masks.variables.insert(*key);
  if (first.is_number() && first.value_known) {
    if (in.op == Opcode::kLoadw || in.op == Opcode::kStorew) use.word_tables.insert(first.value);
    if (in.op == Opcode::kLoadb || in.op == Opcode::kStoreb) use.byte_tables.insert(first.value);
  }
  if (in.operands.size() < 2 || !in.operands[1].is_number()) return;
  if (names_attribute(in.op)) use.attributes.insert(in.operands[1].value);
  if (names_property(in.op)) use.properties.insert(in.operands[1].value);
}

// The compiler's check of an array index reports the error (28 to 31 for
// loadb, loadw, storeb, storew) with the index, the array's last index, its
// form (with 8 or 16 added where it is read the other way) and its number;
// the access follows a few instructions on.
void note_array_checks(ListingUse& use, const std::vector<listing::Instruction>& code) {
  static constexpr Opcode kAccess[] = {Opcode::kLoadb, Opcode::kLoadw, Opcode::kStoreb, Opcode::kStorew};
  constexpr uint32_t kFirstError = 28;
  constexpr std::size_t kReach = 4;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const listing::Instruction& report = code[i];
    if (!listing::is_call(report.op) || report.operands.size() != 6) continue;
    const listing::Operand& error = report.operands[1];
    const listing::Operand& last = report.operands[3];
    const listing::Operand& form = report.operands[4];
    if (!error.is_number() || !last.is_number() || !form.is_number() || error.value < kFirstError ||
        error.value > kFirstError + 3)
      continue;
    for (std::size_t k = i + 1; k < code.size() && k <= i + kReach; ++k) {
      const listing::Instruction& in = code[k];
      if (in.op != kAccess[error.value - kFirstError]) continue;
      if (in.operands.size() >= 2 && in.operands[0].is_number() && in.operands[1] == report.operands[2])
        use.array_checks.emplace(in.operands[0].value, ListingUse::ArrayCheck{form.value % 8, last.value});
      break;
    }
  }
}

}  // namespace

ListingUse listing_use(std::string_view listing) {
  ListingUse use;
  Masks masks;
  std::bitset<0x110> globals;
  listing::Reader reader(listing);
  while (auto piece = reader.next()) {
    if (const auto* block = std::get_if<listing::DataBlock>(&*piece)) use.data_blocks.emplace(block->first, block->last);
    auto* routine = std::get_if<listing::Routine>(&*piece);
    if (routine == nullptr) continue;
    if (!routine->orphan) {
      use.routines.push_back(routine->address);
      use.local_counts[routine->address] = routine->locals;
      if (routine->main && !use.main_routine) {
        use.main_routine = routine->address;
        const auto& code = routine->code;
        constexpr uint32_t kTempGlobal = 0xff;
        if (routine->locals == 0 && code.size() == 2 && (code[0].op == Opcode::kCall || code[0].op == Opcode::kCallVs) &&
            code[0].operands.size() == 1 && code[0].operands[0].kind == OperandKind::kAddress &&
            code[0].operands[0].value_known && code[0].store && code[0].store->kind == OperandKind::kGlobal &&
            code[0].store->value == kTempGlobal && code[1].op == Opcode::kQuit)
          use.main_stub_calls = code[0].operands[0].value;
      }
      const auto& values = routine->local_values;
      if (std::any_of(values.begin(), values.end(), [](uint16_t v) { return v != 0; }))
        use.local_values[routine->address] = values;
      if (!routine->grammar_heading.empty()) use.grammar_routines.insert(routine->address);
    }
    // A line the reader cannot decode is written as a comment: it names nothing.
    for (const listing::Instruction& in : routine->code)
      if (!in.unreadable) {
        note(use, masks, globals, in, routine->address);
        note_kinds(use, in, routine->address);
      }
    note_array_checks(use, routine->code);
    // Only the facts are kept: the next routine is decoded in this one's room.
    reader.reuse(std::move(routine->code));
  }
  for (uint32_t g = 0; g < globals.size(); ++g)
    if (globals[g]) use.globals.insert(use.globals.end(), g);
  for (const auto& [variable, value] : masks.stored)
    if (masks.variables.count(variable) == 0) use.address_constants.insert(value);
  return use;
}

std::optional<uint32_t> strict_error_reporter(std::string_view listing) {
  const std::string_view code = listing.substr(0, listing::code_part_end(listing));
  std::set<uint32_t> found;
  for (std::size_t at = code.find("** Programming error: "); at != std::string_view::npos;
       at = code.find("** Programming error: ", at + 1)) {
    const std::size_t line = code.rfind('\n', at) + 1;  // npos + 1 is 0
    const std::string_view before = code.substr(line, at - line);
    if (before.find(" print") == std::string_view::npos) continue;
    const std::size_t header = code.rfind("Routine ", line);
    if (header == std::string_view::npos) return std::nullopt;
    uint32_t address = 0;
    std::size_t k = header + 8;
    int digits = 0;
    for (; k < code.size() && std::isxdigit(static_cast<unsigned char>(code[k])) && digits < 8; ++k, ++digits)
      address = address * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(code[k])) ? code[k] - '0'
                                                                                                   : (code[k] | 0x20) - 'a' + 10);
    if (digits == 0) return std::nullopt;
    found.insert(address);
  }
  if (found.size() != 1) return std::nullopt;
  // The compiler's own routines report other errors in any story: a story
  // is a strict one where a call reports one of the errors its checks find
  // (an object, an array index, a divisor).
  const std::string called = " " + hex_text(*found.begin()) + " #";
  for (std::size_t at = code.find(called); at != std::string_view::npos; at = code.find(called, at + 1)) {
    const std::size_t digits = at + called.size();
    if (digits + 2 > code.size() || !std::isxdigit(static_cast<unsigned char>(code[digits])) ||
        !std::isxdigit(static_cast<unsigned char>(code[digits + 1])))
      continue;
    const uint32_t error = static_cast<uint32_t>(std::stoul(std::string(code.substr(digits, 2)), nullptr, 16));
    if ((error >= 2 && error <= 13) || error == 19 || error == 20 || (error >= 28 && error <= 32)) return *found.begin();
  }
  return std::nullopt;
}

}  // namespace quillmoth::names
