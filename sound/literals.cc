/*
 * Writes numbers, strings, dictionary words and characters as Inform source literals. The two
 * quoted forms that cannot hold every input return nullopt, so a caller must have another way to
 * write those.
 */
#include "sound/literals.h"

#include <iterator>

namespace quillmoth::sound {

// Digits are stored lowest first and read back in reverse, skipping the 8 - n unused places: 0x4f
// stores 'f', '4' and gives "4f". The do loop makes 0 come out as "0".
std::string hex_digits(uint32_t value) {
  char buffer[8];
  int n = 0;
  do {
    buffer[n++] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  } while (value != 0 && n < 8);
  return std::string(std::rbegin(buffer) + (8 - n), std::rend(buffer));
}

std::string number(uint32_t value, bool decimal, bool signed_value) {
  value &= 0xffff;
  if (!decimal) return hex_digits(value).insert(0, 1, '$');
  // The sign matters only in decimal: 0xffe9 is 65513, written -23.
  if (signed_value && value >= 0x8000) return std::to_string(static_cast<long>(value) - 65536L);
  return std::to_string(value);
}

std::string string_literal(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // Unsigned, so that bytes above 127 meet the c > 126 test and print as positive codes.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '@' || c == '\\' || c < 32 || c > 126) {
      out += "@@" + std::to_string(c);
    } else if (c == '"') {
      out += '~';
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

std::optional<std::string> dictionary_literal(std::string_view word) {
  if (word.empty()) return std::nullopt;
  std::string out = "'";
  for (char ch : word) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 32 || c > 126) return std::nullopt;
    switch (c) {
      case '\'': out += '^'; break;  // Inform's apostrophe inside a word
      case '^': out += "@{5E}"; break;
      case '@': out += "@{40}"; break;
      case '\\': out += "@{5C}"; break;
      case '~': out += "@{7E}"; break;
      default: out += ch;
    }
  }
  // One character between single quotes is a character, not a word.
  if (word.size() == 1) out += "//";
  out += '\'';
  return out;
}

std::optional<std::string> character_literal(uint32_t c) {
  // The range is checked before the cast, which would otherwise turn 0x141 into 'A'.
  if (c < 32 || c > 126 || c == '@' || c == '\\') return std::nullopt;
  return std::string("'") + static_cast<char>(c) + "'";
}

}  // namespace quillmoth::sound
