/*
 * Checks the generated Inform text against literal expectations, using small stories built in
 * memory. A shared fixture describes a story made by Inform 6; tests that need another kind
 * overwrite its report, names and use before asking for the text. The names first pass through
 * inform_names, so the expectations cover the two steps together. No test supplies typed story
 * data or a grammar, so arrays, classes, property values and verbs do not appear in the results.
 */
#include "data/declarations.h"

#include <gtest/gtest.h>

#include "names/inform_names.h"
#include "tests/test_support.h"

namespace quillmoth::data {

using namespace names;
namespace {

// Parent 0 means the object stands in nothing. Tests that need attributes, a child or a sibling
// set them on the result.
ReportObject object(uint32_t number, const char* description, uint32_t parent = 0) {
  return {number, parent, description, {}, {}};
}

// A story Inform 6 made, with the definitions file naming some of its
// numbers.
struct Story {
  // The names as the definitions file would give them, before they are made into valid, distinct
  // Inform identifiers.
  Names gathered;
  StoryReport report;
  ListingUse use;

  Story() {
    report.version = 5;
    report.release = 1;
    report.serial = "250103";
    // Each entry is here for a case: 1 to 4 are Inform's own class objects, 7 and 9 share a name,
    // 10 has quotes in its description and a parent that comes later, and 11 has no description.
    report.objects = {object(1, "Class"),      object(2, "Object"),         object(3, "Routine"),
                      object(4, "String"),     object(5, "Thing", 1),       object(6, "Bare Room"),
                      object(7, "small lamp", 6), object(8, "box", 6),      object(9, "small lamp", 6),
                      object(10, "say \"hi\"", 12), object(11, ""),         object(12, "cupboard")};
    // The names that have to change are the repeated small_lamp, which becomes small_lamp_2, 0b,
    // which cannot start with a digit and becomes obj_0b, and box, which is also an Inform
    // statement and becomes box_2.
    gathered.objects = {{1, "class"},      {2, "object"},     {3, "routine"},  {4, "string"},
                        {5, "thing"},      {6, "bare_room"},  {7, "small_lamp"}, {8, "box"},
                        {9, "small_lamp"}, {10, "say__hi_"},  {11, "0b"},      {12, "cupboard"}};
    // The gaps are deliberate: attributes 0 and 2 and properties 4 and 5 must come out as fillers,
    // while property 2 lies in the range Inform keeps and must become a constant.
    gathered.attributes = {{1, "lit"}, {3, "heavy"}};
    gathered.properties = {{2, "inherit"}, {6, "colour"}};
    gathered.globals = {{0x12, "counter"}, {0xff, "total"}};
    gathered.actions = {{0, "l"}, {1, "answer topic to creature"}};
    // Variables 10 and 14 are used but have no name, so they are declared as g00 and g04 without a
    // note. Variable fb is one of Inform's own and must not be declared at all.
    use.globals = {0x10, 0x14, 0xfb};
    use.routines = {0x5fc, 0x604};
    use.main_routine = 0x5fc;
  }

  // Runs the naming step and then the declarations, as a caller would. The result of inform_names
  // is kept in a variable because DeclarationSources only refers to its names. The data and
  // grammar pointers stay null.
  std::string declarations_of(bool decimal = false, const StoryFile* story = nullptr) const {
    const InformNames inform = inform_names({gathered, report, use, false});
    return declarations({report, inform.names, use, decimal, inform.scratch_shared, story});
  }
};

TEST(DeclarationsTest, EveryNumberInTheStorysOrder) {
  const Story story;
  // Compares the whole text, so the order of the sections, the blank lines between them and every
  // comment are held fast. The class objects are missing from the list, yet thing can still name
  // Class as its parent.
  EXPECT_EQ(story.declarations_of(),
            "![Declarations: the story's numbers under the names the routines use]\n"
            "! Still missing for a whole story: the globals' initial values (-z reads them from the story file), "
            "the arrays, the objects' properties and the grammar.\n\n"
            "Serial \"250103\";\n"
            "Release 1;\n\n"
            "Global g00;\n"
            "Global g01;  ! declared only to keep the story's numbering\n"
            "Global counter;\n"
            "Global g03;  ! declared only to keep the story's numbering\n"
            "Global g04;\n"
            "! Inform keeps globals e9 to ef (variables f9 to ff) for itself:\n"
            "Global total;  ! global ef of the story, Inform's temp_global: numbered otherwise\n\n"
            "Attribute attribute_0;  ! declared only to keep the story's numbering\n"
            "Attribute lit;\n"
            "Attribute attribute_2;  ! declared only to keep the story's numbering\n"
            "Attribute heavy;\n\n"
            "Constant inherit = $2;  ! property 2: Inform keeps properties 1 to 3 for itself\n"
            "Property property_4;  ! declared only to keep the story's numbering\n"
            "Property property_5;  ! declared only to keep the story's numbering\n"
            "Property colour;\n\n"
            "Constant l = $0;\n"
            "Constant answer_topic_to_creature = $1;\n\n"
            "! Objects 1 to 4 are the class objects Inform makes itself: Class, Object, Routine and String.\n"
            "Object thing \"Thing\" Class;\n"
            "Object bare_room \"Bare Room\";\n"
            "Object small_lamp \"small lamp\" bare_room;\n"
            "Object box_2 \"box\" bare_room;\n"
            "Object small_lamp_2 \"small lamp\" bare_room;\n"
            "Object say__hi_ \"say ~hi~\";  ! in cupboard (object 12) in the story: Inform takes only an "
            "earlier object as a parent\n"
            "Object obj_0b \"\";\n"
            "Object cupboard \"cupboard\";\n");
  // With -d the constants are decimal.
  const std::string decimal = story.declarations_of(true);
  // Only the values in the code change with the setting; the property number in the comment is
  // decimal either way.
  EXPECT_NE(decimal.find("\nConstant inherit = 2;  ! property 2"), std::string::npos);
  EXPECT_NE(decimal.find("\nConstant l = 0;\nConstant answer_topic_to_creature = 1;\n"), std::string::npos);
}

// With the story file every global starts with the story's value: a
// routine's packed address (here 4 times its address) as its name.
TEST(DeclarationsTest, GlobalsStartWithTheStorysValues) {
  const Story story;
  testing::MadeStory made;
  // One word for each of the 240 globals, variables 10 to ff. The index is the variable number
  // less 0x10, so variable ff is entry ef.
  made.globals.assign(0xf0, 0);
  made.length = 0x240;
  made.globals[0x00] = 0x17f;  // Main, at 5fc
  made.globals[0x01] = 5;
  made.globals[0x02] = 0x181;  // rn_604
  made.globals[0x03] = 0xffff;
  made.globals[0x04] = 0x180;  // 600: no routine
  made.globals[0xeb] = 0x181;  // variable fb, Inform's self
  made.globals[0xef] = 7;      // variable ff, named total
  const StoryFile file(made.bytes());
  // The text runs on into the first attribute to show that nothing else is declared after total. A
  // filler such as g01 gets its value too, and ffff is printed unsigned.
  const std::string globals =
      "Global g00 = Main;\n"
      "Global g01 = $5;  ! declared only to keep the story's numbering\n"
      "Global counter = rn_604;\n"
      "Global g03 = $ffff;  ! declared only to keep the story's numbering\n"
      "Global g04 = $180;\n"
      "! Inform keeps globals e9 to ef (variables f9 to ff) for itself:\n"
      "Global total = $7;  ! global ef of the story, Inform's temp_global: numbered otherwise\n\n"
      "Attribute attribute_0;";
  // Only the opening is compared, since the sections after the globals do not depend on the story
  // file. The note on what is missing no longer mentions initial values.
  const std::string d = story.declarations_of(false, &file);
  EXPECT_TRUE(d.starts_with("![Declarations: the story's numbers under the names the routines use]\n"
                            "! Still missing for a whole story: the arrays, the objects' properties and the "
                            "grammar.\n\n"
                            "Serial \"250103\";\n"
                            "Release 1;\n\n" +
                            globals))
      << d;
  // The file does hold a value for variable fb, so this shows that having one is not enough to get
  // a global declared.
  EXPECT_EQ(d.find("Global self"), std::string::npos) << "Inform's own variables are not declared";
  const std::string decimal = story.declarations_of(true, &file);
  // The routine names stay as they are in decimal, while $180 turns into 384 and $ffff into 65535.
  EXPECT_NE(decimal.find("Global g00 = Main;\nGlobal g01 = 5;  ! declared only to keep the story's numbering\n"
                         "Global counter = rn_604;\nGlobal g03 = 65535;  ! declared only to keep the story's "
                         "numbering\nGlobal g04 = 384;\n"),
            std::string::npos)
      << decimal;
  // A globals table the file does not hold gives no values.
  const StoryFile cut(made.bytes().substr(0, 0x41));
  EXPECT_NE(story.declarations_of(false, &cut).find("\nGlobal g00;\nGlobal g01;"), std::string::npos);
}

TEST(DeclarationsTest, AStoryInformDidNotMake) {
  Story story;
  // A fresh report has version 0, no release and no class objects, which leads to the version note
  // and to the other heading above the objects.
  story.report = StoryReport{};
  // Four digits are too few for a Serial directive, so the number must turn up in a comment.
  story.report.serial = "8804";
  // Object 1 holds 4, then 3: Inform makes 3 its first child.
  story.report.objects = {object(1, "forest"), object(3, "Temple", 1), object(4, "altar", 1)};
  // The indices are positions in the list, not object numbers: entry 0 is object 1 and entry 2 is
  // object 4. The chain is therefore 1 to 4 to 3.
  story.report.objects[0].child = 4;
  story.report.objects[2].sibling = 3;
  // Clears what the constructor put in. Without names or uses there are no globals, attributes,
  // properties or actions to declare, and without a main routine a stub for Main is expected.
  story.gathered = Names{};
  story.gathered.objects = {{1, "forest"}, {3, "temple"}, {4, "altar"}};
  story.use = ListingUse{};
  // Object 2 is in neither the report nor the names, so it keeps its place as an object without a
  // name. Temple and altar are declared by number, and the closing comment tells of the
  // difference.
  EXPECT_EQ(story.declarations_of(),
            "![Declarations: the story's numbers under the names the routines use]\n"
            "! Still missing for a whole story: the globals' initial values (-z reads them from the story file), "
            "the arrays, the objects' properties and the grammar.\n\n"
            "! The report gives no Z-machine version: Inform compiles version 5.\n"
            "! The story's serial number 8804 is not six digits, which Inform needs.\n\n"
            "! Inform makes its class objects Class, Object, Routine and String objects 1 to 4 of every\n"
            "! story: the story's objects are numbered 4 higher here.\n"
            "Object forest \"forest\";\n"
            "Object \"\";  ! declared only to keep the story's numbering\n"
            "Object temple \"Temple\" forest;\n"
            "Object altar \"altar\" forest;\n"
            "! Inform makes each object the last child of its parent: the children of 1 of these objects (the "
            "first is forest) stand in another order in the story.\n\n"
            "[ Main; ];  ! declared only to satisfy the compiler: the listing has no main routine\n");
}

// Each object starts with the report's attributes: named ones by their
// names, the others by the fillers declared up to the highest one, which
// keep their numbers; one beyond the version's 32 is left out.
TEST(DeclarationsTest, ObjectsStartWithTheirAttributes) {
  Story story;
  story.report = StoryReport{};
  // Version 3 has 32 attributes, numbered 0 to 31, which puts the 40 below out of range.
  story.report.version = 3;
  story.report.objects = {object(1, "forest"), object(2, "lamp", 3), object(3, "crate")};
  // Attribute 5 is the highest in range, so the declarations must reach it although only attribute
  // 1 has a name.
  story.report.objects[0].attributes = {1, 5};
  // The lamp's parent is object 3, declared after it, so this also shows that the attributes come
  // before the semicolon and the comment about the parent after it.
  story.report.objects[1].attributes = {0, 40};
  story.gathered = Names{};
  story.gathered.objects = {{1, "forest"}, {2, "lamp"}, {3, "crate"}};
  story.gathered.attributes = {{1, "lit"}};
  story.use = ListingUse{};
  story.use.main_routine = 0x5fc;
  const std::string d = story.declarations_of();
  EXPECT_NE(d.find("Attribute attribute_0;  ! declared only to keep the story's numbering\n"
                   "Attribute lit;\n"
                   "Attribute attribute_2;  ! declared only to keep the story's numbering\n"
                   "Attribute attribute_3;  ! declared only to keep the story's numbering\n"
                   "Attribute attribute_4;  ! declared only to keep the story's numbering\n"
                   "Attribute attribute_5;  ! declared only to keep the story's numbering\n\n"),
            std::string::npos)
      << d;
  // If 40 were counted, the fillers would go on past attribute_5 and this name would be there.
  EXPECT_EQ(d.find("attribute_6"), std::string::npos) << d;
  EXPECT_NE(d.find("Object forest \"forest\" has lit attribute_5;\n"), std::string::npos) << d;
  EXPECT_NE(d.find("Object lamp \"lamp\" has attribute_0;  ! in crate (object 3) in the story"), std::string::npos)
      << d;
  // An object without attributes gets no "has" at all.
  EXPECT_NE(d.find("Object crate \"crate\";\n"), std::string::npos) << d;
}

TEST(DeclarationsTest, NumbersTheReportLeavesOutKeepTheirPlaces) {
  // Objects with no name keep the places of numbers the report leaves out;
  // one that is an object's parent keeps a name.
  Story story;
  story.report = StoryReport{};
  // A proper serial with no version shows that the version note and the Serial line do not depend
  // on each other.
  story.report.serial = "250103";
  // Objects 2, 4 and 5 are missing. Object 3 refers to 2 as its parent, so 2 is given the name
  // obj_2; nothing refers to 4 or 5, and they stay nameless.
  story.report.objects = {object(1, "forest"), object(3, "Temple", 2), object(6, "altar", 1)};
  story.gathered = Names{};
  story.gathered.objects = {{1, "forest"}, {3, "temple"}, {6, "altar"}};
  story.use = ListingUse{};
  story.use.main_routine = 0x5fc;
  // The filler for object 2 must come before temple, both to take number 2 and because a parent
  // has to be declared first. With a main routine in the listing, no stub follows the objects.
  EXPECT_EQ(story.declarations_of(),
            "![Declarations: the story's numbers under the names the routines use]\n"
            "! Still missing for a whole story: the globals' initial values (-z reads them from the story file), "
            "the arrays, the objects' properties and the grammar.\n\n"
            "! The report gives no Z-machine version: Inform compiles version 5.\n"
            "Serial \"250103\";\n\n"
            "! Inform makes its class objects Class, Object, Routine and String objects 1 to 4 of every\n"
            "! story: the story's objects are numbered 4 higher here.\n"
            "Object forest \"forest\";\n"
            "Object obj_2 \"\";  ! declared only to keep the story's numbering\n"
            "Object temple \"Temple\" obj_2;\n"
            "Object \"\";  ! declared only to keep the story's numbering\n"
            "Object \"\";  ! declared only to keep the story's numbering\n"
            "Object altar \"altar\" forest;\n");
}

TEST(DeclarationsTest, TheCompilersSwitchesAndStrings) {
  StoryReport report;
  // The report still has version 0 here, so only the switch for the run-time checks is written.
  EXPECT_EQ(compiler_switches(report, false), "!% -~S\n");
  report.version = 3;
  EXPECT_EQ(compiler_switches(report, false), "!% -v3\n!% -~S\n");
  report.version = 8;
  EXPECT_EQ(compiler_switches(report, false), "!% -v8\n!% -~S\n");
  EXPECT_EQ(compiler_switches(report, true), "!% -v8\n!% -S\n");
  // The quotes become "~" while the tilde that was already there becomes @@126, so the two can
  // still be told apart in the result. The doubled backslash in the source is a single character
  // in the string.
  EXPECT_EQ(inform_string("a \"b\" ~c^ d@e\\f"), "a ~b~ @@126c@@94 d@@64e@@92f");
}

}  // namespace
}  // namespace quillmoth::data
