#include "names/listing_use.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "listing/reader.h"
#include "tests/test_support.h"

namespace quillmoth::names {
namespace {

// Made-up lines in txd's format: a routine before the main one, an orphan
// fragment, and every kind of operand that names a global, an attribute or
// a property, with words that name none: a print text, quoted operands, a
// row of data.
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

TEST(ListingUseTest, AListingWithoutCode) {
  const ListingUse use = listing_use("[End of code at 4f86]\n\n 4f88: S001 \"first\"\n");
  EXPECT_TRUE(use.globals.empty() && use.attributes.empty() && use.properties.empty() && use.routines.empty());
  EXPECT_FALSE(use.main_routine.has_value());
}

// The same facts from the listing decoded whole, as the sound translation
// decodes it for the routines.
ListingUse decoded_use(std::string_view text) {
  ListingUse use;
  listing::Reader reader(text);
  while (auto piece = reader.next()) {
    const auto* routine = std::get_if<listing::Routine>(&*piece);
    if (routine == nullptr) continue;
    if (!routine->orphan) {
      use.routines.push_back(routine->address);
      if (routine->main && !use.main_routine) use.main_routine = routine->address;
    }
    for (const listing::Instruction& in : routine->code) {
      if (in.unreadable) continue;
      std::vector<listing::Operand> variables(in.operands.begin(), in.operands.end());
      if (in.store) variables.push_back(*in.store);
      for (const listing::Operand& o : variables) {
        std::string_view w = o.text;
        if (w.size() == 5 && w.front() == '[' && w.back() == ']') w = w.substr(1, 3);
        const listing::Operand v = listing::classify_operand(w);
        if (v.kind == listing::OperandKind::kGlobal) use.globals.insert(v.value);
      }
      if (in.operands.size() < 2) continue;
      const listing::Operand& second = in.operands[1];
      if (second.kind != listing::OperandKind::kSmall && second.kind != listing::OperandKind::kLarge) continue;
      const std::string_view op = in.opcode;
      if (op == "test_attr" || op == "set_attr" || op == "clear_attr") use.attributes.insert(second.value);
      if (op == "get_prop" || op == "get_prop_addr" || op == "put_prop" || op == "get_next_prop")
        use.properties.insert(second.value);
    }
  }
  return use;
}

TEST(ListingUseTest, TheScanFindsWhatTheDecodingFinds) {
  const ListingUse decoded = decoded_use(kListing);
  const ListingUse scanned = listing_use(kListing);
  EXPECT_EQ(scanned.globals, decoded.globals);
  EXPECT_EQ(scanned.attributes, decoded.attributes);
  EXPECT_EQ(scanned.properties, decoded.properties);
  EXPECT_EQ(scanned.routines, decoded.routines);
}

class ListingUseCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ListingUseCorpusTest, TheScanFindsWhatTheDecodingFinds) {
  const std::string corpus = testing::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "../shared/corpus is not there: corpus runs skipped";
  const std::string text = testing::contents(corpus + "/" + GetParam() + "/listing.txd");
  const ListingUse decoded = decoded_use(text);
  const ListingUse scanned = listing_use(text);
  EXPECT_TRUE(scanned.globals == decoded.globals);
  EXPECT_TRUE(scanned.attributes == decoded.attributes);
  EXPECT_TRUE(scanned.properties == decoded.properties);
  EXPECT_TRUE(scanned.routines == decoded.routines) << scanned.routines.size() << " " << decoded.routines.size();
  EXPECT_EQ(scanned.main_routine, decoded.main_routine);
}

INSTANTIATE_TEST_SUITE_P(Stories, ListingUseCorpusTest, ::testing::ValuesIn(testing::corpus_stories()),
                         [](const auto& info) { return testing::test_name(info.param); });

}  // namespace
}  // namespace quillmoth::names
