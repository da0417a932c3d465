#include "listing/operand_bytes.h"

namespace quillmoth::listing {

namespace {

using Type = ByteOperand::Type;

// Reads the operands of the given types from `at` on; false when the bytes
// end first.
bool read_operands(std::span<const uint8_t> bytes, std::size_t at,
                   const std::vector<Type>& types, std::vector<ByteOperand>& out) {
  for (Type t : types) {
    if (t == Type::kLarge) {
      if (at + 2 > bytes.size()) return false;
      out.push_back({t, static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1])});
      at += 2;
    } else {
      if (at + 1 > bytes.size()) return false;
      out.push_back({t, bytes[at]});
      at += 1;
    }
  }
  return true;
}

// The types of a type byte of the variable and extended forms: two bits each,
// from the top; binary 11 ends the list.
void add_types(uint8_t type_byte, std::vector<Type>& types, bool& ended) {
  for (int shift = 6; shift >= 0 && !ended; shift -= 2) {
    switch ((type_byte >> shift) & 3) {
      case 0: types.push_back(Type::kLarge); break;
      case 1: types.push_back(Type::kSmall); break;
      case 2: types.push_back(Type::kVariable); break;
      default: ended = true; break;
    }
  }
}

}  // namespace

std::optional<std::vector<ByteOperand>> operands_in_bytes(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  const uint8_t first = bytes[0];
  std::vector<Type> types;
  std::size_t at = 1;
  if (first == 0xbe) {
    // Extended form: the opcode number, then one type byte.
    if (bytes.size() < 3) return std::nullopt;
    bool ended = false;
    add_types(bytes[2], types, ended);
    at = 3;
  } else if (first < 0x80) {
    // Long form: two operands, bit 6 and bit 5 telling small constant or variable.
    types.push_back(first & 0x40 ? Type::kVariable : Type::kSmall);
    types.push_back(first & 0x20 ? Type::kVariable : Type::kSmall);
  } else if (first < 0xc0) {
    // Short form: bits 5 and 4 give the one operand's type, or none.
    switch ((first >> 4) & 3) {
      case 0: types.push_back(Type::kLarge); break;
      case 1: types.push_back(Type::kSmall); break;
      case 2: types.push_back(Type::kVariable); break;
      default: break;
    }
  } else {
    // Variable form: one type byte, two for call_vs2 and call_vn2.
    const bool two = first == 0xec || first == 0xfa;
    if (bytes.size() < (two ? 3u : 2u)) return std::nullopt;
    bool ended = false;
    add_types(bytes[1], types, ended);
    if (two) {
      if (!ended) add_types(bytes[2], types, ended);
      at = 3;
    } else {
      at = 2;
    }
  }
  std::vector<ByteOperand> out;
  if (!read_operands(bytes, at, types, out)) return std::nullopt;
  return out;
}

}  // namespace quillmoth::listing
