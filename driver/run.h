#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "driver/status.h"
#include "text/stream.h"
#include "translate/translator.h"

namespace quillmoth {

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


/// The inputs of one translation, read whole.
struct TranslationInputs {
  std::string listing;
  std::string report;
  bool has_definitions = false;
  std::string definitions;
  /// Searches made by the plain text search alone, without the indexes:
  /// for checking that both give the same translation.
  bool plain_searches = false;
};

/// Gathers the story facts and translates the listing into `out`, writing
/// the setup lines and the progress trace to `console`. Returns kDone,
/// kGuardStop (after its message) when a read ran past the code part or the
/// listing was cut short before its string section, or kInternalError
/// (after its message) when a failure inside the program stopped it; what
/// was written is flushed either way.
int translate(const TranslateOptions& options, TranslationInputs inputs, Output& out,
              std::ostream& console);

/// The usage text, line by line.
void print_usage(std::ostream& console);

}  // namespace quillmoth
