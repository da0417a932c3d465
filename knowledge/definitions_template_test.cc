#include "knowledge/definitions_template.h"

#include <gtest/gtest.h>

#include <sstream>

#include "driver/run.h"
#include "tests/test_support.h"

namespace quillmoth {
namespace {

using Kind = Definitions::Kind;
using testing::body;
using testing::listing_with;
using testing::report_with;

// Two routines whose addresses hold the digits of the numbers they use:
// global 50 and property 50 in routine 5012, attribute 12 as well.
const char* const kCode =
    " 4f51:  store  g1a #05\n"
    " 4f54:  add  g1a #01 -> g2c\n"
    " 4f58:  put_prop  local0 #07 g1a\n"
    " 4f5d:  set_attr  local0 #0c\n"
    " 4f60:  get_prop  local0 #07 -> local1\n"
    " 4f64:  test_attr  local0 #0c rtrue\n"
    "\nRoutine 5012, 0 locals\n\n"
    " 5013:  add  g50 #01 -> g1a\n"
    " 5017:  put_prop  g1a #32 #01\n"
    " 501c:  clear_attr  g50 #01\n"
    " 501f:  rtrue\n";

// What the translation writes for kCode, with `g1a` where global 1a is read,
// `p7` for property 7 where put_prop sets it, `a12` for attribute 12.
std::string code_translated(const std::string& g1a, const std::string& p7 = "7",
                            const std::string& a12 = "0c") {
  return g1a + "=05;\n"
         "g2c=" + g1a + "+01;\n"
         "local0." + p7 + "=" + g1a + ";\n"
         "give local0 " + a12 + ";\n"
         "local1=local0.7;\n"
         "if (local0 has " + a12 + ")rtrue;\n"
         "];\n\n" + testing::separator() + "\n\n[rn_5012 ;\n"
         "g1a=g50+01;\n" +
         g1a + ".50=01;\n"
         "give g50 ~01;\n"
         "rtrue;\n";
}

// The template of kCode, written out from the instructions: every global,
// property and attribute above is written as a bare number.
const char* const kTemplate =
    "s990101\n"
    "property 7 7 x   set 1 time, in rn_4f50\n"
    "property 50 50 x   set 1 time, in rn_5012\n"
    "attribute 1 01   used 1 time, in rn_5012\n"
    "attribute 12 0c   used 2 times, in rn_4f50\n"
    "global 1a g1a x   used 4 times, in rn_4f50 rn_5012\n"
    "global 50 g50 x   used 2 times, in rn_5012\n"
    "globals\n"
    "g1a g1a   assigned 1 time, in rn_5012\n"
    "g2c g2c   assigned 1 time, in rn_4f50\n"
    "[end]\n";

struct Made {
  std::string output;
  std::string definitions_template;
};

Made translate_code(const std::string& code, std::optional<std::string> definitions = std::nullopt,
                    const TranslateOptions& options = {}) {
  TranslationInputs inputs;
  inputs.listing = listing_with(code);
  inputs.report = report_with({"one", "two"});
  inputs.has_definitions = definitions.has_value();
  if (definitions) inputs.definitions = *definitions;
  Output out;
  std::ostringstream console;
  Translation t = translate_story(options, std::move(inputs), out, console);
  EXPECT_EQ(t.status, kDone);
  return {out.text(), definitions_template(t.serial_number, t.bare_numbers)};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(DefinitionsTemplateTest, SmallListing) {
  Made made = translate_code(kCode);
  EXPECT_EQ(body(made.output), code_translated("g1a"));
  EXPECT_EQ(made.definitions_template, kTemplate);
  Made again = translate_code(kCode, made.definitions_template);
  EXPECT_TRUE(again.output == made.output) << "the template changes nothing";
}

TEST(DefinitionsTemplateTest, RenamingAnEntryRenamesItsUsesOnly) {
  // The global entry names the global where it is read, the store-target
  // entry where a result is stored into it; get_prop keeps the number.
  EXPECT_EQ(body(translate_code(kCode, replaced(kTemplate, "global 1a g1a x", "global 1a here x"))
                     .output),
            code_translated("here"));
  EXPECT_EQ(body(translate_code(kCode, replaced(kTemplate, "property 7 7 x", "property 7 colour x"))
                     .output),
            code_translated("g1a", "colour"));
  EXPECT_EQ(body(translate_code(kCode, replaced(kTemplate, "attribute 12 0c", "attribute 12 lit"))
                     .output),
            code_translated("g1a", "7", "lit"));
  std::string assigned = replaced(body(translate_code(kCode).output), "g1a=g50", "here=g50");
  EXPECT_EQ(body(translate_code(kCode, replaced(kTemplate, "g1a g1a", "g1a here")).output),
            assigned);
}

TEST(DefinitionsTemplateTest, EveryEntryAndNothingElseIsFound) {
  // Each number of each kind is looked up in the template: the numbers
  // listed give their own name and the flag without effect, all others
  // nothing, however their digits stand in the routine names of the notes.
  Output out;
  Scanner scan(out);
  Definitions defs;
  defs.open = true;
  defs.key = "s990101";
  defs.file = Stream(kTemplate);
  struct Listed { Kind kind; long number; const char* name; const char* flag; };
  const Listed listed[] = {{Kind::kProperty, 7, "7", "x"},    {Kind::kProperty, 50, "50", "x"},
                           {Kind::kAttribute, 1, "01", ""},   {Kind::kAttribute, 12, "0c", ""},
                           {Kind::kGlobal, 0x1a, "g1a", "x"}, {Kind::kGlobal, 0x50, "g50", "x"},
                           {Kind::kStoreTarget, 0x1a, "g1a", ""},
                           {Kind::kStoreTarget, 0x2c, "g2c", ""}};
  for (Kind kind : {Kind::kProperty, Kind::kAttribute, Kind::kGlobal, Kind::kStoreTarget}) {
    for (long n = 0; n < 256; ++n) {
      std::string name, flag;
      const bool found = defs.lookup(scan, kind, n, name, flag);
      const Listed* entry = nullptr;
      for (const Listed& l : listed)
        if (l.kind == kind && l.number == n) entry = &l;
      SCOPED_TRACE(entry_text(kind, n));
      ASSERT_EQ(found, entry != nullptr);
      if (entry == nullptr) continue;
      EXPECT_EQ(name, entry->name);
      EXPECT_EQ(flag, entry->flag);
    }
  }
}

TEST(DefinitionsTemplateTest, NotesLeaveOutWhatCouldBeTakenForAnEntry) {
  BareNumbers bare;
  for (const char* routine : {"rn_g1a0", "rn_s990101", "rn_5fc", "rn_[end]", "rn_620"}) {
    bare.begin_routine(routine);
    bare.note(Kind::kGlobal, 0x1a, "g1a");
  }
  bare.begin_routine("rn_property");
  bare.note(Kind::kProperty, 4, "4");
  EXPECT_EQ(definitions_template("s990101", bare),
            "s990101\n"
            "property 4 4 x   set 1 time\n"
            "global 1a g1a x   used 5 times, in rn_5fc and 4 more\n"
            "globals\n"
            "[end]\n");
  // A key made of the note's own words: those notes are left out whole.
  BareNumbers used;
  used.begin_routine("rn_5fc");
  used.note(Kind::kGlobal, 0x1a, "g1a");
  used.note(Kind::kStoreTarget, 0x1a, "g1a");
  EXPECT_EQ(definitions_template("sed", used),
            "sed\nglobal 1a g1a x\nglobals\ng1a g1a   assigned 1 time, in rn_5fc\n[end]\n");
}

TEST(DefinitionsTemplateTest, PassedOver) {
  struct Case { const char* text; bool passed_over; };
  const Case cases[] = {
      {"used 14 times, in rn_5fc rn_620 rn_674 and 2 more", true},
      {"assigned 1 time, in rn_1a2c", true},
      {"in rn_g1a2", false},       // "g1a " would start a store-target entry
      {"the globals", false},      // the store-target mark
      {"a global here", false},    {"property 7", false}, {"attribute 3", false},
      {"ends at [end]", false},    {"from s990101 on", false},
      {"signs, g and 9", true},    // "g" before a blank, not a hex digit
  };
  for (const Case& c : cases) EXPECT_EQ(passed_over(c.text, "s990101"), c.passed_over) << c.text;
}

TEST(DefinitionsTemplateTest, NumbersWrittenInDecimal) {
  TranslateOptions decimal;
  decimal.option_decimal = 1;
  Made made = translate_code(" 4f51:  set_attr  local0 #0c\n 4f54:  inc  g1a\n", std::nullopt,
                             decimal);
  EXPECT_EQ(made.definitions_template,
            "s990101\n"
            "attribute 12 12   used 1 time, in rn_4f50\n"
            "global 1a g1a x   used 1 time, in rn_4f50\n"
            "globals\n"
            "[end]\n");
}

TEST(DefinitionsTemplateTest, NamesOfTheDefinitionsFileAreKept) {
  // Only the numbers the file leaves without a name are listed.
  const std::string file =
      "s990101\nproperty 7 colour n\nglobal 1a here n\nglobals\ng2c score\n[end]\n";
  Made made = translate_code(kCode, file);
  EXPECT_EQ(made.definitions_template,
            "s990101\n"
            "property 50 50 x   set 1 time, in rn_5012\n"
            "attribute 1 01   used 1 time, in rn_5012\n"
            "attribute 12 0c   used 2 times, in rn_4f50\n"
            "global 50 g50 x   used 2 times, in rn_5012\n"
            "globals\n"
            "g1a g1a   assigned 1 time, in rn_5012\n"
            "[end]\n");
  // Its entries copied into the file's section change nothing.
  std::string merged = file;
  merged.insert(merged.find("globals\n"), "property 50 50 x\nattribute 1 01\nattribute 12 0c\n"
                                          "global 50 g50 x\n");
  merged.insert(merged.find("[end]"), "g1a g1a\n");
  EXPECT_TRUE(translate_code(kCode, merged).output == made.output);
}

}  // namespace
}  // namespace quillmoth
