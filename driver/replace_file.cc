#include "driver/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "text/stream.h"

namespace quillmoth {

namespace {
// Names tried for the new file before giving up: another run may be writing
// beside the same file.
constexpr int kAttempts = 100;

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// `name` with its symbolic links followed, when it exists.
std::string followed(const std::string& name) {
  char resolved[PATH_MAX];
  return realpath(name.c_str(), resolved) != nullptr ? std::string(resolved) : name;
}
}  // namespace

bool replace_file(const std::string& name, std::string_view text) {
  const std::string target = followed(name);
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write_all(fd, text);
    return ::close(fd) == 0 && ok;
  }
  // The new file stands in the folder of the one it replaces, so that moving
  // it is a rename within one file system.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string made =
        strf("%s.%ld-%d.new", target.c_str(), static_cast<long>(getpid()), attempt);
    // Created as any new file is (the permissions the umask leaves), and
    // never through a name that already stands there.
    const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool ok = (!exists || fchmod(fd, st.st_mode & 07777) == 0) && write_all(fd, text);
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(made.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(made.c_str());
    return ok;
  }
  return false;
}

}  // namespace quillmoth
