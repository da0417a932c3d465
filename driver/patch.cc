#include "driver/patch.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/messages.h"
#include "driver/new_file.h"
#include "driver/status.h"
#include "text/scanner.h"
#include "text/stream.h"

namespace quillmoth {

namespace {

// A decimal value is taken as a 16-bit signed number; up to this bound that
// number is the value as written, so it is also what the console shows.
constexpr long kMaxDecimal = 32767;

/// One patch as the command line gives it.
struct Patch {
  std::string story;
  std::string copy;
  uint32_t address = 0;
  /// The values as shown on the console; their low 8 bits are written.
  std::vector<int> values;
};

bool is_lower_hex(std::string_view word, std::size_t digits) {
  if (word.size() != digits) return false;
  for (char c : word)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

/// Value of a word of decimal digits only, or -1 when it holds anything else
/// or is above kMaxDecimal.
long decimal_word(std::string_view word) {
  if (word.empty()) return -1;
  long value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    if (value > kMaxDecimal) return -1;
  }
  return value;
}

/// Fills `patch` from the operands. Returns "" when they can be used, else
/// the one-line message that says what is wrong with them.
std::string read_words(int count, const char* const words[], bool decimal, Patch& patch) {
  if (count < 3)
    return "Sorry, patch mode needs the story file, the copy's name and the address.\n";
  if (count < 4) return "Sorry, no byte value is given after the address.\n";
  const std::string_view address = words[2];
  if (!is_lower_hex(address, 6))
    return strf("Sorry, the address must be six lower-case hex digits: %s\n", words[2]);
  patch.story = words[0];
  patch.copy = words[1];
  patch.address = (makehexbyte(address[0], address[1]) << 16) +
                  (makehexbyte(address[2], address[3]) << 8) + makehexbyte(address[4], address[5]);
  for (int i = 3; i < count; ++i) {
    const std::string_view word = words[i];
    if (decimal) {
      const long value = decimal_word(word);
      if (value < 0)
        return strf("Sorry, a decimal byte value must be a number from 0 to 32767: %s\n", words[i]);
      patch.values.push_back(static_cast<int>(value));
    } else {
      if (!is_lower_hex(word, 2))
        return strf("Sorry, a byte value must be two lower-case hex digits: %s\n", words[i]);
      patch.values.push_back(static_cast<int>(makehexbyte(word[0], word[1])));
    }
  }
  return "";
}

}  // namespace

int run_patch(int count, const char* const words[], bool decimal, std::ostream& console,
              std::size_t input_limit) {
  Patch patch;
  const std::string problem = read_words(count, words, decimal, patch);
  if (!problem.empty()) {
    console << problem;
    return kUsage;
  }

  std::string story;
  const ReadResult read = read_input(patch.story, story, input_limit);
  if (read == ReadResult::kCannotRead) {
    console << "Sorry, can't find input file. Exiting...\n";
    return kFileFailure;
  }
  if (read == ReadResult::kTooLarge) {
    console << too_large_message(patch.story, input_limit);
    return kFileFailure;
  }
  // The copy is made by reading up to the address, so an address past the
  // story's end could never be reached; at the end itself the values are
  // appended.
  if (patch.address > story.size()) {
    console << strf("Sorry, the address %s is beyond the end of the story file (%zu bytes).\n",
                    words[2], story.size());
    return kUsage;
  }
  if (same_file(patch.copy, patch.story)) {
    console << "Sorry, the copy would be written over the story file itself.\n";
    return kUsage;
  }

  // The copy is written beside an existing file of its name and takes its
  // place only when it is written in full.
  NewFile created(patch.copy);
  std::FILE* file = created.take();
  if (file == nullptr) {
    console << "Sorry, can't create the copy file. Exiting...\n" << kHelp;
    return kFileFailure;
  }
  console << "Patching at " << strf("%lx with ", static_cast<unsigned long>(patch.address));

  // The values take the place of as many story bytes; a run past the story's
  // end makes the copy longer.
  std::string copy = story.substr(0, patch.address);
  for (std::size_t i = 0; i < patch.values.size(); ++i) {
    const int value = patch.values[i];
    copy.push_back(static_cast<char>(value & 0xff));
    console << (i + 1 == patch.values.size() ? strf(" and %d.", value) : strf("%d,", value));
  }
  const std::size_t resume = patch.address + patch.values.size();
  if (resume < story.size()) copy.append(story, resume);

  bool written = std::fwrite(copy.data(), 1, copy.size(), file) == copy.size();
  written = std::fclose(file) == 0 && written;
  if (!written || !created.commit()) {
    console << "\nSorry, the copy " << patch.copy << " could not be written in full. Exiting...\n";
    return kFileFailure;
  }
  return kDone;
}

}  // namespace quillmoth
