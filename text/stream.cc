#include "text/stream.h"

#include <string.h>  // memmem
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillmoth {

namespace {
// Asks for large pages under a big buffer about to be filled: a listing of
// many megabytes then costs a few page faults instead of thousands. Only a
// hint; where it is not taken nothing changes.
void prefer_large_pages(char* begin, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr uintptr_t kLarge = uintptr_t{1} << 21;
  if (size < 4 * kLarge) return;
  uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + kLarge - 1) & ~(kLarge - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + size) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)size;
#endif
}
}  // namespace

ReadResult read_input(const std::string& name, std::string& text, std::size_t limit) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return ReadResult::kCannotRead;
  text.clear();
  struct stat st;
  std::size_t expected = 0;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    if (static_cast<uintmax_t>(st.st_size) > limit) {
      std::fclose(f);
      return ReadResult::kTooLarge;
    }
    expected = static_cast<std::size_t>(st.st_size);
  }
  if (expected > 0) {
    text.reserve(expected);
    prefer_large_pages(text.data(), expected);
    text.resize(expected);
    text.resize(std::fread(text.data(), 1, expected, f));
  }
  // The rest, or the whole of a stream whose size is not known beforehand.
  // No more than one byte past the limit is read, and the text never grows
  // beyond the limit.
  char chunk[1 << 16];
  std::size_t n;
  bool too_large = false;
  while ((n = std::fread(chunk, 1, std::min(sizeof chunk, limit - text.size() + 1), f)) > 0) {
    if (n > limit - text.size()) {
      too_large = true;
      break;
    }
    if (text.size() + n > text.capacity())
      text.reserve(std::min(std::max(2 * text.capacity(), text.size() + n), limit));
    text.append(chunk, n);
  }
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  if (too_large) {
    std::string().swap(text);
    return ReadResult::kTooLarge;
  }
  return ok ? ReadResult::kRead : ReadResult::kCannotRead;
}

bool read_whole_file(const std::string& name, std::string& text) {
  return read_input(name, text) == ReadResult::kRead;
}

bool file_exists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {
// The longest string-line text answered from the index.
constexpr std::size_t kMaxIndexed = 32;

// A text ": S" and a word with no colon, blank or line end in it: a string
// line's number as string references name it.
bool is_string_line_text(std::string_view text) {
  if (text.size() < 4 || text.size() > kMaxIndexed || text.substr(0, 3) != ": S") return false;
  for (char c : text.substr(3))
    if (c == ':' || c == ' ' || c == '\n' || c == '\r') return false;
  return true;
}
}  // namespace


long Stream::search(long wherefrom, std::string_view text, int searchtimes,
                    uint32_t end_of_search) {
  auto key = std::make_tuple(wherefrom, std::string(text), searchtimes, end_of_search);
  auto it = searches_.find(key);
  if (it != searches_.end()) return it->second;
  long result;
  if (plain_)
    result = search_text(data(), wherefrom, text, searchtimes, end_of_search);
  else if (wherefrom >= 0 && searchtimes <= 1 && searchtimes >= 0 && end_of_search == 0 &&
           is_string_line_text(text))
    result = search_string_line(wherefrom, text);
  else if (searchtimes > 1)
    result = search_counted(wherefrom, text, searchtimes, end_of_search);
  else
    result = search_from_anywhere(wherefrom, text, searchtimes, end_of_search);
  searches_.emplace(std::move(key), result);
  return result;
}

// A text asked for from a second start (an object's description from each
// object's head) gets the list of all its occurrences, which then serves
// every start.
long Stream::search_from_anywhere(long wherefrom, std::string_view text, int searchtimes,
                                  uint32_t end_of_search) {
  auto found = occurrences_.find(text);
  if (found == occurrences_.end()) {
    auto [first, fresh] = first_starts_.try_emplace(std::string(text), wherefrom);
    if (fresh || first->second == wherefrom)
      return search_by_occurrences(data(), wherefrom, text, searchtimes, end_of_search);
    found = occurrences_.emplace(std::string(text), occurrences_of(data(), text)).first;
  }
  return search_in_occurrences(data(), found->second, wherefrom, text, searchtimes,
                               end_of_search);
}

// A search for the n-th find goes through the finds before it, so all the
// counts asked from one start share one record of them.
long Stream::search_counted(long wherefrom, std::string_view text, int searchtimes,
                            uint32_t end_of_search) {
  Finds& finds = finds_[std::make_tuple(wherefrom, std::string(text), end_of_search)];
  while (static_cast<long>(finds.ends.size()) < searchtimes && !finds.complete) {
    // After a find the search goes on from the byte after it.
    long from = finds.ends.empty() ? wherefrom : finds.ends.back();
    long end = search_by_occurrences(data(), from, text, 1, end_of_search);
    if (end < 0)
      finds.complete = true;
    else
      finds.ends.push_back(end);
  }
  return static_cast<long>(finds.ends.size()) >= searchtimes
             ? finds.ends[static_cast<std::size_t>(searchtimes - 1)]
             : -1;
}

// The search for a text T that starts with a colon and holds no other one
// tries T at colons only; an attempt at a colon fails at the next colon at
// the latest, and when it fails exactly there (the stretch between the two
// colons is a proper beginning of T) that next colon is passed over without
// an attempt of its own. So T is found at the first colon c where it
// matches unless c is passed over; and c is passed over exactly when an odd
// number of such short stretches ends at c.
long Stream::search_string_line(long wherefrom, std::string_view text) {
  auto [slot, fresh] = colon_indexes_.try_emplace(wherefrom);
  ColonIndex& index = slot->second;
  const long n = size();
  if (fresh) {
    for (long p = wherefrom; p < n; ++p)
      if (data()[static_cast<std::size_t>(p)] == ':') index.colons.push_back(p);
    for (std::size_t i = 0; i < index.colons.size(); ++i) {
      const long p = index.colons[i];
      const long segment_end = i + 1 < index.colons.size() ? index.colons[i + 1] : n;
      long end = p;
      while (end < segment_end && end - p < static_cast<long>(kMaxIndexed) &&
             (end - p < 3 || (data()[end] != ' ' && data()[end] != '\n' && data()[end] != '\r')))
        ++end;
      if (end - p < 4 || data().compare(static_cast<std::size_t>(p), 3, ": S") != 0) continue;
      for (long length = 4; length <= end - p; ++length)
        index.starts[data().substr(static_cast<std::size_t>(p), static_cast<std::size_t>(length))]
            .push_back(i);
    }
  }
  auto found = index.starts.find(std::string(text));
  if (found == index.starts.end()) return -1;
  auto passes_over = [&](std::size_t i) {  // the stretch from colon i to colon i+1
    const long length = index.colons[i + 1] - index.colons[i];
    return length < static_cast<long>(text.size()) &&
           data().compare(static_cast<std::size_t>(index.colons[i]),
                         static_cast<std::size_t>(length), text.substr(0, length)) == 0;
  };
  for (std::size_t i : found->second) {
    std::size_t k = i;
    while (k > 0 && passes_over(k - 1)) --k;
    if ((i - k) % 2 == 0) return index.colons[i] + static_cast<long>(text.size());
  }
  return -1;
}

long search_text(std::string_view data, long wherefrom, std::string_view text, int searchtimes,
                 uint32_t end_of_search) {
  if (wherefrom < 0 || text.empty()) return -1;
  const long n = static_cast<long>(data.size());
  const char* base = data.data();
  int found = 0;
  long i = wherefrom;
  while (i < n) {
    const void* hit = std::memchr(base + i, text[0], static_cast<std::size_t>(n - i));
    if (hit == nullptr) return -1;
    long j = static_cast<const char*>(hit) - base;
    for (std::size_t k = 0;; ++k) {
      long pos = j + static_cast<long>(k);
      if (pos >= n) return -1;
      if (base[pos] != text[k]) {
        i = pos + 1;  // the breaking character is consumed
        break;
      }
      if (end_of_search != 0 && static_cast<uint32_t>(pos + 1) > end_of_search) return -1;
      if (k + 1 == text.size()) {
        ++found;
        if (found == searchtimes || searchtimes == 0) return pos + 1;
        i = pos + 1;
        break;
      }
    }
  }
  return -1;
}

// search_text goes through "attempts": from a free position it takes the
// next byte equal to text[0] and compares on until the text ends (a find)
// or a byte differs, which is consumed; it is free again after either. An
// attempt only goes on over bytes of `text`, so a byte that is not in
// `text` is never inside one, and search_text is free just after it. And
// only an occurrence of `text` can be a find. So from a free position the
// search can jump to the last byte outside `text` before the next
// occurrence and replay the attempts from there, which either find that
// occurrence or pass over it. Bytes of a failed attempt before a find come
// before the find's bytes, so the bound is passed before a find exactly
// when the find itself passes it.
namespace {
// search_by_occurrences with `next(from)` giving the first occurrence of
// `text` at or after `from`, or -1.
template <typename Next>
long replay_occurrences(std::string_view data, long wherefrom, std::string_view text,
                        int searchtimes, uint32_t end_of_search, Next next) {
  if (wherefrom < 0 || text.empty() || searchtimes < 0) return -1;
  const long n = static_cast<long>(data.size());
  const long m = static_cast<long>(text.size());
  const char* base = data.data();
  bool in_text[256] = {};
  for (char c : text) in_text[static_cast<unsigned char>(c)] = true;
  int found = 0;
  long free_at = wherefrom;
  while (free_at < n) {
    const long occurrence = next(free_at);
    if (occurrence < 0) return -1;
    long i = occurrence;
    while (i > free_at && in_text[static_cast<unsigned char>(base[i - 1])]) --i;
    // Replay the attempts from i until one starts at the occurrence or goes
    // past it.
    while (true) {
      const void* first = std::memchr(base + i, text[0], static_cast<std::size_t>(occurrence - i + 1));
      const long j = static_cast<const char*>(first) - base;  // at the latest the occurrence
      long k = 0;
      while (k < m && base[j + k] == text[k]) ++k;
      if (k == m) {
        if (end_of_search != 0 && static_cast<uint32_t>(j + m) > end_of_search) return -1;
        ++found;
        if (found == searchtimes || searchtimes == 0) return j + m;
        free_at = j + m;
        break;
      }
      i = j + k + 1;
      if (i > occurrence) {
        free_at = i;
        break;
      }
    }
  }
  return -1;
}
}  // namespace

namespace {
// The first occurrence of `text` (not empty) in `data` at or after `from`,
// or -1. Sixteen positions at a time are tried on the text's first and last
// bytes together, and only those that hold both are compared whole.
long find_occurrence(std::string_view data, long from, std::string_view text) {
  const long n = static_cast<long>(data.size());
  const long m = static_cast<long>(text.size());
  const char* base = data.data();
  long i = from;
#if defined(__SSE2__)
  if (m >= 2) {
    const __m128i first = _mm_set1_epi8(text[0]), last = _mm_set1_epi8(text[m - 1]);
    for (; i + m - 1 + 16 <= n; i += 16) {
      const __m128i at_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
      const __m128i at_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + m - 1));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_cmpeq_epi8(at_first, first), _mm_cmpeq_epi8(at_last, last))));
      while (mask != 0) {
        const long p = i + __builtin_ctz(mask);
        if (std::memcmp(base + p + 1, text.data() + 1, static_cast<std::size_t>(m - 2)) == 0)
          return p;
        mask &= mask - 1;
      }
    }
  }
#endif
  if (i > n) return -1;
  const void* hit =
      memmem(base + i, static_cast<std::size_t>(n - i), text.data(), static_cast<std::size_t>(m));
  return hit == nullptr ? -1L : static_cast<long>(static_cast<const char*>(hit) - base);
}
}  // namespace

long search_by_occurrences(std::string_view data, long wherefrom, std::string_view text,
                           int searchtimes, uint32_t end_of_search) {
  return replay_occurrences(data, wherefrom, text, searchtimes, end_of_search,
                            [&](long from) { return find_occurrence(data, from, text); });
}

long search_in_occurrences(std::string_view data, const std::vector<long>& occurrences,
                           long wherefrom, std::string_view text, int searchtimes,
                           uint32_t end_of_search) {
  return replay_occurrences(data, wherefrom, text, searchtimes, end_of_search, [&](long from) {
    auto at = std::lower_bound(occurrences.begin(), occurrences.end(), from);
    return at == occurrences.end() ? -1L : *at;
  });
}

std::vector<long> occurrences_of(std::string_view data, std::string_view text) {
  std::vector<long> at;
  if (text.empty()) return at;
  for (long from = 0; from + static_cast<long>(text.size()) <= static_cast<long>(data.size());) {
    const long p = find_occurrence(data, from, text);
    if (p < 0) break;
    at.push_back(p);
    from = p + 1;
  }
  return at;
}

std::string hex_text(unsigned long v, int min_digits) {
  char digits[32];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[v & 15];
    v >>= 4;
  } while (v != 0);
  while (n < min_digits && n < static_cast<int>(sizeof digits)) digits[n++] = '0';
  return std::string(std::make_reverse_iterator(digits + n), std::make_reverse_iterator(digits));
}

std::string decimal_text(long v) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, v);
  return std::string(digits, result.ptr);
}

namespace {
std::string vstrf(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return std::string(big.data(), n);
}
}  // namespace

std::string strf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = vstrf(format, args);
  va_end(args);
  return s;
}

void Output::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(vstrf(format, args));
  va_end(args);
}

void Output::write_out() {
  if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) failed_ = true;
  text_.clear();
}

bool Output::flush() {
  if (file_ == nullptr) return !failed_;
  write_out();
  if (std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

bool Output::close() {
  if (file_ == nullptr) return !failed_;
  flush();
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace quillmoth
