#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "translate/translator.h"

namespace quillmoth::testing {

/// What one in-process translation gave.
struct Translated {
  int status = 0;
  std::string output;
  std::string console;
};

Translated translate_text(const std::string& listing, const std::string& report,
                          const TranslateOptions& options = {},
                          std::optional<std::string> definitions = std::nullopt,
                          bool plain_searches = false);

/// A listing of one routine with three locals holding `code` (txd instruction
/// lines), then the end of the code and a string section holding `strings`
/// (string lines; one is made up when empty).
std::string listing_with(std::string_view code, std::string_view strings = "");

/// An Infodump report with a serial number and objects named by
/// `descriptions` (object 1 first).
std::string report_with(std::initializer_list<const char*> descriptions = {},
                        std::string_view serial = "990101");

/// The statements of the first routine of an output: the text after its
/// header line up to the "];" that closes the listing's last routine.
std::string body(const std::string& output);

/// Translates `code` as the body of one routine and returns that body.
std::string translate_body(std::string_view code, const TranslateOptions& options = {},
                           std::initializer_list<const char*> objects = {},
                           std::string_view strings = "");

/// Options with -j.
TranslateOptions all_jumps();

/// The 71-underscore separator line of a routine header.
std::string separator();

/// A fresh directory for the files of one test, under TMPDIR (or /tmp when
/// it is not set), removed with everything in it when the object goes. A
/// directory that cannot be made is a failure (std::runtime_error).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The corpus of real listings beside the project, or "" when absent.
std::string corpus_dir();
/// The story folders of the corpus, sorted; "(none)" without a corpus.
std::vector<std::string> corpus_stories();
/// A file's bytes, or "<missing>".
std::string contents(const std::string& name);

}  // namespace quillmoth::testing
