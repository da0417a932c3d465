#pragma once

#include <ostream>

namespace quillmoth {

/// The classic option scanner: grouped letters (-ado), attached (-i4) and
/// separate (-i 4) arguments, "--" to end the options. Its state lives here,
/// one scanner per command line.
struct OptionScanner {
  int optind = 1;                ///< index of the next command-line word
  int opterr = 1;                ///< report errors on the error stream
  const char* optarg = nullptr;  ///< the current option's argument
  int sp = 1;                    ///< position of the next letter in the word

  /// The next option letter, '?' for a rejected letter or a missing
  /// argument, or -1 when the options end. `err` receives the two messages,
  /// which begin with argv[0].
  int getopt(int argc, const char* const argv[], const char* opts, std::ostream& err);
};

}  // namespace quillmoth
