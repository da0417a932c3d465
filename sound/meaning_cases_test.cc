// Statements that mean what the instructions do, where a plainer statement
// would compile to something else: a table for each such kind of place. The
// lines are made up in txd's form (or taken from ../shared/meaning's
// fixtures); each expected statement is written from what the instructions
// do and from how Inform compiles the statement.
#include <gtest/gtest.h>

#include "tests/test_support.h"

#include "listing/reader.h"
#include "names/listing_use.h"
#include "sound/routine.h"
#include "tests/sound_support.h"

namespace quillmoth::sound {
namespace {

struct Case {
  const char* name;
  const char* lines;
  const char* statements;
};

names::Names story() {
  names::Names n;
  n.objects = {{1, "lamp"}, {2, "box"}};
  n.attributes = {{3, "light"}};
  n.globals = {{0x10, "location"}};
  return n;
}

// The statements of the one routine of `lines` (see testing::txd).
std::string translate(std::string_view lines, std::string_view header, const SoundOptions& options,
                      const names::Names& names = story()) {
  const std::string text = testing::txd(lines, header);  // the listing outlives the routine read from it
  const testing::Listing l = testing::read_listing(text);
  for (const auto& piece : l.pieces) {
    if (const auto* r = std::get_if<listing::Routine>(&piece)) return testing::routine_statements(*r, names, options);
  }
  return "<no routine>";
}

void check(const Case* begin, const Case* end, std::string_view header = "Routine 4f00, 4 locals",
           SoundOptions options = {}) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(translate(c->lines, header, options), c->statements) << c->name;
}

// print_obj prints the object's short name and nothing else: print (name)
// would call the compiler's PrintShortName, which prints other texts for 0,
// classes and non-objects.
TEST(MeaningCasesTest, PrintObjIsPrintObject) {
  const Case cases[] = {
      {"a local", "4f60: aa 01 | print_obj local0\n4f62: b0 | rtrue", "print (object) local0;\nrtrue;\n"},
      {"a constant object", "4f60: 9a 02 | print_obj #02\n4f62: b0 | rtrue", "print (object) box;\nrtrue;\n"},
      {"a value from the stack", "4f60: 93 01 00 | get_parent local0 -> sp\n4f63: aa 00 | print_obj sp\n4f65: b0 | rtrue",
       "print (object) parent(local0);\nrtrue;\n"},
  };
  check(std::begin(cases), std::end(cases));
}

// Inform works a comparison of two literals out as it compiles, without
// sign, where jl and jg compare with sign: only the instruction keeps it,
// and its operands are written without sign as assembly reads them.
TEST(MeaningCasesTest, ComparisonsOfConstantsStayInstructions) {
  const Case cases[] = {
      {"jl of two constants",
       "4f60: c2 2f ff e9 01 c8 | jl #ffe9 #01 ~4f6a\n4f66: b2 ... | print \"no\"\n4f6a: b0 | rtrue",
       "@jl $ffe9 $1 ?~z4f6a;\nprint \"no\";\n.z4f6a;\nrtrue;\n"},
      {"jg of two constants, branch to rtrue", "4f60: 03 05 17 c1 | jg #05 #17 rtrue\n4f64: b1 | rfalse",
       "@jg $5 $17 ?rtrue;\nrfalse;\n"},
      // Equality does not depend on the sign.
      {"je of two constants", "4f60: 01 05 05 c1 | je #05 #05 rtrue\n4f64: b1 | rfalse",
       "if ($5 == $5) rtrue;\nrfalse;\n"},
      // (g == 1 || 1) is 1 on every path: the value pushed is a literal.
      {"a literal pushed, then compared",
       "4f60: 41 10 01 c2 | je g00 #01 4f64\n"
       "4f64: e8 7f 01 | push #01\n"
       "4f67: c2 2f ff e9 00 c3 | jl #ffe9 sp 4f71\n"
       "4f6d: b2 ... | print \"no\"\n"
       "4f71: b0 | rtrue",
       "if (location ~= $1) ;\n@jl $ffe9 $1 ?z4f71;\nprint \"no\";\n.z4f71;\nrtrue;\n"},
      // A variable on either side leaves nothing to work out.
      {"a variable compared with a constant", "4f60: 42 01 05 c1 | jl local0 #05 rtrue\n4f64: b1 | rfalse",
       "if (local0 < $5) rtrue;\nrfalse;\n"},
  };
  check(std::begin(cases), std::end(cases));
}

// Inform reads a minus right after a postfix ++ or -- as a unary one.
TEST(MeaningCasesTest, PostfixBeforeAMinusIsBracketed) {
  const Case cases[] = {
      // fixture-postfix-minus: return (a--) - g;
      {"return (a--) - g",
       "4f60: e8 bf 01 | push local0\n4f63: 96 01 | dec local0\n4f65: 75 00 10 00 | sub sp g00 -> sp\n4f69: b8 | ret_popped",
       "return (local0--) - location;\n"},
      {"under a bitwise not",
       "4f60: e8 bf 01 | push local0\n4f63: 95 01 | inc local0\n4f65: f8 00 00 | not sp -> sp\n"
       "4f68: 75 00 02 00 | sub sp local1 -> sp\n4f6c: b8 | ret_popped",
       "return ~(local0++) - local1;\n"},
  };
  check(std::begin(cases), std::end(cases));
}

// The value of a condition is 1 or 0: a test of a plain value (jz x) used
// as a number is the comparison, not the value tested.
TEST(MeaningCasesTest, AConditionsValueIsOneOrZero) {
  const Case cases[] = {
      // fixture-bool-value: x = (g ~= 0) * 10;
      {"(g ~= 0) * 10",
       "4f60: a0 10 48 | jz g00 ~4f69\n4f63: e8 7f 00 | push #00\n4f66: 8c 00 05 | jump 4f6c\n"
       "4f69: e8 7f 01 | push #01\n4f6c: 56 00 0a 01 | mul sp #0a -> local0\n4f70: b0 | rtrue",
       "local0 = (location ~= $0) * $a;\nrtrue;\n"},
      // x = (g == 0) * 10: the test's own sense, ~~g, is 1 or 0 already.
      {"(g == 0) * 10",
       "4f60: a0 10 c8 | jz g00 4f69\n4f63: e8 7f 00 | push #00\n4f66: 8c 00 05 | jump 4f6c\n"
       "4f69: e8 7f 01 | push #01\n4f6c: 56 00 0a 01 | mul sp #0a -> local0\n4f70: b0 | rtrue",
       "local0 = (~~location) * $a;\nrtrue;\n"},
      // x = --g ~= 0
      {"--g ~= 0",
       "4f60: 96 10 | dec g00\n4f62: e8 bf 10 | push g00\n4f65: a0 00 48 | jz sp ~4f6e\n"
       "4f68: e8 7f 00 | push #00\n4f6b: 8c 00 05 | jump 4f71\n4f6e: e8 7f 01 | push #01\n"
       "4f71: e9 7f 01 | pull local0\n4f74: b0 | rtrue",
       "local0 = (--location ~= $0);\nrtrue;\n"},
      // and g5d #0400 -> sp; jz sp ~L; push 0; jump M; L: push 1; M: pull g5e
      {"(g & $400) ~= 0",
       "4f60: c9 8f 10 04 00 00 | and g00 #0400 -> sp\n4f66: a0 00 48 | jz sp ~4f6f\n"
       "4f69: e8 7f 00 | push #00\n4f6c: 8c 00 05 | jump 4f72\n4f6f: e8 7f 01 | push #01\n"
       "4f72: e9 7f 01 | pull local0\n4f75: b0 | rtrue",
       "local0 = ((location & $400) ~= $0);\nrtrue;\n"},
      // A call's value tested, its 1 or 0 returned.
      {"return F() ~= 0",
       "4f60: 88 14 00 00 | call_1s 5000 -> sp\n4f64: a0 00 48 | jz sp ~4f6d\n"
       "4f67: e8 7f 00 | push #00\n4f6a: 8c 00 05 | jump 4f70\n4f6d: e8 7f 01 | push #01\n4f70: b8 | ret_popped",
       "return rn_5000() ~= $0;\n"},
  };
  check(std::begin(cases), std::end(cases));
}

// A variable pushed is its value at the push: Inform reads a variable
// operand where the instruction that takes it runs, so it stays on the stack
// where something in between may change it.
TEST(MeaningCasesTest, APushedVariableKeepsItsValue) {
  const Case cases[] = {
      // fixture-stale-push: x = F() + (g = 5), F changing g.
      {"a call between the push and the sum",
       "4f60: 0d 10 05 | store g00 #05\n4f63: e8 bf 10 | push g00\n4f66: 88 14 00 00 | call_1s 5000 -> sp\n"
       "4f6a: 74 00 00 01 | add sp sp -> local0\n4f6e: b0 | rtrue",
       "location = $5;\n@push location;\n@call_1s rn_5000 -> sp;\n@add sp sp -> local0;\nrtrue;\n"},
      // fixture-stale-push-arg: print H(F(), g = 7).
      {"a call between the push and the call taking it",
       "4f60: 0d 10 07 | store g00 #07\n4f63: e8 bf 10 | push g00\n4f66: 88 14 00 00 | call_1s 5000 -> sp\n"
       "4f6a: e0 2b 14 04 00 00 00 | call_vs 5010 sp sp -> sp\n4f71: e6 bf 00 | print_num sp\n4f74: b0 | rtrue",
       "location = $7;\n@push location;\n@call_1s rn_5000 -> sp;\n@call_vs rn_5010 sp sp -> sp;\n@print_num sp;\n"
       "rtrue;\n"},
      // A local: the call cannot change it.
      {"a local pushed before a call",
       "4f60: e8 bf 01 | push local0\n4f63: 88 14 00 00 | call_1s 5000 -> sp\n"
       "4f67: 74 00 00 02 | add sp sp -> local1\n4f6b: b0 | rtrue",
       "local1 = rn_5000() + local0;\nrtrue;\n"},
      // A value worked out, not read in place: the sum is computed before the call.
      {"an expression pushed before a call",
       "4f60: 54 10 01 00 | add g00 #01 -> sp\n4f64: 88 14 00 00 | call_1s 5000 -> sp\n"
       "4f68: 74 00 00 02 | add sp sp -> local1\n4f6c: b0 | rtrue",
       "local1 = rn_5000() + (location + $1);\nrtrue;\n"},
  };
  check(std::begin(cases), std::end(cases));
}

// A loop whose head's label stands inside it (while (true), do ... until)
// is written so only where the code before it goes on into it: after a
// return or a jump Inform takes the loop for code that never runs and
// leaves out its jump back, though a jump reaches the label. A do ...
// until has no jump back: after an if that returns and branches over its
// return to the loop, it is the loop Inform compiles.
TEST(MeaningCasesTest, ALoopEnteredOnlyByAJumpIsItsLabelAndJumps) {
  const Case cases[] = {
      {"while (true) after a return",
       "4f60: 41 01 00 44 | je local0 #00 ~4f65\n4f64: b0 | rtrue\n4f65: 95 02 | inc local1\n"
       "4f67: 43 02 05 c1 | jg local1 #05 rtrue\n4f6b: 8c ff f9 | jump 4f65",
       "if (local0 == $0) rtrue;\n.z4f65;\nlocal1++;\nif (local1 > $5) rtrue;\njump z4f65;\n"},
      {"do ... until after an if that returns",
       "4f60: 41 01 00 44 | je local0 #00 ~4f65\n4f64: b0 | rtrue\n4f65: 95 02 | inc local1\n"
       "4f67: 43 02 05 3c | jg local1 #05 ~4f65\n4f6b: b1 | rfalse",
       "if (local0 == $0) rtrue;\ndo {\n local1++;\n} until (local1 > $5);\nrfalse;\n"},
      {"do ... until after a return, entered by a jump",
       "4f60: 8c 00 04 | jump 4f65\n4f63: b0 | rtrue\n4f64: b0 | rtrue\n4f65: 95 02 | inc local1\n"
       "4f67: 43 02 05 3c | jg local1 #05 ~4f65\n4f6b: b1 | rfalse",
       "jump z4f65;\nrtrue;\nrtrue;\n.z4f65;\nlocal1++;\nif (local1 <= $5) jump z4f65;\nrfalse;\n"},
      {"while (true) gone on into",
       "4f60: 95 02 | inc local1\n4f62: 43 02 05 c1 | jg local1 #05 rtrue\n4f66: 8c ff f9 | jump 4f60",
       "while (true) {\n local1++;\n if (local1 > $5) rtrue;\n}\n"},
  };
  check(std::begin(cases), std::end(cases));
}

// Versions 1 to 4 start a routine's locals at the values its header gives;
// Inform starts them at 0. The routine sets them where every call passes the
// same arguments and nothing else reaches it; else the calls that leave them
// out pass them.
TEST(MeaningCasesTest, TheLocalsStartAtTheStorysValues) {
  names::Names n = story();
  names::LocalStart set_here;
  set_here.values = {0, 0x17, 0, 1};
  set_here.assigned_from = 1;
  names::LocalStart passed;
  passed.values = {0, 0, 7};
  passed.passed = {0, 0, 7};
  passed.lost = "a call through a value";
  n.local_starts = {{0x4f00, set_here}, {0x5000, passed}};
  EXPECT_EQ(translate("4f60: e6 bf 02 | print_num local1\n4f63: b0 | rtrue", "Routine 4f00, 4 locals (0000, 0017, 0000, 0001)",
                      {}, n),
            "! The story starts local1 at $17 and local3 at $1 (Inform starts every local at 0): every call passes "
            "1 argument, so they are set here\n"
            "local1 = $17;\nlocal3 = $1;\nprint local1;\nrtrue;\n");
  EXPECT_EQ(translate("4f60: e0 1f 14 00 01 01 | call 5000 #01 -> local0\n4f66: e0 3f 14 00 02 | call 5000 -> local1\n"
                      "4f6b: e0 0f 14 00 00 01 00 02 00 03 03 | call 5000 #01 #02 #03 -> local3\n4f76: b0 | rtrue",
                      "Routine 4f40, 4 locals", {}, n),
            "local0 = rn_5000($1, $0, $7);\nlocal1 = rn_5000($0, $0, $7);\nlocal3 = rn_5000($1, $2, $3);\nrtrue;\n");
  EXPECT_EQ(translate("4f60: b0 | rtrue", "Routine 5000, 3 locals (0000, 0000, 0007)", {}, n),
            "! The story starts local2 at $7 (Inform starts every local at 0): the calls that leave them out pass "
            "them; not kept for a call through a value\nrtrue;\n");
}

// A routine's packed address is written as the routine's name, which Inform
// compiles to the routine's packed address wherever the routine lies: where
// txd shows an operand as a routine, and where a constant reaches a call as
// the routine called.
TEST(MeaningCasesTest, ARoutinesAddressIsItsName) {
  names::Names n = story();
  n.routines = {{0x6680, "rn_6680"}, {0x920, "rn_920"}, {0x5000, "rn_5000"}};
  n.packed_routines = {{0x19a0, "rn_6680"}, {0x248, "rn_920"}};
  const Case cases[] = {
      // own-lantern-612: read_char's routine, operand bytes 19 a0.
      {"an operand txd shows as a routine",
       "6685: f6 63 01 01 19 a0 02 | read_char #01 local0 6680 -> local1\n668c: b0 | rtrue",
       "@read_char $1 local0 rn_6680 -> local1;\nrtrue;\n"},
      // own-bare-v5: store local1 #0248, then a call through local1.
      {"a constant stored into a local called through",
       "49ff: cd 4f 02 02 48 | store local1 #0248\n4a04: e0 97 02 06 07 00 | call_vs local1 #06 #07 -> sp\n"
       "4a0a: e6 bf 00 | print_num sp\n4a0d: b0 | rtrue",
       "local1 = rn_920;\nprint local1($6, $7);\nrtrue;\n"},
      {"a constant pushed and called",
       "4a00: e8 3f 02 48 | push #0248\n4a04: e0 bf 00 02 | call_vs sp local1 -> local2\n4a08: b0 | rtrue",
       "local2 = rn_920(local1);\nrtrue;\n"},
      // own-clockwork-612: the library passes its routine printing a short
      // name to the routine that prints into a buffer and calls it there
      // (rn_5000 calls its local1).
      {"a long constant passed to a routine that calls it",
       "4a00: f9 2b 00 05 02 48 02 | call_vn2 5000 #05 #0248 local1\n4a07: b0 | rtrue",
       "rn_5000($5, rn_920, local1);\nrtrue;\n"},
      // The same constant used as a number stays one.
      {"a constant stored into a local not called through",
       "49ff: cd 4f 02 02 48 | store local1 #0248\n4a04: e6 bf 02 | print_num local1\n4a07: b0 | rtrue",
       "local1 = $248;\nprint local1;\nrtrue;\n"},
  };
  n.called_locals = {{0x5000, {1}}};
  for (const Case& c : cases) EXPECT_EQ(translate(c.lines, "Routine 4f00, 4 locals", {}, n), c.statements) << c.name;
  // Passed where the routine called does not call it, the same constant is
  // a number: own-clockwork-612 passes list styles so.
  n.called_locals = {{0x5000, {0}}};
  EXPECT_EQ(translate("4a00: f9 2b 00 05 02 48 02 | call_vn2 5000 #05 #0248 local1\n4a07: b0 | rtrue",
                      "Routine 4f00, 4 locals", {}, n),
            "rn_5000($5, $248, local1);\nrtrue;\n");
  n.called_locals.clear();
  n.routines.erase(0x6680);
  EXPECT_EQ(translate(cases[0].lines, "Routine 4f00, 4 locals", {}, n),
            "@read_char $1 local0 $19a0 -> local1;\nrtrue;\n");
}

// txd shows a constant equal to a string's packed address as the string;
// its use tells which it is. A number is written from the operand bytes.
TEST(MeaningCasesTest, AConstantShownAsAStringIsWhatItsUseSays) {
  names::Names n = story();
  n.strings = {{5, "destroy"}};
  const Case cases[] = {
      {"printed as a number",
       "4f60: cd 4f 06 03 e8 | store local5 s005\n4f65: e6 bf 06 | print_num local5\n4f68: b0 | rtrue",
       "local5 = $3e8;\nprint local5;\nrtrue;\n"},
      {"printed as a string",
       "4f60: cd 4f 06 03 e8 | store local5 s005\n4f65: ad 06 | print_paddr local5\n4f67: b0 | rtrue",
       "local5 = \"destroy\";\nprint (string) local5;\nrtrue;\n"},
      {"a sum", "4f60: d4 8f 01 03 e8 02 | add local0 s005 -> local1\n4f66: b0 | rtrue",
       "local1 = local0 + $3e8;\nrtrue;\n"},
      {"uses that do not tell",
       "4f60: cd 4f 06 03 e8 | store local5 s005\n4f65: e0 2b 14 00 06 00 | call_vs 5000 local5 -> sp\n4f6b: b8 | ret_popped",
       "! a string, or a number equal to its packed address: the uses do not tell\n"
       "local5 = \"destroy\";\nreturn rn_5000(local5);\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(translate(c.lines, "Routine 4f00, 6 locals", {}, n), c.statements) << c.name;
}

// In a story Inform 6 did not make, variables f9 to ff are the story's
// own, named as its other globals (and declared with numbers of their own);
// where they must stay Inform's scratch variables, the property reads Inform
// compiles through them stay instructions.
TEST(MeaningCasesTest, TheStorysOwnScratchVariables) {
  names::Names n = story();
  n.globals[0xff] = n.store_targets[0xff] = "gef";
  const char* lines = "4f60: 51 01 2d ff | get_prop local0 #2d -> gef\n4f64: 51 01 2d 02 | get_prop local0 #2d -> local1\n"
                      "4f68: b0 | rtrue";
  EXPECT_EQ(translate(lines, "Routine 4f00, 4 locals", {}, n), "gef = local0.$2d;\nlocal1 = local0.$2d;\nrtrue;\n");
  SoundOptions keep;
  keep.lift.keep_scratch = true;
  n.globals[0xff] = n.store_targets[0xff] = "temp_global";
  EXPECT_EQ(translate(lines, "Routine 4f00, 4 locals", keep, n),
            "@get_prop local0 $2d -> temp_global;\n@get_prop local0 $2d -> local1;\nrtrue;\n");
}

// Inform's code for a switch comes back as the switch: temp_global takes the
// value, then each case compares it, the last else being the default.
TEST(MeaningCasesTest, SwitchesComeBackAsSwitches) {
  names::Names n = story();
  n.globals[0xff] = "temp_global";
  const std::string lines =
      "4f01: 2d ff 01 | store gef local0\n"
      "4f04: 41 ff 01 45 | je gef #01 ~4f0e\n"
      "4f08: b3 ... | print_ret \"one\"\n"
      "4f0e: c1 97 ff 02 03 45 | je gef #02 #03 ~4f1a\n"
      "4f14: b3 ... | print_ret \"two or three\"\n"
      "4f1a: b3 ... | print_ret \"other\"";
  EXPECT_EQ(translate(lines, "Routine 4f00, 4 locals", {}, n),
            "switch (local0) {\n $1: \"one\";\n $2, $3: \"two or three\";\n default: \"other\";\n}\n");
  // A case that does not leave the routine ends with a jump to the switch's
  // end: the cases after it stand in the else of its if.
  const std::string mixed =
      "4f01: 2d ff 01 | store gef local0\n"
      "4f04: 41 ff 01 45 | je gef #01 ~4f0e\n"
      "4f08: b3 ... | print_ret \"one\"\n"
      "4f0e: 41 ff 02 45 | je gef #02 ~4f19\n"
      "4f12: b2 ... | print \"two\"\n"
      "4f16: 8c 00 14 | jump 4f2a\n"
      "4f19: 41 ff 03 45 | je gef #03 ~4f23\n"
      "4f1d: b3 ... | print_ret \"three\"\n"
      "4f23: b2 ... | print \"other\"\n"
      "4f2a: b0 | rtrue";
  EXPECT_EQ(translate(mixed, "Routine 4f00, 4 locals", {}, n),
            "switch (local0) {\n $1: \"one\";\n $2: print \"two\";\n $3: \"three\";\n default: print \"other\";\n}\n"
            "rtrue;\n");
  // A case that does nothing jumps to the switch's end: the cases after it
  // stand in the if that skips it. It is written `$2: ;` (Inform would take
  // the next case's value for its statement).
  const std::string nothing =
      "4f01: 2d ff 01 | store gef local0\n"
      "4f04: 41 ff 01 48 | je gef #01 ~4f0e\n"
      "4f08: b2 ... | print \"one\"\n"
      "4f0b: 8c 00 1a | jump 4f26\n"
      "4f0e: 41 ff 02 45 | je gef #02 ~4f15\n"
      "4f12: 8c 00 13 | jump 4f26\n"
      "4f15: 41 ff 03 4a | je gef #03 ~4f21\n"
      "4f19: b2 ... | print \"three\"\n"
      "4f1e: 8c 00 07 | jump 4f26\n"
      "4f21: b2 ... | print \"other\"\n"
      "4f26: b0 | rtrue";
  EXPECT_EQ(translate(nothing, "Routine 4f00, 4 locals", {}, n),
            "switch (local0) {\n $1: print \"one\";\n $2: ;\n $3: print \"three\";\n default: print \"other\";\n}\n"
            "rtrue;\n");
  // Where the story's scratch variables are its own, Inform's switch would
  // change temp_global: the comparisons stay.
  SoundOptions own;
  own.lift.keep_scratch = true;
  EXPECT_EQ(translate(lines, "Routine 4f00, 4 locals", own, n).find("switch"), std::string::npos);
  // A case that reads temp_global needs it as it stands.
  const std::string reads =
      "4f01: 2d ff 01 | store gef local0\n"
      "4f04: 41 ff 01 45 | je gef #01 ~4f0e\n"
      "4f08: ab ff | ret gef\n"
      "4f0e: c1 97 ff 02 03 45 | je gef #02 #03 ~4f1a\n"
      "4f14: b3 ... | print_ret \"two or three\"\n"
      "4f1a: b3 ... | print_ret \"other\"";
  EXPECT_EQ(translate(reads, "Routine 4f00, 4 locals", {}, n).find("switch"), std::string::npos);
}

// A local that only holds objects is compared with objects, and a constant
// passed where a routine's local holds one is an object.
TEST(MeaningCasesTest, VariablesThatHoldObjectsAreComparedWithObjects) {
  names::Names n = story();
  n.routines = {{0x5000, "rn_5000"}};
  n.object_locals = {names::local_key(0x4f00, 0), names::local_key(0x5000, 1)};
  EXPECT_EQ(translate("4f01: a3 01 02 | get_parent local0 -> local1\n4f04: 41 01 01 c1 | je local0 #01 rtrue\n"
                      "4f08: 0d 01 02 | store local0 #02\n4f0b: b1 | rfalse",
                      "Routine 4f00, 4 locals", {}, n),
            "local1 = parent(local0);\nif (local0 == lamp) rtrue;\nlocal0 = box;\nrfalse;\n");
  EXPECT_EQ(translate("4f01: f9 2b 00 05 02 01 02 | call_vn2 5000 #02 #01 local1\n4f08: b0 | rtrue",
                      "Routine 4f00, 4 locals", {}, n),
            "rn_5000($2, lamp, local1);\nrtrue;\n");
  // The same lines where the locals hold numbers.
  n.object_locals.clear();
  EXPECT_EQ(translate("4f01: 41 01 01 c1 | je local0 #01 rtrue\n4f05: b1 | rfalse", "Routine 4f00, 4 locals", {}, n),
            "if (local0 == $1) rtrue;\nrfalse;\n");
}

}  // namespace
}  // namespace quillmoth::sound
