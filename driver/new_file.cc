#include "driver/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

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

// The names of the new files not yet committed, where a signal handler,
// which can reach nothing else, finds them: the one state of the program
// outside its run. A run has one such file at a time (the output is in place
// before the template is written); a few slots keep the rule simple for
// every use. A slot's name is whole before its flag is set and stays until
// the flag is cleared.
struct PendingName {
  volatile std::sig_atomic_t used = 0;
  char name[PATH_MAX + 64] = {};
};
PendingName pending[4];  // a name with no free slot is removed only by the run itself

int remember(const std::string& name) {
  if (name.size() >= sizeof pending[0].name) return -1;
  for (int i = 0; i < static_cast<int>(std::size(pending)); ++i) {
    if (pending[i].used) continue;
    std::memcpy(pending[i].name, name.c_str(), name.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pending[i].used = 1;
    return i;
  }
  return -1;
}

void forget(int& slot) {
  if (slot >= 0) pending[slot].used = 0;
  slot = -1;
}

extern "C" void remove_pending_and_end(int signal_number) {
  for (PendingName& p : pending)
    if (p.used) unlink(p.name);
  _exit(128 + signal_number);
}
}  // namespace

void remove_new_files_on_signals() {
  struct sigaction action = {};
  action.sa_handler = remove_pending_and_end;
  sigemptyset(&action.sa_mask);
  // One handler at a time: a second signal waits until the first has ended
  // the program.
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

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
    // never through a name that already stands there. Its name is known to
    // the signal handler before the file is there, so that no signal can
    // come between.
    slot_ = remember(candidate);
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int error = errno;
      forget(slot_);
      if (error == EEXIST) continue;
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
  forget(slot_);
}

std::FILE* NewFile::take() {
  std::FILE* file = file_;
  file_ = nullptr;
  return file;
}

bool NewFile::commit() {
  if (written_.empty()) return true;
  committed_ = std::rename(written_.c_str(), target_.c_str()) == 0;
  if (committed_) forget(slot_);
  return committed_;
}

}  // namespace quillmoth
