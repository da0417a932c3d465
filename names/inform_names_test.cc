/*
 * Checks how gathered names become the Inform names that declarations and routine bodies share.
 * Each test of the naming builds a Names, a StoryReport and a ListingUse, passes them to
 * inform_names, and compares the result. Most comparisons take a whole map or list, so a name too
 * many fails as surely as a missing one. NamingSources holds the report and the use by reference,
 * so they have to outlive the call; temporaries written in the call itself do.
 */
#include "names/inform_names.h"

#include <gtest/gtest.h>

namespace quillmoth::names {
namespace {

using NameMap = std::map<uint32_t, std::string>;

// A report whose objects have these descriptions, object 1 first.
StoryReport report_of(std::initializer_list<const char*> descriptions, int version = 5) {
  StoryReport r;
  r.version = version;
  uint32_t n = 0;
  // Objects are numbered from 1 in list order, with empty attribute and property lists, so they
  // widen neither range of used numbers.
  for (const char* d : descriptions) r.objects.push_back({++n, 0, d, {}, {}});
  return r;
}

// A report whose first four objects have these descriptions counts as Inform's own story, so those
// objects get the class names and property 1 becomes name.
const std::initializer_list<const char*> kClasses = {"Class", "Object", "Routine", "String"};

TEST(InformNamesTest, ObjectsGetUniqueIdentifiers) {
  Names gathered;
  // Each entry takes a different path: a repeated door is counted up, box and self are words
  // Inform already uses, 0a cannot start an identifier and gets a prefix, and g1a has the form of
  // a global's name. Entries 12 and 13 are equal and too long: the first is cut to 32 characters,
  // the second to 30 so that _2 still fits within 32.
  gathered.objects = {{1, "class"}, {2, "object"}, {3, "routine"}, {4, "string"}, {5, "door"}, {6, "door"},
                      {7, "box"}, {8, "aunt_jemima's_lair"}, {9, "0a"}, {10, "self"}, {11, "g1a"},
                      {12, "a_very_long_name_made_of_a_long_description"},
                      {13, "a_very_long_name_made_of_a_long_description"}, {14, "door"}};
  // Object 15 has no gathered name. Its description, extra, is not used as one: it becomes obj_15.
  const StoryReport report = report_of({"Class", "Object", "Routine", "String", "door", "door", "box", "", "",
                                        "self", "g1a", "", "", "door", "extra"});
  ListingUse use;
  const InformNames n = inform_names({gathered, report, use, false});
  EXPECT_EQ(n.names.objects, (NameMap{{1, "Class"}, {2, "Object"}, {3, "Routine"}, {4, "String"},
                                      {5, "door"}, {6, "door_2"}, {7, "box_2"}, {8, "aunt_jemimas_lair"},
                                      {9, "obj_0a"}, {10, "self_2"}, {11, "g1a_2"},
                                      {12, "a_very_long_name_made_of_a_long_"},
                                      {13, "a_very_long_name_made_of_a_lon_2"}, {14, "door_3"},
                                      {15, "obj_15"}}));
  EXPECT_TRUE(n.clashes.empty());

  // Without Inform's class objects, objects 1 to 4 are the story's own.
  Names zil;
  // The word class is taken even where no class objects exist, so object 2 still needs a suffix.
  zil.objects = {{1, "forest"}, {2, "class"}};
  const InformNames z = inform_names({zil, report_of({"forest", "Class"}), use, false});
  EXPECT_EQ(z.names.objects, (NameMap{{1, "forest"}, {2, "class_2"}}));
}

TEST(InformNamesTest, TheDefinitionsFilesNamesStandAndTheirClashesAreReported) {
  Names gathered;
  // The name box stands without a message here, while an object called box gets a suffix. The name
  // rn_5012 is reported although routine 5012 itself is written as Main.
  gathered.attributes = {{3, "box"}, {4, "colour"}, {5, "self"}, {9, "rn_5012"}, {60, "beyond"}};
  gathered.properties = {{2, "weight"}, {6, "colour"}, {7, "two words"}, {8, std::string(33, 'p')}};
  gathered.globals = {{0x2a, "here"}, {0xff, "total"}};
  // Variable 2a has a different name on each side, and the one for reading wins. Variable 3c is
  // named only where it is assigned, and that name then serves for reading too.
  gathered.store_targets = {{0x2a, "there"}, {0x3c, "count"}};
  // Both names are already held by globals of the definitions file. Those cannot change, so the
  // objects take the suffix.
  gathered.objects = {{1, "here"}, {2, "count"}};
  gathered.actions = {{0, "l"}, {1, "answer topic to creature"}, {2, "count"}};
  StoryReport report = report_of({"here", "count"});
  report.action_entries = 2;
  ListingUse use;
  use.routines = {0x4f50, 0x5012};
  use.main_routine = 0x5012;
  const InformNames n = inform_names({gathered, report, use, false});
  // Attribute 60 is beyond the 48 a story has.
  EXPECT_EQ(n.names.attributes, (NameMap{{3, "box"}, {4, "colour"}, {5, "self"}, {9, "rn_5012"}}));
  EXPECT_EQ(n.names.properties, (NameMap{{2, "weight"}, {6, "colour"}, {7, "two words"}, {8, std::string(33, 'p')}}));
  // Not a story Inform made: variables f9 to fe, which its code does not
  // use, are left unnamed.
  EXPECT_EQ(n.names.globals, (NameMap{{0x2a, "here"}, {0x3c, "count"}, {0xff, "total"}}));
  EXPECT_EQ(n.names.store_targets, n.names.globals);
  EXPECT_EQ(n.names.objects, (NameMap{{1, "here_2"}, {2, "count_2"}}));
  // Action 2 is past the action table.
  EXPECT_EQ(n.names.actions, (NameMap{{0, "l"}, {1, "answer_topic_to_creature"}}));
  EXPECT_EQ(n.names.routines, (NameMap{{0x4f50, "rn_4f50"}, {0x5012, "Main"}}));
  // The order counts as well: attributes, then properties, then globals. Messages number a global
  // from g00, which is variable 10 hex, so variable 2a appears as 1a and ff as ef.
  EXPECT_EQ(n.clashes,
            (std::vector<std::string>{
                "!Name clash: attribute 5 is named self in the definitions file, which Inform keeps for "
                "itself; the name is written as it stands.",
                "!Name clash: attribute 9 is named rn_5012 in the definitions file, which the translation writes "
                "for something else; the name is written as it stands.",
                "!Name clash: property 6 is named colour in the definitions file, which also names attribute 4; "
                "the name is written as it stands.",
                "!Name clash: property 7 is named two words in the definitions file, which is no Inform "
                "identifier; the name is written as it stands.",
                "!Name clash: property 8 is named " + std::string(33, 'p') +
                    " in the definitions file, which is longer than the 32 characters Inform takes; the name is "
                    "written as it stands.",
                "!Name clash: global 1a is named here where it is read and there where it is assigned in the "
                "definitions file; Inform gives a variable one name, here.",
                "!Name clash: global ef is named total in the definitions file, a variable Inform keeps for its "
                "own temp_global; total is declared as a variable of its own.",
            }));
}

// Variables f9 to ff are Inform's scratch variables in a story it made, and
// the story's own in any other: named as its other globals where the code
// uses them, declared apart (scratch_shared stays false) while they fit
// beside the other globals, and Inform's under its names when they do not.
TEST(InformNamesTest, TheScratchVariablesAreTheStorysOwnWhereInformDidNotMakeIt) {
  StoryReport report = report_of({"forest"});
  report.version = 3;
  ListingUse use;
  // Variable 10 is used too but gets no name, being an ordinary global. The names of the other two
  // come from their numbers less 10 hex: fb gives geb and ff gives gef.
  use.globals = {0x10, 0xfb, 0xff};
  const InformNames own = inform_names({Names{}, report, use, false});
  EXPECT_EQ(own.names.globals, (NameMap{{0xfb, "geb"}, {0xff, "gef"}}));
  EXPECT_EQ(own.names.store_targets, own.names.globals);
  EXPECT_FALSE(own.scratch_shared);

  // The version alone marks the story as Inform's, without class objects. The same variables now
  // get the compiler's names, and nothing counts as shared.
  report.inform_version = "6.21";
  const InformNames inform = inform_names({Names{}, report, use, false});
  EXPECT_EQ(inform.names.global(0xfb), "self");
  EXPECT_EQ(inform.names.global(0xff), "temp_global");
  EXPECT_FALSE(inform.scratch_shared);

  // 233 globals below f9 and two more: more than Inform declares.
  report.inform_version = "";
  // One use of f8 is enough, because every global up to the highest is declared: 10 to f8 hex
  // makes 233, and fb and ff bring it to 235.
  use.globals.insert(0xf8);
  EXPECT_TRUE(scratch_fits(Names{}, ListingUse{}));
  const InformNames shared = inform_names({Names{}, report, use, false});
  EXPECT_FALSE(scratch_fits(Names{}, use));
  EXPECT_EQ(shared.names.global(0xff), "temp_global");
  EXPECT_TRUE(shared.scratch_shared);
}

TEST(InformNamesTest, TheTemplatesEntriesNotYetRenamedNameNothing) {
  Names gathered;
  // A number counts as unrenamed in decimal or in hex: 12 for attribute 12, 0a for property 10.
  // Property 11 called 12 matches neither form, so it is kept as a name.
  gathered.attributes = {{1, "01"}, {12, "12"}, {13, "lit"}};
  gathered.properties = {{6, "6"}, {10, "0a"}, {11, "12"}};
  gathered.globals = {{0x11, "g01"}, {0xff, "gef"}, {0x2a, "here"}};
  gathered.store_targets = {{0x11, "g01"}};
  StoryReport report = report_of({"lamp"});
  report.inform_version = "6.31";
  const InformNames n = inform_names({gathered, report, ListingUse{}, false});
  EXPECT_EQ(n.names.attributes, (NameMap{{13, "lit"}}));
  // Setting the version does not bring in property 1 as name; this report lacks the four class
  // objects.
  EXPECT_EQ(n.names.properties, (NameMap{{11, "12"}}));
  EXPECT_EQ(n.names.global(0x11), std::nullopt);
  EXPECT_EQ(n.names.global(0x2a), "here");
  EXPECT_EQ(n.names.global(0xff), "temp_global");
  // A number that is another number's is a name, though not an identifier.
  EXPECT_EQ(n.clashes, (std::vector<std::string>{"!Name clash: property 11 is named 12 in the definitions file, which "
                                                 "is no Inform identifier; the name is written as it stands."}));
}

TEST(InformNamesTest, TheListsOfTheListingIn67Stories) {
  Names gathered;
  // Each list runs on into the next one.
  gathered.attributes = {{0, "animate"}, {1, "on"}, {2, "open"}, {3, "male"}, {4, "before"}, {5, "after"}};
  gathered.properties = {{0, "male"}, {1, "female"}, {2, "neuter"}, {3, "pluralname"}, {4, "before"},
                         {5, "after"}, {6, "number"}, {7, "capacity"}, {8, "Pronouns"}, {9, "Open"}};
  // Inform ignores case in identifiers, so Open collides with attribute open, and Quit with a
  // statement. Pronouns stays free because property 8, which has the same name, is dropped.
  gathered.actions = {{0, "Pronouns"}, {1, "Open"}, {2, "Quit"}, {3, "begin_action"}};
  gathered.objects = {{1, "class"}, {2, "object"}, {3, "routine"}, {4, "string"}, {5, "lamp"}};
  gathered.action_variables = {0xf9};
  StoryReport report = report_of(kClasses);
  // The object's attribute 3 and property 7 lie above the highest numbers the code uses, 2 and 4,
  // and so set where both lists end.
  report.objects.push_back({5, 0, "lamp", {3}, {7}});
  ListingUse use;
  use.attributes = {0, 2};
  use.properties = {1, 2, 4};
  const InformNames n = inform_names({gathered, report, use, true});
  EXPECT_EQ(n.names.attributes, (NameMap{{0, "animate"}, {1, "on"}, {2, "open"}, {3, "male"}}));
  // Property 1 is Inform's name, 2 and 3 have no name.
  EXPECT_EQ(n.names.properties, (NameMap{{1, "name"}, {4, "before"}, {5, "after"}, {6, "number"}, {7, "capacity"}}));
  EXPECT_EQ(n.names.actions, (NameMap{{0, "Pronouns"}, {1, "Open_2"}, {2, "Quit_2"}, {3, "begin_action"}}));
  EXPECT_EQ(n.names.objects.at(5), "lamp");
  EXPECT_EQ(n.names.global(0xf9), "sw__var");
  EXPECT_EQ(n.names.action_variables, std::set<uint32_t>{0xf9});
  // Suffixed actions raise no message: these names come from the listing, not from a definitions
  // file.
  EXPECT_TRUE(n.clashes.empty());

  // Only what is used keeps its name: with nothing used, nothing.
  const InformNames none = inform_names({gathered, report_of(kClasses), ListingUse{}, true});
  EXPECT_TRUE(none.names.attributes.empty());
  EXPECT_EQ(none.names.properties, (NameMap{{1, "name"}}));
}

TEST(InformNamesTest, Version3Ranges) {
  EXPECT_EQ(attribute_count(3), 32u);
  EXPECT_EQ(attribute_count(5), 48u);
  EXPECT_EQ(attribute_count(0), 48u);
  // The limit is one past the highest property, so 32 allows properties up to 31.
  EXPECT_EQ(property_limit(1), 32u);
  EXPECT_EQ(property_limit(8), 64u);
  Names gathered;
  gathered.attributes = {{31, "last"}, {32, "beyond"}};
  gathered.properties = {{31, "last"}, {32, "beyond"}};
  // Nothing uses number 31, yet it keeps its name because the definitions file gives one; 32 is
  // outside the version 3 range.
  const InformNames n = inform_names({gathered, report_of({"forest"}, 3), ListingUse{}, false});
  EXPECT_EQ(n.names.attributes, (NameMap{{31, "last"}}));
  EXPECT_EQ(n.names.properties, (NameMap{{31, "last"}}));
}

}  // namespace
}  // namespace quillmoth::names
