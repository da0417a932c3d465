/*
 * Runs the whole program through `run_quillmoth` with -t on files in a temporary directory and
 * checks the exit status, the console text, the template and the translated output. The fixture
 * writes a good listing and report; a test overwrites either one when it needs other input, calls
 * `run`, then reads the files back. Files stay between the runs of one test, so the order of runs
 * matters: what one run leaves is what the next one finds.
 */
#include "driver/template_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::contents;

const char* const kHelp = "For help, run Quillmoth with no parameters...\n";

// Replaces the file if it exists. The stream is a temporary, closed at the end of the statement,
// so the text is on disk before the next run reads it.
void write(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

// Runs of the whole program with -t on a listing of one routine that reads
// one global and stores into another.
struct TemplateRunTest : ::testing::Test {
  // Stays the first member: members are initialized in the order they are declared, and the paths
  // below are built from it.
  const testing::TempDir temp;
  std::string dir = temp.path();
  std::string listing = dir + "/listing.txd";
  std::string report = dir + "/zinfoobj";
  std::string output = dir + "/out.txt";
  std::string made = dir + "/defs.txt";
  std::string console;

  // Called before each test on a fresh fixture. The output and the template are not made here, so
  // both are missing when a test starts.
  void SetUp() override {
    write(listing, testing::listing_with(" 4f51:  add  g1a #01 -> g2c\n"));
    write(report, testing::report_with());
  }
  // The pointers in `argv` refer to the strings of `words`, which live until the call returns.
  // `console` is replaced, not appended to, so it holds the last run only; the error stream is not
  // compared.
  int run(std::vector<std::string> words) {
    std::vector<const char*> argv{"quillmoth"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    int status = run_quillmoth(static_cast<int>(argv.size()), argv.data(), {in, out, err});
    console = out.str();
    return status;
  }
  // The console text of a run that passes the first checks, up to the translation's own messages.
  // It fits runs without -D only, since the definitions file is named zorkatts.txt.
  std::string names(const std::string& tmpl) const {
    return "Output file:" + output + "\nInput file:" + listing +
           "\nDefinitions file:zorkatts.txt\nObjects file:" + report + "\nTemplate file:" + tmpl +
           "\n";
  }
};

// What the one `add` gives: g1a is read, so it is "used 1 time"; g2c is stored into, so it stands
// under `globals` as "assigned 1 time". Both name the routine, rn_4f50, not the instruction at
// 4f51.
const char* const kTemplate =
    "s990101\n"
    "global 1a g1a x   used 1 time, in rn_4f50\n"
    "globals\n"
    "g2c g2c   assigned 1 time, in rn_4f50\n"
    "[end]\n";

TEST_F(TemplateRunTest, WritesTheTemplate) {
  EXPECT_EQ(run({"-t", made, "-I", report, listing, output}), 0);
  EXPECT_EQ(console, names(made) + "\n!High Address:5000\n\nFinished!!");
  EXPECT_EQ(contents(made), kTemplate);
  EXPECT_EQ(testing::body(contents(output)), "g2c=g1a+01;\n");
}

TEST_F(TemplateRunTest, AnExistingFileIsChangedOnlyWithOverwrite) {
  write(made, "keep me");
  EXPECT_EQ(run({"-t", made, "-I", report, listing, output}), 2);
  EXPECT_EQ(console, "Sorry, the template file already exists (-o writes over it). Exiting...\n" +
                         std::string(kHelp));
  EXPECT_EQ(contents(made), "keep me");
  // "<missing>" stands for a file that is not there.
  EXPECT_EQ(contents(output), "<missing>") << "refused before anything is written";
  EXPECT_EQ(run({"-o", "-t", made, "-I", report, listing, output}), 0);
  EXPECT_EQ(contents(made), kTemplate);
}

// These runs pass -o, except the last, so that the refusal comes from the clash of names and not
// from the file existing already.
TEST_F(TemplateRunTest, AnInputOrTheOutputIsRefused) {
  const std::string defs = dir + "/zorkatts.txt";
  write(defs, "s123456\n[end]\n");
  write(output, "old output");
  // The last name is the listing by another spelling: comparing the names as strings would miss
  // it.
  for (const std::string& file : {listing, report, defs, dir + "/./listing.txd"}) {
    const std::string before = contents(file);
    EXPECT_EQ(run({"-o", "-t", file, "-D", defs, "-I", report, listing, output}), 2) << file;
    EXPECT_EQ(console, "Sorry, the template file is one of the input files. Exiting...\n" +
                           std::string(kHelp));
    EXPECT_EQ(contents(file), before);
  }
  EXPECT_EQ(run({"-o", "-t", output, "-I", report, listing, output}), 2);
  EXPECT_EQ(console, "Sorry, the template file is the output file. Exiting...\n" + std::string(kHelp));
  EXPECT_EQ(contents(output), "old output");
  // Two names of one file that does not exist yet are one file once the
  // output is made: the output is kept, the template not written over it.
  std::filesystem::remove(output);
  // Neither name exists when this run starts, so the refusal comes only after the translation. The
  // message therefore ends the console text without the help line, and the output holds the new
  // translation.
  EXPECT_EQ(run({"-t", dir + "/./out.txt", "-I", report, listing, output}), 2);
  EXPECT_TRUE(console.ends_with("\nSorry, the template file is the output file.\n"));
  EXPECT_EQ(testing::body(contents(output)), "g2c=g1a+01;\n");
}

// Having no template is not a failure here: the status stays 0 and "Finished!!" still follows.
TEST_F(TemplateRunTest, NoTemplateForTheLibraryOrWithoutSerialNumber) {
  write(listing, testing::listing_with(" 4f51:  add  g1a #01 -> g2c\n", " 5000: S001 \"6/7\"\n"));
  EXPECT_EQ(run({"-t", made, "-I", report, listing, output}), 0);
  EXPECT_TRUE(console.ends_with(
      "\nNo template written: stories with the 6/7 library name their properties, attributes "
      "and globals themselves and do not use the definitions file.\nFinished!!"))
      << console;
  EXPECT_EQ(contents(made), "<missing>");

  // The plain listing is put back, so that the report without serial number is the only reason
  // left.
  write(listing, testing::listing_with(" 4f51:  add  g1a #01 -> g2c\n"));
  write(report, "    **** Objects ****\n\n  Object count = 0\n");
  EXPECT_EQ(run({"-o", "-t", made, "-I", report, listing, output}), 0);
  EXPECT_TRUE(console.ends_with(
      "\nNo template written: the Infodump report has no serial number (infodump -i writes it), "
      "the key of the story's section.\nFinished!!"))
      << console;
  EXPECT_EQ(contents(made), "<missing>");
}

TEST_F(TemplateRunTest, NoTemplateFromATranslationCutShort) {
  // The branch goes to 4f60, but the code ends with the instruction at 4f51 and the string section
  // follows, so the reading runs past the code.
  write(listing, "Routine 4f50, 0 locals\n\n 4f51:  je  g1a #05 ~4f60\n 5000: S001 \"x\"\n");
  EXPECT_EQ(run({"-t", made, "-I", report, listing, output}), 3);
  EXPECT_TRUE(console.ends_with("Hmm... tried reading file past Z-code stuff... exiting...\n"
                                "No template written: the translation is incomplete.\n"))
      << console;
  EXPECT_EQ(contents(made), "<missing>");
  // A listing without its string section and its "[End of code" line.
  write(listing, "Routine 4f50, 0 locals\n\n 4f51:  add  g1a #01 -> g2c\n");
  EXPECT_EQ(run({"-o", "-t", made, "-I", report, listing, output}), 3);
  EXPECT_TRUE(console.ends_with("\nHmm... the listing has no string section: it may be cut short; "
                                "the output may be incomplete.\n"
                                "No template written: the translation is incomplete.\n"))
      << console;
  EXPECT_EQ(contents(made), "<missing>");
}

TEST_F(TemplateRunTest, AFileThatCannotBeWritten) {
  // The folders do not exist, so the file cannot be created. This shows only after the
  // translation, hence the complete output beside status 2.
  const std::string nowhere = dir + "/no/such/folder/defs.txt";
  EXPECT_EQ(run({"-t", nowhere, "-I", report, listing, output}), 2);
  EXPECT_EQ(console, names(nowhere) + "\n!High Address:5000\n\nSorry, couldn't write the template file.\n");
  EXPECT_EQ(testing::body(contents(output)), "g2c=g1a+01;\n") << "the output is complete";
  // The 128 letters alone pass the limit of 127, however short the temporary directory's name is.
  // This is refused with status 1 before the names are listed.
  const std::string longname = dir + "/" + std::string(128, 'x');
  EXPECT_EQ(run({"-t", longname, "-I", report, listing, output}), 1);
  EXPECT_EQ(console, "Sorry, a file name can be 127 characters at most: " + longname + "\n");
}

}  // namespace
}  // namespace quillmoth
