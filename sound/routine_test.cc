// The sound translation of whole routines, shape by shape: a few listing
// lines as txd writes them, read by the listing reader, and the statements
// written by hand from what the instructions do.
#include "sound/routine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "listing/reader.h"
#include "names/listing_use.h"
#include "tests/sound_support.h"
#include "tests/test_support.h"

namespace quillmoth::sound {
namespace {

// Keys are the numbers the listings carry, so property 18 is the #12 of get_prop and put_prop, and
// a global goes by its variable number: in this file gef stands for 0xff and ge9 for 0xf9. A
// number becomes a name where its place calls for that kind of thing: insert_obj #01 #02 gives
// "move lamp to box", while store local1 #01 stays $1. A number with no entry stays a number, as
// attribute 5 does in "has light or $5". Changing an entry here changes the expected text of
// several tests.
names::Names story() {
  names::Names n;
  n.objects = {{1, "lamp"}, {2, "box"}};
  n.attributes = {{3, "light"}};
  n.properties = {{18, "colour"}};
  n.globals = {{0x10, "location"}};
  // The two lengths matter. String 3 has 47 characters and string 2 has 12, and the Statements
  // test expects print_paddr, new_line and rtrue to fold into one quoted statement for string 3
  // but to stay three statements for string 2.
  n.strings = {{2, "A long text."}, {3, "This text is longer than thirty-two characters."}};
  return n;
}

// Translates the first routine found in the lines with the names of story(); any routine after it
// is ignored. The lines are passed through testing::txd first, so a case gives just the
// instructions.
std::string translate(std::string_view lines, SoundOptions options = {}) {
  const std::string text = testing::txd(lines);  // the listing outlives the routines read from it
  testing::Listing l = testing::read_listing(text);
  for (const auto& piece : l.pieces) {
    if (const auto* r = std::get_if<listing::Routine>(&piece)) return testing::routine_statements(*r, story(), options);
  }
  // Lines that give no routine come back as this text, so the comparison fails with something
  // readable instead of an empty string.
  return "<no routine>";
}

// One shape and its translation. The lines hold address, bytes, a bar and then the instruction;
// several cases shorten the bytes to "..." or leave most of them out, so the expected statements
// rest on the address and on the words after the bar. The statements must match to the character,
// with one space of indentation for each level by default and a line end after the last statement.
struct Case {
  const char* name;
  const char* lines;
  const char* statements;
};

// Takes a half-open range and one set of options for all its cases. EXPECT_EQ lets the run go on
// after a mismatch, so one run shows each shape that fails, and the case's name tells which it
// was.
void check(const Case* begin, const Case* end, SoundOptions options = {}) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(translate(c->lines, options), c->statements) << c->name;
}

// The listing branches around a block, so the condition of the statement is the opposite of the
// branch's. In the first case je local0 #05 ~4f6a leaves when local0 is not 5, and the two stores
// before 4f6a run under "local0 == $5". An else appears when the block ends in a jump past the
// code the branch goes to: 4fa7 jumps to 4fad, so the store at 4faa is the else part.
TEST(RoutineTest, Ifs) {
  // The last two cases form a pair. Both have two jz to one address, but in the nested one a
  // print_num stands between them. That print must run when local0 is set and local1 is zero, so
  // the tests can't be joined. With nothing between the two tests, they become one && condition.
  const Case cases[] = {
      {"if",
       "4f60: 41 01 05 4a | je local0 #05 ~4f6a\n"
       "4f64: 0d 02 01 | store local1 #01\n"
       "4f67: 0d 03 02 | store local2 #02\n"
       "4f6a: b0 | rtrue",
       "if (local0 == $5) {\n"
       " local1 = $1;\n"
       " local2 = $2;\n"
       "}\n"
       "rtrue;\n"},
      {"if else",
       "4fa0: 41 01 05 48 | je local0 #05 ~4faa\n"
       "4fa4: 0d 02 01 | store local1 #01\n"
       "4fa7: 8c 00 05 | jump 4fad\n"
       "4faa: 0d 02 02 | store local1 #02\n"
       "4fad: b0 | rtrue",
       "if (local0 == $5) local1 = $1;\n"
       "else local1 = $2;\n"
       "rtrue;\n"},
      {"else-if chain",
       "5000: 41 01 01 48 | je local0 #01 ~500a\n"
       "5004: b2 ... | print \"one\"\n"
       "5007: 8c 00 10 | jump 5017\n"
       "500a: 41 01 02 48 | je local0 #02 ~5014\n"
       "500e: b2 ... | print \"two\"\n"
       "5011: 8c 00 06 | jump 5017\n"
       "5014: b2 ... | print \"many\"\n"
       "5017: b0 | rtrue",
       "if (local0 == $1) print \"one\";\n"
       "else if (local0 == $2) print \"two\";\n"
       "else print \"many\";\n"
       "rtrue;\n"},
      {"nested ifs ending at one address",
       "5100: a0 01 cd | jz local0 510e\n"
       "5103: e6 bf 01 | print_num local0\n"
       "5106: a0 02 c7 | jz local1 510e\n"
       "5109: e6 bf 02 | print_num local1\n"
       "510c: bb | new_line\n"
       "510e: b0 | rtrue",
       "if (local0) {\n"
       " print local0;\n"
       " if (local1) {\n"
       "  print local1;\n"
       "  new_line;\n"
       " }\n"
       "}\n"
       "rtrue;\n"},
      {"an if inside an if only, joined with &&",
       "5150: a0 01 cb | jz local0 515c\n"
       "5153: a0 02 c8 | jz local1 515c\n"
       "5156: e6 bf 01 | print_num local0\n"
       "5159: bb | new_line\n"
       "515c: b0 | rtrue",
       "if (local0 && local1) {\n"
       " print local0;\n"
       " new_line;\n"
       "}\n"
       "rtrue;\n"},
  };
  check(std::begin(cases), std::end(cases));
}

// A loop is known by its backward jump, and its form by where the test stands: first for while,
// last for do ... until. A for also needs a start before the loop and an update that runs before
// each further test. Where the code jumps over the update on the way in, as 5453 does to reach
// 545a, the add at 5456 is still the update, since it runs on each later round.
TEST(RoutineTest, Loops) {
  // A loop tested at its end may become a for only if its first test surely passes, because a for
  // tests before the first round. Starting at $1 with the limit $24 it does. Starting at $30 the
  // code prints local1 once, counts to $31 and stops, while a for would print nothing, so that
  // case must keep its do ... until.
  const Case cases[] = {
      {"while",
       "5200: 42 01 0a 4b | jl local0 #0a ~520c\n"
       "5204: e6 bf 01 | print_num local0\n"
       "5207: 95 01 | inc local0\n"
       "5209: 8c ff f6 | jump 5200\n"
       "520c: b0 | rtrue",
       "while (local0 < $a) {\n"
       " print local0;\n"
       " local0++;\n"
       "}\n"
       "rtrue;\n"},
      {"do until",
       "5300: e6 bf 01 | print_num local0\n"
       "5303: 96 01 | dec local0\n"
       "5305: a0 01 3f f8 | jz local0 ~5300\n"
       "5309: b0 | rtrue",
       "do {\n"
       " print local0;\n"
       " local0--;\n"
       "} until (~~local0);\n"
       "rtrue;\n"},
      {"for with ++",
       "5400: 0d 02 00 | store local1 #00\n"
       "5403: 42 02 0a 4b | jl local1 #0a ~540e\n"
       "5407: e6 bf 02 | print_num local1\n"
       "540a: 95 02 | inc local1\n"
       "540c: 8c ff f6 | jump 5403\n"
       "540e: b0 | rtrue",
       "for (local1 = $0 : local1 < $a : local1++) {\n"
       " print local1;\n"
       "}\n"
       "rtrue;\n"},
      // Inform's objectloop over every object: tested at its end, from a
      // start the test lets through.
      {"a loop counted up to a constant, tested at its end",
       "5420: 0d 02 01 | store local1 #01\n"
       "5423: e6 bf 02 | print_num local1\n"
       "5426: 95 02 | inc local1\n"
       "5428: 43 02 24 bf f9 | jg local1 #24 ~5423\n"
       "542d: b0 | rtrue",
       "for (local1 = $1 : local1 <= $24 : local1++) {\n"
       " print local1;\n"
       "}\n"
       "rtrue;\n"},
      {"the same from a start past the end stays the loop it is",
       "5430: 0d 02 30 | store local1 #30\n"
       "5433: e6 bf 02 | print_num local1\n"
       "5436: 95 02 | inc local1\n"
       "5438: 43 02 24 bf f9 | jg local1 #24 ~5433\n"
       "543d: b0 | rtrue",
       "local1 = $30;\n"
       "do {\n"
       " print local1;\n"
       " local1++;\n"
       "} until (local1 > $24);\n"
       "rtrue;\n"},
      {"for with an update before its test",
       "5450: 0d 02 01 | store local1 #01\n"
       "5453: 8c 00 07 | jump 545a\n"
       "5456: 54 02 03 02 | add local1 #03 -> local1\n"
       "545a: 63 02 03 c9 | jg local1 local2 5465\n"
       "545e: e6 bf 02 | print_num local1\n"
       "5461: 8c ff f4 | jump 5456\n"
       "5465: b0 | rtrue",
       "for (local1 = $1 : local1 <= local2 : local1 = local1 + $3) {\n"
       " print local1;\n"
       "}\n"
       "rtrue;\n"},
      {"for with several starts and updates",
       "5470: 0d 02 00 | store local1 #00\n"
       "5473: 0d 03 01 | store local2 #01\n"
       "5476: 8c 00 09 | jump 547f\n"
       "5479: 95 02 | inc local1\n"
       "547b: 54 03 02 03 | add local2 #02 -> local2\n"
       "547f: 62 02 04 48 | jl local1 local3 ~5489\n"
       "5483: e6 bf 03 | print_num local2\n"
       "5486: 8c ff f2 | jump 5479\n"
       "5489: b0 | rtrue",
       "for (local1 = $0, local2 = $1 : local1 < local3 : local1++, local2 = local2 + $2) {\n"
       " print local2;\n"
       "}\n"
       "rtrue;\n"},
      {"break and continue",
       "5500: 95 01 | inc local0\n"
       "5502: 43 01 0a 45 | jg local0 #0a ~5509\n"
       "5506: 8c 00 0f | jump 5515\n"
       "5509: 47 01 01 45 | test local0 #01 ~5510\n"
       "550d: 8c ff f3 | jump 5500\n"
       "5510: e6 bf 01 | print_num local0\n"
       "5512: 8c ff ed | jump 5500\n"
       "5515: b0 | rtrue",
       "while (true) {\n"
       " local0++;\n"
       " if (local0 > $a) break;\n"
       " if ((local0 & $1) == $1) continue;\n"
       " print local0;\n"
       "}\n"
       "rtrue;\n"},
      {"inc_chk loop",
       "5a00: e6 bf 01 | print_num local0\n"
       "5a03: 05 01 0a 7b | inc_chk local0 #0a ~5a00\n"
       "5a07: b0 | rtrue",
       "do {\n"
       " print local0;\n"
       "} until (++local0 > $a);\n"
       "rtrue;\n"},
      {"dec_chk loop",
       "5b00: e6 bf 01 | print_num local0\n"
       "5b03: 04 01 00 7b | dec_chk local0 #00 ~5b00\n"
       "5b07: b0 | rtrue",
       "do {\n"
       " print local0;\n"
       "} until (--local0 < $0);\n"
       "rtrue;\n"},
      {"object loop",
       "5c00: a2 01 00 c2 | get_child local0 -> sp 5c04\n"
       "5c04: e9 7f 02 | pull local1\n"
       "5c07: a0 02 c9 | jz local1 5c11\n"
       "5c0a: aa 02 | print_obj local1\n"
       "5c0c: a1 02 02 bf fc | get_sibling local1 -> local1 5c0a\n"
       "5c11: b0 | rtrue",
       "objectloop (local1 in local0) {\n"
       " print (object) local1;\n"
       "}\n"
       "rtrue;\n"},
      {"a sibling loop of its own",
       "5d00: e6 bf 01 | print_num local0\n"
       "5d03: a1 01 01 bf fa | get_sibling local0 -> local0 5d00\n"
       "5d08: b0 | rtrue",
       "do {\n"
       " print local0;\n"
       "} until ((local0 = sibling(local0)) == $0);\n"
       "rtrue;\n"},
  };
  // In the break and continue case the target decides the word: the jump to 5515, just past the
  // loop, is a break, and the one at 550d back to 5500 is a continue. The jump at 5512 also goes
  // to 5500, but it is the loop's own end and gets no statement. In the object loop, get_sibling
  // goes back to 5c0a and not to the jz, which guards just the first child.
  check(std::begin(cases), std::end(cases));
}

// A story whose objects run up to $24, with a class Coin ($1b), the
// compiler's ofclass routine at 4f80, its message routine at 4fc0, its
// individual property's read (4fd0) and write (4fe0), its `provides`
// (4ff0), an individual
// property zz ($50), routines that take an attribute
// (4f90) and a property (4fa0) as their second argument (the routine
// translated its first), and an action
// variable (ge9); the routine translated (4f00) is one whose values are
// objects where `objects` says so.
names::Names story_with_kinds(bool objects) {
  // Starts from story() and adds to it, so the names lamp, box, light and colour mean the same in
  // both sets of tests.
  names::Names n = story();
  n.objects.emplace(0x1b, "Coin");
  // This turns a counted loop from $1 to $24 into an objectloop. The Loops test has the same loop
  // under story(), which sets no last object, and expects a plain for; a loop to $23 stays a for
  // even here.
  n.last_object = 0x24;
  n.ofclass_routine = 0x4f80;
  n.message_routine = 0x4fc0;
  n.read_routine = 0x4fd0;
  n.write_routine = 0x4fe0;
  n.provides_routine = 0x4ff0;
  n.properties.emplace(0x50, "zz");
  // The second part of the key counts locals from 0, so 1 means local1, the second argument of a
  // call. That is why #03 becomes light in the call of 4f90 and stays $3 in the call of 4fb0,
  // which has no entry.
  n.attribute_locals = {names::local_key(0x4f90, 1)};
  // The entry for 4f00 is about the translated routine itself: its local0 holds a property, so je
  // local0 #12 #50 reads "local0 == colour or zz".
  n.property_locals = {names::local_key(0x4fa0, 1), names::local_key(0x4f00, 0)};
  if (objects) n.object_routines = {0x4f00};
  n.action_variables = {0xf9};
  // The action numbers are looked up in comparisons with an action variable. je ge9 #05 #1001
  // therefore gives ##Take and ##Receive, while a 5 elsewhere stays $5.
  n.grammar_actions = {{5, "Take"}, {0x1001, "Receive"}};
  n.globals.emplace(0xfe, "temp__global2");
  n.globals.emplace(0xff, "temp_global");
  return n;
}

// Does the same as translate but with the names of story_with_kinds and default options. The flag
// says whether the values the routine at 4f00 returns are taken as objects.
std::string translate_with_kinds(std::string_view lines, bool objects) {
  const std::string text = testing::txd(lines);
  testing::Listing l = testing::read_listing(text);
  for (const auto& piece : l.pieces) {
    if (const auto* r = std::get_if<listing::Routine>(&piece)) return testing::routine_statements(*r, story_with_kinds(objects), {});
  }
  return "<no routine>";
}

// The same instructions can mean different statements depending on what the numbers stand for, so
// these cases rest on the names as much as on the shape. A call of the message routine shows it:
// its first argument is the receiver, its second the property, and the rest are the message's own
// arguments. With #01, #12 and local0 that gives lamp.colour(local0); $30 names no object and is
// written as a number in brackets.
TEST(RoutineTest, ObjectLoopsAndValuesByWhatTheyAre) {
  // A class test moves into the head of the objectloop only because it covers the whole body: jz
  // sp 5510 goes straight to the inc. In the children(o) case gef counts the siblings while the
  // stack holds the current one, and pull gee takes off the zero left at the end. All of this
  // vanishes into one expression, so it holds only if nothing else needs the count. The individual
  // property routines become "lamp.zz" for $50, but a call of them with the common property $12
  // must stay a call.
  const Case cases[] = {
      {"a loop over every object whose only statement tests its class",
       "5500: 0d 02 01 | store local1 #01\n"
       "5503: e0 1b 4f 80 02 1b 00 | call_vs 4f80 local1 #1b -> sp\n"
       "550a: a0 00 c5 | jz sp 5510\n"
       "550d: e6 bf 02 | print_num local1\n"
       "5510: 95 02 | inc local1\n"
       "5512: 43 02 24 bf ef | jg local1 #24 ~5503\n"
       "5517: b0 | rtrue",
       "objectloop (local1 ofclass Coin) {\n"
       " print local1;\n"
       "}\n"
       "rtrue;\n"},
      {"a loop over every object that does more than test",
       "5500: 0d 02 01 | store local1 #01\n"
       "5503: e6 bf 02 | print_num local1\n"
       "5506: 95 02 | inc local1\n"
       "5508: 43 02 24 bf f9 | jg local1 #24 ~5503\n"
       "550d: b0 | rtrue",
       "objectloop (local1) {\n"
       " print local1;\n"
       "}\n"
       "rtrue;\n"},
      // objectloop (local1 in lamp) is the loop over lamp's children.
      {"a loop over every object testing where it is",
       "5500: 0d 02 01 | store local1 #01\n"
       "5503: 46 02 01 45 | jin local1 #01 ~5509\n"
       "5507: e6 bf 02 | print_num local1\n"
       "5509: 95 02 | inc local1\n"
       "550b: 43 02 24 bf f5 | jg local1 #24 ~5503\n"
       "5510: b0 | rtrue",
       "objectloop (local1) {\n"
       " if (local1 in lamp) print local1;\n"
       "}\n"
       "rtrue;\n"},
      {"a loop short of the last object stays counted",
       "5500: 0d 02 01 | store local1 #01\n"
       "5503: e6 bf 02 | print_num local1\n"
       "5506: 95 02 | inc local1\n"
       "5508: 43 02 23 bf f9 | jg local1 #23 ~5503\n"
       "550d: b0 | rtrue",
       "for (local1 = $1 : local1 <= $23 : local1++) {\n"
       " print local1;\n"
       "}\n"
       "rtrue;\n"},
      {"messages, with a value and as a statement, to an object and to a number",
       "5500: e0 27 4f c0 01 12 01 03 | call_vs 4fc0 #01 #12 local0 -> local2\n"
       "5508: f9 1f 4f c0 30 12 | call_vn 4fc0 #30 #12\n"
       "550e: b0 | rtrue",
       "local2 = lamp.colour(local0);\n"
       "($30).colour();\n"
       "rtrue;\n"},
      {"an individual property read and written through the compiler's routines; a common one stays a call",
       "5500: e0 1b 4f d0 01 50 03 | call_vs 4fd0 #01 #50 -> local2\n"
       "5507: f9 17 4f e0 01 50 07 | call_vn 4fe0 #01 #50 #07\n"
       "550e: e0 1b 4f d0 01 12 03 | call_vs 4fd0 #01 #12 -> local2\n"
       "5515: b0 | rtrue",
       "local2 = lamp.zz;\n"
       "lamp.zz = $7;\n"
       "local2 = rn_4fd0($1, $12);\n"
       "rtrue;\n"},
      {"provides, in a condition; a property local compared with properties",
       "5500: e0 1b 4f f0 01 50 00 | call_vs 4ff0 #01 #50 -> sp\n"
       "5507: a0 00 c3 | jz sp 550b\n"
       "550a: b0 | rtrue\n"
       "550b: c1 95 01 12 50 c1 | je local0 #12 #50 rtrue\n"
       "5511: b1 | rfalse",
       "if (lamp provides zz || local0 == colour or zz) rtrue;\n"
       "rfalse;\n"},
      {"the code Inform makes for children(o), the count read once after it",
       "5500: 0d ff 00 | store gef #00\n"
       "5503: a2 01 00 49 | get_child local0 -> sp ~550e\n"
       "5507: 95 ff | inc gef\n"
       "5509: a1 00 00 bf fb | get_sibling sp -> sp 5507\n"
       "550e: e9 7f fe | pull gee\n"
       "5511: 2d 03 ff | store local2 gef\n"
       "5514: b0 | rtrue",
       "local2 = children(local0);\n"
       "rtrue;\n"},
      // Inform reads a common property into temp_global and pushes it from
      // there, wherever it reads it: `print o.p`.
      {"a property read through temp_global, read once by the next statement",
       "5500: 51 01 12 ff | get_prop local0 #12 -> gef\n"
       "5504: e8 bf ff | push gef\n"
       "5507: e6 bf 00 | print_num sp\n"
       "550a: 51 01 12 ff | get_prop local0 #12 -> gef\n"
       "550e: e8 bf ff | push gef\n"
       "5511: 74 02 00 02 | add local1 sp -> local1\n"
       "5515: b0 | rtrue",
       "print local0.colour;\n"
       "local1 = local1 + local0.colour;\n"
       "rtrue;\n"},
      {"not through a variable property, which Inform reads through its own routine",
       "5500: 51 01 03 ff | get_prop local0 local2 -> gef\n"
       "5504: e8 bf ff | push gef\n"
       "5507: e6 bf 00 | print_num sp\n"
       "550a: b0 | rtrue",
       "temp_global = local0.local2;\n"
       "print temp_global;\n"
       "rtrue;\n"},
      {"the class test as a value",
       "5500: e0 1b 4f 80 02 1b 03 | call_vs 4f80 local1 #1b -> local2\n"
       "5507: b0 | rtrue",
       "local2 = (local1 ofclass Coin);\n"
       "rtrue;\n"},
      {"arguments taken as an attribute and a property; actions compared with the action variable",
       "5500: f9 17 4f 90 02 03 | call_vn 4f90 local1 #03\n"
       "5506: f9 17 4f a0 02 12 | call_vn 4fa0 local1 #12\n"
       "550c: f9 17 4f b0 02 03 | call_vn 4fb0 local1 #03\n"
       "5512: c1 97 f9 05 10 01 c3 | je ge9 #05 #1001 5518\n"
       "5517: b1 | rfalse\n"
       "5518: b0 | rtrue",
       "rn_4f90(local1, light);\n"
       "rn_4fa0(local1, colour);\n"
       "rn_4fb0(local1, $3);\n"
       "if (ge9 ~= ##Take or ##Receive) rfalse;\n"
       "rtrue;\n"},
  };
  // The loop is written out here because check() translates with story(), which lacks the kinds
  // these cases need.
  for (const Case& c : cases) EXPECT_EQ(translate_with_kinds(c.lines, false), c.statements) << c.name;
  // The count read twice is no children(o).
  const std::string twice = translate_with_kinds(
      "5500: 0d ff 00 | store gef #00\n"
      "5503: a2 01 00 49 | get_child local0 -> sp ~550e\n"
      "5507: 95 ff | inc gef\n"
      "5509: a1 00 00 bf fb | get_sibling sp -> sp 5507\n"
      "550e: e9 7f fe | pull gee\n"
      "5511: 74 ff ff 03 | add gef gef -> local2\n"
      "5515: b0 | rtrue",
      false);
  // Here add gef gef uses the counter twice. Writing children(local0) for it would either repeat
  // the count or lose one of the reads, so the test asks only that the word does not appear and
  // leaves the rest of the text open.
  EXPECT_EQ(twice.find("children"), std::string::npos) << twice;
  // What a routine whose values are objects returns is an object; elsewhere
  // a number.
  const char* returns =
      "5600: 41 02 05 c4 | je local1 #05 5606\n"
      "5604: 9b 02 | ret #02\n"
      "5606: 9b 01 | ret #01\n";
  // Value 2 is returned as box, but 1 stays $1 although object 1 is lamp: the number 1 is not
  // turned into an object name even in a routine whose values are objects.
  EXPECT_EQ(translate_with_kinds(returns, true), "if (local1 ~= $5) return box;\nreturn $1;\n");
  EXPECT_EQ(translate_with_kinds(returns, false), "if (local1 ~= $5) return $2;\nreturn $1;\n");
  // Inside the compiler's own routines a read or write through a variable
  // property stays in assembly: Inform would compile it to a call of them.
  const char* own =
      "5600: 51 01 02 03 | get_prop local0 local1 -> local2\n"
      "5604: 51 01 12 03 | get_prop local0 #12 -> local2\n"
      "5608: e3 ab 01 02 03 | put_prop local0 local1 local2\n"
      "560d: b0 | rtrue";
  names::Names compiler = story_with_kinds(false);
  // The address is that of the routine being translated, so the rule applies to the code inside it
  // and not to calls of it.
  compiler.compiler_routines = {0x4f00};
  const std::string text = testing::txd(own);
  testing::Listing l = testing::read_listing(text);
  const auto* r = std::get_if<listing::Routine>(&l.pieces.at(0));
  // The check must stop the test here, since the next statement dereferences the pointer.
  ASSERT_NE(r, nullptr);
  // Only the variable property keeps the assembly form. The read of #12 names its property in the
  // instruction and becomes local0.colour even inside the compiler's routine.
  EXPECT_EQ(testing::routine_statements(*r, compiler, {}),
            "@get_prop local0 local1 -> local2;\nlocal2 = local0.colour;\n@put_prop local0 local1 local2;\nrtrue;\n");
  // The same instructions in an ordinary routine give ordinary property statements, which shows
  // that the entry in compiler_routines makes the difference and not the shape of the code.
  EXPECT_EQ(translate_with_kinds(own, false), "local2 = local0.local1;\nlocal2 = local0.colour;\nlocal0.local1 = local2;\nrtrue;\n");
}

// Whether two tests join with && or || follows from where each branch goes. A branch past the body
// must fail for the body to run, so such tests join with &&. A branch into the body is enough on
// its own, so it joins the next test with ||. In the second case local0 equal to 1 goes to 5707 at
// once, and otherwise local1 must be zero to get there.
TEST(RoutineTest, Conditions) {
  // In "(a || b) && c" the first jz goes to the test of local2 when local0 is set, not to the
  // body, so the brackets are needed: without them local0 alone would let the print run. In the
  // last case the two branches to rtrue join because they end alike, while the one to rfalse keeps
  // an if of its own.
  const Case cases[] = {
      {"&& with a negation",
       "5600: 41 01 01 48 | je local0 #01 ~560a\n"
       "5604: 41 02 02 c4 | je local1 #02 560a\n"
       "5608: bb | new_line\n"
       "560a: b0 | rtrue",
       "if (local0 == $1 && local1 ~= $2) new_line;\n"
       "rtrue;\n"},
      {"|| with ~~",
       "5700: 41 01 01 c5 | je local0 #01 5707\n"
       "5704: a0 02 c5 | jz local1 ~5709\n"
       "5707: bb | new_line\n"
       "5709: b0 | rtrue",
       "if (local0 == $1 || ~~local1) new_line;\n"
       "rtrue;\n"},
      {"(a || b) && c",
       "5800: a0 01 45 | jz local0 ~5806\n"
       "5803: a0 02 cb | jz local1 5810\n"
       "5806: a0 03 c8 | jz local2 5810\n"
       "5809: b2 ... | print \"c\"\n"
       "5810: b0 | rtrue",
       "if ((local0 || local1) && local2) print \"c\";\n"
       "rtrue;\n"},
      {"has, in and je with alternatives",
       "5900: 4a 01 03 4e | test_attr local0 #03 ~5910\n"
       "5904: 46 01 02 4a | jin local0 #02 ~5910\n"
       "5908: c1 95 02 01 02 03 c7 | je local1 #01 #02 #03 5910\n"
       "590f: bb | new_line\n"
       "5910: b0 | rtrue",
       "if (local0 has light && local0 in box && local1 ~= $1 or $2 or $3) new_line;\n"
       "rtrue;\n"},
      {"returns from branches, joined when alike",
       "5950: 41 01 05 c1 | je local0 #05 rtrue\n"
       "5954: a0 02 c1 | jz local1 rtrue\n"
       "5957: 4a 01 03 00 | test_attr local0 #03 ~rfalse\n"
       "595b: e6 bf 01 | print_num local0\n"
       "595e: b1 | rfalse",
       "if (local0 == $5 || ~~local1) rtrue;\n"
       "if (local0 hasnt light) rfalse;\n"
       "print local0;\n"
       "rfalse;\n"},
  };
  check(std::begin(cases), std::end(cases));
}

// Values left on the stack go back into the expression that takes them, in the order they come
// off. In the first case rn_4f80($2) is pushed first and rn_4f90($3) second, so the first sp of
// the sub is the result of 4f90. Swapping the two would change the sign of the result.
TEST(RoutineTest, Values) {
  // Pushing local0 before its inc gives local0++, and pushing local1 after its inc gives ++local1.
  // A push of 0 or 1 chosen by a test becomes the condition itself. Where two different pushes
  // meet at one use, or a pushed value is never taken, no single expression fits, and the push and
  // its use stay in assembly so that the stack is left as the code leaves it.
  const Case cases[] = {
      {"call values inside expressions",
       "6000: da 1f 13 e0 02 00 | call_2s 4f80 #02 -> sp\n"
       "6006: da 1f 13 e4 03 00 | call_2s 4f90 #03 -> sp\n"
       "600c: 75 00 00 00 | sub sp sp -> sp\n"
       "6010: 56 00 02 02 | mul sp #02 -> local1\n"
       "6014: b0 | rtrue",
       "local1 = (rn_4f90($3) - rn_4f80($2)) * $2;\n"
       "rtrue;\n"},
      {"a call through a variable and through an entry",
       "6100: e0 ab 02 06 07 01 | call_vs local1 #06 #07 -> local0\n"
       "6106: 6f 03 04 00 | loadw local2 local3 -> sp\n"
       "610a: 8f 00 | call_1n sp\n"
       "610c: b0 | rtrue",
       "local0 = local1($6, $7);\n"
       "(local2-->local3)();\n"
       "rtrue;\n"},
      {"a condition used as a value",
       "6200: 61 01 02 c8 | je local0 local1 620b\n"
       "6205: e8 7f 00 | push #00\n"
       "6208: 8c 00 05 | jump 620e\n"
       "620b: e8 7f 01 | push #01\n"
       "620e: e9 7f 03 | pull local2\n"
       "6211: b0 | rtrue",
       "local2 = (local0 == local1);\n"
       "rtrue;\n"},
      {"a value across an if-else",
       "6300: a0 01 c9 | jz local0 630a\n"
       "6303: e8 7f 05 | push #05\n"
       "6306: 8c 00 06 | jump 630d\n"
       "630a: e8 7f 07 | push #07\n"
       "630d: e6 bf 00 | print_num sp\n"
       "6310: b0 | rtrue",
       "if (local0) @push $5;\n"
       "else @push $7;\n"
       "@print_num sp;\n"
       "rtrue;\n"},
      {"x++ and ++x as values",
       "6400: e8 bf 01 | push local0\n"
       "6403: 95 01 | inc local0\n"
       "6405: e2 17 11 00 00 | storeb #1100 sp #00\n"
       "640a: 95 02 | inc local1\n"
       "640c: e8 bf 02 | push local1\n"
       "640f: 63 00 03 c1 | jg sp local2 rtrue\n"
       "6413: b1 | rfalse",
       "$1100->local0++ = $0;\n"
       "if (++local1 > local2) rtrue;\n"
       "rfalse;\n"},
      {"a value the routine never takes stays on the stack",
       "6500: 88 13 e0 00 | call_1s 4f80 -> sp\n"
       "6504: b0 | rtrue",
       "@call_1s rn_4f80 -> sp;\n"
       "rtrue;\n"},
      {"the stack taken when empty",
       "6600: e6 bf 00 | print_num sp\n"
       "6603: b0 | rtrue",
       "! Stack underflow at 6600\n"
       "@print_num sp;\n"
       "rtrue;\n"},
  };
  // Taking from an empty stack is not an error that stops the translation: a comment with the
  // address comes before the statement, and the instruction stays in assembly.
  check(std::begin(cases), std::end(cases));
}

// An instruction with no statement of its own is kept as assembly, and its branch needs a label.
// The label is "z" with the target's address, as in z720d. The get_child at 7300 goes to the next
// instruction either way, so its label carries its own address with "zn" and stands right behind
// it on the same line.
TEST(RoutineTest, Statements) {
  // The last case is a loop with two ways in: falling into 5e03 from above, and jumping to 5e07 in
  // its middle. No while, do or for can be entered in the middle, so both jumps are written out
  // with their labels.
  const Case cases[] = {
      {"print_ret and the print, new_line, rtrue run",
       "7000: a0 01 c6 | jz local0 7007\n"
       "7003: b3 ... | print_ret \"Done.\"\n"
       "7007: b2 ... | print \"Hello\"\n"
       "700c: bb | new_line\n"
       "700d: b0 | rtrue",
       "if (local0) \"Done.\";\n"
       "\"Hello\";\n"},
      {"a long string printed, new_line, rtrue",
       "7050: 8d 00 02 | print_paddr s003\n"
       "7053: bb | new_line\n"
       "7054: b0 | rtrue\n"
       "7055: 8d 00 02 | print_paddr s002\n"
       "7058: bb | new_line\n"
       "7059: b0 | rtrue",
       "\"This text is longer than thirty-two characters.\";\n"
       "print (string) \"A long text.\";\n"
       "new_line;\n"
       "rtrue;\n"},
      {"prints, objects and style",
       "7100: 8d 00 02 | print_paddr s002\n"
       "7103: e5 7f 20 | print_char ' '\n"
       "7106: aa 01 | print_obj local0\n"
       "7108: 0e 01 02 | insert_obj #01 #02\n"
       "710b: 0b 01 03 | set_attr local0 #03\n"
       "710e: 0c 01 03 | clear_attr local0 #03\n"
       "7111: e3 57 01 12 05 | put_prop local0 #12 #05\n"
       "7116: f1 7f 02 | set_text_style boldface\n"
       "7119: b0 | rtrue",
       "print (string) \"A long text.\";\n"
       "print (char) ' ';\n"
       "print (object) local0;\n"
       "move lamp to box;\n"
       "give local0 light;\n"
       "give local0 ~light;\n"
       "local0.colour = $5;\n"
       "style bold;\n"
       "rtrue;\n"},
      {"assembly for what has no statement",
       "7200: ea 7f 01 | split_window #01\n"
       "7203: f6 7f 01 01 | read_char #01 -> local0\n"
       "7207: ff 7f 03 45 | check_arg_count #03 ~720d\n"
       "720b: e6 bf 01 | print_num local0\n"
       "720d: b0 | rtrue",
       "@split_window $1;\n"
       "@read_char $1 -> local0;\n"
       "@check_arg_count $3 ?~z720d;\n"
       "print local0;\n"
       ".z720d;\n"
       "rtrue;\n"},
      {"a child kept on the stack still branches to the next instruction",
       "7300: a2 01 00 c2 | get_child local0 -> sp 7304\n"
       "7304: e6 bf 01 | print_num local0\n"
       "7307: e6 bf 00 | print_num sp\n"
       "730a: b0 | rtrue",
       "@get_child local0 -> sp ?zn7300; .zn7300;\n"
       "print local0;\n"
       "@print_num sp;\n"
       "rtrue;\n"},
      {"an irreducible jump stays a jump",
       "5e00: a0 01 c7 | jz local0 5e07\n"
       "5e03: e6 bf 02 | print_num local1\n"
       "5e06: 95 02 | inc local1\n"
       "5e07: 96 01 | dec local0\n"
       "5e09: a0 01 3f f8 | jz local0 ~5e03\n"
       "5e0d: b0 | rtrue",
       "if (~~local0) jump z5e07;\n"
       ".z5e03;\n"
       "print local1;\n"
       "local1++;\n"
       ".z5e07;\n"
       "local0--;\n"
       "if (local0) jump z5e03;\n"
       "rtrue;\n"},
  };
  check(std::begin(cases), std::end(cases));
}

// Decimal numbers are shown as signed 16-bit values: #fffb is 65531, less 65536 is -5, while #ff
// is simply 255. The addresses in the comments stay hexadecimal. The jump at 4faa has no statement
// of its own, since it only separates the two parts of the if, so its address is listed on the
// else line before that of the add.
TEST(RoutineTest, AddressesDecimalAndIndentation) {
  SoundOptions o;
  o.emit.addresses = true;
  o.emit.format.decimal = true;
  o.emit.indent = "    ";
  const Case cases[] = {
      {"every instruction once in the comments",
       "4fa0: 41 01 05 4b | je local0 #05 ~4fad\n"
       "4fa4: 0d 02 ff | store local1 #ff\n"
       "4fa7: e6 bf 02 | print_num local1\n"
       "4faa: 8c 00 08 | jump 4fb2\n"
       "4fad: 54 02 fb 02 | add local1 #fffb -> local1\n"
       "4fb2: e6 bf 02 | print_num local1\n"
       "4fb5: b0 | rtrue",
       "if (local0 == 5) { ! 4fa0\n"
       "    local1 = 255; ! 4fa4\n"
       "    print local1; ! 4fa7\n"
       "}\n"
       "else local1 = local1 + -5; ! 4faa 4fad\n"
       "print local1; ! 4fb2\n"
       "rtrue; ! 4fb5\n"},
  };
  check(std::begin(cases), std::end(cases), o);
}

// A wrapped line that cannot be read is one comment with both its lines,
// whatever line ends the listing has.
TEST(RoutineTest, AWrappedLineThatCannotBeReadWithEitherLineEnd) {
  // The text is written out in full, with its own routine header, because the test is about raw
  // line ends and spacing. The quote that never closes makes the call unreadable, and the rtrue
  // after it must still be read as an instruction.
  const std::string lf =
      "Routine 4f00, 0 locals\n\n"
      " 4f01:  e0 3f 0a a2 ff\n"
      "                               call_vs         \"never closed\n"
      " 4f06:  b0                      rtrue\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The expected text is the same for both line ends. A comment in Inform ends with its line, so a
  // line end kept from the listing would leave the second half of the instruction standing as
  // code.
  const char* expected =
      "! Unreadable:  4f01:  e0 3f 0a a2 ff                                call_vs         \"never closed\n"
      "rtrue;\n";
  // The array owns both texts while the loop runs, so each outlives the listing read from it.
  const std::string texts[] = {lf, crlf};
  for (const std::string& text : texts) {
    const testing::Listing l = testing::read_listing(text);
    EXPECT_EQ(testing::routine_statements(std::get<listing::Routine>(l.pieces.at(0)), story(), {}), expected);
  }
}

// Listings made to nest, chain and fold without end: each instruction's
// address once in the comments, every block closed, no statement nested or
// expression grown without bound (the steps that walk them recurse).
TEST(RoutineTest, ShapesWithoutEnd) {
  // Builds one listing line; the caller chooses addresses that rise from line to line, as branches
  // and the comparison below depend on them.
  auto line = [](uint32_t a, const char* bytes, const std::string& rest) {
    char head[16];
    std::snprintf(head, sizeof head, "%x: ", static_cast<unsigned>(a));
    return std::string(head) + bytes + " | " + rest + "\n";
  };
  auto hex = [](uint32_t a) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", static_cast<unsigned>(a));
    return std::string(b);
  };
  const int n = 3000;
  std::string nested, chained, folded;
  // Each round takes five bytes of address space, so this is the first address after the last
  // round, 0x10000 + 15000, and the common target of all the branches.
  uint32_t end = 0x10000 + 5 * n;
  for (int i = 0; i < n; ++i) {
    uint32_t a = 0x10000 + 5 * i;
    // The new_line after each jz keeps the tests from joining into one condition, so plain nesting
    // would go 3000 ifs deep. The chained listing leaves it out, and there the tests could join
    // into a single && of 3000 terms.
    nested += line(a, "a0 01 c0", "jz local0 " + hex(end));
    nested += line(a + 3, "bb", "new_line");
    chained += line(a, "41 01 05 c0 00", "je local0 #05 " + hex(end));
  }
  nested += line(end, "b0", "rtrue");
  chained += line(end, "b0", "rtrue");
  folded += line(0x10000, "e8 bf 01", "push local0");
  // Each add takes the value the one before it pushed, so folding without a limit would build one
  // expression 3000 additions deep for the final print_num. The push takes three bytes and each
  // add four, hence 0x10003 + 4 * i.
  for (int i = 0; i < n; ++i) folded += line(0x10003 + 4 * i, "54 00 01 00", "add sp #01 -> sp");
  folded += line(0x10003 + 4 * n, "e6 bf 00", "print_num sp");
  folded += line(0x10006 + 4 * n, "b0", "rtrue");
  SoundOptions o;
  o.emit.addresses = true;
  for (const std::string* lines : {&nested, &chained, &folded}) {
    // The last line end is cut off so that the lines have the form the hand-written cases mostly
    // use.
    std::string out = translate(lines->substr(0, lines->size() - 1), o);
    std::map<uint32_t, int> seen = testing::statement_addresses(out);
    const std::string text = testing::txd(lines->substr(0, lines->size() - 1));
    testing::Listing l = testing::read_listing(text);
    const auto& r = std::get<listing::Routine>(l.pieces.at(0));
    std::map<uint32_t, int> expected;
    // The listing is read again on its own to get the addresses. Comparing counts, not just sets,
    // catches an instruction that is written twice as well as one that is lost.
    for (const auto& in : r.code) ++expected[in.address];
    EXPECT_EQ(seen, expected);
    // The output holds only the statements, so a header and an end are put around it to give the
    // check a whole routine to balance.
    EXPECT_TRUE(testing::unbalanced_inform_routines("[rn_4f00 ;\n" + out + "];\n").empty());
    std::size_t deepest = 0;
    for (std::size_t at = 0; at < out.size();) {
      std::size_t end_of_line = out.find('\n', at);
      // Leading spaces are the nesting depth, as the default indentation is one space a level.
      // This measures nested statements, not how deep an expression goes.
      deepest = std::max(deepest, out.find_first_not_of(' ', at) - at);
      // This relies on each line of the output ending in a line end. Without one, find gives npos,
      // and adding 1 would bring the position back to 0 and start the loop again.
      at = end_of_line + 1;
    }
    EXPECT_LE(deepest, 400u);
  }
}

// Inform's own code for a few source forms, read back as them: a property
// read pushed through temp_global, a value pulled into it for a switch or
// for a test with alternatives.
TEST(RoutineTest, TheCompilersCodeForAFewForms) {
  // In the first case gef holds the second read when je runs and the stack holds the first, so
  // local1.colour stands on the left. In the third, the branch to 10e enters the body and ~111
  // leaves it, which makes the two attribute tests an "or". The call and the parent are evaluated
  // once in the listing, so each must appear once in the statement: a switch on the call, or one
  // "has" with alternatives.
  const Case cases[] = {
      {"two property reads compared: the first pushed through temp_global",
       "100: 51 01 12 ff | get_prop local0 #12 -> gef\n"
       "104: e8 bf ff | push gef\n"
       "107: 51 02 12 ff | get_prop local1 #12 -> gef\n"
       "10b: 61 ff 00 45 | je gef sp ~111\n"
       "10f: b2 | print \"a\"\n"
       "111: b0 | rtrue",
       "if (local1.colour == local0.colour) print \"a\";\nrtrue;\n"},
      {"a value pulled into temp_global and compared once: a switch",
       "100: 88 14 00 00 | call_1s 5000 -> sp\n"
       "104: e9 7f ff | pull gef\n"
       "107: c1 95 ff 61 65 69 c1 | je gef #61 #65 #69 rtrue\n"
       "10e: b1 | rfalse",
       "switch (rn_5000()) {\n $61, $65, $69: rtrue;\n default: rfalse;\n}\n"},
      {"a value pulled into temp_global and tested for two attributes: has ... or",
       "100: a3 01 00 | get_parent local0 -> sp\n"
       "103: e9 7f ff | pull gef\n"
       "106: 4a ff 03 c6 | test_attr gef #03 10e\n"
       "10a: 4a ff 05 45 | test_attr gef #05 ~111\n"
       "10e: b2 | print \"a\"\n"
       "111: b0 | rtrue",
       "if (parent(local0) has light or $5) print \"a\";\nrtrue;\n"},
  };
  // story() has no name for global 0xff. It is added here because gef, the global these forms pass
  // through, is that variable.
  names::Names n = story();
  n.globals.emplace(0xff, "temp_global");
  for (const Case& c : cases) {
    const std::string text = testing::txd(c.lines);
    testing::Listing l = testing::read_listing(text);
    const auto* r = std::get_if<listing::Routine>(&l.pieces.at(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(testing::routine_statements(*r, n, {}), c.statements) << c.name;
  }
}

// With -x, the branches Inform makes of no statement are the instructions,
// and those it makes of `if (c) jump L;` are that statement.
TEST(RoutineTest, ExactBranches) {
  // Lifting and emitting each have their own switch, and the test sets both.
  SoundOptions exact;
  exact.lift.exact = true;
  exact.emit.exact = true;
  // In the first case je or jg skips a single jump, which is just what "if (c) jump L;" compiles
  // to, so the jump's target gets a label. In the second, 10a is reached both by the jump at 104
  // and by falling out of the test_attr, whose own branch skips a print and not a jump; it
  // therefore stays an instruction with a label.
  const Case cases[] = {
      {"a branch over a lone jump",
       "100: 43 01 05 45 | jg local0 #05 ~106\n"
       "104: 8c 00 04 | jump 109\n"
       "106: 95 02 | inc local1\n"
       "108: b0 | rtrue\n"
       "109: b1 | rfalse",
       "if (local0 > $5) jump z109;\nlocal1++;\nrtrue;\n.z109;\nrfalse;\n"},
      {"a branch to a label that something else goes to as well",
       "100: 41 01 01 45 | je local0 #01 ~106\n"
       "104: 8c 00 05 | jump 10a\n"
       "106: 4a 01 03 c5 | test_attr local0 #03 10c\n"
       "10a: b2 | print \"b\"\n"
       "10c: b0 | rtrue",
       "if (local0 == $1) jump z10a;\n@test_attr local0 light ?z10c;\n.z10a;\nprint \"b\";\n.z10c;\nrtrue;\n"},
  };
  check(std::begin(cases), std::end(cases), exact);
  // Without -x, the if that reads best.
  EXPECT_EQ(translate(cases[0].lines), "if (local0 <= $5) {\n local1++;\n rtrue;\n}\nrfalse;\n");
}

}  // namespace
}  // namespace quillmoth::sound
