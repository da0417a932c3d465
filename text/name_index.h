#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmoth {

/// A look-up by name in a fixed table of entries that each have a `name`
/// (the opcodes and what is known of them), for names looked up once per
/// listing line: an open-addressing table keyed by a cheap hash of the name,
/// made when the program is compiled.
template <typename Entry, std::size_t kCount>
class NameIndex {
 public:
  constexpr explicit NameIndex(const Entry (&entries)[kCount]) : entries_(entries) {
    for (uint8_t& s : slots_) s = kNone;
    for (std::size_t i = 0; i < kCount; ++i) {
      std::size_t slot = hash(entries[i].name);
      while (slots_[slot] != kNone) slot = (slot + 1) & (kSlots - 1);
      slots_[slot] = static_cast<uint8_t>(i);
    }
  }

  /// The entry named `name`, or nullptr when the table has none.
  constexpr const Entry* find(std::string_view name) const {
    for (std::size_t slot = hash(name); slots_[slot] != kNone; slot = (slot + 1) & (kSlots - 1)) {
      const Entry& e = entries_[slots_[slot]];
      if (e.name == name) return &e;
    }
    return nullptr;
  }

 private:
  static constexpr uint8_t kNone = 255;
  /// At least four slots per entry, so that a search ends after a few.
  static constexpr std::size_t kSlots = std::bit_ceil(kCount * 4);
  static_assert(kCount < kNone);

  // From the length and four characters (the names that share a beginning,
  // "call_vs" and "call_vn2", differ in their length or their last ones).
  static constexpr std::size_t hash(std::string_view w) {
    if (w.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(w[i])); };
    const std::size_t n = w.size();
    uint32_t h = static_cast<uint32_t>(n) * 0x9e3779b1u;
    h = (h ^ at(0)) * 0x01000193u;
    h = (h ^ at(n / 2)) * 0x01000193u;
    h = (h ^ at(n - 1)) * 0x01000193u;
    h = (h ^ at(n >= 2 ? n - 2 : 0)) * 0x01000193u;
    return (h ^ (h >> 15)) & (kSlots - 1);
  }

  const Entry* entries_;
  std::array<uint8_t, kSlots> slots_{};
};

}  // namespace quillmoth
