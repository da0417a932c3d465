#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmoth {

/// A Z-machine story file held whole in memory and only read: its header's
/// fields and its bytes and words. No read goes past the end of the file: a
/// byte or word beyond it is nothing, and a header field of a file too short
/// to hold it is 0 (an empty serial number).
struct StoryFile {
  /// Every story file begins with a header of this many bytes.
  static constexpr uint32_t kHeaderSize = 64;

  StoryFile() = default;
  /// The story whose file holds `bytes`.
  explicit StoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t size() const { return bytes_.size(); }
  /// The whole file.
  std::string_view bytes() const { return bytes_; }
  /// The byte at `address`; nothing beyond the end of the file.
  std::optional<uint8_t> byte(uint32_t address) const;
  /// The word at `address`, high byte first as the Z-machine stores it;
  /// nothing unless both its bytes are in the file.
  std::optional<uint16_t> word(uint32_t address) const;

  /// The file is long enough to hold the whole header.
  bool has_header() const { return size() >= kHeaderSize; }
  /// The Z-machine version, byte 0.
  int version() const;
  /// The release number, word 2.
  uint16_t release() const;
  /// The address of the globals table, word 0x0c: variable 0x10's initial
  /// value first, then one word for each variable up to 0xff.
  uint16_t globals_address() const;
  /// The serial number, bytes 0x12 to 0x17 as they stand (six digits, the
  /// date of compilation, in every story of a known compiler).
  std::string serial() const;
  /// The length of the story in bytes as the header gives it: word 0x1a
  /// times length_scale(version()). A file may be longer (compilers pad it);
  /// 0 in the earliest stories, whose header gives none.
  uint32_t length() const;
  /// The checksum, word 0x1c.
  uint16_t checksum() const;
  /// The sum of the bytes from the end of the header up to length(), mod
  /// 65536: checksum() in a file as its compiler wrote it. Nothing when the
  /// header gives no length beyond itself, or one the file is shorter than.
  std::optional<uint16_t> sum_of_bytes() const;
  /// The initial value of global variable `variable` (0x10 to 0xff) from the
  /// globals table; nothing for another number or a word beyond the file.
  std::optional<uint16_t> global(uint32_t variable) const;

 private:
  std::string bytes_;
};

/// What the header's length word counts in, in bytes, in a story of
/// `version`: 2 in versions 1 to 3, 4 in 4 and 5, 8 in 6 to 8. A version
/// byte no story has counts as the nearest version's: 0 as 1 to 3, above 8
/// as 6 to 8.
uint32_t length_scale(int version);

}  // namespace quillmoth
