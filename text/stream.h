#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace quillmoth {

/// A whole input file held in memory, read and positioned like a byte stream
/// opened in binary mode: get() returns bytes 0..255 or kEnd, tell() is the
/// byte offset, and seek() behaves like an absolute fseek.
struct Stream {
  static constexpr int kEnd = -1;

  Stream() = default;
  /// A stream over the given text (which it keeps).
  explicit Stream(std::string text) : bytes_(std::move(text)) {}

  /// Next byte, or kEnd at (or beyond) the end of the data.
  int get() {
    if (pos_ < 0 || pos_ >= static_cast<long>(bytes_.size())) return kEnd;
    return static_cast<unsigned char>(bytes_[pos_++]);
  }
  long tell() const { return pos_; }
  /// Moves to `pos`; a negative position fails and leaves the stream where it
  /// is. A position past the end is allowed: the next get() gives kEnd.
  void seek(long pos) {
    if (pos >= 0) pos_ = pos;
  }
  /// Steps back one byte, as fseek(-1, SEEK_CUR) would.
  void back() {
    if (pos_ > 0) --pos_;
  }
  bool at_end() const { return pos_ >= static_cast<long>(bytes_.size()); }
  long size() const { return static_cast<long>(bytes_.size()); }
  const std::string& data() const { return bytes_; }

  /// The listing's text search over this stream's data (see search_text),
  /// made once per distinct request: the data never changes. Searches for
  /// string lines (": S" and a number) are answered from an index of the
  /// colons, counted searches from one record of the successive finds per
  /// start, a text asked for from more than one start from the list of its
  /// occurrences, and the others by search_by_occurrences; every answer is
  /// the one search_text gives.
  long search(long wherefrom, std::string_view text, int searchtimes, uint32_t end_of_search);

  /// Answers every search with search_text itself (made once per distinct
  /// request): the reference the indexed answers are checked against.
  void use_plain_searches(bool plain) { plain_ = plain; }

 private:
  /// The colons at or after one start position, and for each text that
  /// begins with ": S" the colons whose words begin with it.
  struct ColonIndex {
    std::vector<long> colons;
    std::unordered_map<std::string, std::vector<std::size_t>> starts;
  };
  long search_string_line(long wherefrom, std::string_view text);
  /// The ends of the finds one search makes in turn from one start, as far
  /// as they have been asked for.
  struct Finds {
    std::vector<long> ends;
    bool complete = false;  // no find after the last one
  };
  long search_counted(long wherefrom, std::string_view text, int searchtimes,
                      uint32_t end_of_search);
  long search_from_anywhere(long wherefrom, std::string_view text, int searchtimes,
                            uint32_t end_of_search);

  std::string bytes_;
  long pos_ = 0;
  bool plain_ = false;
  std::map<std::tuple<long, std::string, int, uint32_t>, long> searches_;
  std::map<long, ColonIndex> colon_indexes_;
  std::map<std::tuple<long, std::string, uint32_t>, Finds> finds_;
  std::map<std::string, long, std::less<>> first_starts_;
  std::map<std::string, std::vector<long>, std::less<>> occurrences_;
};

/// Text search with the listing's own matching rule: occurrences are matched
/// left to right, and the character that breaks a partial match is not
/// compared again with the first character of `text`. Returns the position
/// just after occurrence number `searchtimes` (0 counts as 1) from
/// `wherefrom`, or -1; a negative start finds nothing. With `end_of_search`
/// not 0, a matching character that ends after it gives -1.
long search_text(std::string_view data, long wherefrom, std::string_view text, int searchtimes,
                 uint32_t end_of_search);

/// search_text's result, found by jumping from one occurrence of `text` to
/// the next (a fast substring search) and replaying search_text's attempts
/// only just before each: the attempts that could pass over an occurrence
/// begin after the last byte that is not in `text`.
long search_by_occurrences(std::string_view data, long wherefrom, std::string_view text,
                           int searchtimes, uint32_t end_of_search);
/// The same with the positions of all occurrences of `text` in `data`
/// (ascending) given, from occurrences_of.
long search_in_occurrences(std::string_view data, const std::vector<long>& occurrences,
                           long wherefrom, std::string_view text, int searchtimes,
                           uint32_t end_of_search);
/// Every position where `text` occurs in `data`, overlapping ones included.
std::vector<long> occurrences_of(std::string_view data, std::string_view text);

/// The largest input read, 1 GiB: no story's listing, report or story file
/// comes near it, and an endless stream (a device such as /dev/zero) ends
/// here instead of filling the memory.
constexpr std::size_t kMaxInput = std::size_t{1} << 30;

/// How the read of a whole input ended.
enum class ReadResult { kRead, kCannotRead, kTooLarge };

/// Reads a whole file, pipe or device into `text`. One that holds more than
/// `limit` bytes is kTooLarge: a file is refused for its size unread, a
/// stream after `limit` + 1 bytes; `text` is then empty.
ReadResult read_input(const std::string& name, std::string& text, std::size_t limit = kMaxInput);
/// read_input's kRead as true.
bool read_whole_file(const std::string& name, std::string& text);
/// Whether a file of that name exists.
bool file_exists(const std::string& name);
/// Whether two names are one file: the same name, or the same device and inode.
bool same_file(const std::string& a, const std::string& b);

/// The output text. Everything written goes through one buffer; with a file
/// attached the buffer is written out when it grows large and at flush(),
/// without one (in tests) it keeps the whole text.
struct Output {
  Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { close(); }

  void put(char c) {
    text_.push_back(c);
    spill();
  }
  void write(std::string_view s) {
    text_.append(s);
    spill();
  }
  /// printf-style formatted write.
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  /// Attaches the file the text goes to; the output owns it from now on.
  void attach(std::FILE* file) { file_ = file; }
  /// Writes the buffered text to the file. False on a write error.
  bool flush();
  /// Flushes and closes the attached file. False on a write error.
  bool close();
  /// Without an attached file: the whole text written so far.
  const std::string& text() const { return text_; }
  /// Without an attached file: forgets the text written so far.
  void discard() {
    if (file_ == nullptr) text_.clear();
  }

 private:
  void spill() {
    if (file_ != nullptr && text_.size() >= kSpillSize) write_out();
  }
  void write_out();
  static constexpr std::size_t kSpillSize = 1 << 16;
  std::string text_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

/// Lower-case hex digits of `v`, with leading zeros up to `min_digits`
/// (printf's "%0Nx").
std::string hex_text(unsigned long v, int min_digits = 1);
/// Decimal digits of `v` (printf's "%ld").
std::string decimal_text(long v);

/// printf into a std::string.
std::string strf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quillmoth
