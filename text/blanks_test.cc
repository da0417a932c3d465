#include "text/blanks.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmoth {
namespace {

// leading_blanks may stop early; after it the caller passes over blanks one
// at a time, which together give the whole run.
std::size_t run_of_blanks(const std::string& s) {
  std::size_t i = leading_blanks(s.data(), s.size());
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

TEST(BlanksTest, RunsOfEveryLength) {
  for (std::size_t blanks = 0; blanks < 40; ++blanks) {
    for (const char* after : {"", "x", "e0 3f", "\t", "y         z"}) {
      const std::string s = std::string(blanks, ' ') + after;
      EXPECT_LE(leading_blanks(s.data(), s.size()), blanks) << blanks << " '" << after << "'";
      EXPECT_EQ(run_of_blanks(s), blanks) << blanks << " '" << after << "'";
    }
  }
  const std::string line = "  587:  e0 3f 02 d4 ff          call            5a8 -> gef";
  EXPECT_EQ(leading_blanks(line.data() + 22, line.size() - 22), 10u);
}

}  // namespace
}  // namespace quillmoth
