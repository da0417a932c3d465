#include "expr/literals.h"


namespace quillmoth::expr {

namespace {

// The digits of `value` in `base`, after `prefix`, written from the end of a
// buffer that holds them all.
std::string digits(uint32_t value, uint32_t base, std::string_view prefix) {
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* p = end;
  do {
    *--p = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  for (std::size_t k = prefix.size(); k-- > 0;) *--p = prefix[k];
  return std::string(p, end);
}

}  // namespace

std::string hex_digits(uint32_t value) { return digits(value, 16, ""); }

std::string number_literal(uint32_t value, bool decimal, bool signed_value) {
  value &= 0xffff;
  if (!decimal) return digits(value, 16, "$");
  if (signed_value && value >= 0x8000) return digits(65536 - value, 10, "-");
  return digits(value, 10, "");
}

std::string string_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // The runs of characters Inform reads as they stand are copied whole.
  std::size_t run = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c >= 32 && c <= 126 && c != '@' && c != '\\' && c != '"') continue;
    out.append(text.substr(run, k - run));
    run = k + 1;
    if (c == '"') {
      out += '~';
    } else {
      out += "@@";
      out += std::to_string(c);
    }
  }
  out.append(text.substr(run));
  out += '"';
  return out;
}

bool prints_inline(std::string_view text) {
  constexpr std::size_t kLongestInline = 32;
  return string_literal(text).size() <= kLongestInline + 2;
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
  if (c < 32 || c > 126 || c == '@' || c == '\\') return std::nullopt;
  return std::string("'") + static_cast<char>(c) + "'";
}

}  // namespace quillmoth::expr
