#include "text/stream.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace quillmoth {

bool read_whole_file(const std::string& name, std::string& text) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return false;
  text.clear();
  char chunk[1 << 16];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

long Stream::search(long wherefrom, std::string_view text, int searchtimes,
                    uint32_t end_of_search) {
  auto key = std::make_tuple(wherefrom, std::string(text), searchtimes, end_of_search);
  auto it = searches_.find(key);
  if (it != searches_.end()) return it->second;
  long result = search_text(data_, wherefrom, text, searchtimes, end_of_search);
  searches_.emplace(std::move(key), result);
  return result;
}

long search_text(const std::string& data, long wherefrom, std::string_view text,
                 int searchtimes, uint32_t end_of_search) {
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
