/*
 * Checks that a small name table finds its own entries and rejects names that are close to them.
 */
#include "text/name_index.h"

#include <gtest/gtest.h>

namespace quillmoth {
namespace {

struct Entry {
  std::string_view name;
  int number;
};

constexpr Entry kEntries[] = {{"je", 1}, {"jz", 2}, {"call_vs2", 3}, {"print_ret", 4}, {"print", 5}};
constexpr NameIndex kIndex(kEntries);

TEST(NameIndexTest, FindsEveryEntryAndNothingElse) {
  for (const Entry& e : kEntries) {
    const Entry* found = kIndex.find(e.name);
    ASSERT_NE(found, nullptr) << e.name;
    EXPECT_EQ(found->number, e.number);
  }
  for (const char* other : {"", "j", "jez", "print_re", "print_rett", "call_vs"})
    EXPECT_EQ(kIndex.find(other), nullptr) << other;
  // Compiles only if both building the table and searching it work in constant expressions, which
  // run-time checks cannot show.
  static_assert(kIndex.find("jz")->number == 2);
}

}  // namespace
}  // namespace quillmoth
