#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "translate/parallel_walk.h"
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
                          bool plain_searches = false, long parts_from = kPartsFrom);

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

/// A fresh directory under /tmp for files of one test.
std::string temp_dir();

/// The corpus of real listings beside the project, or "" when absent.
std::string corpus_dir();
/// The story folders of the corpus, sorted; "(none)" without a corpus.
std::vector<std::string> corpus_stories();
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

/// The routines ("[rn_..." lines) of an Inform text whose braces do not
/// pair up, braces in strings, character constants, dictionary words and
/// comments left out.
std::vector<std::string> unbalanced_inform_routines(const std::string& output);

}  // namespace quillmoth::testing
