#pragma once

#include <ostream>

#include "text/stream.h"

namespace quillmoth {

/// Patch mode: copies a story file and writes byte values into the copy.
/// `words` are the operands after the options: the story, the copy's name,
/// the address as six hex digits, then one word per byte value (two hex
/// digits, or with `decimal` a number from 0 to 32767). Returns the exit
/// status: 0 when the copy is written, 1 for unusable words, 2 when a file
/// cannot be opened or written or the story holds more than `input_limit`
/// bytes.
int run_patch(int count, const char* const words[], bool decimal, std::ostream& console,
              std::size_t input_limit = kMaxInput);

}  // namespace quillmoth
