#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "listing/model.h"

namespace quillmoth::listing {

/// The start of a listing line that begins with an address: the address
/// (hex digits and ":", blanks before it allowed) and the text after it.
struct LineHead {
  uint32_t address = 0;
  std::string_view rest;  ///< the text after the colon
};

/// The line's address head, or nothing when the line does not begin so.
std::optional<LineHead> line_head(std::string_view line);

/// True when `rest` (the text after a line's address) holds byte words only:
/// txd wrapped the line, and its opcode word stands on the next line.
bool holds_bytes_only(std::string_view rest);

/// True for the second line of a wrapped instruction: blanks, then a word
/// that can be an opcode name, with no address before it.
bool is_wrapped_opcode_line(std::string_view line);

/// The shape of an operand word: its kind and the value the word gives.
Operand classify_operand(std::string_view word);

/// Decodes one instruction: `rest` is the text after its address (its byte
/// words, and unless txd wrapped it the opcode, operands, store target and
/// branch word), `wrapped` the next line when it holds the opcode. An
/// instruction that cannot be decoded comes back with `unreadable` set and
/// whatever was read; `raw` and `line` are the caller's to fill.
Instruction read_instruction(uint32_t address, std::string_view rest, std::string_view wrapped = {});

/// The same, decoded into `in`, a default-made Instruction (one in place in
/// a routine's code, say, so that it is not copied there).
void read_instruction(Instruction& in, uint32_t address, std::string_view rest, std::string_view wrapped = {});

}  // namespace quillmoth::listing
