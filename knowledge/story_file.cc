/*
 * Reads a story's header fields and globals out of the bytes held in memory. byte() and word()
 * check the bounds; the numeric fields turn a missing value into 0, and serial() skips missing
 * bytes. sum_of_bytes() checks length() against the file once, then indexes the bytes directly.
 */
#include "knowledge/story_file.h"

namespace quillmoth {

namespace {

constexpr uint32_t kFirstGlobal = 0x10;
constexpr uint32_t kLastGlobal = 0xff;

}  // namespace

uint32_t length_scale(int version) {
  if (version <= 3) return 2;
  return version <= 5 ? 4 : 8;
}

std::optional<uint8_t> StoryFile::byte(uint32_t address) const {
  if (address >= bytes_.size()) return std::nullopt;
  return static_cast<uint8_t>(bytes_[address]);
}

std::optional<uint16_t> StoryFile::word(uint32_t address) const {
  // Summed wide, so that the last address has no second byte rather than
  // the first one.
  if (uint64_t{address} + 1 >= bytes_.size()) return std::nullopt;
  // The check above covers both bytes, so neither optional is empty here; bytes 05 00 give 0x0500.
  return static_cast<uint16_t>(*byte(address) << 8 | *byte(address + 1));
}

int StoryFile::version() const { return byte(0).value_or(0); }

uint16_t StoryFile::release() const { return word(0x02).value_or(0); }

uint16_t StoryFile::globals_address() const { return word(0x0c).value_or(0); }

std::string StoryFile::serial() const {
  std::string s;
  for (uint32_t a = 0x12; a < 0x18; ++a)
    if (auto b = byte(a)) s += static_cast<char>(*b);
  return s;
}

uint32_t StoryFile::length() const { return word(0x1a).value_or(0) * length_scale(version()); }

uint16_t StoryFile::checksum() const { return word(0x1c).value_or(0); }

std::optional<uint16_t> StoryFile::sum_of_bytes() const {
  const uint32_t end = length();
  if (end <= kHeaderSize || end > bytes_.size()) return std::nullopt;
  uint32_t sum = 0;
  for (uint32_t a = kHeaderSize; a < end; ++a) sum += static_cast<uint8_t>(bytes_[a]);
  return static_cast<uint16_t>(sum & 0xffff);
}

std::optional<uint16_t> StoryFile::global(uint32_t variable) const {
  if (variable < kFirstGlobal || variable > kLastGlobal) return std::nullopt;
  // Added in 32 bits, so a table at 0xffff puts variable 0xff at 0x101dd instead of wrapping round
  // to a low address.
  return word(globals_address() + 2 * (variable - kFirstGlobal));
}

}  // namespace quillmoth
