/*
 * Checks the text of number, string, dictionary word and character literals, mostly through tables
 * that pair an input with the Inform 6 text expected. The functions are called directly, with no
 * expression tree or printer between, so a failure here points at the literal itself.
 */
#include "expr/literals.h"

#include <gtest/gtest.h>

namespace quillmoth::expr {
namespace {

// The sign reading counts only in decimal: 0xffff with it is "$ffff" in hex but "-1" in decimal
// (65536 - 65535 = 1, after the minus). 0x7fff and 0x8000 stand on the two sides of the sign
// boundary, and 0x1ffff loses its bits above the low 16.
TEST(LiteralsTest, Numbers) {
  struct Case { uint32_t value; bool decimal; bool signed_value; const char* text; };
  const Case cases[] = {
      {0, false, false, "$0"},       {0x1f, false, false, "$1f"},    {0xffff, false, true, "$ffff"},
      {0x8000, false, false, "$8000"}, {10, true, false, "10"},      {0xffff, true, false, "65535"},
      {0xffff, true, true, "-1"},    {0x8000, true, true, "-32768"}, {0x7fff, true, true, "32767"},
      {0x1ffff, false, false, "$ffff"},
  };
  for (const Case& c : cases) EXPECT_EQ(number_literal(c.value, c.decimal, c.signed_value), c.text) << c.value;
}

// Unlike number_literal, hex_digits keeps the full 32 bits, so 0x1307c stays five digits long.
TEST(LiteralsTest, HexDigits) {
  EXPECT_EQ(hex_digits(0), "0");
  EXPECT_EQ(hex_digits(0x4f51), "4f51");
  EXPECT_EQ(hex_digits(0x1307c), "1307c");
  EXPECT_EQ(hex_digits(0xffffffff), "ffffffff");
}

TEST(LiteralsTest, Strings) {
  struct Case { const char* txd; const char* inform; };
  const Case cases[] = {
      {"Hello", "\"Hello\""},
      {"It says ~hi~.^", "\"It says ~hi~.^\""},
      {"mail@home", "\"mail@@64home\""},
      {"a\\b", "\"a@@92b\""},
      {"tab\there", "\"tab@@9here\""},
      {"H\x9cllental", "\"H@@156llental\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(string_literal(c.txd), c.inform) << c.txd;
}

TEST(LiteralsTest, DictionaryWords) {
  struct Case { const char* txd; const char* inform; };
  const Case cases[] = {
      {"lamp", "'lamp'"},     {"a", "'a//'"},        {"comma,", "'comma,'"}, {"can't", "'can^t'"},
      {"x^y", "'x@{5E}y'"},   {"at@", "'at@{40}'"},  {"", nullptr},          {" b jsu   z", nullptr},
      {"caf\xe9", nullptr},
  };
  for (const Case& c : cases) {
    auto got = dictionary_literal(c.txd);
    if (c.inform == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.txd;
    } else {
      EXPECT_EQ(got.value_or("<none>"), c.inform) << c.txd;
    }
  }
}

TEST(LiteralsTest, Characters) {
  EXPECT_EQ(character_literal(' ').value_or(""), "' '");
  EXPECT_EQ(character_literal('a').value_or(""), "'a'");
  EXPECT_EQ(character_literal('~').value_or(""), "'~'");
  EXPECT_EQ(character_literal('\'').value_or(""), "'''");
  EXPECT_FALSE(character_literal('@').has_value());
  EXPECT_FALSE(character_literal('\\').has_value());
  EXPECT_FALSE(character_literal(13).has_value());
  EXPECT_FALSE(character_literal(200).has_value());
}

}  // namespace
}  // namespace quillmoth::expr
