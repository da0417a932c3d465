#include "driver/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace quillmoth {

namespace {
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}
}  // namespace

bool replace_file(const std::string& name, std::string_view text) {
  // The new file stands in the same folder, so that moving it is a rename
  // within one file system.
  std::string made = name + ".XXXXXX";
  std::vector<char> pattern(made.begin(), made.end());
  pattern.push_back('\0');
  int fd = mkstemp(pattern.data());
  if (fd < 0) return false;
  made.assign(pattern.data());
  // mkstemp makes the file readable by its owner alone; a file made by the
  // program gets the permissions any new file gets.
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0 && write_all(fd, text);
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(made.c_str(), name.c_str()) == 0;
  if (!ok) std::remove(made.c_str());
  return ok;
}

}  // namespace quillmoth
