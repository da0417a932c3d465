/*
 * Checks opcode_facts against a table of names that covers fixed answers, answers that depend on
 * the version, and names that are not opcodes.
 */
#include "listing/opcodes.h"

#include <gtest/gtest.h>

namespace quillmoth::listing {
namespace {

TEST(OpcodesTest, StoresAndBranchesByName) {
  constexpr Sometimes N = Sometimes::kNever, A = Sometimes::kAlways, V = Sometimes::kByVersion;
  struct Case {
    const char* name;
    Sometimes stores, branches;
    bool known;
  };
  // The rows pair never, always and by-version answers in several ways; "frobnicate" and the empty
  // name must come back with the defaults and known false.
  const Case cases[] = {
      {"je", N, A, true},          {"jz", N, A, true},         {"get_child", A, A, true},
      {"get_sibling", A, A, true}, {"get_parent", A, N, true}, {"scan_table", A, A, true},
      {"call_vs", A, N, true},     {"call_vn", N, N, true},    {"check_arg_count", N, A, true},
      {"save", V, V, true},        {"restore", V, V, true},    {"read", V, N, true},
      {"pull", V, N, true},        {"print", N, N, true},      {"jump", N, N, true},
      {"add", A, N, true},         {"window_style", N, N, true}, {"frobnicate", N, N, false},
      {"", N, N, false},
  };
  for (const Case& c : cases) {
    OpcodeFacts f = opcode_facts(c.name);
    // EXPECT lets the loop go on after a mismatch, and the printed name tells which row failed.
    EXPECT_EQ(f.stores, c.stores) << c.name;
    EXPECT_EQ(f.branches, c.branches) << c.name;
    EXPECT_EQ(f.known, c.known) << c.name;
  }
}

}  // namespace
}  // namespace quillmoth::listing
