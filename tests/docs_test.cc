// The documentation: the README's usage section and the manual page name
// every option the command line takes, and `cmake --install` puts the
// program and the manual page where the prefix says.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "driver/run.h"
#include "tests/test_support.h"

namespace quillmoth {
namespace {

using testing::contents;

const std::string kSource = QUILLMOTH_SOURCE_DIR;

// The README from its "## Usage" heading to the next heading of that level.
std::string usage_section() {
  const std::string readme = contents(kSource + "/README.md");
  const std::size_t start = readme.find("\n## Usage\n");
  if (start == std::string::npos) return "";
  return readme.substr(start, readme.find("\n## ", start + 1) - start);
}

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether `text` holds `dash` and the letter as an option of its own, not
// as part of a group (-ado) or a longer word.
bool names_option(const std::string& text, const std::string& dash, char letter) {
  const std::string option = dash + letter;
  for (std::size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
    const std::size_t end = at + option.size();
    if (end >= text.size() || !is_word_char(text[end])) return true;
  }
  return false;
}

TEST(DocsTest, EveryOptionLetterIsInTheReadmeAndTheManualPage) {
  const std::string usage = usage_section();
  const std::string manual = contents(kSource + "/doc/quillmoth.1");
  ASSERT_FALSE(usage.empty());
  ASSERT_NE(manual, "<missing>");
  for (const char* c = kOptionLetters; *c != '\0'; ++c) {
    if (*c == ':') continue;
    EXPECT_TRUE(names_option(usage, "`-", *c)) << "README usage section: -" << *c;
    // The manual page writes a dash as "\-".
    EXPECT_TRUE(names_option(manual, "\\-", *c)) << "manual page: -" << *c;
  }
}

int system_status(const std::string& command) {
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(DocsTest, InstallPutsTheProgramAndTheManualPageUnderThePrefix) {
  const testing::TempDir temp;
  const std::string& prefix = temp.path();
  ASSERT_EQ(system_status(std::string(QUILLMOTH_CMAKE) + " --install " + QUILLMOTH_BUILD_DIR +
                          " --prefix " + prefix + " >" + prefix + "/log 2>&1"),
            0)
      << contents(prefix + "/log");
  const std::string program = prefix + "/bin/quillmoth";
  EXPECT_EQ(system_status(program + " >" + prefix + "/usage 2>&1 </dev/null"), 1);
  EXPECT_TRUE(contents(prefix + "/usage").starts_with("Quillmoth BETA version 3.8"));
  const std::string page = prefix + "/share/man/man1/quillmoth.1";
  EXPECT_TRUE(contents(page) == contents(kSource + "/doc/quillmoth.1"));
  // The page is read without a warning where groff is there to read it.
  if (system_status("command -v groff >/dev/null 2>&1") == 0) {
    EXPECT_EQ(system_status("groff -man -Tutf8 -ww -z " + page + " >" + prefix + "/warnings 2>&1"), 0);
    EXPECT_EQ(contents(prefix + "/warnings"), "");
  }
}

}  // namespace
}  // namespace quillmoth
