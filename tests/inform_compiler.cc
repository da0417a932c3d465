/*
 * Drives the Inform compiler and a story interpreter through shell commands, then turns what they
 * leave on disk into values a test can check. A compile yields its status, error and warning
 * counts, the story's bytes and, on request, the debugging information, from which the numbers
 * given to named things are read. Object parents come straight from the story's bytes. Both kinds
 * of run share one helper that captures the transcript and the error stream. The caller's
 * directory holds the files of each step, so a later step in the same directory overwrites them.
 */
#include "tests/inform_compiler.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/test_support.h"

namespace quillmoth::testing {

namespace {

constexpr std::size_t kErrorsShown = 5;

// Gives the shell's exit status, or -1 when it did not exit normally or could not be started; no
// real exit status is negative, so the two cannot be confused.
int system_status(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The number before `word` in the compiler's closing line ("Compiled with 2
// errors and 80 warnings"), 0 without one.
int summary_count(const std::string& log, const std::string& word) {
  const std::size_t at = log.find("Compiled with ");
  if (at == std::string::npos) return 0;
  // Without a line end after it, the closing line runs to the end of the log.
  const std::string line = log.substr(at, log.find('\n', at) - at);
  std::smatch m;
  // The pattern has no boundary after the word, so "error" matches both "1 error" and "2 errors".
  if (std::regex_search(line, m, std::regex("\\b([0-9]+) " + word))) return std::stoi(m[1]);
  return 0;
}

// The text of the element <tag> in `entry`.
std::string element(const std::string& entry, const std::string& tag) {
  const std::size_t open = entry.find("<" + tag + ">");
  if (open == std::string::npos) return "";
  // The 2 stands for the angle brackets: for "<value>5</value>" at 0, the text starts at 7.
  const std::size_t start = open + tag.size() + 2;
  return entry.substr(start, entry.find("</" + tag + ">", start) - start);
}

// Leading blanks are skipped, and empty or blank text gives 0. Other text must start with a
// number, or std::stoul throws.
uint32_t number(const std::string& text) {
  const std::size_t digit = text.find_first_not_of(' ');
  return digit == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(text.substr(digit)));
}

// Every <tag> ... </tag> entry of the debugging information.
std::vector<std::string> entries(const std::string& info, const std::string& tag) {
  std::vector<std::string> found;
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  for (std::size_t at = info.find(open); at != std::string::npos; at = info.find(open, at + 1))
    found.push_back(info.substr(at, info.find(close, at) - at));
  return found;
}

}  // namespace

bool inform_compiler_present() { return system_status("command -v inform6 >/dev/null 2>&1") == 0; }

// `dir` must be an absolute path: the shell resolves the story and log names after its cd, while
// this process opens them from its own working directory.
InformCompile compile_inform(const std::string& source, const std::string& dir, const std::string& switches) {
  InformCompile c;
  const std::string story = dir + "/story.z", log = dir + "/inform.log";
  // A story left by an earlier compile would otherwise be taken for the result of one that failed.
  std::remove(story.c_str());
  c.status = system_status("cd " + quoted(dir) + " && inform6 " + switches + " " + quoted(source) + " " +
                           quoted(story) + " >" + quoted(log) + " 2>&1 </dev/null");
  c.log = contents(log);
  c.errors = summary_count(c.log, "error");
  c.warnings = summary_count(c.log, "warning");
  std::istringstream lines(c.log);
  std::string previous;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Error:") != std::string::npos || line.find("Fatal error") != std::string::npos) {
      if (c.errors == 0) ++c.errors;  // a fatal error ends without the closing line
      // Only the kept text is limited; the count from the closing line stays whole.
      if (c.first_errors.size() < kErrorsShown) c.first_errors.push_back(line);
    } else if (line.starts_with("> ") && !c.first_errors.empty() && previous.find("rror") != std::string::npos) {
      // "rror" matches both spellings tested above, so a "> " line directly after either kind of
      // error joins that error's text.
      c.first_errors.back() += "\n  " + line;
    }
    previous = line;
  }
  std::ifstream in(story, std::ios::binary);
  if (in) {
    c.story.assign(std::istreambuf_iterator<char>(in), {});
    c.story_file = story;
  }
  // The switch must appear literally as "-k"; letters grouped as in "-sk" do not load the
  // information.
  if (switches.find("-k") != std::string::npos) c.debug_info = contents(dir + "/gameinfo.dbg");
  return c;
}

CompiledNumbers compiled_numbers(const std::string& info) {
  CompiledNumbers n;
  // Globals are given by their address in the global variables' table,
  // whose first word is variable 0x10.
  uint32_t globals_at = 0;
  for (const std::string& s : entries(info, "story-file-section"))
    if (element(s, "type") == "global variables") globals_at = number(element(s, "address"));
  // Each global takes a two-byte word: with the table at 700, address 706 gives 0x10 + 6 / 2 =
  // 0x13. The table's address must therefore be found first.
  for (const std::string& e : entries(info, "global-variable"))
    n.globals[element(e, "identifier")] = 0x10 + (number(element(e, "address")) - globals_at) / 2;
  for (const auto& [tag, into] : {std::pair<const char*, std::map<std::string, uint32_t>*>{"attribute", &n.attributes},
                                  {"property", &n.properties},
                                  {"object", &n.objects},
                                  {"constant", &n.constants},
                                  {"routine", &n.routines}}) {
    for (const std::string& e : entries(info, tag)) {
      const std::string value = element(e, "value");
      // Values that are not plain decimal numbers are left out, as number() could throw on them or
      // read only a part.
      if (!value.empty() && value.find_first_not_of(" 0123456789") == std::string::npos)
        (*into)[element(e, "identifier")] = number(value);
    }
  }
  return n;
}

// The result is indexed by object number, so element 0 is unused. A story shorter than its 64-byte
// header gives all zeros.
std::vector<uint32_t> object_parents(const std::string& story, uint32_t count) {
  std::vector<uint32_t> parents(count + 1, 0);
  if (story.size() < 64) return parents;
  // Bytes past the end read as 0, so a bad table address or too large a count gives parents of 0
  // instead of a read out of bounds.
  auto byte = [&](std::size_t a) { return a < story.size() ? static_cast<unsigned char>(story[a]) : 0u; };
  auto word = [&](std::size_t a) { return (byte(a) << 8) | byte(a + 1); };
  const bool small = byte(0) <= 3;
  // After the property defaults (31 words, 63 from version 4), entries of
  // 9 bytes (parent at 4) or 14 bytes (parent at 6).
  const std::size_t first = word(0x0a) + (small ? 31 : 63) * 2;
  // In version 5 with the table at 0x100, entries start at 0x17e; object 2 is at 0x18c and its
  // parent word at 0x192.
  for (uint32_t n = 1; n <= count; ++n) {
    const std::size_t entry = first + (n - 1) * (small ? 9 : 14);
    parents[n] = small ? byte(entry + 4) : word(entry + 6);
  }
  return parents;
}

std::string dfrotz() {
  if (system_status("command -v dfrotz >/dev/null 2>&1") == 0) return "dfrotz";
  // Debian installs it in /usr/games, which is not always on the PATH.
  return access("/usr/games/dfrotz", X_OK) == 0 ? "/usr/games/dfrotz" : "";
}

namespace {

// `switches` is joined directly to the story's name, so it must be empty or end with a blank. When
// the time runs out, the status is the one `timeout` gives.
StoryRun run_with(const std::string& interpreter, const std::string& story_file, const std::string& dir,
                  const std::string& switches, const std::string& input, int seconds) {
  StoryRun r;
  const std::string out = dir + "/transcript", err = dir + "/interpreter.log";
  // ulimit -f counts blocks of 512 or 1024 bytes: 8192 is 4 or 8 megabytes.
  r.status = system_status("cd " + quoted(dir) + " && ulimit -f 8192 && timeout " + std::to_string(seconds) + " " +
                           interpreter + " -m -q -p -w 255 -Z 2 " + switches + quoted(story_file) + " >" + quoted(out) +
                           " 2>" + quoted(err) + " <" + quoted(input));
  r.transcript = contents(out);
  r.errors = contents(err);
  return r;
}

}  // namespace

StoryRun run_story(const std::string& interpreter, const std::string& story_file, const std::string& dir,
                   int seconds) {
  return run_with(interpreter, story_file, dir, "", "/dev/null", seconds);
}

StoryRun play_story(const std::string& interpreter, const std::string& story_file, const std::string& dir,
                    const std::string& commands, int seconds) {
  // The fixed random seed makes the same commands play out the same way on each run.
  return run_with(interpreter, story_file, dir, "-s 1 ", commands, seconds);
}

}  // namespace quillmoth::testing
