/*
 * Checks operands_in_bytes on whole instructions of each form, comparing types and values in
 * order, and on byte runs cut short, which must give no result.
 */
#include "listing/operand_bytes.h"

#include <gtest/gtest.h>

namespace quillmoth::listing {
namespace {

using Type = ByteOperand::Type;
constexpr Type L = Type::kLarge, S = Type::kSmall, V = Type::kVariable;

TEST(OperandBytesTest, EachFormGivesItsOperands) {
  struct Case {
    const char* what;
    // May run on past the operands: in the first case 0x43 follows them and must not appear in the
    // result.
    std::vector<uint8_t> bytes;
    std::vector<ByteOperand> expected;
  };
  // In the call_vn2 row, type byte 0x19 is 00 01 10 01 (large, small, variable, small) and 0x5f is
  // 01 01 11 11 (two small, then the end), so six operands start at the fourth byte.
  const Case cases[] = {
      {"long form, variable and small (je gef #55 ~2aed)", {0x41, 0xff, 0x55, 0x43}, {{V, 0xff}, {S, 0x55}}},
      {"long form, an object as a small constant (jin local1 \"Class\")", {0x46, 0x02, 0x01, 0x4e},
       {{V, 0x02}, {S, 0x01}}},
      {"short form, a large constant (jump 2b8e)", {0x8c, 0x00, 0x90}, {{L, 0x0090}}},
      {"short form, a variable (jz sp 2aac)", {0xa0, 0x00, 0xce}, {{V, 0x00}}},
      {"short form without operands (rtrue)", {0xb0}, {}},
      {"variable form (call_vs 2a88 -> gef)", {0xe0, 0x3f, 0x0a, 0xa2, 0xff}, {{L, 0x0aa2}}},
      {"variable form, three small constants (read_char)", {0xf6, 0x57, 0x01, 0x00, 0x00, 0x03},
       {{S, 0x01}, {S, 0x00}, {S, 0x00}}},
      {"two type bytes (call_vn2 169c8 #1f local1 #1f #01 #09)",
       {0xfa, 0x19, 0x5f, 0x5a, 0x72, 0x1f, 0x02, 0x1f, 0x01, 0x09},
       {{L, 0x5a72}, {S, 0x1f}, {V, 0x02}, {S, 0x1f}, {S, 0x01}, {S, 0x09}}},
      {"extended form (log_shift #4001 #00 -> local0)", {0xbe, 0x02, 0x1f, 0x40, 0x01, 0x00, 0x01},
       {{L, 0x4001}, {S, 0x00}}},
  };
  for (const Case& c : cases) {
    auto got = operands_in_bytes(c.bytes);
    // ASSERT, not EXPECT: the next line dereferences the optional, which must hold a value.
    ASSERT_TRUE(got.has_value()) << c.what;
    EXPECT_EQ(*got, c.expected) << c.what;
  }
}

TEST(OperandBytesTest, BytesThatEndTooSoonGiveNothing) {
  // Cuts fall before a type byte ({0xfa, 0x19} lacks its second), between operands, and inside a
  // large constant ({0x8c, 0x00}).
  const std::vector<std::vector<uint8_t>> cases = {
      {}, {0xe0}, {0xe0, 0x3f, 0x0a}, {0x41, 0xff}, {0xbe, 0x02}, {0xfa, 0x19}, {0x8c, 0x00}};
  for (const auto& bytes : cases) EXPECT_FALSE(operands_in_bytes(bytes).has_value()) << bytes.size();
}

}  // namespace
}  // namespace quillmoth::listing
