#include "text/stream.h"

#include <cstdarg>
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
