#pragma once

#include <cstdio>
#include <string>

namespace quillmoth {

/// A file written under a new name beside the one it replaces, so that a run
/// that fails leaves an existing file exactly as it was: commit() moves the
/// new file over `name`, and a NewFile that is never committed removes it.
/// The new file stands in the folder of the file it replaces (symbolic links
/// followed) and gets that file's permissions. A `name` that exists and is
/// no regular file (a device such as /dev/null, a pipe) is written directly:
/// there is nothing in it to keep.
class NewFile {
 public:
  /// Creates the file to write for `name`; take() gives null when it cannot
  /// be created.
  explicit NewFile(const std::string& name);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  /// The stream to write, opened for writing. The caller owns it from now
  /// on and closes it before commit().
  std::FILE* take();
  /// Puts the written file in place of `name`. False when it cannot be moved
  /// there; the new file is then removed.
  bool commit();

 private:
  std::string target_;   // the file replaced: `name` with its links followed
  std::string written_;  // the new file; empty when the target is written directly
  std::FILE* file_ = nullptr;
  bool committed_ = false;
  int slot_ = -1;        // where the signal handler finds written_, -1 for nowhere
};

/// Makes SIGTERM, SIGINT and SIGHUP remove every new file not yet committed
/// (the output's, the template's, the patched copy's) and end the program
/// with status 128 + the signal's number, so that those endings too leave an
/// existing file as it was and nothing beside it. For the program's main:
/// the handlers stay for the rest of the process.
void remove_new_files_on_signals();

}  // namespace quillmoth
