#include "data/grammar.h"

#include <gtest/gtest.h>

namespace quillmoth::data {
namespace {

// A report's grammar in Infodump's form: two verbs, the second with a
// synonym, a line with a '/' list of prepositions, a reversed line and an
// attribute token; then the action routines.
constexpr const char* kReport =
    "    **** Parse tables ****\n"
    "\n"
    "  Verb entries = 2\n"
    "\n"
    "255. 1 entry, verb = \"score\"\n"
    "    [00 04 0f]                \"score\"\n"
    "\n"
    "254. 3 entries, verb = \"get\", synonyms = \"q\", \"take\"\n"
    "    [00 19 62 21 00 72 20 b8 52 25 41 0f] \"get out / off / up\"\n"
    "    [04 13 01 00 04 42 1f 1a 01 00 00 0f] \"get multiexcept in noun\"\n"
    "    [00 29 42 20 b8 04 00 1a 0f] \"get off ATTRIBUTE(26)\"\n"
    "\n"
    "    **** Verb action routines ****\n"
    "\n"
    "  Action table entries = 2\n"
    "\n"
    "action# action-routine \"verb...\"\n"
    "\n"
    "  0.  6af8  \"nouns\"\n"
    " 19. 1a88c  \"get out\"\n"
    "\n"
    "    **** Prepositions ****\n";

TEST(GrammarTest, VerbsLinesTokensAndActionRoutines) {
  const Grammar g = read_grammar(kReport);
  EXPECT_EQ(g.version, 2);
  EXPECT_EQ(g.unread, "");
  ASSERT_EQ(g.verbs.size(), 2u);
  EXPECT_EQ(g.verbs[0].words, std::vector<std::string>{"score"});
  ASSERT_EQ(g.verbs[0].lines.size(), 1u);
  EXPECT_EQ(g.verbs[0].lines[0].action, 4);
  EXPECT_TRUE(g.verbs[0].lines[0].tokens.empty());

  EXPECT_EQ(g.verbs[1].words, (std::vector<std::string>{"get", "q", "take"}));
  ASSERT_EQ(g.verbs[1].lines.size(), 3u);
  const GrammarLine& out = g.verbs[1].lines[0];
  EXPECT_EQ(out.action, 0x19);
  ASSERT_EQ(out.tokens.size(), 3u);
  EXPECT_EQ(out.tokens[0].type, 0x62);  // a preposition a '/' follows
  EXPECT_EQ(out.tokens[0].data, 0x2100);
  EXPECT_EQ(out.tokens[1].type, 0x72);
  EXPECT_EQ(out.tokens[2].type, 0x52);  // the last of the list
  EXPECT_EQ(out.tokens[2].data, 0x2541);
  const GrammarLine& reversed = g.verbs[1].lines[1];
  EXPECT_EQ(reversed.action, 0x413);
  ASSERT_EQ(reversed.tokens.size(), 3u);
  EXPECT_EQ(reversed.tokens[0].type, 0x01);
  EXPECT_EQ(reversed.tokens[0].data, 4);  // multiexcept
  EXPECT_EQ(g.verbs[1].lines[2].tokens[1].type, 0x04);
  EXPECT_EQ(g.verbs[1].lines[2].tokens[1].data, 26);

  EXPECT_EQ(g.action_routines, (std::map<uint32_t, uint32_t>{{0, 0x6af8}, {19, 0x1a88c}}));
  EXPECT_EQ(action_name(19), "Action_19");
}

TEST(GrammarTest, OtherFormsAreNotRead) {
  // No grammar section; lines that are not of version 2 (fixed eight bytes
  // without the end byte); a line cut short.
  EXPECT_EQ(read_grammar("    **** Objects ****\n").version, 0);
  EXPECT_TRUE(read_grammar("").verbs.empty());
  for (const char* line : {"    [00 01 02 03 04 05 06 07] \"a\"\n", "    [00 19 62 21 0f] \"get\"\n", "    [00 1] \"x\"\n"}) {
    const Grammar g = read_grammar(std::string("    **** Parse tables ****\n255. 1 entry, verb = \"get\"\n") + line);
    EXPECT_EQ(g.version, 0) << line;
    EXPECT_NE(g.unread, "") << line;
  }
}

}  // namespace
}  // namespace quillmoth::data
