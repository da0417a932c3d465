/*
 * Runs OptionScanner over whole command lines and checks the letters, arguments, final optind and
 * error text that scan() gathers. Each call of scan() uses a fresh scanner, so no position carries
 * over between cases.
 */
#include "driver/getopt.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quillmoth {
namespace {

struct Scan {
  std::string letters;  // each result: the letter, '?' or '.' for the end
  std::vector<std::string> args;
  int optind = 0;
  std::string err;
};

Scan scan(std::vector<const char*> argv) {
  OptionScanner s;
  std::ostringstream err;
  Scan r;
  for (int c; (c = s.getopt(static_cast<int>(argv.size()), argv.data(), "dboaheljpi:D:I:", err)) != -1;) {
    r.letters += static_cast<char>(c);
    if (s.optarg != nullptr) r.args.push_back(s.optarg);
  }
  r.optind = s.optind;
  r.err = err.str();
  return r;
}

TEST(GetoptTest, GroupedLettersAndArguments) {
  // The words before "file" fill indexes 1 to 5, with "-D" and "defs" taking two of them, so
  // optind ends at 6 and "-b" is never read.
  Scan r = scan({"qm", "-ado", "-i4", "-D", "defs", "-Iobj", "file", "-b"});
  EXPECT_EQ(r.letters, "adoiDI");
  EXPECT_EQ(r.args, (std::vector<std::string>{"4", "defs", "obj"}));
  EXPECT_EQ(r.optind, 6) << "scanning stops at the first operand";
  EXPECT_EQ(r.err, "");
}

TEST(GetoptTest, EndsOfTheOptions) {
  // "--" at index 2 is stepped over, which leaves optind at 3, on "-x".
  EXPECT_EQ(scan({"qm", "-d", "--", "-x"}).optind, 3);
  EXPECT_EQ(scan({"qm", "-", "-d"}).optind, 1) << "a lone dash is an operand";
  EXPECT_EQ(scan({"qm", "file", "-i"}).optind, 1);
  EXPECT_EQ(scan({"qm"}).optind, 1);
}

TEST(GetoptTest, Errors) {
  Scan r = scan({"./quillmoth", "-xd", "file"});
  // A rejected letter does not end its group: the d after x is still scanned.
  EXPECT_EQ(r.letters, "?d");
  EXPECT_EQ(r.err, "./quillmoth: illegal option -- x\n");
  r = scan({"qm", "-:", "file"});
  EXPECT_EQ(r.err, "qm: illegal option -- :\n");
  r = scan({"qm", "-d", "-i"});
  EXPECT_EQ(r.letters, "d?");
  EXPECT_EQ(r.err, "qm: option requires an argument -- i\n");
  EXPECT_EQ(scan({"qm", "-e", "file"}).letters, "e") << "accepted; the run rejects it";
}

}  // namespace
}  // namespace quillmoth
