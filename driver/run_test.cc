/*
 * Checks the program from its command line to its files. The fixture writes a small listing and
 * report into a temporary folder, calls run_quillmoth with string streams as its console, and
 * compares exit status, messages and output file. A derived fixture adds a story file that agrees
 * with a report header, for the -z option. Many tests run several command lines in one folder, so
 * a run's outcome depends on what the runs before it left there: an existing output needs -o or an
 * answer. The last test starts the built binary through the shell, for what streams in memory
 * cannot show, such as default names, pipes and failing writes.
 */
#include "driver/messages.h"
#include "driver/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

// Compared byte for byte, tabs and the closing empty line included, so a change to the usage text
// has to be made here as well.
const char* const kUsage =
    "Quillmoth BETA version 3.8 - Inform source from txd and Infodump reports\n"
    " Usage:\n"
    " TXD >(filename) -adnw0 (name of .Z5 file)\n"
    " Infodump >zinfoobj -odw0 (name of .Z5 file)\n"
    " quillmoth -switches (same at txd output filename) (output filename)\n"
    "Switches:\tI<filename> - Infodump output filename (default zinfoobj)\n"
    "\tD<filename> - Definitions file (default zorkatts.txt\n"
    "\td - everything in decimal (defaults to hex)\n"
    "\tb - print Z-code hex bytes\n"
    "\ti - spaces to indent (0 for no indent)\n"
    "\tj - print all jumps and references\n"
    "\th - print all 4-digit hex numbers as object descriptions\n"
    "\tl - print all 2-digit hex numbers as object descriptions\n"
    "\ta - print Z-code addresses in decompilation as labels\n"
    "\to - overwrite output file if it exists\n"
    "\tp - patch gamefile - quillmoth -p <to patch><patch out>xxxxxx xx xx\n"
    "\twhere xxxxxx is a 6-digit hex number, and xx is a 2-digit hex\n"
    "\tpatched file will be written to <patch out>\n"
    "See man quillmoth or README.md for every option, the inputs and the patch mode.\n"
    "Report problems in the Quillmoth project's issue tracker.\n"
    "\n";
// Follows the message of most refusals with status 2. It is a plain pointer, so a literal placed
// before it needs one side made a std::string before + can join them.
const char* const kHelp = "For help, run Quillmoth with no parameters...\n";

// The translation of the fixture's listing.
const std::string kRtrueOutput = "![Maximum Objects:0]\n\n];\n\n" + testing::separator() +
                                 "\n\n[rn_4f50 local0 local1 local2 ;\nrtrue;\n"
                                 "];\n\n![Quillmoth: Inform source rebuilt from a txd listing and "
                                 "an Infodump report\n]";

// Gives "<missing>" for a file that cannot be read, so one comparison can show either what a file
// holds or that it was not created.
std::string read(const std::string& name) {
  std::string s;
  return read_whole_file(name, s) ? s : "<missing>";
}

// Replaces what the file held. Binary mode keeps the bytes as given, which story files need, and
// the unnamed stream closes at the end of the statement, so a run started next sees the whole
// text.
void write(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

// Members are initialized in the order written: `temp` must stay before `dir`, and `dir` before
// the paths built from it. A new fixture is made for each test, so tests do not see each other's
// files.
struct RunTest : ::testing::Test {
  testing::TempDir temp;
  std::string dir = temp.path();
  std::string listing = dir + "/listing.txd";
  std::string report = dir + "/zinfoobj";
  std::string output = dir + "/out.txt";
  std::string console, errors;

  // A listing of one rtrue instruction and the default report, the smallest pair the tests
  // translate; several tests write over one of them before they run.
  void SetUp() override {
    write(listing, testing::listing_with(" 4f54:  b0  rtrue \n"));
    write(report, testing::report_with());
  }
  // Runs the program within the test process, with `input` as the whole of standard input; the
  // default leaves it at its end, so an overwrite question then gets no answer. Both `console` and
  // `errors` are replaced by each call and hold the latest run alone.
  int run(std::vector<std::string> words, const std::string& input = "",
          std::size_t input_limit = kMaxInput) {
    // The pointers lead into `words`, which is a copy owned by this call and must not change until
    // the run is over. No null pointer follows the last word, so argc alone bounds the array.
    std::vector<const char*> argv{"quillmoth"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    int status =
        run_quillmoth(static_cast<int>(argv.size()), argv.data(), {in, out, err}, input_limit);
    console = out.str();
    errors = err.str();
    return status;
  }
  // The lines a translation prints before its progress trace. The default argument is the
  // definitions file's name when -D is not given.
  std::string names(const std::string& defs = "zorkatts.txt") const {
    return "Output file:" + output + "\nInput file:" + listing + "\nDefinitions file:" + defs +
           "\nObjects file:" + report + "\n";
  }
};

TEST_F(RunTest, UsageText) {
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(console, kUsage);
  // A command line that is not understood gets the usage text on the ordinary output, while
  // complaints about single options go to the error stream; that is why `errors` is checked to be
  // empty here.
  EXPECT_EQ(run({"-e", listing}), 1);
  EXPECT_EQ(console, kUsage);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(run({"-y", listing}), 1);
  EXPECT_EQ(errors, "quillmoth: illegal option -- y\n");
  // Here -i is the last word, so nothing is left to be its argument.
  EXPECT_EQ(run({"-d", "-i"}), 1);
  EXPECT_EQ(errors, "quillmoth: option requires an argument -- i\n");
}

TEST_F(RunTest, FullTranslation) {
  EXPECT_EQ(run({"-I", report, listing, output}), 0);
  EXPECT_EQ(console, names() + "\n!High Address:5000\n\nFinished!!");
  EXPECT_EQ(read(output), kRtrueOutput);
}

TEST_F(RunTest, ReadOnlyInputsAreRead) {
  // Without write permission, opening an input for update would fail for an ordinary user; reading
  // must be all the program asks for. A superuser is not held back by these modes, so the test
  // shows less there.
  chmod(listing.c_str(), 0444);
  chmod(report.c_str(), 0444);
  EXPECT_EQ(run({"-I", report, listing, output}), 0);
}

TEST_F(RunTest, MissingFiles) {
  EXPECT_EQ(run({"-I", report, dir + "/none", output}), 2);
  EXPECT_EQ(console, "Sorry, can't find the input file. Exiting...\n" + std::string(kHelp));
  // The folder does not exist, so the output cannot be created even though both inputs are in
  // order.
  EXPECT_EQ(run({"-I", report, listing, dir + "/no/such/dir/out"}), 2);
  EXPECT_EQ(console, "Sorry, couldn't create the output file. Exiting...\n" + std::string(kHelp));
  EXPECT_EQ(run({"-I", dir + "/none", listing, output}), 2);
  EXPECT_EQ(console, "Sorry, can't find zinfoobj or specified Infodump file.\n"
                     "'zinfoobj' is the output from Infodump.\n" + std::string(kHelp));
  EXPECT_EQ(read(output), "<missing>") << "no output is left where the report is missing";
  // Unlike the listing and the report, a definitions file that does not exist is no failure: the
  // run below ends with 0 and still prints the name. The old output makes it print the overwrite
  // notice too, which comes before the names.
  write(output, "old");
  EXPECT_EQ(run({"-o", "-I", report, "-D", dir + "/nodefs", listing, output}), 0);
  EXPECT_EQ(console.substr(0, console.find("\n!High")),
            "Hmm... A file already exists with the same name... \n"
            "Erasing over file, due to 'overwrite' switch.\n" + names(dir + "/nodefs"));
}

// Each case starts with an output holding `kept` and states what it holds afterwards. Refused runs
// leave it alone, while a translation that stops early with status 3 does replace it with the part
// that was written.
TEST_F(RunTest, AnExistingOutputIsReplacedOnlyByATranslation) {
  const std::string guarded = dir + "/guarded.txd";
  // The branch goes to 4f60, which this listing does not have; looking for it leads into the
  // string section and trips the guard.
  write(guarded, "Routine 4f50, 0 locals\n\n 4f51:  je  local0 #05 ~4f60\n 5000: S001 \"x\"\n");
  const std::string cut = dir + "/cut.txd";
  // No line of a string section follows the routine, so the listing ends where more was expected.
  write(cut, "Routine 4f50, 0 locals\n\n 4f51:  b0  rtrue \n");
  const std::string kept = "keep me";
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* answer;
    int status;
    std::string output;  // what the output file holds afterwards
  };
  // An endless file such as /dev/zero can only be refused by counting what is read, since it
  // reports no useful size. In "output is the listing" the output file is not named at all, so
  // `kept` staying there is expected; the check of the listing is the one that matters.
  const Case cases[] = {
      {"missing listing", {"-o", "-I", report, dir + "/none", output}, "", 2, kept},
      {"definitions too large", {"-o", "-I", report, "-D", "/dev/zero", listing, output}, "", 2, kept},
      {"missing report", {"-o", "-I", dir + "/none", listing, output}, "", 2, kept},
      {"report too large", {"-o", "-I", "/dev/zero", listing, output}, "", 2, kept},
      {"overwrite refused", {"-I", report, listing, output}, "n\n", 2, kept},
      {"output is the listing", {"-o", "-I", report, listing, listing}, "", 2, kept},
      {"guard stop", {"-o", "-I", report, guarded, output}, "", 3,
       "![Maximum Objects:0]\n\n];\n\n" + testing::separator() + "\n\n[rn_4f50 ;\n"},
      {"listing cut short", {"-o", "-I", report, cut, output}, "", 3,
       "![Maximum Objects:0]\n\n];\n\n" + testing::separator() + "\n\n[rn_4f50 ;\nrtrue;\n"
       "];\n\n![Quillmoth: Inform source rebuilt from a txd listing and an Infodump report\n]"},
      {"translation", {"-o", "-I", report, listing, output}, "", 0, kRtrueOutput},
  };
  // The whole content of the folder, so a temporary file left by a run shows up as an extra name.
  const auto files =
      std::set<std::string>{"cut.txd", "guarded.txd", "listing.txd", "out.txt", "zinfoobj"};
  for (const Case& c : cases) {
    write(output, kept);
    const std::string before = read(listing);
    // The limit of 4096 bytes is above the size of the small fixture files and lets the endless
    // inputs be refused quickly.
    EXPECT_EQ(run(c.words, c.answer, 4096), c.status) << c.name;
    EXPECT_EQ(read(output), c.output) << c.name;
    EXPECT_EQ(read(listing), before) << c.name;
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      found.insert(entry.path().filename().string());
    EXPECT_EQ(found, files) << c.name << ": no other file is left behind";
  }
}

TEST_F(RunTest, OverwriteQuestion) {
  const std::string asked =
      "Hmm... A file already exists with the same name... \nDo you wish to write over it (Y to do so)\n";
  const std::string refused = asked + "Exiting... For help, run Quillmoth with no parameters...\n";
  struct Case { const char* answer; int status; };
  // Only the first character of the answer counts, however long it is.
  const std::string long_yes = "Y" + std::string(600, 'e') + "\n";
  const std::string long_no = std::string(600, 'n') + "\n";
  // An empty first line and the end of input both refuse, and a "Y" on a second line comes too
  // late. The answer " yes" is accepted, so a leading space is passed over and a small y will do.
  // The 601-character answers check that length changes nothing. The long strings are declared
  // before the table because it keeps pointers into them.
  const Case cases[] = {{"n\n", 2},   {"", 2},         {"\nY\n", 2},      {" yes\n", 0},
                        {"Y", 0},      {long_yes.c_str(), 0}, {long_no.c_str(), 2}};
  for (const Case& c : cases) {
    write(output, "keep me");
    EXPECT_EQ(run({"-I", report, listing, output}, c.answer), c.status) << c.answer;
    if (c.status == 0) {
      // An accepted run goes on to print its translation messages, so only the start is compared;
      // a refused one must print the question and the refusal and nothing more.
      EXPECT_EQ(console.substr(0, asked.size()), asked);
      EXPECT_NE(read(output), "keep me");
    } else {
      EXPECT_EQ(console, refused);
      EXPECT_EQ(read(output), "keep me");
    }
  }
}

TEST_F(RunTest, CommandLineLimits) {
  // 100 is the first value over the limit. The others would slip through if the number were cut to
  // a smaller type: 65635 is 65536 + 99 and 4294967395 is 4294967296 + 99, so both would become
  // 99, and 65536 would become 0. The last is too large even for 64 bits.
  for (const char* too_many : {"100", "65535", "65536", "65635", "4294967395", "99999999999999999999"}) {
    EXPECT_EQ(run({"-i", too_many, "-I", report, listing, output}), 1) << too_many;
    EXPECT_EQ(console, "Sorry, the indentation (-i) can be 99 spaces at most.\n") << too_many;
  }

  // The 128 letters alone exceed 127, so the name is too long whatever the temporary folder is
  // called. This counts as an unusable command line, status 1, and not as a missing file, status
  // 2.
  std::string longname = dir + "/" + std::string(128, 'x');
  EXPECT_EQ(run({"-I", longname, listing, output}), 1);
  EXPECT_EQ(console, "Sorry, a file name can be 127 characters at most: " + longname + "\n");
  EXPECT_EQ(read(output), "<missing>") << "nothing is created for a refused command line";
  // The largest indentation is accepted. This run creates the output, so the runs after it need
  // -o.
  EXPECT_EQ(run({"-i", "99", "-I", report, listing, output}), 0);
  // The branch skips 4f57 and 4f58, which become the body of an if block; without such a block
  // there would be nothing to indent.
  write(listing, testing::listing_with(" 4f54:  jz  local0 ~4f60\n 4f57:  rfalse \n 4f58:  rfalse \n"
                                       " 4f60:  rtrue \n"));
  // Zero, negative numbers and text that is no number all mean no indentation. The word after -i
  // is its argument even when it begins with a dash, so "-5" is not read as an option.
  for (const char* none : {"0", "-5", "-99999999999", "x"}) {
    EXPECT_EQ(run({"-o", "-i", none, "-I", report, listing, output}), 0) << none;
    EXPECT_NE(read(output).find("if (~~local0)\n{ \nrfalse;\nrfalse;\n}\nrtrue;\n"), std::string::npos)
        << none << ": no indentation";
  }
}

TEST_F(RunTest, OutputThatIsAnInputIsRefused) {
  // With -o the overwrite question is out of the way, so the refusal can only come from the output
  // being the same file as an input.
  for (const std::string& input : {listing, report}) {
    std::string before = read(input);
    EXPECT_EQ(run({"-o", "-I", report, listing, input}), 2);
    EXPECT_EQ(console, "Sorry, the output file is one of the input files. Exiting...\n" +
                           std::string(kHelp));
    EXPECT_EQ(read(input), before);
  }
}

TEST_F(RunTest, InputsLargerThanTheLimitAreRefused) {
  // A file is refused for its size before it is read.
  write(report, std::string(4097, '\n'));
  // One byte over the limit. Searching for "Sorry" skips whatever was printed before it; if the
  // word were absent, substr would throw and the test would fail.
  EXPECT_EQ(run({"-o", "-I", report, listing, output}, "", 4096), 2);
  EXPECT_EQ(console.substr(console.find("Sorry")),
            "Sorry, the file " + report + " is larger than 4096 bytes, more than any listing, "
            "report or story. Exiting...\n" + std::string(kHelp));
  // A report of blank lines only is still translated, so the size alone decides between this run
  // and the one before.
  write(report, std::string(4096, '\n'));
  EXPECT_EQ(run({"-o", "-I", report, listing, output}, "", 4096), 0) << "the limit itself is read";
}

TEST(TooLargeMessageTest, NamesTheLimit) {
  // The real limit is written as "1 GiB", whereas the small one used by the other tests appears as
  // a plain number of bytes.
  EXPECT_EQ(too_large_message("big.txd", kMaxInput),
            "Sorry, the file big.txd is larger than 1 GiB, more than any listing, report or story. "
            "Exiting...\n");
}

TEST_F(RunTest, GuardEndsTheRunWithItsOwnStatus) {
  // The branch's look-ahead reads the lines after it, which here are the
  // string section.
  write(listing, "Routine 4f50, 0 locals\n\n 4f51:  je  local0 #05 ~4f60\n 5000: S001 \"x\"\n");
  EXPECT_EQ(run({"-I", report, listing, output}), 3);
  // The heading "!High Address:" has already been printed when the guard stops the run, so the
  // message follows it with no number and no "Finished!!".
  EXPECT_EQ(console, names() + "\n!High Address:\nHmm... tried reading file past Z-code stuff... "
                               "exiting...\n");
  // The routine's opening line had been written before the stop and is kept, so the output ends
  // inside the routine.
  EXPECT_EQ(read(output), "![Maximum Objects:0]\n\n];\n\n" + testing::separator() +
                              "\n\n[rn_4f50 ;\n");
}

TEST_F(RunTest, AListingCutShortEndsWithItsOwnMessage) {
  write(listing, "Routine 4f50, 0 locals\n\n 4f51:  b0  rtrue \n");
  // With no branch there is no look-ahead to trip the guard; the missing string section is noticed
  // by itself, with the same status but another message.
  EXPECT_EQ(run({"-I", report, listing, output}), 3);
  EXPECT_EQ(console, names() + "\n!High Address:\n\nHmm... the listing has no string section: it "
                               "may be cut short; the output may be incomplete.\n");
}

// -z: the story file, for the sound translation only, checked against the
// report before anything is translated.
struct StoryOptionTest : RunTest {
  std::string story = dir + "/story.z5";
  std::string header_report = dir + "/header.zinfoobj";
  // Kept as a member so that a test can change one field, such as the serial number or release,
  // and write the story again.
  testing::MadeStory made;

  // The base set-up must come first, because the listing it writes is replaced here. The new one
  // stores into g00, so the translation has a global to declare. Story and report header are both
  // made from `made`, and agree until a test changes one of them.
  void SetUp() override {
    RunTest::SetUp();
    write(listing, testing::listing_with(" 4f54:  0d 10 05  store  g00 #05\n 4f57:  b0  rtrue \n"));
    // The first global starts as 0x2a, which the output shows as $2a, or as 42 with -d.
    made.globals = {0x2a};
    write(story, made.bytes());
    write(header_report, made.report_header() + "    **** Objects ****\n\n  Object count = 0\n\n");
  }
  // As `names`, with the report chosen by the caller and the story file's line last.
  std::string names_with_story(const std::string& report_name) const {
    return "Output file:" + output + "\nInput file:" + listing + "\nDefinitions file:zorkatts.txt\nObjects file:" +
           report_name + "\nStory file:" + story + "\n";
  }
  // The files of the folder besides those SetUp writes.
  std::set<std::string> others() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) found.insert(entry.path().filename().string());
    for (const char* made_here : {"header.zinfoobj", "listing.txd", "story.z5", "zinfoobj"}) found.erase(made_here);
    return found;
  }
};

TEST_F(StoryOptionTest, OnlyWithTheSoundTranslation) {
  // Three ways of leaving out -s: plain, with z joined to another letter so that its argument is
  // the next word, and in patch mode.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-z", story, "-I", header_report, listing, output},
        std::vector<std::string>{"-dz", story, listing, output}, std::vector<std::string>{"-p", "-z", story, story, output, "000000", "01"}}) {
    EXPECT_EQ(run(words), 1);
    EXPECT_EQ(console, "Sorry, the story file (-z) is read only by the sound translation (-s).\n");
    EXPECT_EQ(others(), std::set<std::string>{}) << "nothing is written";
  }
  // The exact forms are the sound translation's too.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-x", "-I", header_report, listing, output},
        std::vector<std::string>{"-dx", "-z", story, listing, output}}) {
    EXPECT_EQ(run(words), 1);
    // When both -x and -z are given without -s, the message about the story file is the one
    // printed.
    EXPECT_EQ(console, words[0] == "-x" ? "Sorry, the exact forms (-x) are written only by the sound translation (-s).\n"
                                        : "Sorry, the story file (-z) is read only by the sound translation (-s).\n");
    EXPECT_EQ(others(), std::set<std::string>{}) << "nothing is written";
  }
  EXPECT_EQ(run({"-s", "-x", "-I", header_report, listing, output}), 0);
  // The next run has neither -o nor an answer, so an output left here would make it refuse with
  // status 2.
  std::filesystem::remove(output);
  const std::string before = read(story);
  EXPECT_EQ(run({"-s", "-z", story, "-I", header_report, listing, output}), 0);
  EXPECT_EQ(read(story), before) << "the story file is only read";
}

TEST_F(StoryOptionTest, TheStorysGlobalsStartWithItsValues) {
  EXPECT_EQ(run({"-s", "-z", story, "-I", header_report, listing, output}), 0);
  // Only the start and the end are compared, as the trace between them depends on the listing.
  EXPECT_TRUE(console.starts_with(names_with_story(header_report) + "\n!High Address:")) << console;
  EXPECT_TRUE(console.ends_with("Finished!!")) << console;
  const std::string out = read(output);
  // With the story file nothing is missing: the heading stands alone.
  EXPECT_NE(out.find("![Declarations: the story's numbers under the names the routines use]\n\n"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("Still missing"), std::string::npos) << out;
  EXPECT_NE(out.find("\nGlobal g00 = $2a;\n"), std::string::npos) << out;
  EXPECT_EQ(run({"-o", "-s", "-d", "-z", story, "-I", header_report, listing, output}), 0);
  EXPECT_NE(read(output).find("\nGlobal g00 = 42;\n"), std::string::npos);
  // Without -z the globals are declared without values.
  EXPECT_EQ(run({"-o", "-s", "-I", header_report, listing, output}), 0);
  EXPECT_NE(read(output).find("\nGlobal g00;\n"), std::string::npos);
}

TEST_F(StoryOptionTest, AReportWithoutHeaderCannotBeChecked) {
  // The fixture's report gives the serial number only, as no header does.
  made.serial = "123456";
  // The story written by SetUp has the earlier serial number, so it must be written again after
  // the change.
  write(story, made.bytes());
  EXPECT_EQ(run({"-s", "-z", story, "-I", report, listing, output}), 0);
  // The missing header brings a notice between the names and the trace, not a refusal, and the
  // globals' values are still taken from the story.
  EXPECT_TRUE(console.starts_with(names_with_story(report) +
                                  "The Infodump report has no header (infodump -i writes it): the story file is "
                                  "not checked against it.\n\n!High Address:"))
      << console;
  EXPECT_NE(read(output).find("\nGlobal g00 = $2a;\n"), std::string::npos);
}

// Four stories and one missing name are refused with status 2 before an output is touched; a story
// with a changed byte but a matching header is accepted with a notice.
TEST_F(StoryOptionTest, AStoryThatIsNotTheReportsIsRefused) {
  testing::MadeStory other = made;
  other.release = 2;
  const std::string other_story = dir + "/other.z5";
  write(other_story, other.bytes());
  std::string changed = made.bytes();
  // Offset 0x100 lies beyond the 64-byte header, so every field compared with the report stays as
  // it was. The global's 2a and this 1 add up to the 002b expected at the end of the test.
  changed[0x100] = 1;
  const std::string changed_story = dir + "/changed.z5";
  write(changed_story, changed);
  const std::string short_story = dir + "/short.z5";
  // 0x1ff is 511, one byte short of the 512 the header gives.
  write(short_story, made.bytes().substr(0, 0x1ff));
  const std::string tiny_story = dir + "/tiny.z5";
  write(tiny_story, "tiny");
  const std::string large_story = dir + "/large.z5";
  // The added 4096 bytes alone fill the limit used below, so the story's own bytes put the file
  // over it.
  write(large_story, made.bytes() + std::string(4096, '\0'));
  const std::string sorry = "Sorry, the story file ";
  struct Case {
    std::string story;
    std::string message;
  };
  const Case cases[] = {
      {other_story, sorry + other_story + " is not the story the report was made from: its release is 2, the "
                    "report's 1. Exiting...\n"},
      {short_story, sorry + short_story + " is not a whole story file: it holds 511 bytes, fewer than the 512 its "
                    "header gives. Exiting...\n"},
      {tiny_story, sorry + tiny_story + " is not a whole story file: it holds 4 bytes, fewer than the 64 of a story "
                   "file's header. Exiting...\n"},
      {dir + "/none.z5", "Sorry, can't find the story file " + dir + "/none.z5. Exiting...\n"},
      {large_story, too_large_message(large_story, 4096)},
  };
  for (const Case& c : cases) {
    // An existing output is left as it was, and no new file beside it.
    write(output, "keep me");
    EXPECT_EQ(run({"-o", "-s", "-z", c.story, "-I", header_report, listing, output}, "", 4096), 2) << c.story;
    // With -o and an existing output, the overwrite notice may stand before the message, so the
    // comparison starts at "Sorry". The second run has no output to replace and must print the
    // message alone.
    EXPECT_EQ(console.substr(console.find("Sorry")), c.message + kHelp) << c.story;
    EXPECT_EQ(read(output), "keep me") << c.story;
    // Removed so that the second run, without -o, is not stopped by the overwrite question and
    // shows that no output is created.
    std::remove(output.c_str());
    EXPECT_EQ(run({"-s", "-z", c.story, "-I", header_report, listing, output}, "", 4096), 2) << c.story;
    EXPECT_EQ(console, c.message + kHelp) << c.story;
    const std::set<std::string> stories{"changed.z5", "large.z5", "other.z5", "short.z5", "tiny.z5"};
    EXPECT_EQ(others(), stories) << c.story << ": no output is written";
  }
  // A byte changed after the header (a patched copy keeps its checksum):
  // translated, and said.
  EXPECT_EQ(run({"-o", "-s", "-z", changed_story, "-I", header_report, listing, output}, "", 4096), 0);
  EXPECT_NE(console.find("The story file's bytes add up to 002b, not to its checksum: a patched copy, or a story "
                         "changed after its reports were made.\n"),
            std::string::npos)
      << console;
}

TEST_F(StoryOptionTest, TheStoryIsNoOutput) {
  const std::string before = read(story);
  EXPECT_EQ(run({"-o", "-s", "-z", story, "-I", header_report, listing, story}), 2);
  EXPECT_EQ(console, "Sorry, the output file is one of the input files. Exiting...\n" + std::string(kHelp));
  // A template named by -t is held to the same rule as the output: it may not be the story file.
  EXPECT_EQ(run({"-o", "-s", "-z", story, "-t", story, "-I", header_report, listing, output}), 2);
  EXPECT_EQ(console, "Sorry, the template file is one of the input files. Exiting...\n" + std::string(kHelp));
  EXPECT_EQ(read(story), before);
  const std::string longname = dir + "/" + std::string(128, 'x');
  // The length limit applies to the name after -z too, and is checked before anyone looks for the
  // file.
  EXPECT_EQ(run({"-s", "-z", longname, "-I", header_report, listing, output}), 1);
  EXPECT_EQ(console, "Sorry, a file name can be 127 characters at most: " + longname + "\n");
}

// The corpus's own stories: a story with the report of another, and with
// one byte changed.
TEST_F(StoryOptionTest, CorpusStoriesAreCheckedAgainstTheirReports) {
  const std::string corpus = testing::corpus_dir();
  // The corpus lies outside the test's own files; without it the test is skipped and does not
  // fail.
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string v5 = corpus + "/own-bare-v5", v3 = corpus + "/own-bare-v3";
  const std::string v5_story = v5 + "/bare.z5";
  // own-bare-v5: version 5, length 00ddc, checksum fce1; own-bare-v3:
  // version 3, length 00cb0, checksum d23e; both release 1, 250103.
  EXPECT_EQ(run({"-s", "-z", v5_story, "-I", v3 + "/zinfoobj", v3 + "/listing.txd", output}), 2);
  // Every difference is named in one message, separated by semicolons. The release is the same in
  // both stories and so is not mentioned.
  EXPECT_EQ(console, "Sorry, the story file " + v5_story + " is not the story the report was made from: its "
                     "version is 5, the report's 3; its length is 00ddc, the report's 00cb0; its checksum is "
                     "fce1, the report's d23e. Exiting...\n" + kHelp);
  EXPECT_EQ(run({"-s", "-z", v5_story, "-I", v5 + "/zinfoobj", v5 + "/listing.txd", output}), 0) << console;
  EXPECT_EQ(run({"-o", "-s", "-z", v5_story, "-I", v5 + "/zinfoobj.odw0", v5 + "/listing.txd", output}), 0);
  EXPECT_NE(console.find("\nThe Infodump report has no header (infodump -i writes it)"), std::string::npos);

  std::string bytes = read(v5_story);
  // An assertion that ends the test, since the lines below index the byte at 0x400.
  ASSERT_GT(bytes.size(), 0x400u);
  // Read as unsigned, because a plain char may be negative and would upset the sum below.
  const unsigned old_byte = static_cast<unsigned char>(bytes[0x400]);
  const unsigned new_byte = (old_byte + 1) & 0xff;
  bytes[0x400] = static_cast<char>(new_byte);
  write(story, bytes);
  // The expected sum follows from the old one: normally one more, fce2, but if the byte was ff it
  // wraps to 00 and the sum falls by ff to fbe2. The mask keeps it to 16 bits.
  const unsigned sum = (0xfce1 + new_byte - old_byte) & 0xffff;
  // As patch mode leaves a copy: its header agrees, its bytes do not add up.
  EXPECT_EQ(run({"-o", "-s", "-z", story, "-I", v5 + "/zinfoobj", v5 + "/listing.txd", output}), 0);
  EXPECT_NE(console.find("The story file's bytes add up to " + strf("%04x", sum) + ", not to its checksum"),
            std::string::npos)
      << console;
}

TEST(GuardTest, WatchesTheListingOnly) {
  // A report whose serial number and objects stand far beyond the listing's
  // string section offset is read whole.
  std::string report = std::string(3000, '\n') + testing::report_with({"Red Ball"}, "123456");
  auto t = testing::translate_text(testing::listing_with(" 4f51:  insert_obj  #01 local0\n"),
                                   report);
  EXPECT_EQ(t.status, 0);
  // The object's name can only come from the report, so its presence shows that the report was
  // read to its objects.
  EXPECT_EQ(testing::body(t.output), "move red_ball to local0;\n");
}

TEST(ProgramTest, ExitStatusesOfTheProgram) {
  testing::TempDir temp;
  const std::string& dir = temp.path();
  write(dir + "/listing.txd", testing::listing_with(" 4f54:  b0  rtrue \n"));
  write(dir + "/zinfoobj", testing::report_with());
  // Starts the program in the temporary folder, so default file names are looked up there, with
  // standard input empty and both outputs kept in files. Gives -1 when the shell did not exit
  // normally, which equals no status of the program.
  auto status = [&](const std::string& args) {
    std::string command = "cd " + dir + " && " + QUILLMOTH_BINARY + " " + args + " >out 2>err </dev/null";
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(status(""), 1);
  EXPECT_EQ(status("-y listing.txd"), 1);
  EXPECT_EQ(read(dir + "/err"), std::string(QUILLMOTH_BINARY) + ": illegal option -- y\n");
  EXPECT_EQ(status("listing.txd"), 0) << "default names: zinfoobj in, zinfoout.txt out";
  EXPECT_NE(read(dir + "/zinfoout.txt"), "<missing>");
  // The run before created zinfoout.txt, so this one asks its question and finds no answer.
  EXPECT_EQ(status("listing.txd"), 2) << "closed standard input refuses the overwrite";
  EXPECT_EQ(status("missing.txd"), 2);
  // Options end at the first operand, so "-i" is taken as the output's name and no argument is
  // missing.
  EXPECT_EQ(status("listing.txd -i"), 0) << "an option after the operand names the output";
  EXPECT_NE(read(dir + "/-i"), "<missing>");
  // A write that fails part way (under a file size limit of 1 KiB, with the
  // limit's signal ignored so that the write reports it) leaves an existing
  // output as it was.
  std::string many;
  // A thousand statements of "rtrue;" and a line end come to about 7000 bytes, well over the limit
  // of 1 KiB.
  for (int i = 0; i < 1000; ++i) many += " 4f54:  b0  rtrue \n";
  write(dir + "/long.txd", testing::listing_with(many));
  write(dir + "/kept.txt", "keep me");
  // The same command without the limit must succeed first, so that the failure below can be put
  // down to the limit. It replaces kept.txt, which is then written again.
  EXPECT_EQ(status("-o long.txd kept.txt"), 0) << "the file size limit is not yet set";
  write(dir + "/kept.txt", "keep me");
  // The ignored signal and the limit pass through exec to the program and hold only for that
  // process, not for the test. Because exec replaces bash, the status received is the program's
  // own.
  std::string limited = "cd " + dir + " && bash -c \"trap '' XFSZ; ulimit -f 1; exec " +
                        QUILLMOTH_BINARY + " -o long.txd kept.txt\" >out 2>err </dev/null";
  const int raw = std::system(limited.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
  EXPECT_TRUE(read(dir + "/out").ends_with("\nSorry, couldn't write the whole output file.\n"))
      << read(dir + "/out");
  EXPECT_EQ(read(dir + "/kept.txt"), "keep me");
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(entry.path().string().ends_with(".new")) << entry.path();

  // Inputs through pipes: bash's process substitution.
  std::string command = "cd " + dir + " && bash -c '" + QUILLMOTH_BINARY +
                        " -I <(cat zinfoobj) <(cat listing.txd) piped.txt' >out 2>err </dev/null";
  // A pipe can be read only once and has no size to ask for in advance, so this fails if an input
  // is opened twice or its size is relied upon.
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(read(dir + "/piped.txt"), read(dir + "/zinfoout.txt"));
}

}  // namespace
}  // namespace quillmoth
