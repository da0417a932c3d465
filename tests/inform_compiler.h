#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillmoth::testing {

/// Whether the Inform 6 compiler (`inform6`, Debian package
/// inform6-compiler) is on the PATH.
bool inform_compiler_present();

/// What the Inform 6 compiler made of one program.
struct InformCompile {
  int status = -1;  ///< the compiler's exit status
  int errors = 0;
  int warnings = 0;
  /// The first errors, each with the source line the compiler quotes.
  std::vector<std::string> first_errors;
  std::string story;       ///< the story file's bytes, "" when none was written
  std::string story_file;  ///< where the story was written, "" when none was
  std::string debug_info;  ///< gameinfo.dbg (switch -k), "" without it
  std::string log;         ///< everything the compiler printed
};

/// Compiles `source` (a whole program) in the folder `dir`, with `switches`
/// besides those the program's own first lines give; `-k` also keeps the
/// debugging information.
InformCompile compile_inform(const std::string& source, const std::string& dir, const std::string& switches = "");

/// The numbers the compiler gave the names of a program, from its debugging
/// information: globals by variable number (0x10 and up), attributes,
/// properties, objects and constants by value, routines by packed address.
struct CompiledNumbers {
  std::map<std::string, uint32_t> globals, attributes, properties, objects, constants, routines;
};
CompiledNumbers compiled_numbers(const std::string& debug_info);

/// The parent of every object of a story file, by object number (index 0
/// unused), for its first `count` objects.
std::vector<uint32_t> object_parents(const std::string& story, uint32_t count);

/// The Z-machine interpreter dfrotz (Debian package frotz) as a command: the
/// one on the PATH, else the one in /usr/games, else "".
std::string dfrotz();

/// What a story printed when it ran.
struct StoryRun {
  int status = -1;         ///< the interpreter's exit status, 124 when it ran out of time
  std::string transcript;  ///< what it printed on its standard output
  std::string errors;      ///< what it printed on its standard error
};

/// Runs the story file `story_file` with `interpreter` (see dfrotz()) as
/// the stories' transcripts were made: no status line, no paging, no
/// pictures, lines of 255 characters, standard input closed. A story that
/// runs for `seconds` (a wrong program may loop) or prints more than a few
/// megabytes is stopped; the files it writes stay in `dir`.
StoryRun run_story(const std::string& interpreter, const std::string& story_file, const std::string& dir,
                   int seconds = 60);

/// The same with the commands of the file `commands` as its input and the
/// random numbers from the fixed seed 1, so that two runs of a story that
/// asks for random numbers print the same.
StoryRun play_story(const std::string& interpreter, const std::string& story_file, const std::string& dir,
                    const std::string& commands, int seconds = 60);

}  // namespace quillmoth::testing
