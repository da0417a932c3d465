#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "text/stream.h"
#include "translate/parallel_walk.h"
#include "translate/translator.h"

namespace quillmoth {

/// Exit statuses of a run.
enum Status : int {
  kDone = 0,        ///< full translation, patch written
  kUsage = 1,       ///< usage text, or a command line that cannot be used
  kFileFailure = 2, ///< an input or the output cannot be opened or written, an input too large, a refused overwrite
  kGuardStop = 3,   ///< the output is incomplete: reading ran past the code part of the
                    ///< listing, or the listing has no string section and no end of its code
};

/// Where a run reads its one console answer from and writes its messages.
struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

/// The whole program for one command line; returns the exit status. An
/// input larger than `input_limit` bytes is refused (tests set it low).
int run_quillmoth(int argc, const char* const argv[], Console console,
                  std::size_t input_limit = kMaxInput);

/// The console line for an input refused because it holds more than `limit`
/// bytes.
std::string too_large_message(const std::string& name, std::size_t limit);

/// The inputs of one translation, read whole.
struct TranslationInputs {
  std::string listing;
  std::string report;
  bool has_definitions = false;
  std::string definitions;
  /// Searches made by the plain text search alone, without the indexes:
  /// for checking that both give the same translation.
  bool plain_searches = false;
  /// Code parts of at least this many bytes are walked in parts at once (see
  /// walk_in_parts); tests set it low to check that this gives the
  /// translation of one walk.
  long parts_from = kPartsFrom;
};

/// Gathers the story facts and translates the listing into `out`, writing
/// the setup lines and the progress trace to `console`. Returns kDone, or
/// kGuardStop (after its message) when a read ran past the code part or the
/// listing was cut short before its string section.
int translate(const TranslateOptions& options, TranslationInputs inputs, Output& out,
              std::ostream& console);

/// The usage text, line by line.
void print_usage(std::ostream& console);

}  // namespace quillmoth
