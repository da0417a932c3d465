#include "listing/decode.h"

#include <gtest/gtest.h>

#include <variant>

#include "listing/reader.h"

namespace quillmoth::listing {
namespace {

// A version 5 story of a header and the bytes `code` at $40.
std::string story_with(const std::string& code) {
  std::string s(0x40, '\0');
  s[0] = 5;
  return s + code;
}

TEST(DecodeTest, ARoutineIsWrittenAsTxdWritesIt) {
  // store local0 #05; print_num local0; je local0 #05 ?rtrue; print "hi";
  // call_vs 0020 local0 -> sp (the routine at $80); rfalse.
  const std::string code = std::string("\x02", 1) + "\x0d\x01\x05" + "\xe6\xbf\x01" + "\x41\x01\x05\xc1" +
                           "\xb2\xb5\xc5" + std::string("\xe0\x2f\x00\x20\x01\x00", 6) + "\xb1";
  const std::string story = story_with(code);
  const std::map<uint32_t, uint32_t> strings;
  uint32_t next = 0;
  const auto text = decode_routine({story, 5, strings}, 0x40, static_cast<uint32_t>(story.size()), next);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "Routine 40, 2 locals\n\n"
            " 41:  0d 01 05   store local0 #05\n"
            " 44:  e6 bf 01   print_num local0\n"
            " 47:  41 01 05 c1   je local0 #05 rtrue\n"
            " 4b:  b2 ...  print \"hi\"\n"
            " 4e:  e0 2f 00 20 01 00   call_vs 80 local0 -> sp\n"
            " 54:  b1   rfalse\n\n");
  EXPECT_EQ(next, 0x55u);
  // The listing's reader reads it as it reads txd's.
  Reader reader(*text);
  auto piece = reader.next();
  ASSERT_TRUE(piece);
  const Routine& r = std::get<Routine>(*piece);
  EXPECT_EQ(r.locals, 2);
  ASSERT_EQ(r.code.size(), 6u);
  for (const Instruction& in : r.code) EXPECT_FALSE(in.unreadable) << in.address;
  EXPECT_EQ(r.code[2].branch.kind, Branch::Kind::kReturnTrue);
  EXPECT_EQ(r.code[3].text, "hi");
  EXPECT_EQ(r.code[4].operands[0].kind, OperandKind::kAddress);
  EXPECT_EQ(r.code[4].operands[0].value, 0x80u);
}

TEST(DecodeTest, BytesThatAreNoRoutine) {
  const std::map<uint32_t, uint32_t> strings;
  uint32_t next = 0;
  const std::string story = story_with(std::string("\x10\xb0", 2));
  EXPECT_FALSE(decode_routine({story, 5, strings}, 0x40, static_cast<uint32_t>(story.size()), next)) << "16 locals";
  // An instruction cut off by the end, and the end reached before the routine leaves.
  for (const std::string& code : {std::string("\x00\x0d\x01", 3), std::string("\x00\xe6\xbf\x01", 4)}) {
    const std::string s = story_with(code);
    EXPECT_FALSE(decode_routine({s, 5, strings}, 0x40, static_cast<uint32_t>(s.size()), next));
  }
}

}  // namespace
}  // namespace quillmoth::listing
