/*
 * Feeds uses to the record in the order a walk would, entering a routine and then noting numbers,
 * and reads the totals back by kind. Uses, routines and the routines listed by name are checked
 * apart, since each follows its own rule.
 */
#include "knowledge/bare_numbers.h"

#include <gtest/gtest.h>

namespace quillmoth {
namespace {

using Kind = BareNumbers::Kind;
using Uses = BareNumbers::Uses;

TEST(BareNumbersTest, CountsUsesAndTheFirstRoutines) {
  BareNumbers bare;
  bare.note(Kind::kGlobal, 0x1a, "g1a");  // before any routine: counted, in no routine
  // Two uses in each routine raise the use count twice but the routine count once: 1 + 5 * 2 = 11
  // uses in 5 routines, with the last two routines counted but not listed.
  for (const char* routine : {"rn_5fc", "rn_620", "rn_674", "rn_6a0", "rn_700"}) {
    bare.begin_routine(routine);
    bare.note(Kind::kGlobal, 0x1a, "g1a");
    bare.note(Kind::kGlobal, 0x1a, "g1a");
  }
  bare.begin_routine("rn_800");
  // Noted as 12 before 3, so the order read back below comes from the numbers.
  bare.note(Kind::kAttribute, 12, "0c");
  bare.note(Kind::kAttribute, 3, "03");
  bare.note(Kind::kAttribute, 12, "other");  // the first text counts

  // Stops the test here if the count is wrong, before `at` could throw on a missing number.
  ASSERT_EQ(bare.of(Kind::kGlobal).size(), 1u);
  const Uses& g = bare.of(Kind::kGlobal).at(0x1a);
  EXPECT_EQ(g.text, "g1a");
  EXPECT_EQ(g.count, 11);
  EXPECT_EQ(g.routines, (std::vector<std::string>{"rn_5fc", "rn_620", "rn_674"}));
  EXPECT_EQ(g.routine_count, 5);

  std::vector<long> numbers;
  for (const auto& [number, uses] : bare.of(Kind::kAttribute)) numbers.push_back(number);
  EXPECT_EQ(numbers, (std::vector<long>{3, 12})) << "number order";
  const Uses& a = bare.of(Kind::kAttribute).at(12);
  EXPECT_EQ(a.text, "0c");
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a.routines, std::vector<std::string>{"rn_800"});
  EXPECT_EQ(a.routine_count, 1);
  EXPECT_TRUE(bare.of(Kind::kProperty).empty());
  EXPECT_TRUE(bare.of(Kind::kStoreTarget).empty());
}

// The same number under three kinds must make three separate entries, even where the text is equal
// too.
TEST(BareNumbersTest, KindsAreApart) {
  BareNumbers bare;
  bare.begin_routine("rn_4f50");
  bare.note(Kind::kGlobal, 5, "g05");
  bare.note(Kind::kStoreTarget, 5, "g05");
  bare.note(Kind::kProperty, 5, "5");
  EXPECT_EQ(bare.of(Kind::kGlobal).at(5).count, 1);
  EXPECT_EQ(bare.of(Kind::kStoreTarget).at(5).count, 1);
  EXPECT_EQ(bare.of(Kind::kProperty).at(5).text, "5");
  EXPECT_TRUE(bare.of(Kind::kAttribute).empty());
}

}  // namespace
}  // namespace quillmoth
