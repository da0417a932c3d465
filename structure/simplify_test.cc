// The rules over the statements, one table each: statement lists made by
// hand, as the structure makes them, and what each rule makes of them,
// written on one line by tests/shape_support.h with the instructions of
// each line.
#include "structure/simplify.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/shape_support.h"

namespace quillmoth::structure {
namespace {

using expr::Expr;
using expr::Op;
using Kind = lift::Simple::Kind;

/// The statements moved into a vector (a braced list would copy them).
template <typename... Stmts>
std::vector<Stmt> list(Stmts&&... stmts) {
  // The comma fold evaluates its pushes left to right, so the statements keep the order of the
  // arguments.
  std::vector<Stmt> v;
  (v.push_back(std::forward<Stmts>(stmts)), ...);
  return v;
}

// Each statement made here carries one address, so several addresses after a simple statement in
// an expected text show what a rule merged into it, in the order it did so.
Stmt simple(Kind kind, std::vector<Expr> args, uint32_t at) {
  Stmt s;
  s.simple = lift::simple_of(kind, std::move(args));
  s.addresses = {at};
  return s;
}
Stmt simple(Kind kind, uint32_t at) { return simple(kind, {}, at); }
// The text is a string leaf for kPrint and kPrintString alike; only the kind tells an inline print
// from print (string), which the length rule depends on.
Stmt print(Kind kind, const std::string& text, uint32_t at) {
  return simple(kind, expr::kids_of(expr::text_leaf(Op::kString, text)), at);
}
Stmt expression(Expr e, uint32_t at) { return simple(Kind::kExpression, expr::kids_of(std::move(e)), at); }

/// A block statement of `kind` with its condition and the addresses of its
/// first and last lines.
Stmt block(Stmt::Kind kind, Expr condition, std::vector<Stmt> body, std::vector<uint32_t> at,
           std::vector<uint32_t> closing = {}) {
  // Stmt::of provides the block that the next lines write through.
  Stmt s = Stmt::of(kind);
  s.block->condition = std::move(condition);
  s.block->body = std::move(body);
  s.addresses = std::move(at);
  // These are kept apart from the addresses of the opening line and are written after the closing
  // brace, as in `} <108 10a>`.
  s.block->closing = std::move(closing);
  return s;
}
Stmt if_of(Expr condition, std::vector<Stmt> body, std::vector<uint32_t> at, std::vector<uint32_t> closing = {}) {
  return block(Stmt::Kind::kIf, std::move(condition), std::move(body), std::move(at), std::move(closing));
}
// The if gets no address of its own, so nothing follows its condition in the text; `middle` holds
// the addresses of the else line, written `else <104>`.
Stmt if_else(Expr condition, std::vector<Stmt> body, std::vector<uint32_t> middle, std::vector<Stmt> other) {
  Stmt s = if_of(std::move(condition), std::move(body), {});
  s.block->middle = std::move(middle);
  s.block->other = std::move(other);
  return s;
}

Expr l(uint32_t n) { return expr::local(n); }
// Numbers come out in hexadecimal with a dollar sign: n(5) is written `$5`.
Expr n(uint32_t v) { return expr::number(v); }
Expr eq(Expr a, Expr b) { return expr::node(Op::kEq, std::move(a), std::move(b)); }
Expr assign(Expr a, Expr b) { return expr::node(Op::kAssign, std::move(a), std::move(b)); }

struct Case {
  const char* name;
  std::vector<Stmt> stmts;
  const char* simplified;
};

// The cases are taken by non-const reference because simplify consumes each list, so a table can
// be checked only once. simplify runs with its defaults, last_object 0 and exact false; with
// exact, a print, a new line and a return would stay three statements. A mismatch prints the
// case's name and the remaining cases still run.
void check(std::vector<Case>& cases) {
  for (Case& c : cases) EXPECT_EQ(testing::shape(simplify(std::move(c.stmts)), true), c.simplified) << c.name;
}

TEST(SimplifyTest, PrintNewLineReturnTrue) {
  // Exactly 32 characters, the longest string the print (string) rule must leave alone. The last
  // case appends one letter, and at 33 the three statements are folded.
  const std::string longest_inline(32, 'a');
  std::vector<Case> cases;
  cases.push_back({"a print, new_line and rtrue",
                   list(print(Kind::kPrint, "Hello", 0x100), simple(Kind::kNewLine, 0x105),
                        simple(Kind::kRtrue, 0x106)),
                   "\"Hello\"; <100 105 106>"});
  // The rules must also reach the lists inside blocks; the if keeps its own address 100 and only
  // the three inner ones merge.
  cases.push_back({"inside a block",
                   list(if_of(l(0), list(print(Kind::kPrint, "Hi", 0x103), simple(Kind::kNewLine, 0x106),
                                         simple(Kind::kRtrue, 0x107)),
                              {0x100})),
                   "if (local0) <100> { \"Hi\"; <103 106 107> }"});
  // Only the print directly before the new_line can be folded, so the first keeps its statement
  // and its address.
  cases.push_back({"the last of two prints",
                   list(print(Kind::kPrint, "Hello", 0x100), print(Kind::kPrint, "there", 0x105),
                        simple(Kind::kNewLine, 0x10a), simple(Kind::kRtrue, 0x10b)),
                   "print \"Hello\"; <100> \"there\"; <105 10a 10b>"});
  // `"...";` returns true, so folding a print that ends in rfalse would change the routine's
  // result.
  cases.push_back({"not with rfalse",
                   list(print(Kind::kPrint, "Hello", 0x100), simple(Kind::kNewLine, 0x105),
                        simple(Kind::kRfalse, 0x106)),
                   "print \"Hello\"; <100> new_line; <105> rfalse; <106>"});
  cases.push_back({"not without new_line",
                   list(print(Kind::kPrint, "Hello", 0x100), simple(Kind::kRtrue, 0x105)),
                   "print \"Hello\"; <100> rtrue; <105>"});
  // The list ends where the return would stand, so the rule must check that three statements are
  // left before it looks at the third.
  cases.push_back({"not at the end of the list",
                   list(print(Kind::kPrint, "Hello", 0x100), simple(Kind::kNewLine, 0x105)),
                   "print \"Hello\"; <100> new_line; <105>"});
  // The short form needs a string literal, and a local's value has none to write.
  cases.push_back({"not a number",
                   list(simple(Kind::kPrint, expr::kids_of(l(0)), 0x100), simple(Kind::kNewLine, 0x102),
                        simple(Kind::kRtrue, 0x103)),
                   "print local0; <100> new_line; <102> rtrue; <103>"});
  // Inform prints a string of up to 32 characters inline: print (string)
  // of one that short is not what "..."; compiles to.
  cases.push_back({"print (string) of a string Inform prints inline",
                   list(print(Kind::kPrintString, longest_inline, 0x100), simple(Kind::kNewLine, 0x103),
                        simple(Kind::kRtrue, 0x104)),
                   "print (string) \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"; <100> new_line; <103> rtrue; <104>"});
  cases.push_back({"print (string) of a longer one",
                   list(print(Kind::kPrintString, longest_inline + "b", 0x100), simple(Kind::kNewLine, 0x103),
                        simple(Kind::kRtrue, 0x104)),
                   "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\"; <100 103 104>"});
  check(cases);
}

// t = o.&p; if (t) @get_prop_len t -> t;
std::vector<Stmt> property_length(Expr address, Expr tested, Expr length_of, Expr length_to) {
  Stmt len;
  len.simple = lift::simple_of(Kind::kAssembly, expr::kids_of(std::move(length_of), std::move(length_to)));
  len.simple.opcode = listing::Opcode::kGetPropLen;
  len.simple.word = "get_prop_len";
  // The last argument is thereby the destination and not an operand, which gives `local1 ->
  // local1`.
  len.simple.stores = true;
  len.addresses = {0x104};
  // The body's address 104 is lower than the if's 108. The joined line lists 100 108 104 10b, so
  // merged addresses follow the nesting of the statements and are not sorted.
  return list(expression(assign(l(1), std::move(address)), 0x100),
              if_of(std::move(tested), list(std::move(len)), {0x108}, {0x10b}));
}

TEST(SimplifyTest, PropertyLength) {
  // A function rather than a value, because property_length moves its argument away and each case
  // needs a fresh expression.
  auto address = [] { return expr::node(Op::kPropertyAddress, l(0), expr::name("colour")); };
  std::vector<Case> cases;
  // The same local is assigned, tested, measured and stored to. When the address is 0 the if is
  // skipped and the local keeps 0, so one assignment of the length covers both paths. Each case
  // below breaks one part of this pattern.
  cases.push_back({"o.#p", property_length(address(), l(1), l(1), l(1)), "local1 = local0.#colour; <100 108 104 10b>"});
  cases.push_back({"not when the if tests another variable", property_length(address(), l(2), l(1), l(1)),
                   "local1 = local0.&colour; <100> if (local2) <108> { @get_prop_len local1 -> local1; <104> } <10b>"});
  cases.push_back({"not of another variable", property_length(address(), l(1), l(2), l(1)),
                   "local1 = local0.&colour; <100> if (local1) <108> { @get_prop_len local2 -> local1; <104> } <10b>"});
  // Here local1 would still hold the address afterwards, which a single assignment of the length
  // could not give.
  cases.push_back({"not stored in another variable", property_length(address(), l(1), l(1), l(2)),
                   "local1 = local0.&colour; <100> if (local1) <108> { @get_prop_len local1 -> local2; <104> } <10b>"});
  cases.push_back({"not of a property's value",
                   property_length(expr::node(Op::kProperty, l(0), expr::name("colour")), l(1), l(1), l(1)),
                   "local1 = local0.colour; <100> if (local1) <108> { @get_prop_len local1 -> local1; <104> } <10b>"});
  std::vector<Stmt> more = property_length(address(), l(1), l(1), l(1));
  // Element 0 is the assignment and element 1 the if. The added rtrue runs only when the address
  // is not 0, and the joined line would have no place for it.
  more[1].block->body.push_back(simple(Kind::kRtrue, 0x10c));
  cases.push_back({"not when the if does more", std::move(more),
                   "local1 = local0.&colour; <100> if (local1) <108> { @get_prop_len local1 -> local1; <104> "
                   "rtrue; <10c> } <10b>"});
  std::vector<Stmt> with_else = property_length(address(), l(1), l(1), l(1));
  with_else[1].block->other = list(simple(Kind::kRtrue, 0x10c));
  cases.push_back({"not with an else", std::move(with_else),
                   "local1 = local0.&colour; <100> if (local1) <108> { @get_prop_len local1 -> local1; <104> } else { "
                   "rtrue; <10c> } <10b>"});
  check(cases);
}

// x = child(o); if (test) do ... until (until);
std::vector<Stmt> children(Expr test, Expr until, Stmt::Kind loop = Stmt::Kind::kDoUntil) {
  Stmt print_name = simple(Kind::kPrintObject, expr::kids_of(l(1)), 0x108);
  // The do has no address of its own, only its until line has one (10a). An object loop therefore
  // gathers 100 and 103 at its head and 10a and 10f at its end.
  return list(expression(assign(l(1), expr::node(Op::kChild, l(0))), 0x100),
              if_of(std::move(test), list(block(loop, std::move(until), list(std::move(print_name)), {}, {0x10a})),
                    {0x103}, {0x10f}));
}

// Assigns the sibling and compares it with 0, which ends the loop after the last child. `x` and
// `of` are separate so that a case can step from the wrong variable.
Expr next_sibling(uint32_t x, uint32_t of) { return eq(assign(l(x), expr::node(Op::kSibling, l(of))), n(0)); }

TEST(SimplifyTest, ObjectLoop) {
  std::vector<Case> cases;
  cases.push_back({"if (x)", children(l(1), next_sibling(1, 1)),
                   "objectloop (local1 in local0) <100 103> { print (object) local1; <108> } <10a 10f>"});
  // Both spellings of the test hold for the same values, so they must give the same loop.
  cases.push_back({"if (x ~= 0)", children(expr::node(Op::kNe, l(1), n(0)), next_sibling(1, 1)),
                   "objectloop (local1 in local0) <100 103> { print (object) local1; <108> } <10a 10f>"});
  cases.push_back({"not when the if tests another variable", children(l(2), next_sibling(1, 1)),
                   "local1 = child(local0); <100> if (local2) <103> { do { print (object) local1; <108> } until "
                   "((local1 = sibling(local1)) == $0) <10a> } <10f>"});
  cases.push_back({"not when the sibling is another's", children(l(1), next_sibling(1, 2)),
                   "local1 = child(local0); <100> if (local1) <103> { do { print (object) local1; <108> } until "
                   "((local1 = sibling(local2)) == $0) <10a> } <10f>"});
  // A while tests before its first pass and goes on while the sibling is 0, the opposite of the
  // until.
  cases.push_back({"not a while", children(l(1), next_sibling(1, 1), Stmt::Kind::kWhile),
                   "local1 = child(local0); <100> if (local1) <103> { while ((local1 = sibling(local1)) == $0) { "
                   "print (object) local1; <108> } <10a> } <10f>"});
  std::vector<Stmt> more = children(l(1), next_sibling(1, 1));
  // A statement after the loop but inside the if runs only when there is a child; objectloop
  // cannot express that.
  more[1].block->body.push_back(simple(Kind::kRtrue, 0x10c));
  cases.push_back({"not when the if does more", std::move(more),
                   "local1 = child(local0); <100> if (local1) <103> { do { print (object) local1; <108> } until "
                   "((local1 = sibling(local1)) == $0) <10a> rtrue; <10c> } <10f>"});
  check(cases);
}

// The return takes the address after the if's: 0x100 gives 100 and 101. Calls in one list must
// therefore be at least 2 apart.
Stmt returns(Expr condition, Kind kind, uint32_t at) {
  return if_of(std::move(condition), list(simple(kind, at + 1)), {at});
}

TEST(SimplifyTest, ReturnsJoined) {
  std::vector<Case> cases;
  // The one return left serves both tests, so its addresses 101 and 105 move up to the condition's
  // line and rtrue shows none.
  cases.push_back({"if (a) rtrue; if (b) rtrue;",
                   list(returns(eq(l(0), n(5)), Kind::kRtrue, 0x100), returns(l(1), Kind::kRtrue, 0x104)),
                   "if (local0 == $5 || local1) <100 101 104 105> { rtrue; }"});
  // The order must stay left to right: `||` evaluates local1 only when local0 is false, just as
  // the separate ifs do.
  cases.push_back({"three, left to right",
                   list(returns(l(0), Kind::kRfalse, 0x100), returns(l(1), Kind::kRfalse, 0x104),
                        returns(l(2), Kind::kRfalse, 0x108)),
                   "if (local0 || local1 || local2) <100 101 104 105 108 109> { rfalse; }"});
  cases.push_back({"not rtrue and rfalse",
                   list(returns(l(0), Kind::kRtrue, 0x100), returns(l(1), Kind::kRfalse, 0x104)),
                   "if (local0) <100> { rtrue; <101> } if (local1) <104> { rfalse; <105> }"});
  std::vector<Stmt> closed = list(returns(l(0), Kind::kRtrue, 0x100), returns(l(1), Kind::kRtrue, 0x104));
  // Gives the first if an address on its closing brace, which is enough to keep the two apart.
  closed[0].block->closing = {0x103};
  cases.push_back({"not after an if closed on a line of its own", std::move(closed),
                   "if (local0) <100> { rtrue; <101> } <103> if (local1) <104> { rtrue; <105> }"});
  // Joined, the new_line would have to be printed for both tests or for neither.
  cases.push_back({"not an if that does more",
                   list(if_of(l(0), list(simple(Kind::kNewLine, 0x103), simple(Kind::kRtrue, 0x104)), {0x100}),
                        returns(l(1), Kind::kRtrue, 0x105)),
                   "if (local0) <100> { new_line; <103> rtrue; <104> } if (local1) <105> { rtrue; <106> }"});
  // The new_line runs only when the first test fails, and before the second is made.
  cases.push_back({"not after a statement between",
                   list(returns(l(0), Kind::kRtrue, 0x100), simple(Kind::kNewLine, 0x103),
                        returns(l(1), Kind::kRtrue, 0x104)),
                   "if (local0) <100> { rtrue; <101> } new_line; <103> if (local1) <104> { rtrue; <105> }"});
  check(cases);
}

TEST(SimplifyTest, EmptyThenPart) {
  std::vector<Case> cases;
  // With nothing in the then-part, the condition is negated and the else part becomes the body:
  // `==` turns into `~=`, and the else line's address 103 moves to the if.
  cases.push_back({"if (c) ; else X",
                   list(if_else(eq(l(0), n(5)), {}, {0x103}, list(simple(Kind::kNewLine, 0x106)))),
                   "if (local0 ~= $5) <103> { new_line; <106> }"});
  // Two rules in turn: inverting the inner if removes its else, and only then does it qualify for
  // joining with the outer one.
  cases.push_back({"then joined with the if around it",
                   list(if_of(l(0), list(if_else(l(1), {}, {0x106}, list(simple(Kind::kNewLine, 0x109)))),
                              {0x100})),
                   "if (local0 && ~~local1) <100 106> { new_line; <109> }"});
  cases.push_back({"not when the then-part does something",
                   list(if_else(l(0), list(simple(Kind::kRtrue, 0x103)), {0x104},
                                list(simple(Kind::kNewLine, 0x106)))),
                   "if (local0) { rtrue; <103> } else <104> { new_line; <106> }"});
  check(cases);
}

TEST(SimplifyTest, NestedIfsJoined) {
  std::vector<Case> cases;
  // Opening addresses are listed from the outside in (100 103), closing ones from the inside out
  // (108 10a).
  cases.push_back({"if (a) { if (b) X }",
                   list(if_of(l(0), list(if_of(l(1), list(simple(Kind::kNewLine, 0x106)), {0x103}, {0x108})),
                              {0x100}, {0x10a})),
                   "if (local0 && local1) <100 103> { new_line; <106> } <108 10a>"});
  cases.push_back({"three deep",
                   list(if_of(l(0), list(if_of(l(1), list(if_of(l(2), list(simple(Kind::kNewLine, 0x109)), {0x106})),
                                               {0x103})),
                              {0x100})),
                   "if (local0 && local1 && local2) <100 103 106> { new_line; <109> }"});
  // Joined with `&&`, the else would also run when local0 is false, where the original does
  // nothing.
  cases.push_back({"not when the inner if has an else",
                   list(if_of(l(0), list(if_else(l(1), list(simple(Kind::kNewLine, 0x103)), {0x104},
                                                 list(simple(Kind::kRtrue, 0x106)))),
                              {0x100})),
                   "if (local0) <100> { if (local1) { new_line; <103> } else <104> { rtrue; <106> } }"});
  // Joined, this else would also run when local0 holds and local1 does not.
  cases.push_back({"not when the outer if has an else",
                   list(if_else(l(0), list(if_of(l(1), list(simple(Kind::kNewLine, 0x103)), {0x101})), {0x104},
                                list(simple(Kind::kRtrue, 0x106)))),
                   "if (local0) { if (local1) <101> { new_line; <103> } } else <104> { rtrue; <106> }"});
  cases.push_back({"not when the outer if does more",
                   list(if_of(l(0), list(if_of(l(1), list(simple(Kind::kNewLine, 0x106)), {0x103}),
                                         simple(Kind::kRtrue, 0x107)),
                              {0x100})),
                   "if (local0) <100> { if (local1) <103> { new_line; <106> } rtrue; <107> }"});
  // Joining would end the loop the first time local1 is false, instead of skipping one pass.
  cases.push_back({"not an if in a loop",
                   list(block(Stmt::Kind::kWhile, l(0), list(if_of(l(1), list(simple(Kind::kNewLine, 0x106)), {0x103})),
                              {0x100})),
                   "while (local0) <100> { if (local1) <103> { new_line; <106> } }"});
  check(cases);
}

// The number of tests joined in the condition of each if of `stmts`, and of
// the ifs inside them, in order.
void count_tests(const Expr& e, int& tests) {
  // Counts the leaves of the tree of `&&` and `||`; anything else, a negation included, is one
  // test.
  if (e.op == Op::kAndThen || e.op == Op::kOrElse) {
    count_tests(e.kids[0], tests);
    count_tests(e.kids[1], tests);
    return;
  }
  ++tests;
}
// Writes an outer if's count before those in its body, so the string shows which level holds the
// larger group.
std::string tests_of(const std::vector<Stmt>& stmts) {
  std::string out;
  for (const Stmt& s : stmts) {
    if (s.kind != Stmt::Kind::kIf) continue;
    int tests = 0;
    count_tests(*s.block->condition, tests);
    out += std::to_string(tests) + " ";
    out += tests_of(s.block->body);
  }
  return out;
}

// A condition joins at most 64 tests.
TEST(SimplifyTest, JoiningStopsAt64Tests) {
  std::vector<Stmt> ifs;
  // k runs from 0 to 64, one test more than the limit. Joining starts at the front, so the first
  // 64 share one if and the last stays alone.
  for (uint32_t k = 0; k < 65; ++k) ifs.push_back(returns(eq(l(0), n(k)), Kind::kRtrue, 0x100 + 4 * k));
  EXPECT_EQ(tests_of(simplify(std::move(ifs))), "64 1 ");

  Stmt nested = simple(Kind::kNewLine, 0x200);
  // Each pass wraps the statement made so far, so k = 0 is the innermost if and k = 64 the
  // outermost, the one left over.
  for (uint32_t k = 0; k < 65; ++k) nested = if_of(eq(l(0), n(k)), list(std::move(nested)), {0x100 + 3 * k});
  // The ifs join from the innermost out.
  EXPECT_EQ(tests_of(simplify(list(std::move(nested)))), "1 64 ");
}

}  // namespace
}  // namespace quillmoth::structure
