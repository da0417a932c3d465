/*
 * Runs listing_use over a made-up txd listing and checks which globals, attributes, properties and
 * routines it collects. The first test feeds code with operands of many kinds, the second a text
 * with no code section.
 */
#include "sound/listing_use.h"

#include <gtest/gtest.h>

namespace quillmoth::sound {
namespace {

// Made-up lines in txd's format: a routine before the main one, an orphan
// fragment, and every kind of operand that names a global, an attribute or
// a property, with operands that name none.
const char kListing[] =
    "[Start of code at 4f50]\n\n"
    "Routine 4f50, 2 locals\n\n"
    " 4f51:  0d 1a 05                store           g0a #05\n"
    " 4f54:  4a 01 0c c3             test_attr       local0 #0c rtrue\n"
    " 4f58:  4b 2a 03                set_attr        g1a #03\n"
    " 4f5b:  6c 01 02                clear_attr      local0 local1\n"
    " 4f5e:  51 01 07 3b             get_prop        local0 #07 -> g2b\n"
    " 4f62:  e3 57 01 12 00          put_prop        local0 #12 #00\n"
    " 4f67:  52 01 01 00             get_prop_addr   local0 #01 -> sp\n"
    " 4f6b:  53 01 1f 00             get_next_prop   local0 #1f -> sp\n"
    " 4f6f:  ae 3c 02                load            [g2c] -> local1\n"
    " 4f72:  14 05 07 00             add             #05 #07 -> sp\n"
    " 4f76:  b0                      rtrue           \n\n"
    "Main routine 4f78, 0 locals\n\n"
    " 4f79:  e0 3f 13 d4 ff          call            4f50 -> gef\n"
    " 4f7e:  ba                      quit            \n\n"
    "orphan code fragment:\n\n"
    " 4f80:  e8 7f 5c                push            g4c\n"
    " 4f83:  b0                      rtrue           \n\n"
    "Routine 4f84, 0 locals\n\n"
    " 4f85:  b1                      rfalse          \n\n"
    "[End of code at 4f86]\n\n"
    "[Start of text at 4f88]\n\n"
    " 4f88: S001 \"first\"\n";

// The sets hold each number once, while the routines come as a list in listing order.
TEST(ListingUseTest, GlobalsAttributesPropertiesAndRoutines) {
  const ListingUse use = listing_use(kListing);
  // A global is counted by its variable number, its txd number plus 0x10: g0a is 0x1a and gef is
  // 0xff. g4c, as 0x5c, shows that the orphan fragment's operands count too.
  EXPECT_EQ(use.globals, (std::set<uint32_t>{0x1a, 0x2a, 0x3b, 0x3c, 0x5c, 0xff}));
  // clear_attr adds nothing, since its attribute is in local1 and has no number to read.
  EXPECT_EQ(use.attributes, (std::set<uint32_t>{0x0c, 0x03}));
  // Only the property operand counts: put_prop gives 0x12 but not its value #00, and add's #05
  // gives nothing.
  EXPECT_EQ(use.properties, (std::set<uint32_t>{0x07, 0x12, 0x01, 0x1f}));
  // The main routine is listed among the others, but the orphan fragment at 4f80 is not a routine.
  EXPECT_EQ(use.routines, (std::vector<uint32_t>{0x4f50, 0x4f78, 0x4f84}));
  EXPECT_EQ(use.main_routine, 0x4f78u);
}

// With no routine header the main routine is absent rather than 0.
TEST(ListingUseTest, AListingWithoutCode) {
  const ListingUse use = listing_use("[End of code at 4f86]\n\n 4f88: S001 \"first\"\n");
  EXPECT_TRUE(use.globals.empty() && use.attributes.empty() && use.properties.empty() && use.routines.empty());
  EXPECT_FALSE(use.main_routine.has_value());
}

}  // namespace
}  // namespace quillmoth::sound
