// The sound translation (-s) compiled by the Inform 6 compiler: the output
// is a whole program the compiler accepts, and the names it declares get
// the story's own numbers. The tests skip when the compiler is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/inform_compiler.h"
#include "tests/test_support.h"

namespace quillmoth {
namespace {

using NumberMap = std::map<std::string, uint32_t>;

const char kSkip[] = "the Inform 6 compiler (inform6, Debian package inform6-compiler) is not there: compile runs skipped";

// The sound translation of the inputs, written to `dir`, compiled with `switches`.
testing::InformCompile compile_sound(const std::string& listing, const std::string& report,
                                     std::optional<std::string> definitions, const std::string& dir,
                                     bool decimal = false, const std::string& switches = "-k") {
  TranslateOptions options;
  options.option_sound = 1;
  options.option_decimal = decimal ? 1 : 0;
  const testing::Translated t = testing::translate_text(listing, report, options, definitions);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void. A
  // failed translation is therefore still written and compiled, and the caller sees that result
  // too.
  EXPECT_EQ(t.status, 0) << t.console;
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the compiler opens it.
  std::ofstream(dir + "/story.inf", std::ios::binary) << t.output;
  return testing::compile_inform(dir + "/story.inf", dir, switches);
}

// The compiler's first errors, for a failure message.
std::string errors_of(const testing::InformCompile& c) {
  std::string s = std::to_string(c.errors) + " errors, first:";
  for (const std::string& e : c.first_errors) s += "\n" + e;
  return s;
}

// Release 7 and serial number 250103 come back in the tests: the serial number is also the key on
// the first line of kDefinitions, and both are looked up in the compiled story's header.
std::string report_header(int version) {
  return "\nStory file is story.z5\n\n    **** Story file header ****\n\nZ-code version:           " +
         std::to_string(version) +
         "\nRelease number:           7\nSerial number:            250103\n\n    **** Objects ****\n\n";
}

// Sibling and child stand as 0 for every object, even for one that has children, so the tree these
// reports describe rests on the parent numbers alone.
std::string report_object(int number, const char* description, int parent) {
  return "  " + std::to_string(number) + ". Attributes: None\n     Parent object:  " + std::to_string(parent) +
         "  Sibling object:   0  Child object:   0\n         Description: \"" + description + "\"\n          Properties:\n\n";
}

// Made-up lines: a story Inform 6 made, whose definitions file names some
// of its numbers; two objects with one description, one described "box".
const char kListing[] =
    "End of analysis pass, low address = 4f50, high address = 5000\n\n[Start of code at 4f50]\n\n"
    "Main routine 4f50, 0 locals\n\n"
    " 4f51:  e0 3f 13 d8 ff          call            4f60 -> gef\n"
    " 4f56:  ba                      quit            \n\n"
    "Routine 4f60, 2 locals\n\n"
    " 4f61:  0d 12 05                store           g02 #05\n"
    " 4f64:  4b 01 03                set_attr        local0 #03\n"
    " 4f67:  e3 57 01 06 00          put_prop        local0 #06 #00\n"
    " 4f6c:  51 01 02 02             get_prop        local0 #02 -> local1\n"
    " 4f70:  0d 14 01                store           g04 #01\n"
    " 4f73:  e0 3f 13 d4 00          call            4f50 -> sp\n"
    " 4f78:  b0                      rtrue           \n\n"
    "[End of code at 4f79]\n\n[Start of text at 4f7c]\n\n 4f7c: S001 \"first\"\n\n[End of text at 5000]\n\n[End of file]\n";

// The numbers leave gaps on purpose to be filled: attributes 0 and 2 and properties 4 and 5 have
// no entry, yet the first test expects declarations for them, since otherwise "heavy" and "colour"
// would not land on 3 and 6.
const char kDefinitions[] =
    "s250103\nattribute 1 lit\nattribute 3 heavy\nproperty 2 inherit n\nproperty 6 colour n\n"
    "global 02 counter n\n[end]\n";

// Objects 1 to 4 are the class objects that Inform 6 puts at the start of its own stories. Object
// 5 is a child of object 1, as a class is, and objects 7 to 10 lie in the room, object 6.
std::string report_of(int version) {
  return report_header(version) + "  Object count = 10\n\n" + report_object(1, "Class", 0) +
         report_object(2, "Object", 0) + report_object(3, "Routine", 0) + report_object(4, "String", 0) +
         report_object(5, "Thing", 1) + report_object(6, "Bare Room", 0) + report_object(7, "small lamp", 6) +
         report_object(8, "box", 6) + report_object(9, "small lamp", 6) + report_object(10, "cupboard", 6);
}

TEST(SoundCompileTest, TheDeclaredNamesGetTheStorysNumbers) {
  if (!testing::inform_compiler_present()) GTEST_SKIP() << kSkip;
  testing::TempDir temp;
  const testing::InformCompile c = compile_sound(kListing, report_of(5), std::string(kDefinitions), temp.path());
  // The errors are checked before the debug information is read, so a rejected program shows the
  // compiler's messages instead of a missing name.
  ASSERT_EQ(c.errors, 0) << errors_of(c);
  ASSERT_EQ(c.status, 0) << c.log;
  const testing::CompiledNumbers n = testing::compiled_numbers(c.debug_info);
  // A global's expected number is 0x10 plus its hexadecimal name, so global 02, renamed "counter",
  // is 0x12. The listing uses only g02 and g04; g00, g01 and g03 must be declared as well to hold
  // the places between.
  for (const auto& [name, number] : NumberMap{{"g00", 0x10}, {"g01", 0x11}, {"counter", 0x12}, {"g03", 0x13},
                                              {"g04", 0x14}, {"temp_global", 0xff}})
    EXPECT_EQ(n.globals.at(name), number) << name;
  // The whole map is compared here, so an attribute too many fails as well. The checks that use
  // at() look only at the names they list, and at() throws when one is absent.
  EXPECT_EQ(n.attributes, (NumberMap{{"attribute_0", 0}, {"lit", 1}, {"attribute_2", 2}, {"heavy", 3}}));
  for (const auto& [name, number] : NumberMap{{"name", 1}, {"property_4", 4}, {"property_5", 5}, {"colour", 6}})
    EXPECT_EQ(n.properties.at(name), number) << name;
  // Property 2 is the one Inform keeps for class inheritance, so the name from the definitions
  // file is expected as a constant with the value 2, not as a declared property.
  EXPECT_EQ(n.constants.at("inherit"), 2u);
  // The second "small lamp" gets the suffix _2. So does the only "box", because that word is
  // already a statement of the Inform language.
  for (const auto& [name, number] : NumberMap{{"thing", 5}, {"bare_room", 6}, {"small_lamp", 7}, {"box_2", 8},
                                              {"small_lamp_2", 9}, {"cupboard", 10}})
    EXPECT_EQ(n.objects.at(name), number) << name;
  // The vector is indexed by object number, with entry 0 standing for no object: entry 5 is 1 for
  // the class "Thing", and entries 7 to 10 are 6 for the things in the room.
  EXPECT_EQ(testing::object_parents(c.story, 10), (std::vector<uint32_t>{0, 0, 0, 0, 0, 1, 0, 6, 6, 6, 6}));
  // The release and serial number of the report.
  ASSERT_GE(c.story.size(), 0x18u);
  // The release number is the big-endian word at offset 2 of the header, so 7 stands in its low
  // byte, offset 3. The serial number is six characters from offset 0x12.
  EXPECT_EQ(c.story[3], 7);
  EXPECT_EQ(c.story.substr(0x12, 6), "250103");
}

TEST(SoundCompileTest, TheNumbersTheReportLeavesOutKeepTheirPlaces) {
  // Objects 6, 8 and 9 are not in the report; 6 is the parent of 7. (The
  // objects after a head that is missing are named by their numbers.)
  if (!testing::inform_compiler_present()) GTEST_SKIP() << kSkip;
  testing::TempDir temp;
  const std::string report = report_header(5) + "  Object count = 10\n\n" + report_object(1, "Class", 0) +
                             report_object(2, "Object", 0) + report_object(3, "Routine", 0) +
                             report_object(4, "String", 0) + report_object(5, "Thing", 1) +
                             report_object(7, "small lamp", 6) + report_object(10, "cupboard", 0);
  const testing::InformCompile c = compile_sound(kListing, report, std::string(kDefinitions), temp.path());
  ASSERT_EQ(c.errors, 0) << errors_of(c);
  const testing::CompiledNumbers n = testing::compiled_numbers(c.debug_info);
  for (const auto& [name, number] : NumberMap{{"thing", 5}, {"obj_6", 6}, {"obj_7", 7}, {"obj_10", 10}})
    EXPECT_EQ(n.objects.at(name), number) << name;
  EXPECT_EQ(testing::object_parents(c.story, 10), (std::vector<uint32_t>{0, 0, 0, 0, 0, 1, 0, 6, 0, 0, 0}));
}

TEST(SoundCompileTest, TheStorysVersion) {
  if (!testing::inform_compiler_present()) GTEST_SKIP() << kSkip;
  for (int version : {3, 5, 8}) {
    testing::TempDir temp;
    // No definitions file and no -k: this test reads only the story file, whose first byte is the
    // Z-machine version, and needs no debug information.
    const testing::InformCompile c = compile_sound(kListing, report_of(version), std::nullopt, temp.path(), false, "");
    ASSERT_EQ(c.errors, 0) << version << ": " << errors_of(c);
    ASSERT_FALSE(c.story.empty());
    EXPECT_EQ(c.story[0], version);
  }
}

// Every corpus story: its whole -s output compiles with no error, with and
// without -d, and its objects, globals, attributes and properties get the
// story's numbers (objects 4 higher in a story Inform did not make). The
// warnings are counted.
class SoundCompileCorpusTest : public ::testing::TestWithParam<std::string> {};

struct ReportedObject {
  std::string description;
  uint32_t parent;
};

// The report's objects by number, read with a rule of their own.
std::map<uint32_t, ReportedObject> reported_objects(const std::string& report) {
  // Zero in `current` means that no object heading has been met, so lines above the first object
  // are passed over. The text is cut at the parse tables so that nothing after them can be taken
  // for an object.
  std::map<uint32_t, ReportedObject> objects;
  const std::regex head("^ *([0-9]+)\\. Attributes:");
  std::istringstream lines(report.substr(0, report.find("**** Parse tables") == std::string::npos
                                                ? report.size()
                                                : report.find("**** Parse tables")));
  uint32_t current = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_search(line, m, head)) {
      current = static_cast<uint32_t>(std::stoul(m[1]));
      objects[current] = {};
    } else if (current != 0 && line.find("Parent object:") != std::string::npos) {
      // stoul skips the spaces and stops after the digits, so "Parent object:   6  Sibling object:
      // 0" gives 6 and the sibling is left alone.
      objects[current].parent = static_cast<uint32_t>(std::stoul(line.substr(line.find(':') + 1)));
    } else if (current != 0 && line.find("Description: \"") != std::string::npos) {
      const std::size_t open = line.find('"');
      // The description runs from the first quote to the last one on the line, so quotes inside it
      // are kept. With just one quote on the line the length wraps to npos and the rest of the
      // line is taken.
      objects[current].description = line.substr(open + 1, line.rfind('"') - open - 1);
    }
  }
  return objects;
}

// The declarations of one kind in the output, in order: their names and
// the rest of their lines.
std::vector<std::pair<std::string, std::string>> declared(const std::string& output, const std::string& kind) {
  std::vector<std::pair<std::string, std::string>> found;
  // Only the text before the first line that opens with "[" is read, so routine code can't be
  // mistaken for a declaration.
  std::istringstream lines(output.substr(0, output.find("\n[")));
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(kind + " ")) continue;
    const std::string rest = line.substr(kind.size() + 1);
    // "Attribute lit;" gives "lit" and ";". The name must be followed by a space or a semicolon:
    // with neither, `end` is npos and the second substr throws.
    const std::size_t end = rest.find_first_of(" ;");
    found.emplace_back(rest.substr(0, end), rest.substr(end));
  }
  return found;
}

TEST_P(SoundCompileCorpusTest, TheWholeProgramCompilesWithTheStorysNumbers) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  if (!testing::inform_compiler_present()) GTEST_SKIP() << kSkip;
  const std::string story = corpus + "/" + GetParam();
  const std::string listing = testing::contents(story + "/listing.txd");
  const std::string report = testing::contents(story + "/zinfoobj");
  for (bool decimal : {false, true}) {
    SCOPED_TRACE(decimal ? "-s -d" : "-s");
    testing::TempDir temp;
    TranslateOptions options;
    options.option_sound = 1;
    options.option_decimal = decimal ? 1 : 0;
    const std::string output = testing::translate_text(listing, report, options).output;
    std::ofstream(temp.path() + "/story.inf", std::ios::binary) << output;
    const testing::InformCompile c = testing::compile_inform(temp.path() + "/story.inf", temp.path(), "-k");
    EXPECT_EQ(c.errors, 0) << errors_of(c);
    EXPECT_EQ(c.status, 0);
    std::cout << "[ " << GetParam() << " ] " << (decimal ? "-s -d" : "-s") << ": " << c.warnings << " warnings\n";
    // Without a clean compile there are no numbers worth comparing, but the loop goes on so that
    // the other option set is still tried.
    if (c.errors != 0) continue;

    const testing::CompiledNumbers n = testing::compiled_numbers(c.debug_info);
    // Objects: the report's order from object 5 on, each with its
    // description, under its parent where the parent comes first.
    const std::map<uint32_t, ReportedObject> objects = reported_objects(report);
    // The size is tested first because at() throws on a missing object.
    const bool inform6 = objects.size() >= 4 && objects.at(1).description == "Class" &&
                         objects.at(4).description == "String";
    // The compiler puts its four class objects first in any program. An Inform 6 story already
    // counts them as 1 to 4; in another story, object 1 becomes object 5.
    const uint32_t shift = inform6 ? 0 : 4;
    const auto object_lines = declared(output, "Object");
    ASSERT_EQ(object_lines.size(), objects.size() - (inform6 ? 4 : 0));
    const std::vector<uint32_t> parents = testing::object_parents(c.story, static_cast<uint32_t>(objects.size() + 4));
    for (std::size_t i = 0; i < object_lines.size(); ++i) {
      // `number` is the story's own number and `number + shift` the compiled one. The first
      // declaration is object 5 in an Inform 6 story, and otherwise object 1, compiled as 5.
      const uint32_t number = static_cast<uint32_t>(i) + 5 - shift;
      const auto& [name, rest] = object_lines[i];
      EXPECT_EQ(n.objects.at(name), number + shift) << name;
      EXPECT_TRUE(rest.starts_with(" \"")) << rest;
      const ReportedObject& o = objects.at(number);
      // With a shift of 4, object 10 with parent 3 is expected under 7, while object 10 with
      // parent 12 is expected to have none, as object 12 is declared later.
      const uint32_t expected_parent = o.parent == 0 || o.parent >= number ? 0 : o.parent + shift;
      EXPECT_EQ(parents.at(number + shift), expected_parent) << name;
    }
    // Globals: gXX is variable XX + 0x10, and every declared one keeps
    // its place in the order.
    const auto global_lines = declared(output, "Global");
    for (std::size_t i = 0; i < global_lines.size(); ++i) {
      const std::string& name = global_lines[i].first;
      // The skipped declaration still counts in `i`, so the globals after it are held to their
      // position among all declarations.
      if (global_lines[i].second.find("numbered otherwise") != std::string::npos) continue;
      EXPECT_EQ(n.globals.at(name), 0x10 + i) << name;
      // A name such as g1a is checked a second time against its own digits, 0x10 + 0x1a = 0x2a,
      // which shows that position and name agree.
      if (std::regex_match(name, std::regex("g[0-9a-f]{2}"))) {
        EXPECT_EQ(n.globals.at(name), 0x10 + std::stoul(name.substr(1), nullptr, 16)) << name;
      }
    }
    // Attributes from 0, properties from 4, in their order.
    const auto attribute_lines = declared(output, "Attribute");
    for (std::size_t i = 0; i < attribute_lines.size(); ++i)
      EXPECT_EQ(n.attributes.at(attribute_lines[i].first), i) << attribute_lines[i].first;
    const auto property_lines = declared(output, "Property");
    // Numbers 1 to 3 belong to the compiler (1 is `name`), so the first property a program
    // declares gets 4.
    for (std::size_t i = 0; i < property_lines.size(); ++i)
      EXPECT_EQ(n.properties.at(property_lines[i].first), i + 4) << property_lines[i].first;
  }
}

// gtest allows only letters, digits and underscores in a test's name, so the story's name goes
// through test_name() first.
INSTANTIATE_TEST_SUITE_P(Stories, SoundCompileCorpusTest, ::testing::ValuesIn(testing::corpus_stories()),
                         [](const auto& info) { return testing::test_name(info.param); });

// With the story file (-z), every declared global starts with the story's
// value: the compiled story's globals table holds the original's numbers,
// and a routine's packed address where the declaration names the routine.
class SoundCompileStoryFileTest : public ::testing::TestWithParam<std::string> {};

// The story file of a corpus folder (its one *.zN), "" for none.
std::string story_file_in(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, std::regex(".*\\.z[1-8]"))) return entry.path().string();
  }
  return "";
}

// The word at `address` of a story file's bytes, 0 beyond them.
uint32_t story_word(const std::string& story, uint32_t address) {
  if (address + 1 >= story.size()) return 0;
  return static_cast<uint32_t>(static_cast<unsigned char>(story[address]) << 8 |
                               static_cast<unsigned char>(story[address + 1]));
}

// The initial value of variable `variable` in a story file.
uint32_t initial_global(const std::string& story, uint32_t variable) {
  return story_word(story, story_word(story, 0x0c) + 2 * (variable - 0x10));
}

TEST_P(SoundCompileStoryFileTest, TheGlobalsStartWithTheStorysValues) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  if (!testing::inform_compiler_present()) GTEST_SKIP() << kSkip;
  const std::string folder = corpus + "/" + GetParam();
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << folder << " is not there";
  const std::string story_file = story_file_in(folder);
  ASSERT_NE(story_file, "") << "no story file in " << folder;
  const std::string listing = testing::contents(folder + "/listing.txd");
  const std::string story = testing::contents(story_file);
  TranslateOptions options;
  options.option_sound = 1;
  const testing::Translated t =
      testing::translate_text(listing, testing::contents(folder + "/zinfoobj"), options, std::nullopt, false, story);
  ASSERT_EQ(t.status, 0) << t.console;
  // The story file gives what the reports lack; zork1's grammar is not of
  // the form Inform writes.
  const std::size_t missing = t.output.find("Still missing");
  if (GetParam() == std::string("zork1-r119-v3"))
    EXPECT_NE(t.output.find("! Still missing for a whole story: the grammar (its grammar lines are not of version 2"),
              std::string::npos);
  else
    EXPECT_EQ(missing, std::string::npos);
  testing::TempDir temp;
  std::ofstream(temp.path() + "/story.inf", std::ios::binary) << t.output;
  const testing::InformCompile c = testing::compile_inform(temp.path() + "/story.inf", temp.path(), "-k");
  ASSERT_EQ(c.errors, 0) << errors_of(c);
  const testing::CompiledNumbers n = testing::compiled_numbers(c.debug_info);

  // A routine's packed address: its address over 2 (versions 1 to 3), 4 (4
  // and 5) or 8 (version 8); Main is the listing's main routine.
  const int version = story[0];
  const uint32_t factor = version <= 3 ? 2 : version <= 5 ? 4 : 8;
  std::smatch main;
  ASSERT_TRUE(std::regex_search(listing, main, std::regex("\nMain routine ([0-9a-f]+),")));
  const auto global_lines = declared(t.output, "Global");
  ASSERT_FALSE(global_lines.empty());
  int named = 0;
  int arrays = 0;
  int strings = 0;
  for (std::size_t i = 0; i < global_lines.size(); ++i) {
    const auto& [name, rest] = global_lines[i];
    std::smatch m;
    ASSERT_TRUE(std::regex_search(rest, m, std::regex("^ = ([^;]+);"))) << name << rest;
    const std::string value = m[1];
    // The story's variable: the one of its place, or the one its comment names.
    uint32_t variable = 0x10 + static_cast<uint32_t>(i);
    std::smatch own;
    if (std::regex_search(rest, own, std::regex("! global ([0-9a-f]{2}) of the story")))
      variable = 0x10 + static_cast<uint32_t>(std::stoul(own[1], nullptr, 16));
    const uint32_t original = initial_global(story, variable);
    const uint32_t compiled = initial_global(c.story, n.globals.at(name));
    if (value.starts_with("$")) {
      EXPECT_EQ(std::stoul(value.substr(1), nullptr, 16), original) << name;
      EXPECT_EQ(compiled, original) << name;
    } else if (value.starts_with("\"")) {
      // A string's packed address: its text is the listing's at that address.
      ++strings;
      std::smatch line;
      std::ostringstream at;
      at << "\n *" << std::hex << original * factor << ": S[0-9]+ ";
      EXPECT_TRUE(std::regex_search(listing, line, std::regex(at.str()))) << name << " = " << value;
    } else if (value.starts_with("array_")) {
      // An array's address: the recompiled story's points at the same bytes.
      ++arrays;
      EXPECT_EQ(std::stoul(value.substr(6), nullptr, 16), original) << name;
      // The same bytes there, unless its first word is a routine's packed
      // address (which the compiler moves).
      std::ostringstream routine;
      routine << "\nRoutine " << std::hex << story_word(story, original) * factor << ",";
      if (listing.find(routine.str()) == std::string::npos) {
        EXPECT_EQ(story.substr(original, 2), c.story.substr(compiled, 2)) << name << " = " << value;
      }
      EXPECT_LT(compiled, story_word(c.story, 0x0e)) << name << " = " << value << ": in dynamic memory";
    } else {
      ++named;
      const uint32_t address = value == "Main" ? static_cast<uint32_t>(std::stoul(main[1], nullptr, 16))
                                               : static_cast<uint32_t>(std::stoul(value.substr(3), nullptr, 16));
      EXPECT_EQ(address, original * factor) << name << " = " << value;
      EXPECT_EQ(compiled, n.routines.at(value)) << name << " = " << value;
    }
  }
  std::cout << "[ " << GetParam() << " ] " << global_lines.size() << " globals, " << named
            << " of them starting with a routine, " << arrays << " with an array, " << strings << " with a string\n";
}

INSTANTIATE_TEST_SUITE_P(Stories, SoundCompileStoryFileTest,
                         ::testing::Values("own-bare-v5", "praxix", "zork1-r119-v3"),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace quillmoth
