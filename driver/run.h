#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "driver/status.h"
#include "knowledge/bare_numbers.h"
#include "knowledge/story_file.h"
#include "text/stream.h"
#include "translate/translator.h"

namespace quillmoth {

/// Where a run reads its one console answer from and writes its messages.
struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

/// The option letters of the command line; a letter before ":" takes an
/// argument.
inline constexpr const char* kOptionLetters = "dboaheljpsxi:D:I:t:z:";

/// The whole program for one command line; returns the exit status. An
/// input larger than `input_limit` bytes is refused (tests set it low).
int run_quillmoth(int argc, const char* const argv[], Console console,
                  std::size_t input_limit = kMaxInput);

/// The inputs of one translation, read whole.
struct TranslationInputs {
  std::string listing;
  std::string report;
  bool has_definitions = false;
  std::string definitions;
  /// -z: the story file the listing and the report were made from, which
  /// the sound translation reads the globals' initial values from.
  std::optional<StoryFile> story;
  /// Searches made by the plain text search alone, without the indexes:
  /// for checking that both give the same translation.
  bool plain_searches = false;
};

/// What a translation gives besides its output.
struct Translation {
  /// kDone; kGuardStop (after its message) when a read ran past the code
  /// part or the listing was cut short before its string section; or
  /// kInternalError (after its message) when a failure inside the program
  /// stopped it.
  int status = kDone;
  /// "s" and the story's serial number: the key of its definitions-file section.
  std::string serial_number;
  /// The story carries the 6/7 library, which names its own numbers.
  bool inform67 = false;
  /// The numbers the translation wrote bare (none after a guard stop).
  BareNumbers bare_numbers;
};

/// Gathers the story facts and translates the listing into `out`, writing
/// the setup lines and the progress trace to `console`. What was written is
/// flushed however the translation ends.
Translation translate_story(const TranslateOptions& options, TranslationInputs inputs,
                            Output& out, std::ostream& console);
/// The same, giving the status alone.
int translate(const TranslateOptions& options, TranslationInputs inputs, Output& out,
              std::ostream& console);

/// The usage text, line by line.
void print_usage(std::ostream& console);

}  // namespace quillmoth
