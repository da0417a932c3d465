/*
 * Parses short listing texts with testing::routine_of, lifts them with a small fixed set of names,
 * and compares the result either as one line of text or field by field. The text route goes
 * through describe(), so one expected string covers lift(), assembly_of() and the printers
 * together. The tests of the keep_scratch and exact options also lift each line with default
 * options, which shows that the option alone takes the Inform form away. A Lifted points into the
 * routine it was lifted from, so the parsed routine stays in a local variable for as long as the
 * result is used.
 */
#include "lift/lift.h"

#include <gtest/gtest.h>

#include "expr/print.h"
#include "tests/sound_support.h"

namespace quillmoth::lift {
namespace {

// The names the expected strings rely on. Numbers left out of these tables matter as much as those
// in them: property $13 and attribute $4 have no entry, so they must come out as plain numbers,
// while $12 (18) gives colour and $3 gives light.
names::Names story() {
  names::Names n;
  n.objects = {{1, "lamp"}, {2, "box"}};
  n.properties = {{18, "colour"}};
  n.attributes = {{3, "light"}};
  // Globals are keyed by Z-machine variable number, which is 0x10 above the number in the
  // listing's name, since variables 0 to 0x0f are the stack and the locals.
  n.globals = {{0x20, "location"}};  // g10
  n.strings = {{2, "A long text."}};
  return n;
}

std::string simple_text(const Simple& s, expr::Format format) {
  std::string out;
  write_simple(out, s, format);
  return out;
}

// The lifted instruction in a line: its Inform form, then its assembly.
std::string describe(const Lifted& l, const names::Names& names, const Options& options, expr::Format f = {}) {
  // Stays empty when a value or a condition has no Inform expression, and is then shown as "-"
  // below.
  std::string form;
  switch (l.kind) {
    case Lifted::Kind::kValue:
      // A value without a variable is one that goes on the stack, shown as "push = ...".
      if (l.value)
        form = (l.variable ? expr::print(*l.variable, f) : std::string("push")) + " = " + expr::print(*l.value, f);
      break;
    case Lifted::Kind::kStatement: form = simple_text(l.statement, f); break;
    case Lifted::Kind::kEnd: form = "end " + simple_text(l.statement, f); break;
    case Lifted::Kind::kTest:
      if (l.condition) form = "test " + expr::print(*l.condition, f);
      break;
    case Lifted::Kind::kJump: form = "jump " + label(l.target); break;
    case Lifted::Kind::kUnreadable: form = "unreadable"; break;
  }
  // Both checks are needed. A missing value or condition leaves the form empty, but a kEnd without
  // a statement still has its "end " prefix, and only has_form() tells that it has none.
  if (form.empty() || !l.has_form()) form = "-";
  // The assembly is made here from the instruction that `l` points at, so that instruction must
  // still exist when this runs.
  return form + " | " + simple_text(assembly_of(l, names, options), f) + " | pops " + std::to_string(l.pops) +
         (l.pushes ? " pushes" : "") + (l.in_place ? " in place" : "");
}

// The first line lifted and described (its assembly comes from the line).
std::string lifted(const char* line, bool decimal = false) {
  // Kept in a variable because the lifted instruction points into r.code, and describe() follows
  // that pointer to make the assembly.
  listing::Routine r = testing::routine_of(line);
  names::Names n = story();
  return describe(lift(r.code.at(0), 10, n, {}), n, {}, expr::Format{decimal});
}

// Returns the effects by value. They hold no pointer into the routine, so they stay valid after
// `r` and the temporary names are gone.
Effects effects_of(const char* line) {
  listing::Routine r = testing::routine_of(line);
  return lift(r.code.at(0), 10, story(), Options{}).effects;
}

TEST(LiftTest, Opcodes) {
  struct Case { const char* line; const char* lifted; };
  // Constant arithmetic loses its Inform form when the result leaves the signed 16-bit range: $100
  // * $100 is $10000, $7fff + 1 is 32768 and 1 - $8000 is 1 + 32768 = 32769, whereas $8 + $10
  // fits. The get_child that branches to 104, the very next instruction, goes the same way
  // whatever the outcome, so it is a plain push and not a test. `test local0 sp` has no form, as
  // its expression names the mask twice while the stack gives it once. `store sp` and `dec sp`
  // change the top value in place, so they count no pops.
  const Case cases[] = {
      {"100: add local0 #05 -> local1", "local1 = local0 + $5 | @add local0 $5 -> local1; | pops 0"},
      {"100: sub sp #fffb -> sp", "push = sp - $fffb | @sub sp $fffb -> sp; | pops 1 pushes"},
      // Between two constants: a statement where Inform's folded value is
      // the instruction's, else assembly only.
      {"100: add #08 #10 -> sp", "push = $8 + $10 | @add $8 $10 -> sp; | pops 0 pushes"},
      {"100: mul #0100 #0100 -> sp", "- | @mul $100 $100 -> sp; | pops 0 pushes"},
      {"100: add #7fff #01 -> sp", "- | @add $7fff $1 -> sp; | pops 0 pushes"},
      {"100: sub #01 #8000 -> sp", "- | @sub $1 $8000 -> sp; | pops 0 pushes"},
      {"100: div #05 #00 -> sp", "- | @div $5 $0 -> sp; | pops 0 pushes"},
      {"100: and g10 #ff -> g11", "g11 = location & $ff | @and location $ff -> g11; | pops 0"},
      {"100: call_vs 2618 local0 #02 -> sp", "push = rn_2618(local0, $2) | @call_vs rn_2618 local0 $2 -> sp; | pops 0 pushes"},
      {"100: call_vn local1 #06 #07", "local1($6, $7); | @call_vn local1 $6 $7; | pops 0"},
      {"100: call_1s sp -> local0", "local0 = sp() | @call_1s sp -> local0; | pops 1"},
      {"100: loadw local0 #01 -> sp", "push = local0-->$1 | @loadw local0 $1 -> sp; | pops 0 pushes"},
      {"100: storeb local0 sp #00", "local0->sp = $0; | @storeb local0 sp $0; | pops 1"},
      {"100: store g10 #01", "location = $1 | @store location $1; | pops 0"},
      {"100: store sp #01", "- | @store sp $1; | pops 0 in place"},
      {"100: pull local2", "local2 = sp | @pull local2; | pops 1"},
      {"100: push local2", "push = local2 | @push local2; | pops 0 pushes"},
      {"100: load local2 -> sp", "push = local2 | @load local2 -> sp; | pops 0 pushes"},
      {"100: inc g10", "location++; | @inc location; | pops 0"},
      {"100: dec sp", "- | @dec sp; | pops 0 in place"},
      {"100: inc_chk local2 #03e8 ~0c96", "test ++local2 > $3e8 | @inc_chk local2 $3e8 ?~zc96; | pops 0"},
      {"100: dec_chk local2 #fffe 0c96", "test --local2 < $fffe | @dec_chk local2 $fffe ?zc96; | pops 0"},
      {"100: je local0 #61 #65 #69 0110", "test local0 == $61 or $65 or $69 | @je local0 $61 $65 $69 ?z110; | pops 0"},
      {"100: je sp \"again\" rtrue", "test sp == 'again' | @je sp 'again' ?rtrue; | pops 1"},
      {"100: jl local0 #ffff ~rfalse", "test local0 < $ffff | @jl local0 $ffff ?~rfalse; | pops 0"},
      {"100: jz sp 0110", "test ~~sp | @jz sp ?z110; | pops 1"},
      {"100: jin local0 #02 0110", "test local0 in box | @jin local0 box ?z110; | pops 0"},
      {"100: test local0 #03 0110", "test (local0 & $3) == $3 | @test local0 $3 ?z110; | pops 0"},
      {"100: test local0 sp 0110", "- | @test local0 sp ?z110; | pops 1"},
      {"100: test_attr #01 #03 ~0110", "test lamp has light | @test_attr lamp light ?~z110; | pops 0"},
      {"100: set_attr local0 #03", "give local0 light; | @set_attr local0 light; | pops 0"},
      {"100: clear_attr \"brass lamp\" #04", "give \"brass lamp\" ~$4; | @clear_attr \"brass lamp\" $4; | pops 0"},
      {"100: insert_obj #01 #02", "move lamp to box; | @insert_obj lamp box; | pops 0"},
      {"100: remove_obj sp", "remove sp; | @remove_obj sp; | pops 1"},
      {"100: get_parent local0 -> sp", "push = parent(local0) | @get_parent local0 -> sp; | pops 0 pushes"},
      {"100: get_child local0 -> local1 0110", "test (local1 = child(local0)) ~= $0 | @get_child local0 -> local1 ?z110; | pops 0"},
      {"100: get_child local0 -> sp 0104\n104: rtrue", "push = child(local0) | @get_child local0 -> sp ?z104; | pops 0 pushes"},
      {"100: get_sibling sp -> sp 0110", "- | @get_sibling sp -> sp ?z110; | pops 1 pushes"},
      {"100: get_prop #01 #12 -> sp", "push = lamp.colour | @get_prop lamp colour -> sp; | pops 0 pushes"},
      {"100: get_prop_addr local0 #13 -> sp", "push = local0.&$13 | @get_prop_addr local0 $13 -> sp; | pops 0 pushes"},
      // The length of a property address taken from the stack: o.#p once the
      // stack stage finds the get_prop_addr that pushed it.
      {"100: get_prop_len sp -> local1", "local1 = sp | @get_prop_len sp -> local1; | pops 1"},
      {"100: put_prop local0 #12 #05", "local0.colour = $5; | @put_prop local0 colour $5; | pops 0"},
      {"100: random #64 -> sp", "push = random($64) | @random $64 -> sp; | pops 0 pushes"},
      {"100: print \"hello there\"", "print \"hello there\"; | @print \"hello there\"; | pops 0"},
      {"100: print_ret \"Done.^\"", "end \"Done.^\"; | @print_ret \"Done.^\"; | pops 0"},
      {"100: new_line", "new_line; | @new_line; | pops 0"},
      {"100: print_num sp", "print sp; | @print_num sp; | pops 1"},
      {"100: print_char ' '", "print (char) ' '; | @print_char ' '; | pops 0"},
      {"100: print_obj local0", "print (object) local0; | @print_obj local0; | pops 0"},
      {"100: print_addr local0", "print (address) local0; | @print_addr local0; | pops 0"},
      {"100: print_paddr s002", "print (string) \"A long text.\"; | @print_paddr \"A long text.\"; | pops 0"},
      {"100: set_text_style boldface", "style bold; | @set_text_style $2; | pops 0"},
      {"100: set_text_style emphasis", "style underline; | @set_text_style $4; | pops 0"},
      {"100: set_text_style local0", "- | @set_text_style local0; | pops 0"},
      {"100: output_stream redirect_enable local6", "- | @output_stream $3 local6; | pops 0"},
      {"100: rtrue", "end rtrue; | @rtrue; | pops 0"},
      {"100: ret local1", "end return local1; | @ret local1; | pops 0"},
      {"100: ret_popped", "end return sp; | @ret_popped; | pops 1"},
      {"100: quit", "end quit; | @quit; | pops 0"},
      {"100: jump 0120", "jump z120 | @jump $120; | pops 0"},
      {"100: split_window #01", "- | @split_window $1; | pops 0"},
      {"100: read_char #01 -> local0", "- | @read_char $1 -> local0; | pops 0"},
      {"100: read gec local1 -> gef", "- | @aread gec local1 -> gef; | pops 0"},
      {"100: read g11 g12", "- | @sread g11 g12; | pops 0"},
      {"100: check_arg_count #03 ~0110", "- | @check_arg_count $3 ?~z110; | pops 0"},
      {"100: scan_table #01 #0bb9 #80 -> local0 ~0110", "- | @scan_table $1 $bb9 $80 -> local0 ?~z110; | pops 0"},
      {"100: art_shift local0 local1 -> local3", "- | @art_shift local0 local1 -> local3; | pops 0"},
      {"100: restart", "- | @restart; | pops 0"},
  };
  // The listing line is added to the failure message, as the expected string alone does not show
  // which row was run.
  for (const Case& c : cases) EXPECT_EQ(lifted(c.line), c.lifted) << c.line;
}

// Later stages ask a statement's kind, never its text.
TEST(LiftTest, StatementsSayTheirKind) {
  using Kind = Simple::Kind;
  struct Case { const char* line; Kind kind; };
  // Different opcodes may share a kind: print and print_num are both kPrint, and inc and call_vn
  // are both kExpression. set_attr and clear_attr must differ, as must print_obj and print_paddr.
  // split_window gives kNone, which is how a statement without an Inform form is marked.
  const Case cases[] = {
      {"100: print_obj local0", Kind::kPrintObject},      {"100: print_paddr s002", Kind::kPrintString},
      {"100: print \"hi\"", Kind::kPrint},              {"100: print_num local0", Kind::kPrint},
      {"100: print_ret \"hi\"", Kind::kPrintReturn},    {"100: set_attr local0 #03", Kind::kGive},
      {"100: clear_attr local0 #03", Kind::kGiveNot},   {"100: inc local0", Kind::kExpression},
      {"100: call_vn 200 local0", Kind::kExpression},   {"100: rfalse", Kind::kRfalse},
      {"100: set_text_style roman", Kind::kStyle},      {"100: split_window #01", Kind::kNone},
  };
  for (const Case& c : cases) {
    listing::Routine r = testing::routine_of(c.line);
    EXPECT_EQ(lift(r.code.at(0), 0, story(), {}).statement.kind, c.kind) << c.line;
  }
  // The assembly form has a kind of its own and carries the opcode and whether it stores a result,
  // so these can be asked for without reading the text.
  listing::Routine r = testing::routine_of("100: get_prop_len local0 -> local1");
  const Simple a = assembly_of(lift(r.code.at(0), 0, story(), {}), story(), {});
  EXPECT_EQ(a.kind, Kind::kAssembly);
  EXPECT_EQ(a.opcode, listing::Opcode::kGetPropLen);
  EXPECT_TRUE(a.stores);
}

// Where Inform's scratch variables hold the story's own values, property
// reads, which Inform compiles through them, stay instructions.
TEST(LiftTest, PropertyReadsInAssemblyWhereTheScratchVariablesAreTheStorys) {
  // Only keep_scratch differs between the two lifts of each line, so the lost form cannot come
  // from the property number, which has no name in story().
  Options keep;
  keep.keep_scratch = true;
  for (const char* line : {"100: get_prop local0 #2d -> local1", "100: get_prop_addr local0 #2d -> sp",
                           "100: get_prop_len sp -> local1"}) {
    listing::Routine r = testing::routine_of(line);
    EXPECT_FALSE(lift(r.code.at(0), 0, story(), keep).has_form()) << line;
    EXPECT_TRUE(lift(r.code.at(0), 0, story(), {}).has_form()) << line;
  }
}

// With -x an inline text that Inform would print from a packed string (over
// 32 characters) is printed in assembly; print_ret still ends the routine.
TEST(LiftTest, ExactFormsOfLongInlineTexts) {
  Options exact;
  exact.exact = true;
  const char* lines[] = {"100: print \"thirty-two characters, no more..\"",
                         "100: print \"thirty-three characters, one more\"",
                         "100: print_ret \"thirty-three characters, one more\""};
  // The limit lies between the first two texts: 32 characters still have a form, 33 do not. The
  // third has 33 as well, behind print_ret.
  const bool inline_form[] = {true, false, false};
  for (std::size_t k = 0; k < std::size(lines); ++k) {
    listing::Routine r = testing::routine_of(lines[k]);
    const Lifted l = lift(r.code.at(0), 0, story(), exact);
    EXPECT_EQ(l.has_form(), inline_form[k]) << lines[k];
    EXPECT_TRUE(lift(r.code.at(0), 0, story(), {}).has_form()) << lines[k];
  }
  listing::Routine r = testing::routine_of(lines[2]);
  // The kind is independent of has_form(): this print_ret has no statement to write, yet it must
  // stay kEnd, or a stage following control flow would take the routine to go on after it.
  EXPECT_EQ(lift(r.code.at(0), 0, story(), exact).kind, Lifted::Kind::kEnd);
}

// With -x, arithmetic between two constants stays an instruction (Inform
// would work it out), and so do a call in a form Inform takes only for
// more arguments than it passes and a comparison with 0 alone (Inform
// makes jz of it).
TEST(LiftTest, ExactFormsOfConstantsAndCalls) {
  Options exact;
  exact.exact = true;
  struct Case {
    const char* line;
    bool exact_form;  // has a statement form with -x
  };
  // The call rows follow the argument counts. call_vs with none or one could be call_1s or
  // call_2s, so it loses its form, and with two it keeps it. call_vs2 with three arguments would
  // fit call_vs, so it has no form either. For je, only the comparison with 0 is affected, and the
  // same line with 1 keeps its form.
  const Case cases[] = {
      {"100: add #08 #10 -> sp", false},
      {"100: add local0 #10 -> sp", true},
      {"100: call_vs 2618 local0 -> sp", false},
      {"100: call_vs 2618 -> sp", false},
      {"100: call_vs 2618 local0 #02 -> sp", true},
      {"100: call_vn 2618 local0", false},
      {"100: call_vn 2618 local0 #02", true},
      {"100: call_vs2 2618 #01 #02 #03 -> sp", false},
      {"100: call_2s 2618 local0 -> sp", true},
      {"100: je local0 #00 110", false},
      {"100: je local0 #01 110", true},
  };
  for (const Case& c : cases) {
    listing::Routine r = testing::routine_of(c.line);
    EXPECT_EQ(lift(r.code.at(0), 0, story(), exact).has_form(), c.exact_form) << c.line;
    // Without -x every row has a form, including those that the exact lift refuses.
    EXPECT_TRUE(lift(r.code.at(0), 0, story(), {}).has_form()) << c.line;
  }
}

// The same kind of word prints with or without sign depending on where it stands. $fffb is 65531,
// and as an operand of the subtraction it reads 65531 - 65536 = -5, while the assembly keeps
// 65531. The $ffff stored by storew is 65535 in both forms.
TEST(LiftTest, DecimalSignedOperands) {
  EXPECT_EQ(lifted("100: sub local0 #fffb -> local1", true),
            "local1 = local0 - -5 | @sub local0 65531 -> local1; | pops 0");
  EXPECT_EQ(lifted("100: storew local0 #02 #ffff", true),
            "local0-->2 = 65535; | @storew local0 2 65535; | pops 0");
}

TEST(LiftTest, ActionsAndDefinitionFlags) {
  names::Names n = story();
  n.actions = {{5, "Take"}, {6, "Drop"}};
  // Comparisons with a variable listed here have their constants read as actions. The number is
  // again 0x10 above the listing's: 0xe9 + 0x10 = 0xf9.
  n.action_variables = {0xf9};  // ge9
  // The flag of the global passed first decides how the next argument is named. With 'o' the
  // constants 1 and 2 become lamp and box; with 'p' the 1 stays a number and the 2 still becomes
  // box.
  n.global_flags = {{0x21, 'o'}, {0x22, 'p'}};  // g11, g12
  listing::Routine r = testing::routine_of(
      "100: je ge9 #05 #06 #07 110\n"
      "107: je gea #05 110\n"
      "10b: call_vn 200 g11 #01 #02\n"
      "112: call_vn 200 g12 #01 #02\n"
      "119: rtrue");
  std::vector<std::string> got;
  for (const auto& in : r.code) got.push_back(describe(lift(in, 0, n, Options{}), n, Options{}));
  // Constants are looked up one by one: 5 and 6 have action names, and 7, which has none, stays $7
  // in the same comparison.
  EXPECT_EQ(got[0], "test ge9 == Take or Drop or $7 | @je ge9 Take Drop $7 ?z110; | pops 0");
  // gea is not among the action variables, so its 5 must not turn into Take.
  EXPECT_EQ(got[1], "test gea == $5 | @je gea $5 ?z110; | pops 0");
  EXPECT_EQ(got[2], "rn_200(g11, lamp, box); | @call_vn rn_200 g11 lamp box; | pops 0");
  EXPECT_EQ(got[3], "rn_200(g12, $1, box); | @call_vn rn_200 g12 $1 box; | pops 0");
}

TEST(LiftTest, Effects) {
  // Globals: "-" none, "g" the one named, "*" all of them.
  struct Case { const char* line; uint32_t reads, writes; const char* globals_read; const char* globals_written;
                bool reads_world, writes_world, leaves; };
  // Reads and writes are masks with bit N for localN, so reading local0 and local2 gives 0b101.
  // loadw and storew work on memory, where the globals lie too, so they count as touching all
  // globals; get_prop reads the world but no global. Printing sets both world flags, which keeps
  // output in order against other lasting changes. A push leaves no mark in the effects, and je
  // leaves because its branch is rtrue.
  const Case cases[] = {
      {"100: add local0 local2 -> local1", 0b101, 0b10, "-", "-", false, false, false},
      {"100: inc local3", 0b1000, 0b1000, "-", "-", false, false, false},
      {"100: store g10 local0", 0b1, 0, "-", "g", false, false, false},
      {"100: add g10 #01 -> sp", 0, 0, "g", "-", false, false, false},
      {"100: loadw local0 #02 -> sp", 0b1, 0, "*", "-", true, false, false},
      {"100: get_prop local0 #02 -> sp", 0b1, 0, "-", "-", true, false, false},
      {"100: storew local0 #02 #00", 0b1, 0, "*", "*", true, true, false},
      {"100: call_1s 200 -> local0", 0, 0b1, "*", "*", true, true, false},
      {"100: print_num local1", 0b10, 0, "-", "-", true, true, false},
      {"100: je local0 #01 rtrue", 0b1, 0, "-", "-", false, false, true},
      {"100: ret local0", 0b1, 0, "-", "-", false, false, true},
  };
  // The full set has to be tested before the single bit, since it contains 0x20 as well and would
  // otherwise be shown as "g". "*" needs all 256 bits, including the low numbers that are not
  // globals.
  auto kind = [](const std::bitset<256>& b) { return b.none() ? "-" : b.all() ? "*" : b.test(0x20) ? "g" : "?"; };
  for (const Case& c : cases) {
    Effects e = effects_of(c.line);
    EXPECT_EQ(e.reads, c.reads) << c.line;
    EXPECT_EQ(e.writes, c.writes) << c.line;
    // The lambda returns C strings, so the contents are compared and not the pointers.
    EXPECT_STREQ(kind(e.global_reads), c.globals_read) << c.line;
    EXPECT_STREQ(kind(e.global_writes), c.globals_written) << c.line;
    EXPECT_EQ(e.reads_world, c.reads_world) << c.line;
    EXPECT_EQ(e.writes_world, c.writes_world) << c.line;
    EXPECT_EQ(e.leaves, c.leaves) << c.line;
  }
}

TEST(LiftTest, StackOperandsAreNumberedInOrder) {
  // The first sp is the routine to call, so it takes the first number. local0 stands between the
  // stack operands and uses up none: the numbers are 10, 11 and then 12 for the last argument.
  listing::Routine r = testing::routine_of("100: call_vs sp sp local0 sp -> sp");
  Lifted l = lift(r.code.at(0), 10, story(), Options{});
  EXPECT_EQ(l.first_pop, 10);
  EXPECT_EQ(l.pops, 3);
  // Stops the test here if there is no value, because the lines below dereference it.
  ASSERT_TRUE(l.value);
  EXPECT_EQ(l.value->kids[0].slot, 10);
  EXPECT_EQ(l.value->kids[1].slot, 11);
  EXPECT_EQ(l.value->kids[3].slot, 12);
  // The assembly must give the same operand the same number as the expression does, so that either
  // form can be used for the instruction.
  EXPECT_EQ(assembly_of(l, story(), Options{}).args[3].slot, 12);
}

TEST(LiftTest, RoutineStackOperandsAreNumberedThroughIt) {
  // Numbers count the values taken, not the depth of the stack. The add takes 0 and 1, print_num
  // takes 2, the push takes none and ret_popped takes 3. Pushing does not give numbers back.
  listing::Routine r = testing::routine_of("100: add sp sp -> sp\n104: print_num sp\n106: push local0\n108: ret_popped");
  const std::vector<Lifted> code = lift_all(r.code, story(), Options{});
  ASSERT_EQ(code.size(), 4u);
  // Each first_pop is the one before plus its pops: 0 + 2 = 2, 2 + 1 = 3, 3 + 0 = 3. An
  // instruction that takes nothing still records the next free number.
  const int first_pops[] = {0, 2, 3, 3}, pops[] = {2, 1, 0, 1};
  for (std::size_t k = 0; k < code.size(); ++k) {
    EXPECT_EQ(code[k].first_pop, first_pops[k]) << k;
    EXPECT_EQ(code[k].pops, pops[k]) << k;
    // Compares addresses: lift_all() must point at the caller's own instructions. The vector
    // passed in therefore has to outlive the result and must not be reallocated meanwhile.
    EXPECT_EQ(code[k].source, &r.code[k]) << k;
  }
  // ret_popped has no operand in the listing, but its statement must still show the value it takes
  // from the stack, numbered like the others.
  ASSERT_EQ(code[3].statement.args.size(), 1u);
  EXPECT_EQ(code[3].statement.args[0].slot, 3);
}

TEST(LiftTest, UnreadableLineKeepsItsText) {
  // Built by hand, with only the fields an undecoded line needs and no names at all.
  listing::Instruction in;
  in.unreadable = true;
  in.raw = " 4f51:  zz zz";
  in.address = 0x4f51;
  Lifted l = lift(in, 0, names::Names{}, Options{});
  EXPECT_EQ(l.kind, Lifted::Kind::kUnreadable);
  // The text is reached through `source` rather than held in the Lifted, so a null pointer has to
  // stop the test before the next line follows it.
  ASSERT_NE(l.source, nullptr);
  EXPECT_EQ(l.source->raw, " 4f51:  zz zz");
}

}  // namespace
}  // namespace quillmoth::lift
