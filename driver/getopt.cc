/*
 * Yields one option letter per call, keeping its place in a group such as -ado in sp, which
 * returns to 1 whenever optind moves to another word. The checks for the end of the options
 * therefore run only at the start of a word.
 */
#include "driver/getopt.h"

#include <cstring>

namespace quillmoth {

int OptionScanner::getopt(int argc, const char* const argv[], const char* opts,
                          std::ostream& err) {
  if (sp == 1) {
    if (optind >= argc || argv[optind][0] != '-' || argv[optind][1] == '\0') return -1;
    if (std::strcmp(argv[optind], "--") == 0) {
      ++optind;
      return -1;
    }
  }
  const char* word = argv[optind];
  int c = static_cast<unsigned char>(word[sp]);
  const char* cp = std::strchr(opts, c);
  // A colon in opts only marks the letter before it as taking an argument, so it is refused as a
  // letter although strchr finds it.
  if (c == ':' || cp == nullptr) {
    if (opterr != 0) err << argv[0] << ": illegal option -- " << static_cast<char>(c) << '\n';
    if (word[++sp] == '\0') {
      ++optind;
      sp = 1;
    }
    return '?';
  }
  if (cp[1] == ':') {
    if (word[sp + 1] != '\0') {
      optarg = &word[sp + 1];
      ++optind;
    } else if (++optind >= argc) {
      if (opterr != 0)
        err << argv[0] << ": option requires an argument -- " << static_cast<char>(c) << '\n';
      sp = 1;
      return '?';
    } else {
      optarg = argv[optind++];
    }
    sp = 1;
    return c;
  }
  if (word[++sp] == '\0') {
    sp = 1;
    ++optind;
  }
  optarg = nullptr;
  return c;
}

}  // namespace quillmoth
