#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/stream.h"

namespace quillmoth {

/// Thrown by the word reader when a read of the listing starts beyond the
/// start of its string section; the run catches it and ends with status 3.
struct GuardStop {};

/// The byte-level readers every part of the translation reads its inputs
/// with, and the little state they share (line-end flag, the one saved
/// position, the search bound, the bytes of the current instruction line).
struct Scanner {
  explicit Scanner(Output& out) : out_(&out) {}

  /// The line-end character the readers look for.
  int linefeed = '\n';
  /// Set to 1 by the word reader whenever it meets a line end.
  int linefeed_encountered = 0;
  /// The last word read was ended by a line end (not a blank or the end of
  /// the stream): nothing more of its line is left unread.
  bool word_ended_line = false;
  /// The single saved stream position, shared by all streams.
  long stored_file_position = 0;
  /// Bound of the text search (unsigned); 0 for none.
  uint32_t end_of_search = 0;
  /// The instruction bytes of the current listing line.
  std::vector<int> opcodebytes;
  /// The opcode word of the current listing line.
  std::string currently_parsed_opcode;
  /// -b: write each instruction byte read by getopcodebytes.
  bool printhex = false;

  /// The guard watches this stream (the listing) only: a word read that
  /// starts beyond `guard_limit` (when that is above 5) ends the run.
  void guard(const Stream* listing, int32_t limit) {
    guarded_ = listing;
    guard_limit_ = limit;
  }

  /// Reads the next word into `word`. Returns 1 when a line end was met
  /// during this call (or for an apostrophe word), else 0.
  int put_next_word_in_string(Stream& stream, std::string& word);
  /// Position just after occurrence number `searchtimes` (0 counts as 1) of
  /// `text` from `wherefrom`, or -1. The stream is left where it was.
  long find_string_in_file(long wherefrom, Stream& stream, std::string_view text,
                           int searchtimes);
  void save_file_position(Stream& stream) { stored_file_position = stream.tell(); }
  void load_file_position(Stream& stream) { stream.seek(stored_file_position); }
  /// The text up to the next double quote (consumed, not stored). With
  /// `most` given, at most that many bytes are read: a longer text is cut
  /// there, and the stream is left just after the bytes read.
  void copytext(Stream& stream, std::string& text, std::size_t most = std::string::npos);
  void appendtext(Stream& stream, std::string& text, std::size_t most = std::string::npos);
  /// Writes the text up to the next double quote to the output.
  void printtext(Stream& stream);
  /// Writes the rest of the line to the output, control characters dropped.
  void printtextcr(Stream& stream);
  /// Reads the byte words and the opcode word of an instruction line from the
  /// listing; `word` receives each word read. Returns the number of bytes.
  int getopcodebytes(Stream& listing, std::string& word);

  /// Reads words while the line-end flag is clear (none when it is already
  /// set) and the stream has not ended; `word` holds the last one. Returns
  /// false when the stream ended first.
  bool read_to_line_end(Stream& stream, std::string& word);
  /// The same for callers that look only at the last word: `last` shows it,
  /// and a word that stands plainly in the stream is shown there and not
  /// copied into `word`.
  bool read_to_line_end(Stream& stream, std::string& word, std::string_view& last);

 private:
  /// How the word reader treats each byte value.
  enum class ByteClass : uint8_t { kStored, kBlank, kLineEnd, kApostrophe, kDropped, kNul };
  void set_classes();
  /// The usual instruction byte, two hex digits between blanks, read as the
  /// word reader would read it (the word itself is not kept); false for
  /// anything else, with at most the blanks before it passed over.
  bool read_byte_word(Stream& stream, int& value);
  bool read_line(Stream& stream, std::string& word, std::string_view* last);
  /// The word reader; without kStore the word is passed over, not kept.
  template <bool kStore>
  int read_word(Stream& stream, std::string* word);

  Output* out_;
  ByteClass classes_[256] = {};
  int classes_linefeed_ = -1;  // the line end the classes were made for
  const Stream* guarded_ = nullptr;
  int32_t guard_limit_ = 0;
};

/// Puts `front` in front of `text`.
void strbeg(std::string& text, std::string_view front);
/// 1 for the lower-case hex digits 0-9 and a-f.
inline int is_byte_hex(int e) {
  e &= 0xff;
  return (e >= 'a' && e <= 'f') || (e >= '0' && e <= '9') ? 1 : 0;
}
/// Value of one hex digit; other characters give their code minus 48.
inline uint32_t makehexa(int hexa) {
  hexa &= 0xff;
  int16_t v = static_cast<int16_t>(hexa >= 'a' && hexa <= 'f' ? hexa - 87 : hexa - 48);
  return static_cast<uint32_t>(static_cast<int32_t>(v));
}
inline uint32_t makehexbyte(int hexa, int hexb) {
  int16_t v = static_cast<int16_t>(16 * static_cast<int16_t>(makehexa(hexa)) +
                                   static_cast<int16_t>(makehexa(hexb)));
  return static_cast<uint32_t>(static_cast<int32_t>(v));
}
/// Value of a 3-, 4- or 5-digit hex text (after an optional "~"); else 0.
uint32_t hex2dec(std::string_view text, int string_pos_from);

}  // namespace quillmoth
