/*
 * Checks how single lines of a txd listing are turned into `Instruction` records, and how the
 * smaller line and word classifiers behave. The tests are tables of literal listing lines beside
 * the expected result. `read` splits a line with `line_head`, then hands the remaining text and an
 * optional second line to `read_instruction`, the same two steps a caller takes. The results hold
 * views of their input, and string literals outlive each comparison. Failures are reported with
 * EXPECT macros and the offending line, so one bad row does not hide the rows after it.
 */
#include "listing/instruction_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillmoth::listing {
namespace {

using K = OperandKind;

// Builds an expected operand in the member order of `Operand`. `known` is false for words that
// yield no number, and `value` must then be 0, because equality compares that member too.
Operand op(K kind, uint32_t value, const char* text, bool known = true) {
  return Operand{kind, value, known, text};
}

// `when_true` is false for a target written with "~". In " 2ae8:  41 ff 55 43" the next
// instruction is at 2aec and the branch byte 43 has its top bit clear and offset 3, so the target
// is 2aec + 3 - 2 = 2aed, expected as `to(0x2aed, false)`.
Branch to(uint32_t target, bool when_true = true) { return Branch{Branch::Kind::kAddress, when_true, target}; }
// `value` is what the routine returns and `when_true` is the sense of the test, so "~rtrue" is
// `returning(true, false)`: return true when the test fails. The target stays 0, since `Branch`
// equality compares it for returns as well.
Branch returning(bool value, bool when_true = true) {
  return Branch{value ? Branch::Kind::kReturnTrue : Branch::Kind::kReturnFalse, when_true, 0};
}

// One listing line read as read_instruction reads it after the line head.
Instruction read(std::string_view line, std::string_view wrapped = {}) {
  auto head = line_head(line);
  // An ASSERT macro needs a function returning void, so the missing head is recorded here and the
  // next line must still cope with it.
  EXPECT_TRUE(head.has_value()) << line;
  // The head is tested before it is dereferenced. Without one, a default `Instruction` goes back
  // and the caller's own checks run on.
  return head ? read_instruction(head->address, head->rest, wrapped) : Instruction{};
}

// One line and the complete decoding expected of it. An empty `wrapped` means that the opcode
// stands on the line itself, and a default `branch` means that there is none.
struct Case {
  const char* line;
  const char* wrapped;
  uint32_t address;
  // Taking the type from `Instruction` lets the byte lists be compared directly with the decoded
  // member; `operands` does the same.
  decltype(Instruction::bytes) bytes;
  const char* opcode;
  decltype(Instruction::operands) operands;
  std::optional<Operand> store;
  Branch branch;
  const char* text;
};

// Covers the operand kinds together with their values, some of which come from the bytes and not
// from the word. For "walk" in "c1 8f 01 68 e3 c1", the type byte 8f announces a variable and then
// a two-byte constant: 01 is local0, so 68 e3 belongs to the quoted word and its value is 0x68e3.
// Words such as "roman" and "redirect_enable" get 0 and 3 in the same way, while "[sp]" stays
// unknown.
TEST(InstructionLineTest, RealLinesAreDecoded) {
  // Addresses are expected as the listing prints them, not as the bytes encode them. The call to
  // 2a88 has the packed address 0aa2, a quarter of that number, and the jump at 2afd holds offset
  // 0090, which gives 2b00 + 90 - 2 = 2b8e.
  const Case cases[] = {
      {" 2a81:  e0 3f 0a a2 ff          call_vs         2a88 -> gef", "", 0x2a81,
       {0xe0, 0x3f, 0x0a, 0xa2, 0xff}, "call_vs", {op(K::kAddress, 0x2a88, "2a88")},
       op(K::kGlobal, 0xff, "gef"), {}, ""},
      {" 2ae8:  41 ff 55 43             je              gef #55 ~2aed", "", 0x2ae8,
       {0x41, 0xff, 0x55, 0x43}, "je", {op(K::kGlobal, 0xff, "gef"), op(K::kSmall, 0x55, "#55")},
       std::nullopt, to(0x2aed, false), ""},
      {" 2ad3:  c1 95 ff 61 65 69 d4    je              gef #61 #65 #69 2aec", "", 0x2ad3,
       {0xc1, 0x95, 0xff, 0x61, 0x65, 0x69, 0xd4}, "je",
       {op(K::kGlobal, 0xff, "gef"), op(K::kSmall, 0x61, "#61"), op(K::kSmall, 0x65, "#65"),
        op(K::kSmall, 0x69, "#69")},
       std::nullopt, to(0x2aec), ""},
      {" 2aec:  b0                      rtrue           ", "", 0x2aec, {0xb0}, "rtrue", {}, std::nullopt, {}, ""},
      {" 2aa9:  a0 00 41                jz              sp ~rtrue", "", 0x2aa9, {0xa0, 0x00, 0x41}, "jz",
       {op(K::kStack, 0, "sp")}, std::nullopt, returning(true, false), ""},
      {"12022:  a2 00 00 42             get_child       sp -> sp ~12026", "", 0x12022,
       {0xa2, 0x00, 0x00, 0x42}, "get_child", {op(K::kStack, 0, "sp")}, op(K::kStack, 0, "sp"),
       to(0x12026, false), ""},
      {" 2af8:  b2 ...                  print           \"north\"", "", 0x2af8, {0xb2}, "print", {},
       std::nullopt, {}, "north"},
      {" 2afd:  8c 00 90                jump            2b8e", "", 0x2afd, {0x8c, 0x00, 0x90}, "jump",
       {op(K::kAddress, 0x2b8e, "2b8e")}, std::nullopt, {}, ""},
      {" 2aa0:  e0 22 4c 1f 11 00 48 fb 00 ",
       "                               call_vs         1307c g01 #0048 geb -> sp", 0x2aa0,
       {0xe0, 0x22, 0x4c, 0x1f, 0x11, 0x00, 0x48, 0xfb, 0x00}, "call_vs",
       {op(K::kAddress, 0x1307c, "1307c"), op(K::kGlobal, 0x11, "g01"), op(K::kLarge, 0x48, "#0048"),
        op(K::kGlobal, 0xfb, "geb")},
       op(K::kStack, 0, "sp"), {}, ""},
      {" 7c8d:  46 02 01 4e             jin             local1 \"Class\" ~7c9d", "", 0x7c8d,
       {0x46, 0x02, 0x01, 0x4e}, "jin", {op(K::kLocal, 1, "local1"), op(K::kQuoted, 1, "Class")},
       std::nullopt, to(0x7c9d, false), ""},
      {" 6da3:  c1 8f 01 68 e3 c1       je              local0 \"walk\" rtrue", "", 0x6da3,
       {0xc1, 0x8f, 0x01, 0x68, 0xe3, 0xc1}, "je",
       {op(K::kLocal, 0, "local0"), op(K::kQuoted, 0x68e3, "walk")}, std::nullopt, returning(true), ""},
      {"1d2a9:  0b 7f a9                set_attr        \" ) hizk   l   h\" #a9", "", 0x1d2a9,
       {0x0b, 0x7f, 0xa9}, "set_attr", {op(K::kQuoted, 0x7f, " ) hizk   l   h"), op(K::kSmall, 0xa9, "#a9")},
       std::nullopt, {}, ""},
      {" e916:  e5 7f 20                print_char      ' '", "", 0xe916, {0xe5, 0x7f, 0x20}, "print_char",
       {op(K::kCharacter, 0x20, "' '")}, std::nullopt, {}, ""},
      {" 5a4b:  f9 0a 18 3c 1e 05 01 02 call_vn         60f0 s126 local0 local1", "", 0x5a4b,
       {0xf9, 0x0a, 0x18, 0x3c, 0x1e, 0x05, 0x01, 0x02}, "call_vn",
       {op(K::kAddress, 0x60f0, "60f0"), op(K::kString, 126, "s126"), op(K::kLocal, 0, "local0"),
        op(K::kLocal, 1, "local1")},
       std::nullopt, {}, ""},
      {" 93b0:  f1 7f 00                set_text_style  roman", "", 0x93b0, {0xf1, 0x7f, 0x00},
       "set_text_style", {op(K::kOther, 0, "roman")}, std::nullopt, {}, ""},
      {" 503c:  f3 4f 03 0a 65          output_stream   redirect_enable #0a65", "", 0x503c,
       {0xf3, 0x4f, 0x03, 0x0a, 0x65}, "output_stream",
       {op(K::kOther, 3, "redirect_enable"), op(K::kLarge, 0x0a65, "#0a65")}, std::nullopt, {}, ""},
      {" 1b9d:  ae 00 02                load            [sp] -> local1", "", 0x1b9d, {0xae, 0x00, 0x02},
       "load", {op(K::kOther, 0, "[sp]", false)}, op(K::kLocal, 1, "local1"), {}, ""},
      {"16383:  ff 7f 03 62             check_arg_count #03 ~163a7", "", 0x16383, {0xff, 0x7f, 0x03, 0x62},
       "check_arg_count", {op(K::kSmall, 3, "#03")}, std::nullopt, to(0x163a7, false), ""},
      {" 1234:  f6 57 01 00 00 03       read_char       #01 #00 0 -> local2", "", 0x1234,
       {0xf6, 0x57, 0x01, 0x00, 0x00, 0x03}, "read_char",
       {op(K::kSmall, 1, "#01"), op(K::kSmall, 0, "#00"), op(K::kAddress, 0, "0")}, op(K::kLocal, 2, "local2"),
       {}, ""},
      // A constant that is a string's address and a dictionary word at once.
      {"10241:  c1 8f 01 fd a6 4a       je              local0 s3377 or \"x\" ~1024f", "", 0x10241,
       {0xc1, 0x8f, 0x01, 0xfd, 0xa6, 0x4a}, "je",
       {op(K::kLocal, 0, "local0"), Operand{K::kQuoted, 0xfda6, true, "x"}}, std::nullopt,
       to(0x1024f, false), ""},
      // save and restore branch in versions 1 to 3 and store from version 4 on.
      {" 758f:  b5 47                   save            ~7596", "", 0x758f, {0xb5, 0x47}, "save", {},
       std::nullopt, to(0x7596, false), ""},
      {" 7590:  b5 01                   save            -> local0", "", 0x7590, {0xb5, 0x01}, "save", {},
       op(K::kLocal, 0, "local0"), {}, ""},
      {" 7591:  be 00 ff 01             save            -> local0", "", 0x7591, {0xbe, 0x00, 0xff, 0x01},
       "save", {}, op(K::kLocal, 0, "local0"), {}, ""},
  };
  for (const Case& c : cases) {
    Instruction in = read(c.line, c.wrapped);
    // The trace labels the checks below it; a missing head has already been reported with its line
    // inside `read`.
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(in.unreadable);
    EXPECT_EQ(in.address, c.address);
    EXPECT_EQ(in.bytes, c.bytes);
    EXPECT_EQ(in.opcode, c.opcode);
    // Operand equality covers kind, value, `value_known` and text, so a correct number under the
    // wrong word still fails.
    EXPECT_EQ(in.operands, c.operands);
    EXPECT_EQ(in.store, c.store);
    EXPECT_EQ(in.branch, c.branch);
    EXPECT_EQ(in.text, c.text);
  }
}

// txd writes byte words one blank apart; other gaps between them are read
// the same, and the room for bytes holds exactly the longest instruction's.
TEST(InstructionLineTest, ByteWordsWhateverTheirGaps) {
  // The bytes end at the first word that is not a byte, whatever column it stands in. "call_vs"
  // itself starts with the hex digits "ca", so whole words have to be judged. The "..." after b2
  // adds no byte, and the last row runs from 01 to 18 hex, which is 24 bytes and fills
  // `kMostBytes`.
  const struct {
    const char* line;
    std::vector<uint8_t> bytes;
    const char* opcode;
  } cases[] = {
      {" 4f51:  e0 3f 0a a2 ff          call_vs         2a88 -> gef", {0xe0, 0x3f, 0x0a, 0xa2, 0xff}, "call_vs"},
      {" 4f51:  e0  3f\t0a \ta2 ff\tcall_vs 2a88 -> gef", {0xe0, 0x3f, 0x0a, 0xa2, 0xff}, "call_vs"},
      {" 4f51:\te0 3f 0a a2 ff call_vs 2a88 -> gef", {0xe0, 0x3f, 0x0a, 0xa2, 0xff}, "call_vs"},
      {" 4f51:  b2 ... print \"x\"", {0xb2}, "print"},
      {" 4f51:  b0 rtrue", {0xb0}, "rtrue"},
      {" 4f51:  01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 rtrue",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, "rtrue"},
  };
  for (const auto& c : cases) {
    const Instruction in = read(c.line);
    EXPECT_FALSE(in.unreadable) << c.line;
    // Both sides become plain vectors, so this compares the used bytes and their count, not the
    // unused room behind them.
    EXPECT_EQ(std::vector<uint8_t>(in.bytes.begin(), in.bytes.end()), c.bytes) << c.line;
    EXPECT_EQ(in.opcode, c.opcode) << c.line;
  }
}

// The opcode is named as the line is read, for the stages after the reader.
TEST(InstructionLineTest, TheOpcodeIsNamed) {
  // Includes names that are the start of another, such as "print" and "print_ret", so that
  // matching a mere prefix would give the wrong opcode. The wrapped row shows that the name is
  // also looked up when it comes from the second line.
  const struct {
    const char* line;
    const char* wrapped;
    Opcode op;
  } cases[] = {
      {" 2a81:  e0 3f 0a a2 ff          call_vs         2a88 -> gef", "", Opcode::kCallVs},
      {" 2aa0:  e0 22 4c 1f 11 00 48 fb 00 ", "                               call_vs2        1307c g01 -> sp",
       Opcode::kCallVs2},
      {" 2af8:  b2 ...                  print           \"north\"", "", Opcode::kPrint},
      {" 2af8:  b3 ...                  print_ret       \"north\"", "", Opcode::kPrintRet},
      {" 758f:  b5 47                   save            ~7596", "", Opcode::kSave},
      {" 503c:  f3 4f 03 0a 65          output_stream   redirect_enable #0a65", "", Opcode::kOutputStream},
      {" 2aec:  b0                      rtrue           ", "", Opcode::kRtrue},
      // A name of no opcode is kept as the line has it.
      {" 2aec:  b0                      frobnicate      local0", "", Opcode::kOther},
  };
  for (const auto& c : cases) {
    const Instruction in = read(c.line, c.wrapped);
    // This holds for "frobnicate" too: an unknown name does not make the line unreadable, and only
    // `op` shows that it was not recognised.
    EXPECT_FALSE(in.unreadable) << c.line;
    EXPECT_EQ(in.op, c.op) << c.line;
  }
}

TEST(InstructionLineTest, LinesThatCannotBeDecodedAreMarked) {
  // Several rows contradict the opcode's facts: `je` must branch, `call_vs` must store and `store`
  // must not. Others break the text or a limit: the `call_vs2` row has 2a88 and eight constants,
  // nine operands where `kMostOperands` is 8. The first row is unreadable because no second line
  // is passed; the same shape decodes when one is.
  const char* const cases[] = {
      " 4f51:  e0 3f",                                   // bytes, and no line with the opcode
      " 4f51:  E0 3F call_vs 2a88 -> gef",               // upper-case bytes are no bytes
      " 4f51:  41 01 05 43  je  local0 #05",             // a branching opcode without its branch word
      " 4f51:  41 01 05 43  je  local0 #05 ~zz",         // a branch word that names nothing
      " 4f51:  e0 3f 0a a2  call_vs  2a88",              // a storing opcode without its target
      " 4f51:  54 01 01 00  add  local0 #01 ->",         // "->" and nothing after it
      " 4f51:  54 01 01 00  add  local0 #01 -> #05",     // a constant as the target
      " 4f51:  0d 01 01  store  local0 #01 -> local1",   // an opcode that never stores
      " 4f51:  54 01 01 00  add  local0 #01 -> sp sp",   // a word after the target
      " 4f51:  b2 ...  print  \"never closed",           // a text without its closing quote
      " 4f51:  b2 ...  print  local0",                   // no text at all
      " 4f51:  46 02 01 4e  jin  local1 \"Class ~7c9d",  // a quoted operand that is not closed
      " 4f51:  8c 00 90  jump",                          // a jump without its target
      " 4f51:  8c 00 90  jump  local0",                  // a jump to no address
      " 4f51:  ",                                        // nothing after the address
      " 4f51:  \"quoted\" opcode",
      // more bytes than the longest instruction has
      " 4f51:  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  call_vs  2a88 -> sp",
      // more operands than any call takes
      " 4f51:  ec 00 00  call_vs2  2a88 #01 #02 #03 #04 #05 #06 #07 #08 -> sp",
  };
  for (const char* line : cases) {
    Instruction in = read(line);
    EXPECT_TRUE(in.unreadable) << line;
    // The address survives a failed decoding, so an unreadable line can still be placed in its
    // routine.
    EXPECT_EQ(in.address, 0x4f51u) << line;
  }
}

TEST(InstructionLineTest, LineHeadsAndWrappedLines) {
  EXPECT_EQ(line_head(" 2a81:  e0 3f")->address, 0x2a81u);
  EXPECT_EQ(line_head("1d2a1:  4b ea 8f")->address, 0x1d2a1u);
  // The colon may end the line, but when text follows, a blank must come first, which is why
  // "4f51:x" is refused below.
  EXPECT_EQ(line_head(" 4f51:")->rest, "");
  // The nine digits of "123456789" would need more than the 32 bits of `address`. The words
  // "Routine" and "for" are not hex, and "4F51" fails on its upper-case digit.
  for (const char* no : {"Routine 2a88, 0 locals", "for:", "4f51:x", "123456789:  b0", "", "   ", ":  b0", "4F51:  b0"})
    EXPECT_FALSE(line_head(no).has_value()) << no;
  EXPECT_TRUE(holds_bytes_only(" e0 22 4c 1f 11 00 48 fb 00 "));
  EXPECT_FALSE(holds_bytes_only("  e0 3f 0a a2 ff          call_vs         2a88 -> gef"));
  // Blanks alone do not count as bytes; at least one byte word is needed, or an empty line would
  // look like the first half of a wrapped instruction.
  EXPECT_FALSE(holds_bytes_only("  "));
  EXPECT_TRUE(is_wrapped_opcode_line("                               call_vs         1307c g01"));
  // The leading blanks are required: the same words at the start of the line are not taken for a
  // continuation.
  EXPECT_FALSE(is_wrapped_opcode_line("call_vs         1307c g01"));
  // A quoted word after blanks is the form of a grammar line, so the first word must look like a
  // name.
  EXPECT_FALSE(is_wrapped_opcode_line("        \"smell\""));
  EXPECT_FALSE(is_wrapped_opcode_line(" 2a81:  e0 3f"));
  EXPECT_FALSE(is_wrapped_opcode_line("    "));
}

// `classify_operand` sees the word without the instruction's bytes. That is why "walk" is expected
// here with value 0 and unknown, although the decoded `je` line above gives it 0x68e3.
TEST(InstructionLineTest, OperandWords) {
  struct Case {
    const char* word;
    Operand expected;
  };
  // Global names count from variable 0x10, so gef is 0x10 + 0xef = 0xff. The number of digits
  // decides some kinds: "#0a" is small, "#ffff" large and "#abc" neither, and "s001" is a string
  // where "s12" is not. In an "or" pair with a quoted word, that word's text wins; a pair without
  // one is kept whole as `kOther`.
  const Case cases[] = {
      {"sp", op(K::kStack, 0, "sp")},
      {"local0", op(K::kLocal, 0, "local0")},
      {"local14", op(K::kLocal, 14, "local14")},
      {"g00", op(K::kGlobal, 0x10, "g00")},
      {"gef", op(K::kGlobal, 0xff, "gef")},
      {"#0a", op(K::kSmall, 0x0a, "#0a")},
      {"#ffff", op(K::kLarge, 0xffff, "#ffff")},
      {"s001", op(K::kString, 1, "s001")},
      {"s1566", op(K::kString, 1566, "s1566")},
      {"2a88", op(K::kAddress, 0x2a88, "2a88")},
      {"1307c", op(K::kAddress, 0x1307c, "1307c")},
      {"\"walk\"", op(K::kQuoted, 0, "walk", false)},
      {"'x'", op(K::kCharacter, 'x', "'x'")},
      {"s12", op(K::kOther, 0, "s12", false)},
      {"gXY", op(K::kOther, 0, "gXY", false)},
      {"#abc", op(K::kOther, 0, "#abc", false)},
      {"localx", op(K::kOther, 0, "localx", false)},
      {"[local3]", op(K::kOther, 0, "[local3]", false)},
      {"s3022 or \"squat\"", Operand{K::kQuoted, 0, false, "squat"}},
      {"local0 or local1", op(K::kOther, 0, "local0 or local1", false)},
  };
  for (const Case& c : cases) EXPECT_EQ(classify_operand(c.word), c.expected) << c.word;
}

}  // namespace
}  // namespace quillmoth::listing
