#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "listing/model.h"
#include "translate/translator.h"

namespace quillmoth::testing {

/// What one in-process translation gave.
struct Translated {
  int status = 0;
  std::string output;
  std::string console;
  /// The serial number and the numbers written bare, besides the status.
  Translation translation;
};

/// With `story`, the story file's bytes (-z).
Translated translate_text(const std::string& listing, const std::string& report,
                          const TranslateOptions& options = {},
                          std::optional<std::string> definitions = std::nullopt,
                          bool plain_searches = false, std::optional<std::string> story = std::nullopt);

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

/// A made-up story file: the header's fields, the globals table right after
/// the header, zero bytes after it up to `length`, and the header's length
/// word and checksum written to fit.
struct MadeStory {
  int version = 5;
  uint16_t release = 1;
  std::string serial = "250103";
  std::vector<uint16_t> globals;  ///< the initial values of variables 0x10 on
  uint32_t length = 0x200;        ///< a multiple of the version's length unit
  /// The file's bytes.
  std::string bytes() const;
  /// The checksum the header holds: the sum of the bytes after the header.
  uint16_t checksum() const;
  /// The header section of this story's Infodump report (infodump -i), up
  /// to the objects.
  std::string report_header() const;
};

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
/// The programs with known behaviour beside the project (each folder a
/// story, its listing, its report and its transcript), or "" when absent.
std::string meaning_dir();
/// Their folders, sorted; "(none)" without them.
std::vector<std::string> meaning_cases();
/// A file's bytes, or "<missing>".
std::string contents(const std::string& name);

/// A corpus story's folder name made into a test name (letters, digits, "_").
std::string test_name(const std::string& story);

/// An instruction line of a listing: its number (from 1) and its address.
struct InstructionLine {
  std::size_t number;
  uint32_t address;
};

/// The instruction lines of a txd listing by a rule of their own: in the
/// code part (before "[End of code"), outside the data blocks, a line that
/// begins with an address, a colon and two blanks.
std::vector<InstructionLine> instruction_lines(const std::string& text);

/// The addresses in the comments that end the statements of a sound
/// translation made with -a ("... ! 4f51 4f55"), with how often each
/// appears: the words after a line's last "!", when they are all hex.
std::map<uint32_t, int> statement_addresses(const std::string& output);

/// The routines ("[rn_..." and "[Main " lines) of an Inform text whose
/// braces do not pair up, braces in strings, character constants,
/// dictionary words and comments left out.
std::vector<std::string> unbalanced_inform_routines(const std::string& output);

/// Frame lines of the default translation ("\n"-ended lines in order) as
/// the sound translation writes them: no "];" before the first routine, the
/// main routine named Main with its address in the comment above it
/// ("![Main routine 586]"), and the closing comment on one line. Where the
/// main routine is the compiler's own stub that calls the routine at
/// `main_calls`, the stub's header and closing go and that routine is Main.
std::string sound_frame(const std::string& default_frame, std::optional<uint32_t> main_calls = std::nullopt);

/// A whole txd listing decoded: its pieces in order, every routine kept
/// whole, and the string section by number.
struct Listing {
  std::vector<listing::Piece> pieces;
  std::map<uint32_t, std::string> strings;
};
Listing read_listing(std::string_view text);

}  // namespace quillmoth::testing
