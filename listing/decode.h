#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoth::listing {

/// What decoding a routine from a story's bytes reads besides them.
struct DecodeSources {
  std::string_view story;  ///< the whole story file
  int version = 0;
  /// The listing's strings: their numbers by the addresses they stand at,
  /// so that a constant at a string's packed address is written as txd
  /// writes one ("s060").
  const std::map<uint32_t, uint32_t>& string_numbers;
};

/// The routine that begins at `address` (its header) and ends before `end`,
/// decoded from the story's bytes and written as txd writes a routine: a
/// "Routine ADDR, N locals" line and a line for each instruction (its
/// bytes, opcode, operands, store target and branch), which the listing's
/// reader reads like any other. Decoding stops after an instruction that
/// leaves the routine or jumps back when no branch goes further on. Nothing
/// when the bytes are no routine: a header of more than 15 locals, an
/// opcode of no instruction, or an instruction running past `end`.
/// `next` is set to the address after the routine's last instruction.
std::optional<std::string> decode_routine(const DecodeSources& from, uint32_t address, uint32_t end, uint32_t& next);

/// The text of the Z-string at `address` as txd writes it between its
/// quotes (a new line as "^", a double quote as "~"), its abbreviations
/// expanded; and the address after it. Nothing when it runs past the end.
/// With `words` other than 0 the string has at most that many words (a
/// dictionary word's), and with `as_txd` false its text is as it stands.
std::optional<std::string> decode_text(const DecodeSources& from, uint32_t address, uint32_t& next,
                                       uint32_t words = 0, bool as_txd = true);

}  // namespace quillmoth::listing
