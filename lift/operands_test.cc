/*
 * Checks how operands become leaves, in three ways: by the text the printer makes of them, by the
 * separate names of assigned globals, and by the kind each leaf carries. The tests share one small
 * made-up set of names and build their operands by hand, so no listing is parsed. An operand that
 * is missing from those names shows the fallback.
 */
#include "lift/operands.h"

#include <gtest/gtest.h>

#include "expr/print.h"

namespace quillmoth::lift {
namespace {

using listing::Operand;
using listing::OperandKind;

// The text is kept as the view it came as, so pass literals or strings that outlive the operand.
// `known` false stands for a listing that shows the operand but not its number.
Operand op(OperandKind kind, uint32_t value, std::string_view text = "", bool known = true) {
  return Operand{kind, value, known, text};
}

// Each table holds just what some case looks up. Object 0x120 does not fit in a byte, so it serves
// the cases of large constants; routines and arrays are left without names.
names::Names story() {
  names::Names n;
  n.objects = {{1, "lamp"}, {2, "box"}, {0x120, "far_room"}};
  n.properties = {{18, "colour"}};
  n.attributes = {{3, "light"}};
  n.actions = {{5, "Take"}};
  n.globals = {{0x10, "location"}};  // g00
  n.store_targets = {{0x11, "score_set"}};  // g01
  n.strings = {{12, "Hello ~you~"}};
  return n;
}

// The switches of a case: -d, which the printer reads, and -h and -l.
struct Setting {
  Options options;
  bool decimal = false;
};

// Both object switches are off unless asked for, so a case that names neither shows the plain
// result.
Setting opts(bool decimal, bool high = false, bool low = false) {
  Setting s;
  s.decimal = decimal;
  s.options.high_objects = high;
  s.options.low_objects = low;
  return s;
}

TEST(OperandsTest, KindsAndRoles) {
  struct Case { const char* name; Operand o; Role role; Setting setting; const char* text; };
  // The global 0x2a is 0x10 past the first variable numbers, hence g1a. 0xfffb is 65531, or 65531
  // - 65536 = -5 when the role is signed and the format decimal; in hex the sign is not shown. The
  // quoted "brass lamp" comes out as lamp, since the name is found by the number 1 and not by the
  // text. A one-letter word needs the // ending, because Inform reads 'g' as a character.
  const Case cases[] = {
      {"local", op(OperandKind::kLocal, 3), Role::kValue, opts(false), "local3"},
      {"named global", op(OperandKind::kGlobal, 0x10), Role::kValue, opts(false), "location"},
      {"unnamed global", op(OperandKind::kGlobal, 0x2a), Role::kValue, opts(false), "g1a"},
      {"small hex", op(OperandKind::kSmall, 0x0a), Role::kValue, opts(false), "$a"},
      {"small decimal", op(OperandKind::kSmall, 0x0a), Role::kValue, opts(true), "10"},
      {"large unsigned decimal", op(OperandKind::kLarge, 0xfffb), Role::kValue, opts(true), "65531"},
      {"large signed decimal", op(OperandKind::kLarge, 0xfffb), Role::kSigned, opts(true), "-5"},
      {"large signed hex", op(OperandKind::kLarge, 0xfffb), Role::kSigned, opts(false), "$fffb"},
      {"object", op(OperandKind::kSmall, 2), Role::kObject, opts(false), "box"},
      {"unknown object", op(OperandKind::kSmall, 9), Role::kObject, opts(false), "$9"},
      {"property", op(OperandKind::kSmall, 18), Role::kProperty, opts(false), "colour"},
      {"unnamed property", op(OperandKind::kSmall, 19), Role::kProperty, opts(true), "19"},
      {"attribute", op(OperandKind::kSmall, 3), Role::kAttribute, opts(false), "light"},
      {"action", op(OperandKind::kSmall, 5), Role::kAction, opts(false), "Take"},
      {"-l names a small constant", op(OperandKind::kSmall, 1), Role::kValue, opts(false, false, true), "lamp"},
      {"-l leaves a large one", op(OperandKind::kLarge, 0x120), Role::kValue, opts(false, false, true), "$120"},
      {"-h names a large constant", op(OperandKind::kLarge, 0x120), Role::kValue, opts(false, true), "far_room"},
      {"-h leaves a small one", op(OperandKind::kSmall, 1), Role::kValue, opts(false, true), "$1"},
      {"-h never names an index", op(OperandKind::kLarge, 0x120), Role::kNumber, opts(false, true), "$120"},
      {"routine", op(OperandKind::kAddress, 0x4f80, "4f80"), Role::kRoutine, opts(false), "rn_4f80"},
      {"string", op(OperandKind::kString, 12, "s012"), Role::kString, opts(false), "\"Hello ~you~\""},
      {"string as a value", op(OperandKind::kString, 12, "s012"), Role::kValue, opts(false), "\"Hello ~you~\""},
      {"dictionary word", op(OperandKind::kQuoted, 0x1234, "again"), Role::kValue, opts(false), "'again'"},
      {"one-letter word", op(OperandKind::kQuoted, 0x1234, "g"), Role::kSigned, opts(false), "'g//'"},
      {"quoted object", op(OperandKind::kQuoted, 1, "brass lamp"), Role::kObject, opts(false), "lamp"},
      {"odd word taken as its number", op(OperandKind::kQuoted, 0x3000, " b jsu   z"), Role::kValue, opts(false), "$3000"},
      {"character", op(OperandKind::kCharacter, 32, "' '"), Role::kValue, opts(false), "' '"},
      {"character read from its text", op(OperandKind::kCharacter, 0, "'x'", false), Role::kValue, opts(false), "'x'"},
      {"at sign as a number", op(OperandKind::kCharacter, 64, "'@'"), Role::kValue, opts(true), "64"},
  };
  for (const Case& c : cases) {
    // The names are built afresh for each case and last until the whole expression is done,
    // printing included.
    EXPECT_EQ(expr::print(operand(c.o, c.role, story(), c.setting.options), expr::Format{c.setting.decimal}), c.text)
        << c.name;
  }
}

TEST(OperandsTest, AssignedGlobalsTakeTheirStoreName) {
  names::Names n = story();
  // 0x11 has a store name and no read name; 0x10 has it the other way round and falls back to the
  // read name; 0x12 has neither and gets g02. A local ignores both tables.
  EXPECT_EQ(assigned_variable(op(OperandKind::kGlobal, 0x11), n, {}).text, "score_set");
  EXPECT_EQ(assigned_variable(op(OperandKind::kGlobal, 0x10), n, {}).text, "location");
  EXPECT_EQ(assigned_variable(op(OperandKind::kGlobal, 0x12), n, {}).text, "g02");
  EXPECT_EQ(assigned_variable(op(OperandKind::kLocal, 0), n, {}), expr::local(0));
}

// Each leaf says what it is, so that no later stage reads its text.
TEST(OperandsTest, LeavesCarryTheirKind) {
  using expr::Op;
  struct Case { Operand o; Role role; Op kind; };
  // The same address gives a name as the routine called but a number as a value, as the story
  // names no routine at 4f80. String 13 is not in the table, so its listing text is kept as
  // kVerbatim, where string 12 becomes a real kString.
  const Case cases[] = {
      {op(OperandKind::kLocal, 3), Role::kValue, Op::kLocal},
      {op(OperandKind::kGlobal, 0x2a), Role::kValue, Op::kName},
      {op(OperandKind::kSmall, 0x0a), Role::kValue, Op::kNumber},
      {op(OperandKind::kSmall, 2), Role::kObject, Op::kName},
      {op(OperandKind::kAddress, 0x4f80, "4f80"), Role::kRoutine, Op::kName},
      {op(OperandKind::kAddress, 0x4f80, "4f80"), Role::kValue, Op::kNumber},
      {op(OperandKind::kString, 12, "s012"), Role::kString, Op::kString},
      {op(OperandKind::kString, 13, "s013"), Role::kString, Op::kVerbatim},
      {op(OperandKind::kQuoted, 0x1234, "again"), Role::kValue, Op::kDictionaryWord},
      {op(OperandKind::kCharacter, 32, "' '"), Role::kValue, Op::kCharacter},
      {op(OperandKind::kStack, 0, "sp"), Role::kValue, Op::kStack},
  };
  for (const Case& c : cases) EXPECT_EQ(operand(c.o, c.role, story(), {}).op, c.kind) << c.o.text << " " << c.o.value;
  const expr::Expr n = operand(op(OperandKind::kLarge, 0xfffb), Role::kSigned, story(), {});
  // The leaf keeps the raw 16-bit value and a flag beside it; turning it into -5 is left to the
  // printer.
  EXPECT_EQ(n.value, 0xfffbu);
  EXPECT_TRUE(n.is_signed);
}

}  // namespace
}  // namespace quillmoth::lift
