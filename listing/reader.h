#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/instruction_line.h"
#include "listing/model.h"

namespace quillmoth::listing {

/// Reads the code part of a txd listing piece by piece, in one pass over its
/// lines: each next() gives the next routine (or orphan code fragment) with
/// its decoded instructions, or the next data block, until the code part
/// ends at "[Start of text" or the first string line. The
/// text must outlive the reader. Every instruction line of a routine becomes
/// exactly one Instruction, and a line inside a routine that cannot be
/// decoded becomes one with `unreadable` set: nothing is dropped.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  /// The next piece of the code part, or nothing once it has ended.
  std::optional<Piece> next();
  /// Once next() has given nothing: the text from the end of the code part
  /// on, where the string section stands.
  std::string_view rest() const { return text_.substr(pos_); }
  /// Gives back the code of a routine that next() gave and that is no longer
  /// needed: the next routine's code is kept in the room it had.
  void reuse(std::vector<Instruction>&& code) { spare_ = std::move(code); }

 private:
  enum class Grammar { kNone, kHeading, kFirstLine, kMoreLines };

  /// The line at the read position, without its line end; false at the end.
  bool peek(std::string_view& line);
  void consume();
  /// Empty code for a new routine, in the room given back by reuse() when
  /// there is some.
  std::vector<Instruction> spare_code();
  /// Reads the instruction at the read position (two lines when txd wrapped
  /// it) onto the end of the routine's code.
  void instruction_line(std::string_view line, const LineHead& head, Routine& routine);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;  ///< where the line at `end_of_` ends
  std::size_t end_of_ = std::string_view::npos;
  std::size_t line_number_ = 1;  ///< number of the line at pos_
  bool ended_ = false;
  Grammar grammar_ = Grammar::kNone;
  std::vector<Instruction> spare_;  ///< see reuse()
};

/// Where the code part of `text` ends: the offset of its first line that is
/// "[Start of text ..." or a string line, or the text's length. The reader
/// stops there too; this finds it without decoding.
std::size_t code_part_end(std::string_view text);

/// The string lines ("ADDR: SNNN \"text\"") of `section`, by number, with
/// their text as txd wrote it between the first and the last double quote
/// of the line; of two lines with one number the first counts.
std::map<uint32_t, std::string> read_strings(std::string_view section);

/// The same strings by the addresses their lines begin with: where the
/// story's data points at them (a packed address, unpacked).
std::map<uint32_t, std::string> read_string_addresses(std::string_view section);

/// Their numbers by the same addresses.
std::map<uint32_t, uint32_t> read_string_numbers(std::string_view section);


}  // namespace quillmoth::listing
