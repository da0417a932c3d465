// libFuzzer target: arbitrary bytes as the listing, the Infodump report and
// the definitions file of one translation, with fuzzed options and, on
// request, the string that marks a story with the 6/7 library (random bytes
// would hardly ever spell it), so that its naming paths are reached too. Each input is
// translated twice, with the search indexes and with the plain search alone;
// the translations must be the same. Without a definitions file, it is
// translated once more with its definitions-file template, which must change
// nothing. Its sound translation (-s) must end as a translation ends; on
// request it takes the definitions file's bytes as its story file (-z).
//
// Besides libFuzzer's mutations of the bytes, the mutator changes what the
// report says of the objects (their count, numbers and names, the story's
// version), which random bytes would hardly ever give a form the reader
// takes. A run slower than 10 seconds is a finding: the inputs are a few
// kilobytes, which every translation takes in a fraction of a second, so only
// a hang takes that long.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "knowledge/definitions_template.h"

extern "C" std::size_t LLVMFuzzerMutate(uint8_t* data, std::size_t size, std::size_t max_size);

namespace {
// The three inputs follow one another, each ended by this line.
constexpr std::string_view kSeparator = "\n@@@@\n";

std::string_view next_part(std::string_view& rest) {
  std::size_t at = rest.find(kSeparator);
  std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + kSeparator.size());
  return part;
}

// Numbers where the object count and numbers change their meaning: the
// version 3 limit, 16 bits signed and unsigned, far beyond, beyond 32 bits.
constexpr const char* kNumbers[] = {"0",     "1",     "2",     "5",        "255",        "256",
                                    "32767", "32768", "40000", "65535",    "65536",      "20000000",
                                    "4294967295", "99999999999", "-1"};
// Descriptions that make names of the forms the sound translation makes
// itself, Inform's own words, and names that repeat.
constexpr const char* kNames[] = {"rn",      "RN",     "rn pebble", "rn_4f50", "rn_x",   "rn orphan1",
                                  "attribute", "property", "door",   "Door",    "local0", "g1a",
                                  "z4f51",   "Class",  "obj 5",     "",        "sp",     "main",
                                  "a very long name made of a long description"};

template <typename T, std::size_t N>
const char* pick(const T (&list)[N], std::minstd_rand& random) {
  return list[random() % N];
}

// The start of each line of `text` that holds `label`, and where the text
// after it begins.
std::vector<std::pair<std::size_t, std::size_t>> labelled_lines(const std::string& text, std::string_view label) {
  std::vector<std::pair<std::size_t, std::size_t>> found;
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    const std::size_t line = text.rfind('\n', at);
    found.emplace_back(line == std::string::npos ? 0 : line + 1, at + label.size());
  }
  return found;
}

// Replaces what follows `from` in `text` up to the first of `ends` (or the
// line's end) with `value`.
void replace_after(std::string& text, std::size_t from, const char* ends, std::string_view value) {
  std::size_t end = text.find_first_of(ends, from);
  if (end == std::string::npos) end = text.size();
  text.replace(from, end - from, value);
}

// One change to what the report says of the objects or the story.
void mutate_report(std::string& report, std::minstd_rand& random) {
  const auto heads = labelled_lines(report, ". Attributes:");
  const auto descriptions = labelled_lines(report, "Description: \"");
  switch (random() % 5) {
    case 0: {  // the object count
      const auto counts = labelled_lines(report, "Object count = ");
      if (counts.empty())
        report.insert(0, std::string("Object count = ") + pick(kNumbers, random) + "\n");
      else
        replace_after(report, counts[random() % counts.size()].second, "\r\n", pick(kNumbers, random));
      break;
    }
    case 1: {  // an object's number
      if (heads.empty()) break;
      const std::size_t head = heads[random() % heads.size()].first;
      std::size_t digits = report.find_first_not_of(' ', head);
      replace_after(report, digits, ".", pick(kNumbers, random));
      break;
    }
    case 2: {  // an object's name: another's, or one of the list
      if (descriptions.empty()) break;
      const std::size_t at = descriptions[random() % descriptions.size()].second;
      std::string name = pick(kNames, random);
      if (random() % 3 == 0) {
        const std::size_t other = descriptions[random() % descriptions.size()].second;
        name = report.substr(other, report.find_first_of("\"\n", other) - other);
      }
      replace_after(report, at, "\"\n", name);
      break;
    }
    case 3: {  // one object more, of a number and a name of the lists
      if (report.find("**** Objects ****") == std::string::npos) report += "\n    **** Objects ****\n";
      report += std::string("\n  ") + pick(kNumbers, random) + ". Attributes: None\n" +
                "         Description: \"" + pick(kNames, random) + "\"\n";
      break;
    }
    default: {  // the story's version
      static constexpr const char* kVersions[] = {"1", "3", "4", "5", "8"};
      const auto versions = labelled_lines(report, "Z-code version:");
      const std::string version = std::string(" ") + pick(kVersions, random);
      if (versions.empty())
        report.insert(0, "Z-code version:" + version + "\n");
      else
        replace_after(report, versions[0].second, "\r\n", version);
    }
  }
}
}  // namespace

// libFuzzer's default limit for one run is 20 minutes; the limit is put
// first among the flags, so that one given on the command line still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static char limit[] = "-timeout=10";
  static std::vector<char*> flags;
  flags.assign(*argv, *argv + *argc);
  flags.insert(flags.begin() + 1, limit);
  flags.push_back(nullptr);
  *argc = static_cast<int>(flags.size()) - 1;
  *argv = flags.data();
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
  std::minstd_rand random(seed);
  if (size < 2 || random() % 3 != 0) return LLVMFuzzerMutate(data, size, max_size);
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string_view listing = next_part(rest);
  std::string report(next_part(rest));
  mutate_report(report, random);
  std::string input(reinterpret_cast<const char*>(data), 2);
  input.append(listing).append(kSeparator).append(report);
  if (!rest.empty()) input.append(kSeparator).append(rest);
  if (input.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, input.data(), input.size());
  return input.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  quillmoth::TranslateOptions options;
  const unsigned flags = data[0];
  options.option_decimal = flags & 1;
  options.option_printhex = (flags >> 1) & 1;
  options.option_printaddress = (flags >> 2) & 1;
  options.option_highobjects = (flags >> 3) & 1;
  options.option_lowobjects = (flags >> 4) & 1;
  options.option_alljumps = (flags >> 5) & 1;
  options.indent_string.assign(data[1] % 4, ' ');
  const bool library_67 = (flags >> 6) & 1;
  const bool story_file = (flags >> 7) & 1;

  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  quillmoth::TranslationInputs inputs;
  inputs.listing = std::string(next_part(rest));
  if (library_67) inputs.listing += "\n 1fff0: S999 \"6/7\"\n";
  inputs.report = std::string(next_part(rest));
  inputs.has_definitions = !rest.empty();
  inputs.definitions = std::string(next_part(rest));

  quillmoth::TranslationInputs sound = inputs;
  if (story_file) sound.story = quillmoth::StoryFile(inputs.definitions);
  quillmoth::TranslationInputs plain = inputs;
  plain.plain_searches = true;
  quillmoth::TranslationInputs with_template = inputs;

  quillmoth::Output out, plain_out;
  std::ostringstream console, plain_console;
  const quillmoth::Translation translation =
      quillmoth::translate_story(options, std::move(inputs), out, console);
  const int status = translation.status;
  const int plain_status = quillmoth::translate(options, std::move(plain), plain_out, plain_console);
  // A failure inside the program is a finding, even though the run reports it.
  if (status == quillmoth::kInternalError) std::abort();
  if (status != plain_status || out.text() != plain_out.text() ||
      console.str() != plain_console.str())
    std::abort();

  // Without a definitions file of its own, the story's template as the
  // definitions file changes nothing.
  if (status == quillmoth::kDone && !with_template.has_definitions && !translation.inform67 &&
      translation.serial_number.size() >= 2) {
    with_template.has_definitions = true;
    with_template.definitions =
        quillmoth::definitions_template(translation.serial_number, translation.bare_numbers);
    quillmoth::Output template_out;
    std::ostringstream template_console;
    if (quillmoth::translate(options, std::move(with_template), template_out, template_console) !=
            status ||
        template_out.text() != out.text())
      std::abort();
  }

  // The sound translation of the same inputs ends as a translation does.
  quillmoth::Output sound_out;
  std::ostringstream sound_console;
  quillmoth::TranslateOptions sound_options = options;
  sound_options.option_sound = 1;
  const int sound_status = quillmoth::translate(sound_options, std::move(sound), sound_out, sound_console);
  if (sound_status == quillmoth::kDone ? !sound_out.text().ends_with("Infodump report]\n")
                                       : sound_status != quillmoth::kGuardStop)
    std::abort();
  return 0;
}
