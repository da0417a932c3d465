#include "text/scanner.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmoth {

using namespace std::string_view_literals;

namespace {
// Buffers behave like C strings: a NUL byte ends the text, so nothing after
// it is kept.
void store(std::string& text, int c, bool& cut) {
  if (cut) return;
  if (c == 0) {
    cut = true;
    return;
  }
  text.push_back(static_cast<char>(c));
}
}  // namespace

void Scanner::set_classes() {
  classes_linefeed_ = linefeed;
  for (int c = 0; c < 256; ++c) {
    ByteClass k = ByteClass::kStored;
    if (c == 0) k = ByteClass::kNul;
    else if (c == ' ') k = ByteClass::kBlank;
    else if (c == '\'') k = ByteClass::kApostrophe;
    else if (c == '?') k = ByteClass::kDropped;
    if (c == 13 && linefeed != 13) k = ByteClass::kDropped;
    if (c == 10 && linefeed != 10) k = ByteClass::kDropped;
    if (c == (linefeed & 0xff)) k = ByteClass::kLineEnd;
    classes_[c] = k;
  }
}

namespace {
// The first position from `i` (below `n`) whose byte is not a blank.
long skip_blanks(const char* data, long i, long n) {
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' ');
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    unsigned mask = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank))) & 0xffffu;
    if (mask != 0) return i + __builtin_ctz(mask);
  }
#endif
  while (i < n && data[i] == ' ') ++i;
  return i;
}

// With the line end '\n': the first position from `i` (below `n`) whose
// byte is not stored plainly in a word.
long skip_stored(const char* data, long i, long n) {
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), line_end = _mm_set1_epi8('\n'),
                apostrophe = _mm_set1_epi8('\''), question = _mm_set1_epi8('?'),
                carriage = _mm_set1_epi8('\r'), nul = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, line_end)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, apostrophe), _mm_cmpeq_epi8(v, question))),
        _mm_or_si128(_mm_cmpeq_epi8(v, carriage), _mm_cmpeq_epi8(v, nul)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (mask != 0) return i + __builtin_ctz(mask);
  }
#endif
  for (; i < n; ++i) {
    const char c = data[i];
    if (c == ' ' || c == '\n' || c == '\'' || c == '?' || c == '\r' || c == 0) break;
  }
  return i;
}
}  // namespace

template <bool kStore>
int Scanner::read_word(Stream& stream, std::string* word) {
  long i = stream.tell();
  if (&stream == guarded_ && i > guard_limit_ && guard_limit_ > 5) throw GuardStop{};
  if (classes_linefeed_ != linefeed) set_classes();
  word_ended_line = false;
  if constexpr (kStore) word->clear();
  const char* data = stream.data().data();
  const long n = stream.size();
  int nextwordreturn = 0;
  const bool usual_line_end = linefeed == '\n';
  // Blanks and line ends before the word are passed over; a carriage return
  // is dropped anywhere.
  for (; i < n; ++i) {
    if (usual_line_end) i = skip_blanks(data, i, n);
    if (i >= n) break;
    const char c = data[i];
    const ByteClass k = classes_[static_cast<unsigned char>(c)];
    if (k == ByteClass::kLineEnd) {
      linefeed_encountered = 1;
      nextwordreturn = 1;
    } else if (k != ByteClass::kBlank && !(k == ByteClass::kDropped && c == 13)) {
      break;
    }
  }
  // A NUL byte ends the stored text, as in a C string; reading goes on to
  // the word's end.
  bool cut = false;
  while (i < n) {
    const long run = i;
    if (usual_line_end)
      i = skip_stored(data, i, n);
    else
      while (i < n && classes_[static_cast<unsigned char>(data[i])] == ByteClass::kStored) ++i;
    if constexpr (kStore)
      if (!cut && i > run) word->append(data + run, static_cast<std::size_t>(i - run));
    if (i >= n) break;
    const char c = data[i++];
    switch (classes_[static_cast<unsigned char>(c)]) {
      case ByteClass::kBlank:
        stream.seek(i);
        return nextwordreturn;
      case ByteClass::kLineEnd:
        linefeed_encountered = 1;
        word_ended_line = true;
        stream.seek(i);
        return 1;
      case ByteClass::kApostrophe: {
        // An apostrophe word is the apostrophe and the two bytes after it.
        if constexpr (kStore)
          if (!cut) word->push_back(c);
        for (int k = 0; k < 2 && i < n; ++k) {
          const char d = data[i++];
          if (d == static_cast<char>(linefeed)) word_ended_line = true;
          cut = cut || d == 0;
          if constexpr (kStore)
            if (!cut) word->push_back(d);
        }
        stream.seek(i);
        return 1;
      }
      case ByteClass::kNul: cut = true; break;
      case ByteClass::kDropped:
      case ByteClass::kStored: break;
    }
  }
  stream.seek(i);
  return nextwordreturn;
}

int Scanner::put_next_word_in_string(Stream& stream, std::string& word) {
  return read_word<true>(stream, &word);
}

long Scanner::find_string_in_file(long wherefrom, Stream& stream, std::string_view text,
                                  int searchtimes) {
  long result = stream.search(wherefrom, text, searchtimes, end_of_search);
  return result;
}

void Scanner::copytext(Stream& stream, std::string& text, std::size_t most) {
  text.clear();
  appendtext(stream, text, most);
}

void Scanner::appendtext(Stream& stream, std::string& text, std::size_t most) {
  bool cut = false;
  for (std::size_t read = 0; read < most; ++read) {
    const int c = stream.get();
    if (c == Stream::kEnd || c == '"') break;
    store(text, c, cut);
  }
}

void Scanner::printtext(Stream& stream) {
  for (int c = stream.get(); c != Stream::kEnd && c != '"'; c = stream.get())
    out_->put(static_cast<char>(c));
}

void Scanner::printtextcr(Stream& stream) {
  for (int c = stream.get(); c != Stream::kEnd && c != linefeed; c = stream.get())
    if (c >= 32) out_->put(static_cast<char>(c));
}

bool Scanner::read_byte_word(Stream& stream, int& value) {
  const long start = stream.tell();
  if (&stream == guarded_ && start > guard_limit_ && guard_limit_ > 5) return false;
  if (classes_linefeed_ != linefeed) set_classes();
  const char* data = stream.data().data();
  const long n = stream.size();
  long p = start;
  while (p < n && classes_[static_cast<unsigned char>(data[p])] == ByteClass::kBlank) ++p;
  if (p + 3 > n || is_byte_hex(data[p]) == 0 || is_byte_hex(data[p + 1]) == 0 ||
      classes_[static_cast<unsigned char>(data[p + 2])] != ByteClass::kBlank) {
    // The blanks passed over change nothing for the word reader, which then
    // starts after them, unless that would put its start past the guard.
    if (!(&stream == guarded_ && p > guard_limit_ && guard_limit_ > 5)) stream.seek(p);
    return false;
  }
  value = static_cast<int>(makehexbyte(data[p], data[p + 1]));
  word_ended_line = false;
  stream.seek(p + 3);
  return true;
}

int Scanner::getopcodebytes(Stream& listing, std::string& word) {
  opcodebytes.clear();
  // The usual byte words are taken straight from the listing: `word` only
  // ever shows the word that ends the bytes, so they need not pass through
  // it.
  bool is_byte = false;
  int value = 0;
  auto read = [&] {
    is_byte = read_byte_word(listing, value);
    if (!is_byte) put_next_word_in_string(listing, word);
  };
  // The end of the listing ends the byte words too: the empty word read
  // there would otherwise repeat for ever.
  bool ended = listing.at_end();
  read();
  while (is_byte || (word.empty() && !ended) ||
         (word.size() == 2 && is_byte_hex(word[0]) && is_byte_hex(word[1]))) {
    // An empty word (made of question marks) takes a place, with value 0.
    if (!is_byte) value = word.empty() ? 0 : static_cast<int>(makehexbyte(word[0], word[1]));
    opcodebytes.push_back(value);
    ended = listing.at_end();
    read();
    if (!is_byte && word == "..."sv) {
      ended = listing.at_end();
      read();
    }
  }
  currently_parsed_opcode = word;
  if (printhex)
    for (int b : opcodebytes) out_->printf("%02x ", b & 0xff);
  return static_cast<int>(opcodebytes.size());
}

namespace {
// With the line end '\n': the first line end or apostrophe from `i`, or `n`.
long find_line_end_or_apostrophe(const char* data, long i, long n) {
#if defined(__SSE2__)
  const __m128i line_end = _mm_set1_epi8('\n'), apostrophe = _mm_set1_epi8('\'');
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, line_end), _mm_cmpeq_epi8(v, apostrophe))));
    if (mask != 0) return i + __builtin_ctz(mask);
  }
#endif
  while (i < n && data[i] != '\n' && data[i] != '\'') ++i;
  return i;
}
}  // namespace

bool Scanner::read_to_line_end(Stream& stream, std::string& word) {
  return read_line(stream, word, nullptr);
}

bool Scanner::read_to_line_end(Stream& stream, std::string& word, std::string_view& last) {
  last = std::string_view();
  return read_line(stream, word, &last);
}

bool Scanner::read_line(Stream& stream, std::string& word, std::string_view* last) {
  // `last`, when given, shows the word that the read meeting the line end
  // reads; a plain word is left where it stands in the listing.
  auto read_word_into = [&](std::string& target) {
    put_next_word_in_string(stream, target);
    if (last != nullptr) *last = target;
  };
  if (classes_linefeed_ != linefeed) set_classes();
  // The first line end or apostrophe from `searched_from` serves every word
  // read up to it: searched for again from each word, the rest of a last line
  // without a line end would be gone through once per word.
  long searched_from = -1, found = -1;
  while (linefeed_encountered == 0) {
    // The guard still sees every read.
    if (stream.at_end()) {
      read_word_into(word);
      return false;
    }
    const long start = stream.tell();
    // On a line without apostrophes the words are only blank-separated runs,
    // so the read that meets the line end is the one of the line's last run;
    // when blanks (or nothing) come before the line end, that read meets it
    // while passing over them and goes on to the next word.
    const char* data = stream.data().data();
    const long n = stream.size();
    if (start < searched_from || start > found) {
      searched_from = start;
      found = linefeed == '\n' ? find_line_end_or_apostrophe(data, start, n) : n;
    }
    const long end = found;
    const bool guarded = &stream == guarded_ && guard_limit_ > 5;
    if (end < n && data[end] == '\n' && !(guarded && end > guard_limit_)) {
      long run = end;
      bool plain = true;
      while (run > start && data[run - 1] != ' ') {
        --run;
        plain = plain && classes_[static_cast<unsigned char>(data[run])] == ByteClass::kStored;
      }
      if (last != nullptr && plain && run < end) {
        // What the word reader would do with a plain word ended by the line end.
        *last = std::string_view(data + run, static_cast<std::size_t>(end - run));
        linefeed_encountered = 1;
        word_ended_line = true;
        stream.seek(end + 1);
        continue;
      }
      stream.seek(run);
      read_word_into(word);
      continue;
    }
    // Only the word that meets the line end is kept: the others are passed
    // over, and that one is read again into `word`.
    read_word<false>(stream, nullptr);
    if (linefeed_encountered != 0) {
      stream.seek(start);
      read_word_into(word);
    }
  }
  return true;
}

void strbeg(std::string& text, std::string_view front) { text.insert(0, front); }

uint32_t hex2dec(std::string_view text, int string_pos_from) {
  std::size_t start = static_cast<std::size_t>(string_pos_from);
  if (!text.empty() && text[0] == '~') ++start;
  if (start > text.size()) return 0;
  std::size_t n = text.size() - start;
  uint32_t value = 0;
  if (n == 5) {
    value = makehexa(text[start]) * 0x10000u;
    ++start;
    n = 4;
  }
  if (n == 3) value = makehexa(text[start]) * 256u + makehexbyte(text[start + 1], text[start + 2]);
  if (n == 4)
    value += (makehexbyte(text[start], text[start + 1]) << 8) +
             makehexbyte(text[start + 2], text[start + 3]);
  return value;
}

}  // namespace quillmoth
