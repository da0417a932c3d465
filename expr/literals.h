#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoth::expr {

/// `value` in lower-case hex digits without leading zeros ("4f51").
std::string hex_digits(uint32_t value);

/// An Inform 6 number for the 16-bit `value`: `$` and lower-case hex digits,
/// or with `decimal` in decimal; a `signed_value` at $8000 or above is then
/// written negative (65535 as -1).
std::string number_literal(uint32_t value, bool decimal, bool signed_value = false);

/// An Inform 6 string literal, quotes included, for a text as txd writes it
/// between its quotes. txd already writes a new line as `^` and a double quote
/// as `~`, which Inform reads the same way; the characters Inform would read
/// otherwise (`@`, `\`, control characters and the raw bytes above 126 that
/// txd copies from the story) become `@@` and their code.
std::string string_literal(std::string_view text);

/// Whether Inform compiles `print "text"` of a text (as txd writes it) to an
/// inline print: at most 32 characters between its quotes, as it counts
/// them. A longer one becomes print_paddr of a packed string.
bool prints_inline(std::string_view text);

/// An Inform 6 dictionary word literal (`'lamp'`, `'a//'`, `'can^t'`) for a
/// word as txd quotes it, or nothing when the text cannot be one (empty,
/// blanks inside, bytes outside printable ASCII).
std::optional<std::string> dictionary_literal(std::string_view word);

/// An Inform 6 character literal (`'a'`) for the character code `c`, or
/// nothing when Inform would read the quoted character otherwise.
std::optional<std::string> character_literal(uint32_t c);

}  // namespace quillmoth::expr
