// Statements that mean what the instructions do, where a plainer statement
// would compile to something else: a table for each such kind of place. The
// lines are made up in txd's form (or taken from ../shared/meaning's
// fixtures); each expected statement is written from what the instructions
// do and from how Inform compiles the statement.
#include <gtest/gtest.h>

#include "listing/reader.h"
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
std::string translate(std::string_view lines, std::string_view header, const SoundOptions& options) {
  const std::string text = testing::txd(lines, header);  // the listing outlives the routine read from it
  const listing::Listing l = listing::read_listing(text);
  for (const auto& piece : l.pieces) {
    if (const auto* r = std::get_if<listing::Routine>(&piece)) return translate_routine(*r, story(), options);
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
      {"je of two constants", "4f60: 01 05 05 c8 | je #05 #05 4f6a\n4f64: b2 ... | print \"no\"\n4f6a: b0 | rtrue",
       "@je $5 $5 ?z4f6a;\nprint \"no\";\n.z4f6a;\nrtrue;\n"},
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

}  // namespace
}  // namespace quillmoth::sound
