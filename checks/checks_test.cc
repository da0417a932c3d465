// A strict story's routines, translated whole: the compiler's run-time
// checks (as Inform 6.41 writes them in strict mode) left to the compiler,
// the plain forms where the story has them, and assembly where it has none.
#include "checks/checks.h"

#include <gtest/gtest.h>

#include "sound/routine.h"
#include "tests/sound_support.h"
#include "tests/test_support.h"

namespace quillmoth::checks {
namespace {

// Objects 5 and 6, the last; RT__Err at a84 and its checking routines.
names::Names strict_story() {
  names::Names n;
  // The story's own objects start at 5, the lower bound object_test asks for where a check lets no
  // classes pass; a bound of 1 lets 1 to 4 through as well.
  n.objects = {{5, "box"}, {6, "ball"}};
  n.attributes = {{3, "light"}};
  // Keys are decimal here but hexadecimal in the listings: 18 is the #12 of `get_prop local0 #12`,
  // which comes out as colour.
  n.properties = {{18, "colour"}};
  n.arrays = {{0x523, "arr"}};
  // object_test compares the second `jg` of a check with this number, written #0006 in the
  // listings. If the two differ, no object check is recognised and the reports stay in the output.
  n.last_object = 6;
  // take_out returns the code unchanged when this is not set. The calls' bytes hold the address
  // packed: 02 a1 is 2a1, and four times that is a84.
  n.error_routine = 0xa84;
  // A report that stays in the code is printed by name, as `RT__Err($3, local0)` in the last case.
  n.routines = {{0xa84, "RT__Err"}, {0x109c, "RT__ChG"}, {0x1028, "RT__ChT"}, {0x828, "RT__ChPR"}, {0x1294, "RT__ChPrintC"}};
  // Calls to these have no inline test around them and do not go to error_routine, so take_out
  // leaves them alone. The kind given for the address decides the statement: 1028 called with
  // local0 and 5 is `move local0 to box`.
  n.checking_routines = {{0x109c, names::CheckingRoutine::kGive},
                         {0x1028, names::CheckingRoutine::kMove},
                         {0x828, names::CheckingRoutine::kPropertyRead},
                         {0x1294, names::CheckingRoutine::kPrintChar}};
  return n;
}

// Takes a listing the whole way from text to statements, so a case can fail through reading or
// printing as well as through take_out.
std::string translate(std::string_view lines, bool exact = false) {
  const std::string text = testing::txd(lines);
  testing::Listing l = testing::read_listing(text);
  sound::SoundOptions options;
  // Lifting and emitting each have a flag of their own; both get the same value so that the two
  // stages agree on whether the story's instructions are kept.
  options.lift.exact = exact;
  options.emit.exact = exact;
  // The first routine found is the one translated, so a case should hold a single routine.
  for (const auto& piece : l.pieces)
    if (const auto* r = std::get_if<listing::Routine>(&piece))
      return testing::routine_statements(*r, strict_story(), options);
  // Matches no expected text, so a listing that yields no routine shows up as a failed comparison.
  return "<no routine>";
}

struct Case {
  const char* name;
  // Address, bytes and instruction have to fit together, because next_of adds the number of bytes
  // to the address. The test_attr at 57a has four bytes, giving 57e, and the attribute check is
  // taken out only because its error path jumps to just there.
  const char* lines;
  // The complete output, compared character for character, with its line ends and the closing
  // `rtrue;`.
  const char* statements;
};

TEST(ChecksTest, TheCompilersChecksAreLeftToIt) {
  // Error numbers are hexadecimal in the listings: #1d is 29, one past kFirstArrayError, so
  // index_check wants a loadw; #14 is 20, the divisor's. In the first case the error path jumps to
  // 569, where test_attr also goes when it fails, so the check can go. In the last, the jump at
  // 54b enters at 559, inside the check that starts at 54f, so all of it stays. An instruction
  // found without its check becomes assembly, since its plain form would be compiled with a check
  // the story lacks.
  const Case cases[] = {
      {"an object's check before has: its error goes where the test fails",
       "54f: 23 01 01 c8 | jg #01 local0 559\n"
       "553: c3 8f 01 00 06 4b | jg local0 #0006 ~562\n"
       "559: f9 1b 02 a1 03 01 | call_vn a84 #03 local0\n"
       "55f: 8c 00 21 | jump 569\n"
       "562: 4a 01 03 45 | test_attr local0 #03 ~569\n"
       "566: b2 | print \"a\"\n"
       "569: b0 | rtrue",
       "if (local0 has light) print \"a\";\nrtrue;\n"},
      {"and of a variable attribute after it: that error goes on after the test",
       "54f: 23 01 01 c8 | jg #01 local0 559\n"
       "553: c3 8f 01 00 06 4b | jg local0 #0006 ~562\n"
       "559: f9 1b 02 a1 03 01 | call_vn a84 #03 local0\n"
       "55f: 8c 00 21 | jump 581\n"
       "562: 2d ff 01 | store gef local0\n"
       "565: 2d fe 02 | store gee local1\n"
       "568: 42 fe 00 c6 | jl gee #00 570\n"
       "56c: 42 fe 30 cc | jl gee #30 57a\n"
       "570: f9 1a 02 a1 13 ff fe | call_vn a84 #13 gef gee\n"
       "577: 8c 00 06 | jump 57e\n"
       "57a: 6a 01 02 45 | test_attr local0 local1 ~581\n"
       "57e: b2 | print \"a\"\n"
       "581: b0 | rtrue",
       "if (local0 has local1) print \"a\";\nrtrue;\n"},
      {"an object's check before parent: the object or, on an error, 2 through gee",
       "59b: 23 05 01 cc | jg #05 local0 5a9\n"
       "59f: c3 8f 01 00 06 c6 | jg local0 #0006 5a9\n"
       "5a5: 46 01 01 4e | jin local0 #01 ~5b5\n"
       "5a9: f9 1b 02 a1 04 01 | call_vn a84 #04 local0\n"
       "5af: 0d fe 02 | store gee #02\n"
       "5b2: 8c 00 05 | jump 5b8\n"
       "5b5: 2d fe 01 | store gee local0\n"
       "5b8: a3 fe 03 | get_parent gee -> local2\n"
       "5bb: ab 03 | ret local2",
       "local2 = parent(local0);\nreturn local2;\n"},
      {"an index's check before a declared array's entry, which pushes 0 on an error",
       "70f: 42 02 00 c6 | jl local1 #00 717\n"
       "713: 42 02 05 d2 | jl local1 #05 727\n"
       "717: fa 19 5f 02 a1 1d 02 04 01 00 | call_vn2 a84 #1d local1 #04 #01 #00\n"
       "721: e8 7f 00 | push #00\n"
       "724: 8c 00 08 | jump 72d\n"
       "727: cf 2f 05 23 02 00 | loadw #0523 local1 -> sp\n"
       "72d: e6 bf 00 | print_num sp\n"
       "730: b0 | rtrue",
       "print arr-->local1;\nrtrue;\n"},
      {"a divisor's check",
       "6d9: 2d ff 01 | store gef local0\n"
       "6dc: 2d fe 02 | store gee local1\n"
       "6df: a0 fe 49 | jz gee ~6e9\n"
       "6e2: f9 1f 02 a1 14 | call_vn a84 #14\n"
       "6e7: 95 fe | inc gee\n"
       "6e9: 77 ff fe 03 | div gef gee -> local2\n"
       "6ed: ab 03 | ret local2",
       "local2 = local0 / local1;\nreturn local2;\n"},
      {"objectloop (x in o): the checks at the end of its body",
       "767: 92 05 00 42 | get_child #05 -> sp ~76b\n"
       "76b: e9 7f 03 | pull local2\n"
       "76e: a0 03 ee | jz local2 79d\n"
       "771: e6 bf 03 | print_num local2\n"
       "774: 23 05 03 cc | jg #05 local2 782\n"
       "778: c3 8f 03 00 06 c6 | jg local2 #0006 782\n"
       "77e: 46 03 01 4b | jin local2 #01 ~78b\n"
       "782: f9 1b 02 a1 0d 03 | call_vn a84 #0d local2\n"
       "788: 8c 00 14 | jump 79d\n"
       "78b: 46 03 05 cb | jin local2 #05 798\n"
       "78f: f9 1b 02 a1 20 03 | call_vn a84 #20 local2\n"
       "795: 8c 00 07 | jump 79d\n"
       "798: a1 03 03 bf d6 | get_sibling local2 -> local2 771\n"
       "79d: b0 | rtrue",
       "objectloop (local2 in box) {\n print local2;\n}\nrtrue;\n"},
      {"the checking routines' calls are the statements they check",
       "606: f9 2b 04 27 01 02 | call_vn 109c local0 #03\n"
       "60c: f9 27 04 0a 01 05 | call_vn 1028 local0 #05\n"
       "61d: e0 27 02 0a 01 12 03 | call_vs 828 local0 #12 -> local2\n"
       "624: da 1f 04 a5 41 | call_2n 1294 #41\n"
       "629: b0 | rtrue",
       "give local0 light;\nmove local0 to box;\nlocal2 = local0.colour;\nprint (char) $41;\nrtrue;\n"},
      {"without a check, the forms strict mode would check are assembly",
       "100: 4a 01 03 45 | test_attr local0 #03 ~106\n"
       "104: b2 | print \"a\"\n"
       "106: 0b 01 03 | set_attr local0 #03\n"
       "109: 51 01 12 03 | get_prop local0 #12 -> local2\n"
       "10d: e5 7f 41 | print_char #41\n"
       "110: b0 | rtrue",
       "@test_attr local0 light ?~z106;\nprint \"a\";\n.z106;\n@set_attr local0 light;\n"
       "@get_prop local0 colour -> local2;\n@print_char $41;\nrtrue;\n"},
      {"an object Inform knows at once has no check; the last object has one",
       "100: 4a 05 03 45 | test_attr #05 #03 ~106\n"
       "104: b2 | print \"a\"\n"
       "106: 4a 06 03 45 | test_attr #06 #03 ~10c\n"
       "10a: b2 | print \"b\"\n"
       "10c: b0 | rtrue",
       "if (box has light) print \"a\";\n@test_attr ball light ?~z10c;\nprint \"b\";\n.z10c;\nrtrue;\n"},
      {"a check something else goes into stays as it is",
       "54b: 8c 00 08 | jump 559\n"
       "54e: b0 | rtrue\n"
       "54f: 23 01 01 c8 | jg #01 local0 559\n"
       "553: c3 8f 01 00 06 4b | jg local0 #0006 ~562\n"
       "559: f9 1b 02 a1 03 01 | call_vn a84 #03 local0\n"
       "55f: 8c 00 21 | jump 569\n"
       "562: 4a 01 03 45 | test_attr local0 #03 ~569\n"
       "566: b2 | print \"a\"\n"
       "569: b0 | rtrue",
       "jump z559;\nrtrue;\nif ($1 <= local0 && local0 <= $6) jump z562;\n.z559;\nRT__Err($3, local0);\n"
       "jump z569;\n.z562;\n@test_attr local0 light ?~z569;\nprint \"a\";\n.z569;\nrtrue;\n"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every failing case, each by its
  // name.
  for (const Case& c : cases) EXPECT_EQ(translate(c.lines), c.statements) << c.name;
}

}  // namespace
}  // namespace quillmoth::checks
