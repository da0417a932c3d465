#include "names/listing_use.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmoth::names {
namespace {

// Made-up lines in txd's format: a routine before the main one, an orphan
// fragment, and every kind of operand that names a global, an attribute or
// a property, with words that name none: a print text, quoted operands, a
// row of data; and calls of constant routines.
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
    " 4f76:  b2 ...                  print           \"g12 is no global\"\n"
    " 4f79:  fa 15 5f 4d b4 1d 1c 0c 03 13 \n"
    "                               call_vn2        136d0 #1d g0c #0c #03 #13\n"
    " 4f83:  51 05 09 00             get_prop        \"brass lantern\" #09 -> sp\n"
    " 4f87:  c1 8f 01 30 22 4f 90    je              local0 s3022 or \"squat\" ~4f90\n"
    " 4f8e:  b0                      rtrue           \n\n"
    "[Start of data at 4f8f]\n\n"
    " 4f80:                                               67 31 65          g1e\n\n"
    "[End of data at 4f91]\n\n"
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

TEST(ListingUseTest, GlobalsAttributesPropertiesAndRoutines) {
  const ListingUse use = listing_use(kListing);
  EXPECT_EQ(use.globals, (std::set<uint32_t>{0x1a, 0x1c, 0x2a, 0x3b, 0x3c, 0x5c, 0xff}));
  EXPECT_EQ(use.attributes, (std::set<uint32_t>{0x0c, 0x03}));
  EXPECT_EQ(use.properties, (std::set<uint32_t>{0x07, 0x12, 0x01, 0x1f, 0x09}));
  EXPECT_EQ(use.routines, (std::vector<uint32_t>{0x4f50, 0x4f78, 0x4f84}));
  EXPECT_EQ(use.main_routine, 0x4f78u);
  EXPECT_EQ(use.called, (std::set<uint32_t>{0x136d0, 0x4f50}));
}

// What one instruction line names, by its opcode and the shape of its operands.
TEST(ListingUseTest, WhatEachLineNames) {
  using Set = std::set<uint32_t>;
  struct Case {
    const char* line;
    Set globals, attributes, properties, called;
  };
  const Case cases[] = {
      // An attribute or a property is a constant second operand.
      {" 4f51:  4a 01 0c c1  test_attr  local0 #0c rtrue", {}, {0x0c}, {}, {}},
      {" 4f51:  6a 20 01 c1  test_attr  g10 local0 rtrue", {0x20}, {}, {}, {}},
      {" 4f51:  cb 8f 01 01 02  set_attr  local0 #0102", {}, {0x102}, {}, {}},
      {" 4f51:  71 01 21 22  get_prop  local0 g11 -> g12", {0x21, 0x22}, {}, {}, {}},
      {" 4f51:  41 01 07 4d  je  local0 #07 ~4f60", {}, {}, {}, {}},
      // The routine a call names is its constant first operand.
      {" 4f51:  8f 13 d4  call_1n  4f50", {}, {}, {}, {0x4f50}},
      {" 4f51:  e0 3f 13 d4 00  call_vs  4f50 -> sp", {}, {}, {}, {0x4f50}},
      {" 4f51:  e0 bf 01 00  call_vs  local0 -> sp", {}, {}, {}, {}},
      {" 4f51:  e0 bf 10 00  call_vs  g00 -> sp", {0x10}, {}, {}, {}},
      {" 4f51:  c1 8f 01 13 d4 4d  je  local0 4f50 ~4f60", {}, {}, {}, {}},
      // Globals read, stored into and named through "[gNN]".
      {" 4f51:  e8 bf ff  push  gef", {0xff}, {}, {}, {}},
      {" 4f51:  ae 3c 02  load  [g2c] -> local1", {0x3c}, {}, {}, {}},
      {" 4f51:  ae 03 10  load  [local2] -> g00", {0x10}, {}, {}, {}},
      {" 4f51:  e9 7f 10  pull  g00", {0x10}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const ListingUse use = listing_use(std::string("Routine 4f50, 3 locals\n\n") + c.line + "\n");
    EXPECT_EQ(use.globals, c.globals) << c.line;
    EXPECT_EQ(use.attributes, c.attributes) << c.line;
    EXPECT_EQ(use.properties, c.properties) << c.line;
    EXPECT_EQ(use.called, c.called) << c.line;
  }
}

// txd writes byte words one blank apart; other gaps between them, and
// before and after the opcode, are read the same.
TEST(ListingUseTest, ByteWordsWhateverTheirGaps) {
  for (const char* line : {" 4f51:  4b 2a 03                set_attr        g1a #03\n",
                           " 4f51:  4b\t2a  03 \tset_attr\tg1a  #03\n",
                           " 4f51:\t4b 2a 03 set_attr g1a #03\r\n",
                           " 4f51:  4b 2a 03 ... set_attr g1a #03\n"}) {
    const ListingUse use = listing_use(std::string("Routine 4f50, 0 locals\n\n") + line);
    EXPECT_EQ(use.globals, (std::set<uint32_t>{0x2a})) << line;
    EXPECT_EQ(use.attributes, (std::set<uint32_t>{0x03})) << line;
  }
}

// Lines are taken as the translation takes them: one that cannot be decoded
// names nothing, and a routine header ends a block of data whose end line
// is missing.
TEST(ListingUseTest, LinesAsTheTranslationReadsThem) {
  struct Case {
    const char* name;
    const char* listing;
    std::set<uint32_t> globals;
    std::vector<uint32_t> routines;
    std::set<uint32_t> called;
  };
  const Case cases[] = {
      {"an opcode that never stores, with a target",
       "Routine 4f50, 2 locals\n\n 4f51:  0d 01 01  store  g12 #01 -> g13\n", {}, {0x4f50}, {}},
      {"a storing opcode without its target",
       "Routine 4f50, 0 locals\n\n 4f51:  e0 3f 0a a2  call_vs  2a88 g12\n", {}, {0x4f50}, {}},
      // A wrapped line ends with its last byte word; the next line then
      // stands on its own, and has no address.
      {"bytes and a \"...\" before the next line",
       "Routine 4f50, 0 locals\n\n 4f51:  e0 3f 0a a2 ...\n"
       "                               call_vs         2a88 g12 -> sp\n",
       {}, {0x4f50}, {}},
      {"a wrapped line",
       "Routine 4f50, 0 locals\n\n 4f51:  e0 3f 0a a2 ff\n"
       "                               call_vs         2a88 g12 -> sp\n",
       {0x22}, {0x4f50}, {0x2a88}},
      {"a routine after data without its end line",
       "[Start of data at 4f40]\n\n 4f40:  67 31 65          g1e\n\n"
       "Routine 4f50, 0 locals\n\n 4f51:  0d 1a 05  store  g0a #05\n",
       {0x1a}, {0x4f50}, {}},
      {"data between two routines",
       "Routine 4f30, 0 locals\n\n 4f31:  b0  rtrue\n\n[Start of data at 4f40]\n\n"
       " 4f40:  67 31 65          g1e\n\n[End of data at 4f4f]\n\n"
       "Main routine 4f50, 0 locals\n\n 4f51:  0d 1a 05  store  g0a #05\n",
       {0x1a}, {0x4f30, 0x4f50}, {}},
  };
  for (const Case& c : cases) {
    const ListingUse use = listing_use(c.listing);
    EXPECT_EQ(use.globals, c.globals) << c.name;
    EXPECT_EQ(use.routines, c.routines) << c.name;
    EXPECT_EQ(use.called, c.called) << c.name;
  }
}

TEST(ListingUseTest, AListingWithoutCode) {
  const ListingUse use = listing_use("[End of code at 4f86]\n\n 4f88: S001 \"first\"\n");
  EXPECT_TRUE(use.globals.empty() && use.attributes.empty() && use.properties.empty() && use.routines.empty());
  EXPECT_FALSE(use.main_routine.has_value());
}

// What the code does with a variable tells what it holds: an object where
// it is the object of get_parent, jin or test_attr, or takes the result of
// get_parent; a number where it takes part in arithmetic, inc or a table's
// address. The constants stored into it and compared with it are kept.
TEST(ListingUseTest, WhatKindOfValueAVariableHolds) {
  const ListingUse use = listing_use(
      "Routine 4f50, 3 locals\n\n"
      " 4f51:  a3 01 02                get_parent      local0 -> local1\n"
      " 4f54:  41 01 05 c1             je              local0 #05 rtrue\n"
      " 4f58:  54 03 01 03             add             local2 #01 -> local2\n"
      " 4f5c:  4a 10 03 c1             test_attr       g00 #03 rtrue\n"
      " 4f60:  0d 10 07                store           g00 #07\n"
      " 4f63:  95 11                   inc             g01\n"
      " 4f65:  46 11 10 c1             jin             g01 g00 rtrue\n"
      " 4f69:  b1                      rfalse\n");
  EXPECT_EQ(use.object_locals, (std::set<uint64_t>{local_key(0x4f50, 0), local_key(0x4f50, 1)}));
  EXPECT_EQ(use.number_locals, (std::set<uint64_t>{local_key(0x4f50, 2)}));
  EXPECT_EQ(use.local_constants.at(local_key(0x4f50, 0)), std::set<uint32_t>{5});
  EXPECT_EQ(use.object_globals, (std::set<uint32_t>{0x10, 0x11}));
  EXPECT_EQ(use.number_globals, std::set<uint32_t>{0x11});
  EXPECT_EQ(use.global_constants.at(0x10), std::set<uint32_t>{7});
}

// The locals a routine takes as attributes and properties, the strings
// each routine names, and the routines that return other than true or false.
TEST(ListingUseTest, AttributesPropertiesStringsAndReturns) {
  const ListingUse use = listing_use(
      "Routine 4f50, 3 locals\n\n"
      " 4f51:  4a 01 02 c1             test_attr       local0 local1 rtrue\n"
      " 4f55:  51 01 03 00             get_prop        local0 local2 -> sp\n"
      " 4f59:  b0                      rtrue\n\n"
      "Routine 4f5c, 1 local\n\n"
      " 4f5d:  f9 0b 13 e0 00 0c ff ff call_vn         4f80 s012 #ffff\n"
      " 4f64:  9b 00                   ret             #00\n"
      " 4f66:  9b 02                   ret             #02\n\n"
      "Routine 4f68, 1 local\n\n"
      " 4f69:  ab 01                   ret             local0\n");
  EXPECT_EQ(use.attribute_locals, std::set<uint64_t>{local_key(0x4f50, 1)});
  EXPECT_EQ(use.property_locals, std::set<uint64_t>{local_key(0x4f50, 2)});
  EXPECT_EQ(use.string_users, (std::map<uint32_t, std::set<uint32_t>>{{12, {0x4f5c}}}));
  EXPECT_EQ(use.value_returning, (std::set<uint32_t>{0x4f5c, 0x4f68}));
}

// A constant stored into a variable is an address unless the variable is
// a bit mask somewhere (and, or, not, test), before or after.
TEST(ListingUseTest, AConstantStoredIntoABitMaskIsNoAddress) {
  const ListingUse use = listing_use(
      "Routine 4f50, 1 local\n\n"
      " 4f51:  cd 4f 10 0f ff          store           g00 #0fff\n"
      " 4f56:  cd 4f 11 12 34          store           g01 #1234\n"
      " 4f5b:  cd 4f 01 23 45          store           local0 #2345\n"
      " 4f60:  b0                      rtrue\n\n"
      "Routine 4f64, 1 local\n\n"
      " 4f65:  c9 8f 10 00 ff 01       and             g00 #00ff -> local0\n"
      " 4f6b:  b0                      rtrue\n");
  EXPECT_EQ(use.address_constants.count(0x0fff), 0u);
  EXPECT_EQ(use.address_constants.count(0x1234), 1u);
  EXPECT_EQ(use.address_constants.count(0x2345), 1u) << "the other routine's local0 is another variable";
  EXPECT_EQ(use.constants.count(0x0fff), 1u);
}

// A strict story's reporter of run-time errors prints "** Programming
// error: " and is called with the errors of the checks; the compiler's own
// routines call it with others (1, a text) in any story. The checks of an
// array's index say how the array is declared.
TEST(ListingUseTest, TheStrictStorysReporterAndItsArrayChecks) {
  auto listing = [](const char* call) {
    return std::string("[Start of code at 4f50]\n\n"
                       "Routine 4f50, 6 locals\n\n"
                       " 4f51:  b2 ...                  print           \"^[** Programming error: \"\n"
                       " 4f5e:  b0                      rtrue           \n\n"
                       "Routine 4f60, 1 local\n\n") +
           call +
           " 4f6b:  cf 2f 0f a5 01 00       loadw           #0fa5 local0 -> sp\n"
           " 4f71:  b0                      rtrue           \n\n"
           "[End of code at 4f72]\n";
  };
  const std::string strict =
      listing(" 4f61:  fa 19 5f 4d b4 1d 01 1f 03 06 \n"
              "                               call_vn2        4f50 #1d local0 #1f #03 #06\n");
  EXPECT_EQ(strict_error_reporter(strict), 0x4f50u);
  EXPECT_EQ(listing_use(strict).array_checks.at(0x0fa5), (ListingUse::ArrayCheck{3, 0x1f}));
  EXPECT_EQ(strict_error_reporter(listing(" 4f61:  f9 1b 4d b4 01 01       call_vn         4f50 #01 local0\n")),
            std::nullopt);
  // Two routines that print it: neither is taken.
  std::string two = strict;
  two.insert(two.find("Routine 4f60"), "Routine 4f5f, 0 locals\n\n"
                                       " 4f5f:  b3 ...                  print_ret       \"[** Programming error: x\"\n\n");
  EXPECT_EQ(strict_error_reporter(two), std::nullopt);
}

}  // namespace
}  // namespace quillmoth::names
