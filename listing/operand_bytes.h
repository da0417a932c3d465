#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillmoth::listing {

/// One operand as the instruction bytes encode it.
struct ByteOperand {
  enum class Type { kLarge, kSmall, kVariable };
  Type type = Type::kSmall;
  /// The constant, or the variable number (0 the stack, 1-15 locals, 16 on globals).
  uint16_t value = 0;

  bool operator==(const ByteOperand&) const = default;
};

/// The operands that the bytes of one instruction encode, in order, from its
/// form (long, short, variable, extended: the operand types follow the
/// opcode byte). Nothing when the bytes end before the operands do.
std::optional<std::vector<ByteOperand>> operands_in_bytes(std::span<const uint8_t> bytes);

}  // namespace quillmoth::listing
