/*
 * Checks the Inform 6 text printed for expression trees, above all where parentheses appear and
 * where they are left out. Small builders make the trees, tables pair them with the expected
 * source, and the row's name is shown when a comparison fails. One table covers operators, a
 * second covers leaves in both number formats, and a last test reads the binding levels directly,
 * on which most of the bracketing rests.
 */
#include "expr/print.h"

#include <gtest/gtest.h>

namespace quillmoth::expr {
namespace {

// L makes a name leaf, which prints as its bare text, so the expected strings show only what the
// operators add.
Expr L(const char* text) { return name(text); }
Expr N(uint32_t v) { return number(v); }
Expr B(Op op, Expr a, Expr b) { return node(op, std::move(a), std::move(b)); }
Expr U(Op op, Expr a) { return node(op, std::move(a)); }

// A left operand may share its parent's level, a right one normally may not: `a - b - c` stays
// bare while `a - (b - c)` needs its parentheses. Comparisons are stricter and bracket an equal
// level on the left too. Assignment goes the other way and leaves `a = b = c` open on the right. A
// prefix operator on the right is bracketed only when it binds more loosely than its parent, so `a
// && ~~b` has no parentheses.
TEST(ExprPrintTest, PrecedenceTable) {
  struct Case { const char* name; Expr e; const char* text; };
  // The builders take their operands by value and these are const, so a row copies them and the
  // same leaf can serve in many trees.
  const Expr a = L("a"), b = L("b"), c = L("c"), two = N(2);
  // Some rows depend on what ends an operand's text. `~` has level 6 and would take in a following
  // `*`, also 6, hence `(~a) * 3`; unary minus has level 8, so `-a * 3` stands bare. For a postfix
  // operator the printer passes down that a binary minus follows: in `t-->(b--) - 1` the news
  // travels through the entry to its last operand, whereas in `a - b--` nothing follows and no
  // parentheses appear. Alternatives after the first are written against level 4, so the sum `b +
  // 1` at level 5 needs none.
  const Case cases[] = {
      {"* binds tighter than +", B(Op::kAdd, a, B(Op::kMul, b, two)), "a + b * 2"},
      {"+ under *", B(Op::kMul, B(Op::kAdd, a, b), two), "(a + b) * 2"},
      {"- groups from the left", B(Op::kSub, B(Op::kSub, a, b), c), "a - b - c"},
      {"- on the right", B(Op::kSub, a, B(Op::kSub, b, c)), "a - (b - c)"},
      {"index sum", B(Op::kWordEntry, L("t"), B(Op::kAdd, L("i"), N(1))), "t-->(i + 1)"},
      {"entry plus one", B(Op::kAdd, B(Op::kWordEntry, L("t"), L("i")), N(1)), "t-->i + 1"},
      {"byte entry of entry", B(Op::kByteEntry, B(Op::kWordEntry, a, b), c), "a-->b->c"},
      {"&& and || share a level, left first", B(Op::kAndThen, B(Op::kOrElse, a, b), c), "(a || b) && c"},
      {"|| under && on the right", B(Op::kAndThen, a, B(Op::kOrElse, b, c)), "a && (b || c)"},
      {"&& under ||", B(Op::kOrElse, B(Op::kAndThen, a, b), c), "(a && b) || c"},
      {"|| chain", B(Op::kOrElse, B(Op::kOrElse, a, b), c), "a || b || c"},
      {"condition assigned", B(Op::kAssign, a, B(Op::kEq, b, c)), "a = (b == c)"},
      {"~~ assigned", B(Op::kAssign, a, U(Op::kLogicalNot, b)), "a = ~~b"},
      {"comparison under &&", B(Op::kAndThen, B(Op::kEq, a, b), B(Op::kNe, c, two)), "a == b && c ~= 2"},
      {"comparisons do not chain", B(Op::kEq, B(Op::kEq, a, b), c), "(a == b) == c"},
      {"~~ before &&", B(Op::kAndThen, U(Op::kLogicalNot, a), b), "(~~a) && b"},
      {"~~ after &&", B(Op::kAndThen, a, U(Op::kLogicalNot, b)), "a && ~~b"},
      {"~~ of a comparison", U(Op::kLogicalNot, B(Op::kEq, a, b)), "~~(a == b)"},
      {"~~ ending a left operand", B(Op::kOrElse, B(Op::kAndThen, a, U(Op::kLogicalNot, b)), c),
       "(a && ~~b) || c"},
      {"~ before *", B(Op::kMul, U(Op::kBitNot, a), N(3)), "(~a) * 3"},
      {"unary minus before *", B(Op::kMul, U(Op::kNegate, a), N(3)), "-a * 3"},
      {"negative number on the right", B(Op::kSub, a, number(0xfffb, true)), "a - -5"},
      {"& under ==", B(Op::kEq, B(Op::kBitAnd, a, b), b), "(a & b) == b"},
      {"& under +", B(Op::kAdd, a, B(Op::kBitAnd, b, c)), "a + (b & c)"},
      {"& chain", B(Op::kBitAnd, B(Op::kBitAnd, a, b), c), "a & b & c"},
      {"alternatives", node(Op::kEq, a, N(1), N(2), N(3)), "a == 1 or 2 or 3"},
      {"not one of", node(Op::kNe, a, N(1), B(Op::kAdd, b, N(1))), "a ~= 1 or b + 1"},
      {"assignment", B(Op::kAssign, a, B(Op::kAdd, b, c)), "a = b + c"},
      {"assignment in a comparison", B(Op::kNe, B(Op::kAssign, a, node(Op::kChild, b)), N(0)),
       "(a = child(b)) ~= 0"},
      {"assignments group from the right", B(Op::kAssign, a, B(Op::kAssign, b, c)), "a = b = c"},
      {"pre-increment compared", B(Op::kGt, U(Op::kPreIncrement, a), b), "++a > b"},
      {"pre-decrement compared", B(Op::kLt, U(Op::kPreDecrement, a), b), "--a < b"},
      {"post-increment", U(Op::kPostIncrement, a), "a++"},
      {"property", B(Op::kProperty, L("o"), L("p")), "o.p"},
      {"property address", B(Op::kPropertyAddress, L("o"), L("p")), "o.&p"},
      {"property length", B(Op::kPropertyLength, L("o"), L("p")), "o.#p"},
      {"property of an entry", B(Op::kProperty, B(Op::kWordEntry, L("t"), L("i")), L("p")), "(t-->i).p"},
      {"has", B(Op::kHas, L("o"), L("light")), "o has light"},
      {"in", B(Op::kNotin, L("o"), L("box")), "o notin box"},
      {"call", node(Op::kCall, L("rn_4f80"), a, B(Op::kAdd, b, c)), "rn_4f80(a, b + c)"},
      {"call through a local", node(Op::kCall, L("local1"), N(6), N(7)), "local1(6, 7)"},
      {"call through an entry", node(Op::kCall, B(Op::kWordEntry, L("t"), L("i")), L("x")),
       "(t-->i)(x)"},
      {"call through a property value", node(Op::kCall, B(Op::kProperty, L("o"), L("p")), N(1)),
       "indirect(o.p, 1)"},
      {"call through a number", node(Op::kCall, N(0x1234), N(1)), "(4660)(1)"},
      {"call value in a sum", B(Op::kAdd, node(Op::kCall, L("rn_914")), N(1)), "rn_914() + 1"},
      {"function", node(Op::kParent, B(Op::kAdd, a, b)), "parent(a + b)"},
      {"assignment as argument", node(Op::kCall, L("f"), B(Op::kAssign, a, b)), "f((a = b))"},
      {"~~ of a call", U(Op::kLogicalNot, node(Op::kCall, L("f"))), "~~f()"},
      {"unary minus of a sum", U(Op::kNegate, B(Op::kAdd, a, b)), "-(a + b)"},
      {"stack", stack(3), "sp"},
      // Inform reads a minus after a postfix ++ or -- as a unary one.
      {"postfix before a minus", B(Op::kSub, U(Op::kPostDecrement, a), b), "(a--) - b"},
      {"postfix under ~ before a minus", B(Op::kSub, U(Op::kBitNot, U(Op::kPostIncrement, a)), b), "~(a++) - b"},
      {"postfix ending an entry before a minus", B(Op::kSub, B(Op::kWordEntry, L("t"), U(Op::kPostDecrement, b)), N(1)),
       "t-->(b--) - 1"},
      {"postfix in a difference's left", B(Op::kSub, B(Op::kSub, a, U(Op::kPostIncrement, b)), c), "a - (b++) - c"},
      {"postfix before a plus", B(Op::kAdd, U(Op::kPostDecrement, a), b), "a-- + b"},
      {"postfix after a minus", B(Op::kSub, a, U(Op::kPostDecrement, b)), "a - b--"},
      {"postfix ending a product before a minus", B(Op::kSub, B(Op::kMul, a, U(Op::kPostDecrement, b)), c), "a * (b--) - c"},
  };
  // Numbers in decimal, as a reader of the table writes them.
  for (const Case& k : cases) EXPECT_EQ(print(k.e, Format{true}), k.text) << k.name;
}

// Leaves print by kind, and several have a fallback or an escape. A character that cannot be
// quoted becomes its code, 64 for `@`, and a one-letter dictionary word gains `//` so that it is
// not read as a character. A number's sign shows only in decimal: 0xfffb is 65531, so with the
// sign reading it prints as -5 (65536 - 65531 = 5), and in hex it stays $fffb.
TEST(ExprPrintTest, EachLeafAsItsKind) {
  struct Case { const char* name; Expr e; bool decimal; const char* text; };
  // `decimal` is set per row because the same leaf can print differently in the two formats. The
  // number 0x12345 is cut to 0x2345 by the builder, before the printer sees it.
  const Case cases[] = {
      {"number in hex", N(0x1f), false, "$1f"},
      {"signed number in hex", number(0xfffb, true), false, "$fffb"},
      {"signed number in decimal", number(0xfffb, true), true, "-5"},
      {"unsigned number in decimal", N(0xfffb), true, "65531"},
      {"number kept to 16 bits", N(0x12345), false, "$2345"},
      {"string", text_leaf(Op::kString, "Say \"hi\"^@"), false, "\"Say ~hi~^@@64\""},
      {"dictionary word", text_leaf(Op::kDictionaryWord, "lamp"), false, "'lamp'"},
      {"one-letter word", text_leaf(Op::kDictionaryWord, "a"), false, "'a//'"},
      {"character", character('x'), false, "'x'"},
      {"character Inform cannot quote", character('@'), true, "64"},
      {"local", local(12), false, "local12"},
      {"stack", stack(kTopOfStack), false, "sp"},
      {"word of the listing", text_leaf(Op::kVerbatim, "s005"), false, "s005"},
      {"negative number under *", B(Op::kMul, number(0xffff, true), L("a")), true, "-1 * a"},
      {"same in hex, no sign", B(Op::kSub, L("a"), number(0xffff, true)), false, "a - $ffff"},
  };
  for (const Case& k : cases) EXPECT_EQ(print(k.e, Format{k.decimal}), k.text) << k.name;
}

// Pins the numeric levels themselves, since the printer compares them with one another and with
// fixed bounds. Changing one can move parentheses in expressions that do not seem related to it.
TEST(ExprPrintTest, Levels) {
  EXPECT_EQ(precedence(L("a")), 13);
  // The level of a number depends on the format. In decimal this one is written -1 and binds as
  // unary minus does, at 8; in hex it is $ffff, has no sign and binds like a name, at 13.
  EXPECT_EQ(precedence(number(0xffff, true), Format{true}), 8);
  EXPECT_EQ(precedence(number(0xffff, true)), 13);
  EXPECT_EQ(precedence(B(Op::kAssign, L("a"), L("b"))), 1);
  EXPECT_EQ(precedence(B(Op::kOrElse, L("a"), L("b"))), 2);
  EXPECT_EQ(precedence(B(Op::kIn, L("a"), L("b"))), 3);
  EXPECT_EQ(precedence(B(Op::kBitOr, L("a"), L("b"))), 6);
  // A property read, at 12, binds tighter than an array entry, at 7, which is why an entry before
  // the dot is printed as `(t-->i).p`.
  EXPECT_EQ(precedence(B(Op::kProperty, L("a"), L("b"))), 12);
}

}  // namespace
}  // namespace quillmoth::expr
