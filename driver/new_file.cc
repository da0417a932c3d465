#include "driver/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "text/stream.h"

namespace quillmoth {

namespace {
// Names tried for the new file before giving up: another run may be writing
// beside the same file.
constexpr int kAttempts = 100;

// `name` with its symbolic links followed, when it exists.
std::string followed(const std::string& name) {
  char resolved[PATH_MAX];
  return realpath(name.c_str(), resolved) != nullptr ? std::string(resolved) : name;
}
}  // namespace

NewFile::NewFile(const std::string& name) : target_(followed(name)) {
  struct stat st;
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    file_ = std::fopen(target_.c_str(), "wb");
    return;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate =
        strf("%s.%ld-%d.new", target_.c_str(), static_cast<long>(getpid()), attempt);
    // Created as fopen creates a file (the permissions the umask leaves), and
    // never through a name that already stands there.
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    written_ = std::move(candidate);
    if (exists) fchmod(fd, st.st_mode & 07777);
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) close(fd);
    return;
  }
}

NewFile::~NewFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_ && !written_.empty()) unlink(written_.c_str());
}

std::FILE* NewFile::take() {
  std::FILE* file = file_;
  file_ = nullptr;
  return file;
}

bool NewFile::commit() {
  if (written_.empty()) return true;
  committed_ = std::rename(written_.c_str(), target_.c_str()) == 0;
  return committed_;
}

}  // namespace quillmoth
