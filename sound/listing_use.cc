#include "sound/listing_use.h"

#include <variant>

#include "listing/reader.h"

namespace quillmoth::sound {

namespace {

bool is_constant(const listing::Operand& o) {
  return o.kind == listing::OperandKind::kSmall || o.kind == listing::OperandKind::kLarge;
}

// The global that an operand names, directly or as "[gXX]".
std::optional<uint32_t> global_of(const listing::Operand& o) {
  if (o.kind == listing::OperandKind::kGlobal) return o.value;
  if (o.kind == listing::OperandKind::kOther && o.text.size() == 5 && o.text[0] == '[' && o.text[4] == ']') {
    const listing::Operand inner = listing::classify_operand(std::string_view(o.text).substr(1, 3));
    if (inner.kind == listing::OperandKind::kGlobal) return inner.value;
  }
  return std::nullopt;
}

void note(ListingUse& use, const listing::Instruction& in) {
  for (const listing::Operand& o : in.operands)
    if (auto g = global_of(o)) use.globals.insert(*g);
  if (in.store)
    if (auto g = global_of(*in.store)) use.globals.insert(*g);
  if (in.operands.size() < 2 || !is_constant(in.operands[1])) return;
  const std::string& op = in.opcode;
  if (op == "test_attr" || op == "set_attr" || op == "clear_attr") use.attributes.insert(in.operands[1].value);
  if (op == "get_prop" || op == "get_prop_addr" || op == "put_prop" || op == "get_next_prop")
    use.properties.insert(in.operands[1].value);
}

}  // namespace

ListingUse listing_use(std::string_view listing) {
  ListingUse use;
  listing::Reader reader(listing);
  while (auto piece = reader.next()) {
    const auto* routine = std::get_if<listing::Routine>(&*piece);
    if (routine == nullptr) continue;
    if (!routine->orphan) {
      use.routines.push_back(routine->address);
      if (routine->main && !use.main_routine) use.main_routine = routine->address;
    }
    for (const listing::Instruction& in : routine->code)
      if (!in.unreadable) note(use, in);
  }
  return use;
}

}  // namespace quillmoth::sound
