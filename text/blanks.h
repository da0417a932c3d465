#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillmoth {

/// How many of the `n` characters at `p` are blanks (' ') before the first
/// other character, counted eight at a time: txd pads its columns with long
/// runs of blanks. It may stop early at a tab or near the end; the caller
/// passes over what is left one character at a time.
inline std::size_t leading_blanks(const char* p, std::size_t n) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020u;
  std::size_t i = 0;
  for (uint64_t eight; i + 8 <= n; i += 8) {
    std::memcpy(&eight, p + i, 8);
    const uint64_t other = eight ^ kEightBlanks;  // the bytes that are no blank
    if (other == 0) continue;
    // The first of them in memory is the lowest byte of the word.
    if constexpr (std::endian::native == std::endian::little) i += static_cast<std::size_t>(std::countr_zero(other)) / 8;
    return i;
  }
  return i;
}

}  // namespace quillmoth
