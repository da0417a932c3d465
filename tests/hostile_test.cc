// Inputs no real tool writes, each with the outcome the program gives it:
// a clear result, nothing read or written out of bounds, and an end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/run.h"
#include "tests/test_support.h"
#include "text/stream.h"

namespace quillmoth {
namespace {

using testing::body;
using testing::listing_with;
using testing::report_with;
using testing::translate_text;

// What a translation prints when it writes no routine at all: the opening constant and the closing
// comment with nothing between. An empty listing is expected to give exactly this, along with
// status 3.
const std::string kFrameOnly =
    "![Maximum Objects:0]\n\n];\n\n![Quillmoth: Inform source rebuilt from a txd listing and an "
    "Infodump report\n]";

// Joins n copies of piece. A count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

// One run of the translator and its expected result. An empty report stands for a report file
// without content, and options can be left off the end of an entry to run with the defaults.
struct Case {
  const char* name;
  std::string listing;
  std::string report;
  std::string expected_body;  // the first routine's statements
  TranslateOptions options = {};
};

// Translates each malformed listing and compares the routine body character for character. Status
// 0 is required throughout: odd input inside a listing that still has its string section is not an
// error of the run.
TEST(HostileTest, Listings) {
  // Only the case with 5000 byte words uses these options. With option_printhex set, the bytes of
  // the instruction are printed before its statement, so the expected body repeats all of them.
  TranslateOptions bytes;
  bytes.option_printhex = 1;
  const std::string long_word(100000, 'a');
  const std::string long_description = "Object count = 1\n**** Objects ****\n  1. Attributes: None\n"
                                       " Description: \"" + std::string(100000, 'D') + "\"\n";
  // An object's name is its description in lower case with underscores for spaces, cut off when it
  // is very long: 100000 letters D come out as 765 letters d at each reference.
  const std::string cut_name(765, 'd');
  // Builds the text expected from 1001 chained additions. The first gives local0+01, and each
  // later one wraps what is there, as in (local0+01)+01. Every round adds 5 characters to the
  // first 9, so the result has 5009. The 1000 rounds must match the 1000 repeated add lines in the
  // case below.
  std::string deep_sum = "local0+01";
  for (int i = 0; i < 1000; ++i) deep_sum = "(" + deep_sum + ")+01";
  // The expected bodies also fix some quieter rules. Values pushed and never taken off the stack
  // leave no statement, a quote still open at the end of the input closes there, and object
  // numbers stay numbers when the report has no objects. A NUL byte ends the word it stands in, so
  // ab, NUL, cd is read as ab, while bytes above 127 pass through unchanged, in names too.
  const Case cases[] = {
      {"listing ending inside a string's quoted text",
       "Routine 4f50, 0 locals\n\n 4f51:  print_paddr  s001\n\n[End of code at 4f54]\n\n"
       " 5000: S001 \"never closed",
       "", "print \"never closed\";\n"},
      {"a 100000-character word", listing_with(" 4f51:  store  local0 " + long_word + "\n"), "",
       "local0=" + long_word + ";\n"},
      {"a line of 5000 byte words", listing_with(" 4f51:  " + repeat("e0 ", 5000) + "b0  rtrue \n"),
       "", repeat("e0 ", 5000) + "b0 rtrue;\n", bytes},
      {"150 pushes without a pull", listing_with(repeat(" 4f51:  push  #01\n", 150)), "", ""},
      {"a stack expression of 5000 characters",
       listing_with(" 4f51:  add  local0 #01 -> sp\n" + repeat(" 4f55:  add  sp #01 -> sp\n", 1000) +
                    " 4f59:  store  local1 sp\n"),
       "", "local1=" + deep_sum + ";\n"},
      {"a report without objects", listing_with(" 4f51:  insert_obj  #05 #06\n"), "Object count = 0\n",
       "move 05 to 06;\n"},
      {"a description that never closes its quote", listing_with(" 4f51:  remove_obj  #01\n"),
       "Object count = 1\n**** Objects ****\n  1. Attributes: None\n Description: \"Lost Hat",
       "remove lost_hat;\n"},
      {"NUL bytes and bytes above 127",
       listing_with(" 4f51:  store  local0 ab" + std::string(1, '\0') +
                    "cd\n 4f56:  print  \"caf\xe9\"\n 4f5c:  remove_obj  #01\n"),
       "Object count = 1\n**** Objects ****\n  1. Attributes: None\n Description: \"Caf\xe9 Noir\"\n",
       "local0=ab;\nprint \"caf\xe9\";\nremove caf\xe9_noir;\n"},
      {"a description of 100000 characters, named at every reference",
       listing_with(repeat(" 4f51:  remove_obj  #01\n", 3)), long_description,
       repeat("remove " + cut_name + ";\n", 3)},
  };
  for (const Case& c : cases) {
    auto t = translate_text(c.listing, c.report, c.options);
    EXPECT_EQ(t.status, 0) << c.name;
    if (c.listing.find(": S001 \"") == std::string::npos)
      EXPECT_EQ(t.output, kFrameOnly) << c.name;
    else
      EXPECT_EQ(body(t.output), c.expected_body) << c.name;
  }
}

TEST(HostileTest, ComparisonWithTheActionVariable) {
  // In a 6/7 story the action variable's operand replaces the comparison's
  // text, operator place included.
  const std::string code =
      " 4f51:  e0 2f 2a 6f 00 01  call_vs  5000 local0 local1 -> sp\n"
      " 4f57:  43 00 e9 c0  jg  sp ge9 rtrue\n";
  // The string S001 reading 6/7 is what makes this a 6/7 story. The call's result goes onto the
  // stack and is the first operand of the jg that follows.
  auto t = translate_text(listing_with(code, " 5000: S001 \"6/7\"\n"), report_with());
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(body(t.output), "if (\n\t![**_______]\n\t    )rtrue;\n");
}

TEST(HostileTest, EmptyAndBinaryInputs) {
  auto t = translate_text("", "");
  EXPECT_EQ(t.status, 3) << "an empty listing has no end of its code";
  EXPECT_EQ(t.output, kFrameOnly);
  std::string binary;
  // 7919 is odd, so the products run through all 256 byte values before repeating, and 4096 steps
  // give each value 16 times, NUL, quotes and line ends included.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  // The S001 line in the middle gives the noise a string section, which is why this run ends with
  // status 0 where the empty listing gave 3.
  t = translate_text(binary + " 4f51: S001 \"" + binary, binary);
  EXPECT_EQ(t.status, 0);
  // Only the opening is compared, since the rest depends on what the noise happens to be read as.
  EXPECT_TRUE(t.output.starts_with("![Maximum Objects:0]\n\n"));
}

TEST(HostileTest, ListingsCutShortAreTranslatedAsFarAsTheyGo) {
  // Cut short, a listing has no string section and no end of its code: what
  // there is of it is translated, and the run says the output may be
  // incomplete.
  const std::string whole = listing_with(" 4f51:  print  \"some text\"\n 4f58:  b0  rtrue \n");
  // The heading lists three locals even for the cut straight after "Routine 4f50, 3": the count
  // alone is enough, without the word after it.
  const std::string head = "![Maximum Objects:0]\n\n];\n\n" + testing::separator() +
                           "\n\n[rn_4f50 local0 local1 local2 ;\n";
  // The uncut listing supplies the expected body for the cuts that still contain the last
  // instruction, so the two runs are compared with each other and not with a fixed text.
  const std::string whole_body = body(translate_text(whole, report_with()).output);
  struct Cut { const char* after; std::string body; };
  // A cut inside quoted text closes the quote at the end of the input, so "some becomes print
  // "some". The last two cuts differ only in the space and line end after rtrue, which must make
  // no difference.
  const Cut cuts[] = {
      {"Routine 4f50, 3", ""},
      {"\"some", "print \"some\";\n"},
      {"rtrue", whole_body},
      {"rtrue \n", whole_body},
  };
  for (const Cut& cut : cuts) {
    // Keeps everything up to and including the first occurrence of the marker. Each marker has to
    // occur in the whole listing: find would otherwise return npos, and adding the marker's size
    // would wrap round to a very short prefix.
    std::string listing = whole.substr(0, whole.find(cut.after) + std::string(cut.after).size());
    auto t = translate_text(listing, report_with());
    EXPECT_EQ(t.status, 3) << cut.after;
    EXPECT_EQ(t.output, head + cut.body + "];\n\n![Quillmoth: Inform source rebuilt from a txd "
                                          "listing and an Infodump report\n]")
        << cut.after;
    EXPECT_TRUE(t.console.ends_with("\nHmm... the listing has no string section: it may be cut "
                                    "short; the output may be incomplete.\n"))
        << cut.after;
  }
}

TEST(HostileTest, EndlessInputsAreRefusedAtTheLimit) {
  // /dev/zero never ends. Each input is read up to the limit and a byte, then
  // refused; nothing is written.
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  testing::TempDir temp;
  const std::string& dir = temp.path();
  const std::string listing = dir + "/listing.txd", report = dir + "/zinfoobj";
  std::ofstream(listing) << listing_with(" 4f51:  rtrue\n");
  std::ofstream(report) << report_with();
  const std::string output = dir + "/out.txt";
  const std::string refused = "Sorry, the file /dev/zero is larger than 65536 bytes, more than any "
                              "listing, report or story. Exiting...\n";
  const std::string help = "For help, run Quillmoth with no parameters...\n";
  struct Endless { const char* name; std::vector<std::string> words; std::string console; };
  const Endless cases[] = {
      {"listing", {"-I", report, "/dev/zero", output}, refused + help},
      {"report", {"-I", "/dev/zero", listing, output}, refused + help},
      {"definitions file", {"-I", report, "-D", "/dev/zero", listing, output}, refused + help},
      {"story file", {"-s", "-z", "/dev/zero", "-I", report, listing, output}, refused + help},
      {"story to patch", {"-p", "/dev/zero", output, "000000", "01"}, refused},
  };
  for (const Endless& c : cases) {
    std::vector<const char*> argv{"quillmoth"};
    for (const std::string& w : c.words) argv.push_back(w.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(run_quillmoth(static_cast<int>(argv.size()), argv.data(), {in, out, err}, 65536), 2)
        << c.name;
    EXPECT_EQ(out.str(), c.console) << c.name;
    EXPECT_FALSE(std::filesystem::exists(output)) << c.name;
  }
}

TEST(HostileTest, ReadsPastTheCodeEndTheRunWithTheGuard) {
  // The last instruction's look-ahead runs into the string section; every
  // kind of reader stops there.
  for (const char* last : {" 4f51:  je  local0 #05 ~4f60\n", " 4f51:  print  \"x\"\n",
                           " 4f51:  call_1s  4e2a -> sp\n", " 4f51:  jz  local0 rtrue\n"}) {
    // The string line follows the last instruction directly, with no return and no end-of-code
    // line between them to stop a reader earlier.
    std::string listing = "Routine 4f50, 0 locals\n\n" + std::string(last) + " 5000: S001 \"x\"\n";
    auto t = translate_text(listing, report_with());
    EXPECT_EQ(t.status, 3) << last;
    EXPECT_TRUE(t.console.ends_with("Hmm... tried reading file past Z-code stuff... exiting...\n"));
  }
}

TEST(HostileTest, ManyBranchesAndTargets) {
  std::string code;
  for (int i = 0; i < 200; ++i) code += strf(" %x:  jz  local0 ~%x\n", 0x5000 + 4 * i, 0x7000 - 4 * i);
  code += " 6000:  rtrue \n";
  for (int i = 199; i >= 0; --i) code += strf(" %x:  rfalse \n", 0x7000 - 4 * i);
  std::string out = body(translate_text(listing_with(code), report_with()).output);
  EXPECT_EQ(std::count(out.begin(), out.end(), '{'), 200);
  EXPECT_EQ(std::count(out.begin(), out.end(), '}'), 200);

  code.clear();
  for (int i = 0; i < 150; ++i) code += strf(" %x:  inc  local0\n %x:  jump  %x\n", 0x5000 + 8 * i, 0x5002 + 8 * i, 0x5000 + 8 * i);
  out = body(translate_text(listing_with(code), report_with()).output);
  for (int i = 0; i < 150; ++i)
    EXPECT_NE(out.find(strf(".z%x;\nlocal0++;\njump z%x;\n", 0x5000 + 8 * i, 0x5000 + 8 * i)),
              std::string::npos) << i;
}

// Whether the program is built with the address sanitizer, whose own
// bookkeeping counts in its peak memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The peak resident memory, in bytes, of the program run with -s on a
// listing and a report, or nothing when it cannot be run. A child starts
// with its own copy of the test's pages, and the kernel counts them in its
// peak: the figure is never below what the test itself holds then.
std::optional<long> sound_run_peak(const std::string& listing, const std::string& report) {
  testing::TempDir temp;
  const std::string listing_file = temp.path() + "/listing.txd", report_file = temp.path() + "/zinfoobj";
  const std::string output = temp.path() + "/out.inf";
  std::ofstream(listing_file) << listing;
  std::ofstream(report_file) << report;
  const char* argv[] = {QUILLMOTH_BINARY, "-o", "-s", "-I", report_file.c_str(), listing_file.c_str(), output.c_str(),
                        nullptr};
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    const int quiet = open("/dev/null", O_RDWR | O_CLOEXEC);
    dup2(quiet, 0);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return usage.ru_maxrss * 1024L;  // Linux gives kilobytes
}

// Inputs whose work once grew with the square of their size. Each is large
// enough that such growth would take minutes; the bound is generous. Two of
// them, a long routine and deeply nested loops, bound the peak memory of a
// run of the program too.
TEST(HostileTest, WorkGrowsLinearlyWithTheInput) {
  constexpr auto kBound = std::chrono::seconds(60);
  struct Big {
    const char* name;
    std::string listing;
    std::size_t most_output;
    TranslateOptions options = {};
    int status = 0;
    std::string report = report_with();
    std::string shows = "";  ///< a piece of the output
    /// The most resident memory a run of the program with -s may take, in
    /// bytes; 0 where it is not measured.
    long most_memory = 0;
  };
  TranslateOptions sound;
  sound.option_sound = 1;
  std::string nested, chain = " 4f51:  add  local0 #01 -> sp\n", headers;
  const int n = 100000;
  for (int i = 0; i < n; ++i) nested += strf(" %x:  jz  local0 ~%x\n", 0x10000 + 4 * i, 0xf0000 - 4 * i);
  for (int i = 0; i < 3 * n; ++i) chain += " 4f55:  add  sp #01 -> sp\n";
  chain += " 4f59:  store  local1 sp\n";
  for (int i = 0; i < n; ++i) headers += strf(" %x:  b0  Routine\n", 0x10000 + i);
  // Each value of a chain is taken by the next instruction, or by the one
  // after an assignment in between.
  const std::string stack_chain =
      " 4f51:  push  #01\n" + repeat(" 4f55:  add  sp #01 -> sp\n", n) + " 4f59:  print_num  sp\n";
  const std::string stack_chain_with_stores =
      " 4f51:  push  local0\n" + repeat(" 4f55:  add  sp #01 -> sp\n 4f59:  store  local1 #05\n", n) +
      " 4f5d:  print_num  sp\n";
  // A wide stack: n values pushed, then taken two at a time.
  const std::string wide_stack =
      repeat(" 4f51:  push  local0\n", n) + repeat(" 4f55:  add  sp sp -> sp\n", n - 1) + " 4f59:  print_num  sp\n";
  const std::string last_line_words = "Routine 4f50, 0 locals\n\n" + repeat("w ", 20 * n);
  // One routine of n instructions in a row, and one of n / 2 loops nested in
  // one another: n / 2 loop heads, then the n / 2 branches back to them, the
  // innermost first. The loops nest 400 deep at most; deeper, their branches
  // are written as jumps, on lines indented 400 times.
  std::string straight, loops;
  for (int i = 0; i < n; ++i) straight += strf(" %x:  add  local0 #01 -> local1\n", 0x10000 + 4 * i);
  for (int i = 0; i < n / 2; ++i) loops += strf(" %x:  inc  local0\n", 0x10000 + 2 * i);
  for (int k = 0; k < n / 2; ++k)
    loops += strf(" %x:  jl  local0 #10 %x\n", 0x10000 + n + 5 * k, 0x10000 + n - 2 - 2 * k);
  // A run takes about 1.5 KB for each instruction of the first and 1.8 KB
  // of the second. The second's text is 25 times its listing: held whole
  // as it is made, it takes 2.8 KB, above the bound.
  constexpr long kMostMemory = 256L << 20;
  // As many objects of one name as a story can have.
  std::string doors = "Object count = 65535\n**** Objects ****\n";
  for (int i = 1; i <= 65535; ++i) doors += strf(" %d. Attributes: None\n Description: \"door\"\n", i);
  const Big cases[] = {
      // Indentation stops growing at 100 levels: each line holds at most 100
      // pieces, and so does each closing line at the routine's end.
      {"100000 nested blocks", listing_with(nested), static_cast<std::size_t>(n) * 2 * 250},
      {"300000 stacked expressions", listing_with(chain), static_cast<std::size_t>(n) * 3 * 10},
      {"100000 words taken for routine headers", listing_with(headers), static_cast<std::size_t>(n) * 100},
      {"a stack chain of 100000 values, -s", listing_with(stack_chain), static_cast<std::size_t>(n) * 30,
       sound},
      {"a stack chain of 100000 values with assignments between, -s", listing_with(stack_chain_with_stores),
       static_cast<std::size_t>(n) * 60, sound},
      {"a wide stack of 100000 values, -s", listing_with(wide_stack), static_cast<std::size_t>(n) * 60, sound},
      // Without a line end the listing has no string section either.
      {"2000000 words on a last line without a line end", last_line_words, 1000, {}, 3},
      // The numbers below it keep their places with objects of no name.
      {"one object numbered 65535, -s", listing_with(" 4f51:  rtrue\n"), 65535 * 60, sound, 0,
       "Object count = 1\n**** Objects ****\n 65535. Attributes: None\n Description: \"far\"\n",
       "\nObject \"\";  ! declared only to keep the story's numbering\nObject obj_65535 \"far\";\n"},
      {"65535 objects of one name, -s", listing_with(" 4f51:  rtrue\n"), 65535 * 30, sound, 0, doors,
       "\nObject door_65534 \"door\";\nObject door_65535 \"door\";\n"},
      {"a routine of 100000 instructions in a row, -s", listing_with(straight), static_cast<std::size_t>(n) * 30,
       sound, 0, report_with(), "\nlocal1 = local0 + $1;\nlocal1 = local0 + $1;\n", kMostMemory},
      // Each line holds at most 400 indentations.
      {"50000 nested loops, -s", listing_with(loops), static_cast<std::size_t>(n) * 2 * 450, sound, 0, report_with(),
       "\n" + std::string(399, ' ') + "} until (local0 >= $10);\n", kMostMemory},
  };
  // The runs of the program first, while the test holds little more than
  // the listings (see sound_run_peak).
  for (const Big& big : cases) {
    if (big.most_memory == 0 || kSanitized) continue;
    const std::optional<long> peak = sound_run_peak(big.listing, big.report);
    ASSERT_TRUE(peak.has_value()) << big.name << ": the program did not run";
    EXPECT_LT(*peak, big.most_memory) << big.name;
  }
  for (const Big& big : cases) {
    const auto start = std::chrono::steady_clock::now();
    auto t = translate_text(big.listing, big.report, big.options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound) << big.name;
    EXPECT_EQ(t.status, big.status) << big.name;
    EXPECT_LT(t.output.size(), big.most_output) << big.name;
    EXPECT_NE(t.output.find(big.shows), std::string::npos) << big.name;
  }
}

TEST(HostileTest, LargeObjectCounts) {
  std::string report = "Object count = 5000\n**** Objects ****\n";
  for (int n = 1; n <= 5000; ++n)
    report += strf(" %d. Attributes: None\n Description: \"Thing %d\"\n", n, n);
  TranslateOptions high;
  high.option_highobjects = 1;
  auto t = translate_text(listing_with(" 4f51:  store  local0 #0fa0\n 4f56:  store  local0 #1388\n"),
                          report, high);
  EXPECT_EQ(body(t.output), "local0=thing_4000;\nlocal0=1388;\n");

  // From version 4 on a story can have up to 65535 objects: a count of
  // 32768 or more is no negative number.
  report = "Object count = 40000\n**** Objects ****\n";
  for (int n = 1; n <= 40000; ++n)
    report += strf(" %d. Attributes: None\n Description: \"Thing %d\"\n", n, n);
  const std::string code = " 4f51:  remove_obj  #9c40\n 4f54:  store  local0 #9c3f\n";
  t = translate_text(listing_with(code), report, high);
  EXPECT_TRUE(t.output.starts_with("![Maximum Objects:40000]\n\n"));
  EXPECT_EQ(body(t.output), "remove thing_40000;\nlocal0=thing_39999;\n");
  high.option_sound = 1;
  t = translate_text(listing_with(code), report, high);
  EXPECT_TRUE(t.output.starts_with("!% -~S\n![Maximum Objects:40000]\n\n"));
  EXPECT_NE(t.output.find("\nObject thing_40000 \"Thing 40000\";\n"), std::string::npos);
  EXPECT_EQ(body(t.output), "remove thing_40000;\nlocal0 = thing_39999;\n");
}

TEST(HostileTest, ObjectNumbersNoStoryHasAreLeftOutOfTheSoundTranslation) {
  // A story has at most 255 objects in versions 1 to 3 and 65535 later (and
  // where the report has no header). Work and text for the numbers up to
  // such a one would be without end.
  TranslateOptions sound;
  sound.option_sound = 1;
  struct Case {
    const char* name;
    std::string version_line;
    std::vector<std::string> console;
    std::vector<const char*> left_out;
    const char* last;  ///< the last object declared
  };
  const Case cases[] = {
      {"no header", "",
       {"!Object 20000000 of the report is left out: a story has at most 65535 objects.\n",
        "!Object 4294967295 of the report is left out: a story has at most 65535 objects.\n"},
       {"thing 20000000", "thing 4294967295"},
       // Beyond the report's object count: named by its number.
       "\nObject obj_256 \"thing 256\";\n\n"},
      {"version 3", "Z-code version:           3\n",
       {"!Object 256 of the report is left out: a story of version 3 has at most 255 objects.\n",
        "!Object 20000000 of the report is left out: a story of version 3 has at most 255 objects.\n",
        "!Object 4294967295 of the report is left out: a story of version 3 has at most 255 objects.\n"},
       {"thing 256", "thing 20000000", "thing 4294967295"},
       "\nObject thing_1 \"thing 1\";\n\n"},
  };
  for (const Case& c : cases) {
    std::string report = c.version_line + "**** Objects ****\n Object count = 2\n";
    for (const char* n : {"1", "256", "20000000", "4294967295"})
      report += strf(" %s. Attributes: None\n Description: \"thing %s\"\n", n, n);
    auto t = translate_text(listing_with(" 4f51:  remove_obj  #01\n"), report, sound);
    EXPECT_EQ(t.status, 0) << c.name;
    std::string lines;
    for (const std::string& line : c.console) lines += line;
    EXPECT_NE(t.console.find(lines), std::string::npos) << c.name << "\n" << t.console;
    EXPECT_NE(t.output.find(c.last), std::string::npos) << c.name;
    for (const char* description : c.left_out)
      EXPECT_EQ(t.output.find(description), std::string::npos) << c.name << ": " << description;
    EXPECT_EQ(body(t.output), "remove thing_1;\n") << c.name;
  }
}

TEST(HostileTest, TheStorysNamesNeverTakeTheFormOfTheSoundTranslationsOwn) {
  // A name from the story that looks like one the translation makes (rn_...
  // for a routine, attribute_N for a filler) is given a form of its own.
  TranslateOptions sound;
  sound.option_sound = 1;
  // In a story with the 6/7 library the listing names attribute 1 rn_x,
  // property 4 rn_y and action 1 rn_z.
  const std::string strings =
      " 5000: S001 \"6/7\"\n 5004: S002 \"animate\"\n 5008: S003 \"rn_x\"\n 500c: S004 \"male\"\n"
      " 5010: S005 \"p1\"\n 5014: S006 \"p2\"\n 5018: S007 \"p3\"\n 501c: S008 \"rn_y\"\n"
      " 5020: S009 \"Pronouns\"\n 5024: S010 \"rn_z\"\n";
  const std::string library_67 =
      listing_with(" 4f51:  set_attr  local0 #01\n 4f54:  get_prop  local0 #04 -> sp\n"
                   " 4f58:  je  sp #01 ~4f5c\n 4f5b:  b0  rtrue \n 4f5c:  b1  rfalse \n",
                   strings);
  struct Case {
    const char* name;
    std::string listing;
    std::string report;
    std::vector<std::string> pieces;
  };
  const std::string rtrue = listing_with(" 4f51:  b0  rtrue \n");
  const Case cases[] = {
      {"an object rn pebble", rtrue, report_with({"rn pebble", "rn_4f50"}),
       {"\nObject rn_pebble \"rn pebble\";\nObject rn_4f50_2 \"rn_4f50\";\n"}},
      {"objects RN and rn", rtrue, report_with({"RN", "rn", "rn"}),
       {"\nObject rn \"RN\";\nObject rn__2 \"rn\";\nObject rn__3 \"rn\";\n"}},
      {"objects attribute and property", rtrue, report_with({"attribute", "property"}),
       {"\nObject attribute__2 \"attribute\";\nObject property__2 \"property\";\n"}},
      {"the 6/7 library's names rn_x, rn_y and rn_z", library_67, report_with(),
       {"\nAttribute rn_x;\n", "\nProperty rn_y;\n", "\nConstant rn_z = $1;\n",
        "\ngive local0 rn_x;\nif (local0.rn_y == $1) rtrue;\nrfalse;\n"}},
  };
  for (const Case& c : cases) {
    auto t = translate_text(c.listing, c.report, sound);
    EXPECT_EQ(t.status, 0) << c.name;
    for (const std::string& piece : c.pieces) EXPECT_NE(t.output.find(piece), std::string::npos) << c.name << ": " << piece;
  }
}

TEST(HostileTest, DefinitionsFiles) {
  const std::string code = " 4f51:  store  g1a #01\n";
  struct DefCase { const char* name; std::string definitions; std::string expected; };
  const std::string long_name(10000, 'n');
  // Entries count only under the story's own key, s990101; under s111111 the global keeps its
  // plain name g1a. A missing [end] does not discard the entries before it, and a NUL byte ends a
  // name as it ends a word in a listing.
  const DefCase cases[] = {
      {"without its key", "s111111\nglobal 1a here n\n[end]\n", "g1a=01;\n"},
      {"without [end]", "s990101\nglobal 1a here n\n", "here=01;\n"},
      {"a 10000-character name", "s990101\nglobal 1a " + long_name + " n\n[end]\n",
       long_name + "=01;\n"},
      {"NUL and high bytes in a name",
       "s990101\nglobal 1a h\xe9re" + std::string(1, '\0') + "x n\n[end]\n",
       "h\xe9re=01;\n"},
  };
  for (const DefCase& c : cases) {
    auto t = translate_text(listing_with(code), report_with(), {}, c.definitions);
    EXPECT_EQ(body(t.output), c.expected) << c.name;
  }
}

// Puts a carriage return before every line feed. Text that already has such line ends would get a
// second one, so it is meant for plain line feeds.
std::string crlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(HostileTest, CarriageReturnsAfterAnApostropheStayInItsWord) {
  // The word reader takes the two characters after an apostrophe as they
  // come: with a line end among them, a carriage return before it is one of
  // them. txd writes such apostrophes in the character column of data rows.
  const std::string row = " 58b0: 70 92 19 0d p..:j...E$.+.'.\n 4f58:  b0  rtrue \n";
  // Here the two characters after the last apostrophe are the full stop and the line feed, so the
  // line feed lands inside the word and shows in the output before the semicolon.
  EXPECT_EQ(body(translate_text(listing_with(row), report_with()).output),
            "@p..:j...E$.+.'.\n ;\nrtrue;\n");
  // With the longer line end the two characters are the full stop and the carriage return. The
  // line feed is left over to end the word, so only the carriage return is printed.
  EXPECT_EQ(body(translate_text(crlf(listing_with(row)), report_with()).output),
            "@p..:j...E$.+.'.\r ;\nrtrue;\n");
}

// A story file whose tables point anywhere (its header's checked fields
// kept): the story data is read as far as it goes, within the file, and
// the run ends as any other.
TEST(HostileTest, StoryFilesWhoseTablesPointAnywhere) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string folder = corpus + "/own-bare-v5";
  std::string listing, report, story;
  if (!read_whole_file(folder + "/listing.txd", listing)) GTEST_SKIP() << folder << " is not there";
  ASSERT_TRUE(read_whole_file(folder + "/zinfoobj", report));
  ASSERT_TRUE(read_whole_file(folder + "/bare.z5", story));
  TranslateOptions options;
  options.option_sound = 1;
  // The dictionary, the object table, the globals, the static memory, the
  // abbreviations, the terminating characters, the alphabet and the header
  // extension, each pointed at the header, inside a table, at the last byte
  // and beyond the file.
  for (uint32_t field : {0x08u, 0x0au, 0x0cu, 0x0eu, 0x18u, 0x2eu, 0x34u, 0x36u}) {
    for (uint32_t value : {0x0000u, 0x0010u, 0x0215u, static_cast<uint32_t>(story.size() - 1), 0xfffeu}) {
      std::string bent = story;
      bent[field] = static_cast<char>(value >> 8);
      bent[field + 1] = static_cast<char>(value & 0xff);
      const auto t = translate_text(listing, report, options, std::nullopt, false, bent);
      EXPECT_EQ(t.status, 0) << strf("field %x = %x", field, value) << t.console;
      EXPECT_NE(t.output.find("![Quillmoth: Inform source rebuilt"), std::string::npos) << strf("field %x = %x", field, value);
    }
  }
  // Every property list and dictionary entry made of bytes that are all set.
  std::string full = story;
  for (std::size_t i = 0x102; i < 0x5fc && i < full.size(); ++i) full[i] = static_cast<char>(0xff);
  EXPECT_EQ(translate_text(listing, report, options, std::nullopt, false, full).status, 0);
}

TEST(HostileTest, CarriageReturnLineEndsThroughout) {
  std::string listing, report, definitions;
  // A failed read must stop the test: two translations of empty texts would agree and prove
  // nothing.
  ASSERT_TRUE(read_whole_file(std::string(QUILLMOTH_SOURCE_DIR) + "/example/listing.txd", listing));
  ASSERT_TRUE(read_whole_file(std::string(QUILLMOTH_SOURCE_DIR) + "/example/zinfoobj", report));
  ASSERT_TRUE(read_whole_file(std::string(QUILLMOTH_SOURCE_DIR) + "/example/zorkatts.txt", definitions));
  auto lf = translate_text(listing, report, {}, definitions);
  auto cr = translate_text(crlf(listing), crlf(report), {}, crlf(definitions));
  EXPECT_EQ(cr.status, 0);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both complete translations.
  EXPECT_TRUE(cr.output == lf.output) << "the same translation with either line end";
}

}  // namespace
}  // namespace quillmoth
