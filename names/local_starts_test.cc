#include "names/local_starts.h"

#include <gtest/gtest.h>

namespace quillmoth::names {
namespace {

// Routines of a version 3 story at 0x100, 0x200, ...: their packed
// addresses are half of it.
struct Story {
  ListingUse use;
  StoryReport report;

  Story() { report.version = 3; }
  void routine(uint32_t address, std::vector<uint16_t> values) { use.local_values[address] = std::move(values); }
  void calls(uint32_t address, int fewest, int most) { use.call_arguments[address] = {fewest, most}; }
  LocalStart start(uint32_t address) const {
    const auto starts = local_starts(use, report);
    auto it = starts.find(address);
    return it == starts.end() ? LocalStart{} : it->second;
  }
};

TEST(LocalStartsTest, SetInTheRoutineWhereOnlyCallsOfOneCountReachIt) {
  Story s;
  s.routine(0x100, {0, 5, 0, 1});
  s.calls(0x100, 1, 1);
  const LocalStart start = s.start(0x100);
  EXPECT_EQ(start.assigned_from, 1);
  EXPECT_TRUE(start.passed.empty());
  EXPECT_EQ(start.lost, "");
}

// Calls of different counts, or a routine that something other than a call
// may reach: the calls pass the values up to the last that is not 0.
TEST(LocalStartsTest, PassedByTheCallsOtherwise) {
  struct Case { const char* name; void (*change)(Story&); const char* lost; };
  const Case cases[] = {
      {"calls of 0 and 1 arguments", [](Story& s) { s.calls(0x100, 0, 1); }, ""},
      {"its packed address a constant of the code",
       [](Story& s) { s.calls(0x100, 1, 1), s.use.constants.insert(0x80); }, "a call through a value"},
      {"its packed address a property's word",
       [](Story& s) {
         s.calls(0x100, 1, 1);
         s.report.objects.push_back({1, 0, "lamp", {}, {17}});
         s.report.objects.back().property_words = {0x0080};
       },
       "a call through a value"},
      {"a grammar routine", [](Story& s) { s.calls(0x100, 1, 1), s.use.grammar_routines.insert(0x100); },
       "a call through a value"},
      {"no call in the code", [](Story&) {}, "a call through a value"},
  };
  for (const Case& c : cases) {
    Story s;
    s.routine(0x100, {0, 5, 1});
    c.change(s);
    const LocalStart start = s.start(0x100);
    EXPECT_FALSE(start.assigned_from.has_value()) << c.name;
    EXPECT_EQ(start.passed, (std::vector<uint16_t>{0, 5, 1})) << c.name;
    EXPECT_EQ(start.lost, c.lost) << c.name;
  }
}

TEST(LocalStartsTest, NotKeptBeyondTheArgumentsACallTakes) {
  Story s;
  s.routine(0x100, {0, 0, 0, 0, 7});
  s.calls(0x100, 0, 2);
  EXPECT_TRUE(s.start(0x100).passed.empty());
  EXPECT_EQ(s.start(0x100).lost, "more than the 3 arguments a call takes");
  // Version 4 calls take 7, and a packed address is a quarter.
  s.report.version = 4;
  EXPECT_EQ(s.start(0x100).passed, (std::vector<uint16_t>{0, 0, 0, 0, 7}));
  s.use.constants.insert(0x40);
  EXPECT_EQ(s.start(0x100).lost, "a call through a value");
}

// A report without a header gives no version: a constant naming the routine
// by either packing counts.
TEST(LocalStartsTest, WithoutAVersionBothPackingsCount) {
  for (uint32_t constant : {0x80u, 0x40u}) {
    Story s;
    s.report.version = 0;
    s.routine(0x100, {0, 5});
    s.calls(0x100, 1, 1);
    EXPECT_EQ(s.start(0x100).assigned_from, 1);
    s.use.constants.insert(constant);
    EXPECT_EQ(s.start(0x100).lost, "a call through a value") << constant;
  }
}

// The interpreter starts the main routine, with no locals of its own.
TEST(LocalStartsTest, TheMainRoutineHasNone) {
  Story s;
  s.routine(0x100, {3});
  s.use.main_routine = 0x100;
  EXPECT_TRUE(local_starts(s.use, s.report).empty());
}

}  // namespace
}  // namespace quillmoth::names
