/*
 * Makes inputs for the translator, runs it in process and takes texts apart for checking.
 * translate_body shows the main path: listing_with and report_with wrap the code, translate_text
 * runs translate_story, and body cuts out the statements. MadeStory derives its bytes, checksum
 * and report header from the same fields, so a story and its report agree. The remaining helpers
 * find test folders and files, or scan listings and translations line by line with simple rules of
 * their own.
 */
#include "tests/test_support.h"

#include "text/stream.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <regex>
#include <sstream>

#include "driver/run.h"
#include "listing/reader.h"

namespace quillmoth::testing {

Translated translate_text(const std::string& listing, const std::string& report,
                          const TranslateOptions& options,
                          std::optional<std::string> definitions, bool plain_searches,
                          std::optional<std::string> story) {
  TranslationInputs inputs;
  if (story) inputs.story = StoryFile(std::move(*story));
  inputs.plain_searches = plain_searches;
  inputs.listing = listing;
  inputs.report = report;
  // An empty definitions text still counts as given; only nullopt means there is none.
  inputs.has_definitions = definitions.has_value();
  if (definitions) inputs.definitions = *definitions;
  Output out;
  std::ostringstream console;
  Translated t;
  t.translation = translate_story(options, std::move(inputs), out, console);
  t.status = t.translation.status;
  t.output = out.text();
  t.console = console.str();
  return t;
}

std::string listing_with(std::string_view code, std::string_view strings) {
  std::string s = "End of analysis pass, low address = 4f50, high address = 5000\n\n"
                  "[Start of code at 4f50]\n\nRoutine 4f50, 3 locals\n\n";
  s += code;
  s += "\n[End of code at 5000]\n\n[Start of text at 5000]\n\n";
  s += strings.empty() ? " 5000: S001 \"first\"\n" : strings;
  s += "\n[End of text at 6000]\n\n[End of file]\n";
  return s;
}

std::string report_with(std::initializer_list<const char*> descriptions, std::string_view serial) {
  std::string s = "Story file is test.z5\n\n    **** Story file header ****\n\n"
                  "Serial number:            ";
  s += serial;
  s += "\n\n    **** Objects ****\n\n  Object count = " + std::to_string(descriptions.size()) + "\n\n";
  int n = 1;
  for (const char* d : descriptions) {
    s += "  " + std::to_string(n++) + ". Attributes: None\n";
    s += "     Parent object:   0  Sibling object:   0  Child object:   0\n";
    s += "         Description: \"" + std::string(d) + "\"\n          Properties:\n\n";
  }
  return s;
}

namespace {

// The story's bytes with the header's checksum left 0.
std::string story_without_checksum(const MadeStory& story) {
  // Holds the 64 header bytes and two for each global even when length is smaller, so the writes
  // below stay inside the string.
  std::string s(std::max<uint32_t>(story.length, 64 + 2 * static_cast<uint32_t>(story.globals.size())), '\0');
  auto put_word = [&](std::size_t at, uint32_t w) {
    s[at] = static_cast<char>((w >> 8) & 0xff);
    s[at + 1] = static_cast<char>(w & 0xff);
  };
  s[0] = static_cast<char>(story.version);
  put_word(0x02, story.release);
  put_word(0x0c, 0x40);
  // Exactly six bytes are replaced. A longer serial is cut, but a shorter one would shrink the
  // string and move what follows, so it needs six characters.
  s.replace(0x12, 6, story.serial.substr(0, 6));
  const uint32_t unit = story.version <= 3 ? 2 : story.version <= 5 ? 4 : 8;
  // The header holds the length in units that grow with the version: the default 0x200 in version
  // 5 is stored as 0x200 / 4 = 0x80. A remainder would be lost.
  put_word(0x1a, story.length / unit);
  for (std::size_t i = 0; i < story.globals.size(); ++i) put_word(0x40 + 2 * i, story.globals[i]);
  return s;
}

}  // namespace

uint16_t MadeStory::checksum() const {
  const std::string s = story_without_checksum(*this);
  uint32_t sum = 0;
  // Starts after the header, so storing the sum there does not change it. Globals 0x0102 and
  // 0x0003 with zeros after them add up to 1 + 2 + 0 + 3 = 6. The cast keeps bytes from 0x80 up
  // from counting as negative where char is signed.
  for (std::size_t i = 64; i < length && i < s.size(); ++i) sum += static_cast<unsigned char>(s[i]);
  return static_cast<uint16_t>(sum % 65536);
}

std::string MadeStory::bytes() const {
  std::string s = story_without_checksum(*this);
  const uint16_t sum = checksum();
  s[0x1c] = static_cast<char>(sum >> 8);
  s[0x1d] = static_cast<char>(sum & 0xff);
  return s;
}

std::string MadeStory::report_header() const {
  char size[16], sum[16];
  std::snprintf(size, sizeof size, "%05x", static_cast<unsigned>(length));
  std::snprintf(sum, sizeof sum, "%04x", static_cast<unsigned>(checksum()));
  return "\nStory file is story.z" + std::to_string(version) + "\n\n    **** Story file header ****\n\n" +
         "Z-code version:           " + std::to_string(version) + "\n" +
         "Release number:           " + std::to_string(release) + "\n" +
         "Serial number:            " + serial + "\n" +
         "File size:                " + size + "\n" +
         "Checksum:                 " + sum + "\n\n";
}

std::string body(const std::string& output) {
  std::size_t head = output.find("[rn_");
  if (head == std::string::npos) return "<no routine>";
  std::size_t start = output.find('\n', head);
  // The search runs from the end, so with several routines the result reaches to the close of the
  // last one. Markers are returned instead of throwing, and show up in a failed comparison.
  std::size_t end = output.rfind("];\n\n![Quillmoth:");
  if (start == std::string::npos || end == std::string::npos || end < start) return "<no end>";
  return output.substr(start + 1, end - start - 1);
}

std::string translate_body(std::string_view code, const TranslateOptions& options,
                           std::initializer_list<const char*> objects, std::string_view strings) {
  // The status is dropped here; a test that needs it calls translate_text itself.
  return body(translate_text(listing_with(code, strings), report_with(objects), options).output);
}

TranslateOptions all_jumps() {
  TranslateOptions o;
  o.option_alljumps = 1;
  return o;
}

std::string separator() { return "![" + std::string(71, '_') + "];"; }

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                        "/quillmoth-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards. When this
  // throws, the destructor does not run and nothing is removed.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory from " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal here instead of throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// The folder `name` beside the project, or "" when absent.
std::string shared_dir(const std::string& name) {
  std::string dir = std::string(QUILLMOTH_SOURCE_DIR) + "/../shared/" + name;
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? dir : std::string();
}

// The folders in `dir`, sorted; "(none)" when `dir` is "", so that a test
// parametrized over them still runs once and says why it skips.
std::vector<std::string> folders_in(const std::string& dir) {
  std::vector<std::string> names;
  if (dir.empty()) return {"(none)"};
  if (DIR* d = opendir(dir.c_str())) {
    // Names with a leading dot, "." and ".." among them, are left out, and so are symbolic links,
    // whose d_type is not DT_DIR.
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' && e->d_type == DT_DIR) names.push_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order; sorting keeps the order of the test parameters stable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string corpus_dir() { return shared_dir("corpus"); }

std::vector<std::string> corpus_stories() { return folders_in(corpus_dir()); }

std::string meaning_dir() { return shared_dir("meaning"); }

std::vector<std::string> meaning_cases() { return folders_in(meaning_dir()); }

std::string contents(const std::string& name) {
  std::string s;
  return read_whole_file(name, s) ? s : "<missing>";
}

std::string test_name(const std::string& story) {
  std::string name;
  // GoogleTest wants parameter names of letters, digits and underscores, so "(none)" becomes
  // "_none_". Folder names must still differ after this, as test names have to be unique.
  for (char c : story) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

std::vector<InstructionLine> instruction_lines(const std::string& text) {
  static const std::regex head("^ *([0-9a-f]+):  ");
  std::vector<InstructionLine> lines;
  bool data = false;
  std::size_t number = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before any test, so that skipped lines keep the numbers in step with the text.
    ++number;
    if (line.starts_with("[End of code")) break;
    if (line.starts_with("[Start of data")) data = true;
    if (line.starts_with("[End of data")) data = false;
    std::smatch m;
    if (!data && std::regex_search(line, m, head))
      lines.push_back({number, static_cast<uint32_t>(std::stoul(m[1], nullptr, 16))});
  }
  return lines;
}

std::map<uint32_t, int> statement_addresses(const std::string& output) {
  std::map<uint32_t, int> seen;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::size_t bang = line.rfind('!');
    if (bang == std::string::npos) continue;
    std::istringstream words(line.substr(bang + 1));
    // Held back until the whole comment has proved to be hex: in "! 4f51 see" the first word is
    // collected, the second clears all_hex, and nothing is counted.
    std::vector<uint32_t> found;
    bool all_hex = true;
    for (std::string w; words >> w;) {
      // At most eight digits, so the value fits in 32 bits.
      all_hex = all_hex && w.size() <= 8 && w.find_first_not_of("0123456789abcdef") == std::string::npos;
      if (all_hex) found.push_back(static_cast<uint32_t>(std::stoul(w, nullptr, 16)));
    }
    if (all_hex)
      for (uint32_t a : found) ++seen[a];
  }
  return seen;
}

std::vector<std::string> unbalanced_inform_routines(const std::string& output) {
  std::vector<std::string> bad;
  std::string name;
  int depth = 0;
  auto close = [&] {
    // Braces ahead of the first header belong to no routine: name is still empty, so they are
    // dropped when depth is reset.
    if (!name.empty() && depth != 0) bad.push_back(name);
    depth = 0;
  };
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("[rn_") || line.starts_with("[Main ")) {
      close();
      name = line;
      continue;
    }
    // Starts afresh on each line, so an open string does not carry over to the next.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (quoted) {
        quoted = c != '"';
      } else if (c == '"') {
        quoted = true;
      } else if (c == '!') {
        break;  // a comment runs to the line end
      } else if (c == '\'' && (i == 0 || !(std::isalnum(static_cast<unsigned char>(line[i - 1])) || line[i - 1] == '_'))) {
        // A character or a dictionary word; an apostrophe inside a name
        // (made from a description: aunt_jemima's_lair) opens nothing.
        std::size_t end = line.find('\'', i + 1);
        if (end == std::string::npos) break;
        i = end;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}') {
        --depth;
      }
    }
  }
  // The last routine has no header after it to close it.
  close();
  return bad;
}

std::string sound_frame(const std::string& default_frame, std::optional<uint32_t> main_calls) {
  std::vector<std::string> lines;
  std::istringstream in(default_frame);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string closing = "![Quillmoth: Inform source rebuilt from a txd listing and an Infodump report";
  std::string out;
  // routine_seen: a routine header has gone by. main_next: the main routine's comment was met and
  // its header is still to come. stub_open: the stub's header was dropped and its "];" must go
  // too.
  bool routine_seen = false, main_next = false, stub_open = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (line == "];" && !routine_seen) continue;
    // The compiler's own main routine: its header and its closing go.
    if (main_calls && main_next && line.starts_with("[rn_")) {
      // This case has to come before the one that writes "[Main", because the stub's header meets
      // both conditions. Clearing main_next leaves the name Main for the routine at main_calls.
      main_next = false;
      stub_open = true;
      routine_seen = true;
      continue;
    }
    if (stub_open && line == "];") {
      stub_open = false;
      continue;
    }
    // The blank after the address makes the match exact: 586 does not match "[rn_5860 ".
    if (main_calls && line.starts_with("[rn_" + hex_text(*main_calls) + " ")) {
      out += "[Main" + line.substr(line.find(' ')) + "\n";
      routine_seen = true;
      continue;
    }
    if (line.starts_with("[rn_")) routine_seen = true;
    if (line == "![Main routine]") {
      // Its header is the next "[rn_" line.
      for (std::size_t j = i + 1; j < lines.size(); ++j) {
        if (!lines[j].starts_with("[rn_")) continue;
        // For "[rn_586 " the blank is at 7, so 7 - 4 = 3 characters from 4 give "586".
        line = "![Main routine " + lines[j].substr(4, lines[j].find(' ') - 4) + "]";
        break;
      }
      main_next = true;
    } else if (main_next && line.starts_with("[rn_")) {
      line = "[Main" + line.substr(line.find(' '));
      main_next = false;
    } else if (line == closing && i + 1 < lines.size() && lines[i + 1] == "]") {
      line += "]";
      // Skips the lone "]" that was just joined to this line.
      ++i;
    }
    out += line + "\n";
  }
  return out;
}

Listing read_listing(std::string_view text) {
  Listing listing;
  listing::Reader reader(text);
  while (auto piece = reader.next()) listing.pieces.push_back(std::move(*piece));
  // Taken once next() has no piece left, so the strings are read from what remains after the code.
  listing.strings = listing::read_strings(reader.rest());
  return listing;
}

}  // namespace quillmoth::testing
