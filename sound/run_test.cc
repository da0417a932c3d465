#include "driver/run.h"
#include "sound/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "listing/reader.h"
#include "tests/test_support.h"

namespace quillmoth {
namespace {

// Lines of own-bare-v3 and own-lantern-612, with an orphan fragment and a
// block of data where txd writes them in other stories.
const char kListing[] =
    "End of analysis pass, low address = 586, high address = bc5\n"
    "\n"
    "[Start of code at 586]\n"
    "\n"
    "Main routine 586, 0 locals ()\n"
    "\n"
    "  587:  e0 3f 02 d4 ff          call            5a8 -> gef\n"
    "  58c:  ba                      quit            \n"
    "\n"
    "Routine 610, 3 locals (0000, 0000, 0000)\n"
    "\n"
    "  617:  0d 01 11                store           local0 #11\n"
    "  61a:  41 01 11 c3             je              local0 #11 rtrue\n"
    "  61e:  b1                      rfalse          \n"
    "\n"
    "Routine acbc, 4 locals\n"
    "    Action routine for:\n"
    "        \"nouns\"\n"
    "\"script on\"\n"
    "\n"
    " acbd:  f9 17 49 73 32 01       call_vn         125cc #32 #01\n"
    " accb:  fa 15 5f 4d b4 1d 00 0c 03 13 \n"
    "                               call_vn2        136d0 #1d #00 #0c #03 #13\n"
    " acd4:  b0                      rtrue           \n"
    "\n"
    "orphan code fragment:\n"
    "\n"
    " acd5:  b2 ...                  print           \"Quit didn't work!^\"\n"
    " acd8:  b0                      rtrue           \n"
    "\n"
    "[Start of data at acd9]\n"
    "\n"
    " acd0:                            00 02 b2 13 e5 00 00        .......\n"
    "\n"
    "[End of data at acdf]\n"
    "\n"
    "Routine ace0, 1 local\n"
    "\n"
    " ace1:  b1                      rfalse          \n"
    "\n"
    "[End of code at ace2]\n"
    "\n"
    "[Start of text at ace4]\n"
    "\n"
    " ace4: S001 \"LANTERN HOLLOW\"\n"
    "\n"
    "[End of text at ad00]\n"
    "\n"
    "[End of file]\n";

// Stands before each routine of the listing except an orphan fragment, which gets "!orphan code"
// instead.
const std::string kSeparator = "![" + std::string(71, '_') + "];";

// What one run leaves behind, kept together so that a test can check all of it without translating
// twice.
struct Translated {
  int status;
  std::string output, console;
};

// Works on a copy of the options, so option_sound is set whatever the caller passed. No
// definitions file goes in here; the test that needs one fills the inputs itself.
Translated sound_translation(const std::string& listing, const std::string& report,
                             const TranslateOptions& options = {}) {
  TranslationInputs inputs;
  inputs.listing = listing;
  inputs.report = report;
  Output out;
  std::ostringstream console;
  TranslateOptions sound = options;
  sound.option_sound = 1;
  int status = translate(sound, std::move(inputs), out, console);
  return {status, out.text(), console.str()};
}

// The lines of an output that its frame writes: everything but the
// statements of the routines.
std::string frame_of(const std::string& output, bool with_sound_comments) {
  // Lines are matched whole or by their start, so statements drop out. So do the routines declared
  // only for the compiler: "[ rn_5a8; ];" has a space after its bracket and does not start with
  // "[rn_".
  std::istringstream lines(output);
  std::string frame;
  for (std::string line; std::getline(lines, line);) {
    // These two comments are kept only when the sound output is checked by itself, and left out
    // when its frame is set against the default translation's.
    const bool sound_comment = line.starts_with("![Action routine") || line.starts_with("![Data from");
    if (line == "];" || line == "]" || line.starts_with("[rn_") || line.starts_with("[Main ") ||
        line.starts_with("![Main routine") ||
        line == kSeparator || line == "!orphan code" || line.starts_with("![Maximum Objects:") ||
        line.starts_with("![Quillmoth: ") || (with_sound_comments && sound_comment))
      frame += line + "\n";
  }
  return frame;
}

TEST(SoundRunTest, TheFrameIsTheDefaultTranslationsWithGrammarAndDataComments) {
  const std::string report = testing::report_with({"Brass Lantern"});
  Translated sound = sound_translation(kListing, report);
  EXPECT_EQ(sound.status, kDone);
  // The compiler's switches come first, the declarations before the first
  // routine; the report has no header, so no version, and no class
  // objects: variable ff is the story's own.
  EXPECT_TRUE(sound.output.starts_with(
      "!% -~S\n![Maximum Objects:1]\n\n"
      "![Declarations: the story's numbers under the names the routines use]\n"
      "! Still missing for a whole story: the globals' initial values (-z reads them from the story file), "
      "the arrays, the objects' properties and the grammar.\n\n"
      "! The report gives no Z-machine version: Inform compiles version 5.\nSerial \"990101\";\n\n"
      "! Inform keeps globals e9 to ef (variables f9 to ff) for itself, and the code it writes for\n"
      "! some statements changes them; here they are the story's own, declared with numbers of their own:\n"
      "Global gef;  ! global ef of the story, Inform's temp_global: numbered otherwise\n\n"
      "! Inform makes its class objects Class, Object, Routine and String objects 1 to 4 of every\n"
      "! story: the story's objects are numbered 4 higher here.\n"
      "Object brass_lantern \"Brass Lantern\";\n\n"
      "[ rn_5a8; ];  ! declared only to satisfy the compiler: calls name 5a8, where the listing has no "
      "routine\n"
      "[ rn_125cc; ];  ! declared only to satisfy the compiler: calls name 125cc, where the listing has "
      "no routine\n"
      "[ rn_136d0; ];  ! declared only to satisfy the compiler: calls name 136d0, where the listing has "
      "no routine\n\n![Main routine 586]\n" +
      kSeparator + "\n\n[Main ;\ngef = rn_5a8();\nquit;\n];\n"))
      << sound.output;
  EXPECT_TRUE(sound.output.ends_with(
      "];\n\n![Quillmoth: Inform source rebuilt from a txd listing and an Infodump report]\n"));
  EXPECT_EQ(frame_of(sound.output, true),
            "![Maximum Objects:1]\n![Main routine 586]\n" + kSeparator + "\n[Main ;\n];\n" + kSeparator +
                "\n[rn_610 local0 local1 local2 ;\n];\n" + kSeparator +
                "\n[rn_acbc local0 local1 local2 local3 ;\n"
                "![Action routine for: \"nouns\" \"script on\"]\n];\n!orphan code\n[rn_orphan0;\n"
                "![Data from acd9 to acdf]\n];\n" +
                kSeparator + "\n[rn_ace0 local0 ;\n];\n![Quillmoth: Inform source rebuilt from a txd listing and an Infodump report]\n");
  // The grammar comment stands first in its routine.
  EXPECT_NE(sound.output.find("[rn_acbc local0 local1 local2 local3 ;\n![Action routine for:"), std::string::npos);

  auto plain = testing::translate_text(kListing, report);
  EXPECT_EQ(frame_of(sound.output, false), testing::sound_frame(frame_of(plain.output, false)));
  // The progress trace gives, at each routine header, the last instruction's
  // address before it when that is a multiple of four (the default
  // translation counts the rows of data blocks as instructions there).
  EXPECT_EQ(sound.console, "\n!High Address:bc5\n.58c.acd8");
}

TEST(SoundRunTest, TheMainRoutineIsMainWhereverItIsCalled) {
  const std::string listing = testing::listing_with(
      " 4f51:  e0 3f 13 d8 00          call_vs         4f60 -> sp\n"
      " 4f56:  e0 3f 13 d4 00          call_vs         4f50 -> sp\n"
      " 4f5b:  b0                      rtrue           \n\n"
      "Main routine 4f60, 0 locals\n\n"
      " 4f61:  e0 3f 13 d4 ff          call            4f50 -> gef\n"
      " 4f66:  e0 3f 13 d4 ff          call            4f68 -> gef\n"
      " 4f6b:  ba                      quit            \n");
  const std::string output = sound_translation(listing, testing::report_with()).output;
  // Values pushed and never taken stay on the stack, in assembly.
  EXPECT_NE(output.find("\n\n[rn_4f50 local0 local1 local2 ;\n@call_vs Main -> sp;\n@call_vs rn_4f50 -> sp;\n"
                        "rtrue;\n];\n\n![Main routine 4f60]\n" +
                        kSeparator + "\n\n[Main ;\ngef = rn_4f50();\ngef = rn_4f68();\nquit;\n];\n"),
            std::string::npos)
      << output;
}

// In a story Inform 6 made, a main routine that is the compiler's own stub
// (no locals, a call into temp_global, quit) is left out with a comment:
// Inform makes it again, calling the routine named Main.
TEST(SoundRunTest, TheCompilersOwnMainRoutineIsLeftOut) {
  const std::string listing = testing::listing_with(
      " 4f51:  b0                      rtrue           \n\n"
      "Main routine 4f60, 0 locals\n\n"
      " 4f61:  e0 3f 13 e0 ff          call_vs         4f80 -> gef\n"
      " 4f66:  ba                      quit            \n\n"
      "Routine 4f80, 0 locals\n\n"
      " 4f81:  b0                      rtrue           \n");
  std::string report = testing::report_with();
  report.insert(report.find("Serial number:"), "Inform Version:           6.41\n");
  const std::string output = sound_translation(listing, report).output;
  EXPECT_NE(output.find("\n![Main routine 4f60]\n" + kSeparator +
                        "\n\n! The compiler's own main routine, which Inform makes again: it calls Main and quits.\n\n" +
                        kSeparator + "\n\n[Main ;\nrtrue;\n];\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("quit;"), std::string::npos) << output;
  // Without the compiler's version it is the story's own main routine (its scratch
  // variables its own too).
  const std::string own = sound_translation(listing, testing::report_with()).output;
  EXPECT_NE(own.find("\n[Main ;\ngef = rn_4f80();\nquit;\n];\n"), std::string::npos) << own;
}

TEST(SoundRunTest, TheDefinitionsFilesClashesAreOnTheConsoleBeforeTheTrace) {
  TranslationInputs inputs;
  inputs.listing = kListing;
  inputs.report = testing::report_with({"Brass Lantern"});
  inputs.has_definitions = true;
  // The first line carries the same digits as the Serial line of the output. The name self is a
  // word of the Inform language, so giving it to attribute 3 makes the clash.
  inputs.definitions = "s990101\nattribute 3 self\n[end]\n";
  Output out;
  std::ostringstream console;
  TranslateOptions sound;
  sound.option_sound = 1;
  EXPECT_EQ(translate(sound, std::move(inputs), out, console), kDone);
  // The trace, worked through: 58c is a multiple of four and is written at the header of rn_610.
  // 61e, before rn_acbc, is not. acd4 is, but an orphan fragment follows it and writes nothing.
  // acd8 is written at rn_ace0. The clash comes before all this because its line is printed before
  // any routine is translated.
  EXPECT_EQ(console.str(),
            "\n!High Address:bc5\n!Name clash: attribute 3 is named self in the definitions file, which Inform "
            "keeps for itself; the name is written as it stands.\n.58c.acd8");
  // The clash is only reported: the declaration still uses the name from the definitions file.
  EXPECT_NE(out.text().find("\nAttribute self;\n"), std::string::npos);
}

TEST(SoundRunTest, WithAddressesEveryInstructionIsTranslatedOnce) {
  TranslateOptions options;
  options.option_printaddress = 1;
  Translated sound = sound_translation(kListing, testing::report_with(), options);
  // The eleven instructions of kListing, each expected once. The one at accb counts once although
  // it wraps onto a second line, and the data row at acd0 is no instruction, so it must not
  // appear.
  std::map<uint32_t, int> expected;
  for (uint32_t a : {0x587, 0x58c, 0x617, 0x61a, 0x61e, 0xacbd, 0xaccb, 0xacd4, 0xacd5, 0xacd8, 0xace1})
    expected[a] = 1;
  EXPECT_EQ(testing::statement_addresses(sound.output), expected);
  // The address comments must not upset the brackets and braces of the routines around them.
  EXPECT_TRUE(testing::unbalanced_inform_routines(sound.output).empty());
  // Without -a no statement carries addresses.
  EXPECT_TRUE(testing::statement_addresses(sound_translation(kListing, testing::report_with()).output).empty());
}

TEST(SoundRunTest, TheSetupEndsAsTheDefaultTranslationsDoes) {
  // "high address = " past the start of the strings: the setup's read there
  // ends the run through the reader's guard, in both translations.
  const std::string listing =
      "Routine 4f50, 0 locals\n\n 4f51:  b0  rtrue \n\n 5000: S001 \"x\"\nEnd of analysis pass, high address = 5000\n";
  Translated sound = sound_translation(listing, testing::report_with());
  auto plain = testing::translate_text(listing, testing::report_with());
  EXPECT_EQ(sound.status, kGuardStop);
  EXPECT_EQ(sound.status, plain.status);
  EXPECT_EQ(sound.console, plain.console);
  // Both runs stop at the same point of the setup, so the sound output is the default one with
  // only the line of compiler switches in front.
  EXPECT_EQ(sound.output, "!% -~S\n" + plain.output);

  // Inputs no tool writes end with the frame closed, and with the default
  // translation's status: 3 for those with neither strings nor the end of
  // their code, which were cut short.
  std::string binary;
  // 7919 is odd, so 256 steps in a row give every byte value once; the 4096 bytes hold each value
  // 16 times, control characters and NUL among them.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  // The second entry is given an explicit length because a string built from the bare literal
  // would end at its leading NUL. The others stretch a single part: an operand of 100000
  // characters, a very long bytes column, a string that never closes and a header with 30000
  // locals.
  const std::string junk[] = {
      "",
      std::string("\0\xff\n\x01 4f51:\n", 12),
      binary,
      testing::listing_with(" 4f51:  store  local0 " + std::string(100000, 'a') + "\n"),
      testing::listing_with(" 4f51:  " + std::string(15000, 'e') + "b0  rtrue \n"),
      "Routine 4f50, 0 locals\n\n 4f51:  print_paddr  s001\n\n 5000: S001 \"never closed",
      "Routine 4f50, 30000 locals\n 4f51:  b2 ...  print  \"never closed\n",
  };
  for (const std::string& listing : junk) {
    // The binary bytes serve as the report too, so no objects are found and the expected maximum
    // is 0.
    Translated t = sound_translation(listing, binary);
    // The status is compared with the default translation's, not with a fixed number, as it
    // differs between these inputs. The start of the listing names the entry when one fails.
    EXPECT_EQ(t.status, testing::translate_text(listing, binary).status) << listing.substr(0, 30);
    EXPECT_TRUE(t.output.starts_with("!% -~S\n![Maximum Objects:0]\n\n"));
    EXPECT_TRUE(t.output.ends_with("report]\n"));
  }
}

TEST(SoundRunTest, OptionSRunsTheSoundTranslationFromTheCommandLine) {
  testing::TempDir temp;
  const std::filesystem::path dir = temp.path();
  const std::string listing = dir / "listing.txd", report = dir / "zinfoobj", output = dir / "out.txt";
  // Written in binary mode so that the program reads the same bytes as the tests above. The
  // unnamed stream closes at the end of the statement, so the file is complete before the command
  // runs.
  std::ofstream(listing, std::ios::binary) << kListing;
  std::ofstream(report, std::ios::binary) << testing::report_with();
  // The letters s and a in the first group ask for the sound translation and for addresses. Error
  // output goes to the same file as the console text, and input comes from /dev/null, so a read
  // from it ends at once instead of waiting.
  const std::string command = std::string(QUILLMOTH_BINARY) + " -sao -i3 -I " + report + " " + listing + " " +
                              output + " >" + (dir / "console").string() + " 2>&1 </dev/null";
  const int raw = std::system(command.c_str());
  // std::system gives back a wait status, not the exit code, so it is taken apart first: the
  // program must have ended by itself and with 0.
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  const std::string console = testing::contents(dir / "console");
  EXPECT_TRUE(console.starts_with("Output file:" + output + "\nInput file:" + listing)) << console;
  EXPECT_TRUE(console.ends_with("\nFinished!!")) << console;
  const std::string text = testing::contents(output);
  EXPECT_TRUE(text.find("\n![Data from acd9 to acdf]\n") != std::string::npos);
  // The same eleven instructions as in the test with addresses above, now read back from the
  // output file.
  EXPECT_EQ(testing::statement_addresses(text).size(), 11u);
}

// The corpus story folder `story`, or "" where the corpus or the story is
// not there.
std::string corpus_story(const std::string& story) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty() || !std::filesystem::exists(corpus + "/" + story)) return "";
  return corpus + "/" + story;
}

// The sound translation of the listing of `folder` with the report
// `report` and the story file `story` there.
testing::Translated with_story_file(const std::string& folder, const std::string& report, const std::string& story) {
  TranslateOptions options;
  options.option_sound = 1;
  return testing::translate_text(testing::contents(folder + "/listing.txd"), testing::contents(folder + "/" + report),
                                 options, std::nullopt, false, testing::contents(folder + "/" + story));
}

// With the story file a story Inform 6 made reads with its own names:
// own-bare-v5's attributes, properties and arrays as bare.inf declares
// them, and the routine in the room's `before` named after the two.
TEST(SoundRunTest, AStoryInformMadeReadsWithItsOwnNames) {
  const std::string folder = corpus_story("own-bare-v5");
  if (folder.empty()) GTEST_SKIP() << "../shared/corpus/own-bare-v5 is not there: corpus runs skipped";
  const testing::Translated t = with_story_file(folder, "zinfoobj", "bare.z5");
  ASSERT_EQ(t.status, 0) << t.console;
  for (const char* line : {"\nAttribute animate;\nAttribute lit;\nAttribute open;\nAttribute heavy;\nAttribute counted;\n",
                           "\nProperty before;\nProperty weight $1;\nProperty colour \"grey\";\nProperty capacity $3;\n",
                           "\nArray squares --> [", "\nArray primes --> [", "\nArray letters -> [", "\nArray vowel_word -> [",
                           "\nArray scratch -> [", "before bare_room_before\n", "\n[bare_room_before ;\n",
                           "\nClass Thing\n  with colour \"plain\",\n       weight $2;\n"})
    EXPECT_NE(t.output.find(line), std::string::npos) << line;
  EXPECT_EQ(t.output.find("attribute_"), std::string::npos);
  EXPECT_EQ(t.output.find("property_"), std::string::npos);
}

// own-lantern-612 (library 6.12) reads closer to lantern.inf: the exits
// name the rooms, WeighSub's switch (w) and the daemon's switch (lamp_fuel)
// are switches, location (a global that holds objects) is compared with
// the cellar by name, the action routines carry their actions' names, the
// objectloop over the coins is one, and the values a routine takes and
// returns are named by what they are.
TEST(SoundRunTest, ALibraryStoryReadsCloserToItsSource) {
  const std::string folder = corpus_story("own-lantern-612");
  if (folder.empty()) GTEST_SKIP() << "../shared/corpus/own-lantern-612 is not there: corpus runs skipped";
  const testing::Translated t = with_story_file(folder, "zinfoobj", "lantern.z5");
  ASSERT_EQ(t.status, 0) << t.console;
  for (const char* text : {"       e_to old_orchard,\n       n_to inside_the_shed\n",
                           "\n[WeighSub local0 ;\n",
                           "switch (local0) {\n $0: \"You carry nothing at all.\";\n $1, $2: \"Your load is light.\";\n"
                           " $3 to $5: \"Your load is comfortable.\";\n default:\n",
                           "\nswitch (g9d) {\n $14:\n",
                           "if (g01 ~= damp_cellar) \"There is nothing to unbolt here.\";",
                           "\nVerb 'weigh'\n  * -> Weigh;\n", "\nAttribute light;\n",
                           "\nArray the_timers -->", "\nArray visit_counts -->", "\nArray dial_guess ->",
                           // objectloop (c ofclass Coin) if (c in player), through the
                           // story's own OC__Cl
                           "\nobjectloop (local1 ofclass Coin && local1 in g17) {\n", "\n[OC__Cl local0 local1 ",
                           // the library's ofclass tests as it writes them
                           "if (local0 ofclass Routine) local0();",
                           // InformLibrary.play(), through the story's own CA__Pr
                           "\n_inform_library_.play();\n", "\n[CA__Pr local0 local1 ",
                           // Orchard's d_to returns Cellar
                           "\n[old_orchard_d_to ;\nprint \"You climb down the rungs of an old well...^\";\n"
                           "return damp_cellar;\n",
                           // before [; Take: ... ] and the strict story's give self general,
                           // whose check the compiler makes again
                           "\nif (sw__var == ##Take) {\n", "\n  give self general;\n", "\n!% -S\n",
                           // i = room.room_index through the strict story's property check
                           "(local0, room_index);\n",
                           // the library's switch (metaclass(obj)), through the story's Meta__class,
                           // its cases the class objects
                           "\nswitch (metaclass(local0)) {\n $0: rfalse;\n Object, Class: rtrue;\n Routine: return $2;\n",
                           "\n[Meta__class local0 ;\n", " if (metaclass(local2-->$0) == Routine) {\n"})
    EXPECT_NE(t.output.find(text), std::string::npos) << text;
  // The story with the 6/7 library has more arrays here than it declares:
  // none of them takes a name of the table, which would be another's.
  const std::string folder67 = corpus_story("own-lantern-67");
  if (folder67.empty()) return;
  const testing::Translated t67 = with_story_file(folder67, "zinfoobj", "lantern.z5");
  ASSERT_EQ(t67.status, 0) << t67.console;
  EXPECT_EQ(t67.output.find("\nArray PluralFound"), std::string::npos);
  EXPECT_NE(t67.output.find("\nFake_Action LetGo;\n"), std::string::npos);
  // Its names are the story's table's, not the listing's list, which names
  // room_index "play" and the actions from AskFor on one place late; the
  // actions are written ##Take rather than declared as constants.
  for (const char* text : {"\nProperty room_index $ffff;\n", "\nProperty individual play;\n",
                           "\n  a = ##AskFor;\n", "\nif (sw__var == ##Take) {\n"})
    EXPECT_NE(t67.output.find(text), std::string::npos) << text;
  EXPECT_EQ(t67.output.find("\nConstant Take = "), std::string::npos);
}

// The entries of the array `name` as the output declares it, or -1.
int array_entries(const std::string& output, const std::string& name) {
  const std::size_t at = output.find("\nArray " + name + " ");
  if (at == std::string::npos) return -1;
  const std::size_t open = output.find('[', at), close = output.find("];", at);
  std::istringstream entries(output.substr(open + 1, close - open - 1));
  int n = 0;
  for (std::string e; entries >> e;) ++n;
  return n;
}

// The arrays are cut where the code and the data point, and only there: a
// bit mask stored into a variable, a property holding a routine and a fake
// action's number point at no array, the table of a loadw does whatever
// fake action it could be, and the routines txd took for data point too.
// The arrays come out as the sources declare them, in the forms a strict
// story's checks of their indices give (`buffer`, `table`).
TEST(SoundRunTest, TheArraysAreTheSourcesArrays) {
  struct Story {
    const char* folder;
    const char* file;
    std::vector<std::pair<std::string, int>> arrays;  // name (with its kind) and entries
    int count;
  };
  const Story stories[] = {
      {"praxix", "praxix.z5",
       {{"buffer ->", 123}, {"parse buffer", 63}, {"array1 -->", 4}, {"array2 -->", 4}, {"streambuf ->", 170},
        {"tables_data ->", 256}, {"copy_table_reference ->", 128}, {"basic_color_set -->", 11},
        {"rainbow_set -->", 80}},
       10},
      {"own-lantern-612", "lantern.z5",
       {{"the_timers -->", 32}, {"line_tdata -->", 32}, {"line_token -->", 32}, {"buffer2 ->", 123},
        {"visit_counts -->", 8}, {"coin_values table", 5}, {"dial_guess ->", 3}},
       31},
      {"own-lantern-67", "lantern.z5",
       {{"buffer2 ->", 121}, {"LanguageDescriptors -->", 65}, {"visit_counts -->", 8}, {"dial_guess ->", 3}},
       31},
  };
  for (const Story& story : stories) {
    const std::string folder = corpus_story(story.folder);
    if (folder.empty()) GTEST_SKIP() << story.folder << " is not there: corpus runs skipped";
    const testing::Translated t = with_story_file(folder, "zinfoobj", story.file);
    ASSERT_EQ(t.status, 0) << t.console;
    for (const auto& [name, entries] : story.arrays) {
      const std::string declared = name.substr(0, name.find(' '));
      EXPECT_NE(t.output.find("\nArray " + name + " ["), std::string::npos) << story.folder << ": " << name;
      EXPECT_EQ(array_entries(t.output, declared), entries) << story.folder << ": " << name;
    }
    int count = 0;
    for (std::size_t at = t.output.find("\nArray "); at != std::string::npos; at = t.output.find("\nArray ", at + 1))
      ++count;
    EXPECT_EQ(count, story.count) << story.folder;
  }
}

// A report without the grammar (infodump -odw0) of a story that has one:
// the console and the declarations say what is missing.
TEST(SoundRunTest, AReportWithoutTheGrammarOfAStoryWithOne) {
  const std::string folder = corpus_story("own-lantern-612");
  if (folder.empty()) GTEST_SKIP() << "../shared/corpus/own-lantern-612 is not there: corpus runs skipped";
  const testing::Translated t = with_story_file(folder, "zinfoobj.odw0", "lantern.z5");
  ASSERT_EQ(t.status, 0) << t.console;
  EXPECT_NE(t.console.find("\nThe Infodump report has no grammar (infodump -g writes it): the story's Verb "
                           "declarations are missing.\n"),
            std::string::npos)
      << t.console;
  EXPECT_NE(t.output.find("\n! Still missing for a whole story: the grammar (the report has none: infodump -g "
                          "writes it).\n"),
            std::string::npos);
  EXPECT_EQ(t.output.find("\nVerb "), std::string::npos);
}

}  // namespace
}  // namespace quillmoth
