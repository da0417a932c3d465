/*
 * Checks which names count as reserved or made, how raw names become identifiers, and how a set
 * hands out unique ones. The first two tests call free functions with no state between calls, so
 * their rows can stand in any order. The last three each build one IdentifierSet, and every claim
 * changes what later claims return, so their order is part of the expectation.
 */
#include "names/identifiers.h"

#include <gtest/gtest.h>

namespace quillmoth::names {
namespace {

TEST(IdentifiersTest, ReservedWords) {
  struct Case {
    const char* name;
    bool reserved;
  };
  // Near misses mark the edges of each made form: g1 and g1ax fail because a g name has exactly
  // three characters, zed because a z name has at least four, zebra because r is no hex digit, and
  // rn_ and rn_orphan because nothing follows the prefix.
  const Case kCases[] = {
      {"box", true},          {"Box", true},           {"self", true},         {"SENDER", true},
      {"temp_global", true},  {"sw__var", true},       {"class", true},        {"String", true},
      {"name", true},         {"main", true},          {"parent", true},       {"the", true},
      {"has", true},          {"PrintShortName", true}, {"sp", true},          {"rn_4f50", true},
      {"rn_orphan2", true},   {"local0", true},        {"local12", true},      {"g1a", true},
      {"gef", true},          {"z4f51", true},         {"attribute_7", true},  {"property_12", true},
      {"brass_lantern", false}, {"localx", false},     {"g1", false},          {"g1ax", false},
      {"zed", false},         {"zebra", false},        {"attribute_", false},  {"lamp", false},
      {"mains", false},       {"boxes", false},        {"rn_pebble", false},   {"RN_X", false},
      {"rn_", false},         {"rn__2", false},        {"rn_orphan", false},   {"RN_4F50", true},
  };
  for (const Case& c : kCases) EXPECT_EQ(is_reserved(c.name), c.reserved) << c.name;

  // Attributes and properties stand only after give, has, hasnt and ".":
  // statement words are theirs to take, Inform's own names are not.
  for (const char* name : {"on", "number", "box", "if", "the", "parent"}) {
    EXPECT_TRUE(is_reserved(name)) << name;
    EXPECT_FALSE(is_reserved(name, Place::kAttributeOrProperty)) << name;
  }
  for (const char* name : {"name", "self", "with", "Verb", "create", "g1a", "PrintShortName"})
    EXPECT_TRUE(is_reserved(name, Place::kAttributeOrProperty)) << name;

  for (const char* name : {"rn_4f50", "Local3", "g1a", "z4f51", "attribute_7", "property_12"})
    EXPECT_TRUE(is_made_name(name)) << name;
  // Being reserved is not enough here: self and box are in the word lists, which is_made_name does
  // not consult. In rn_orphan_2 and attribute__2 the underscore before the 2 breaks the run of
  // digits.
  for (const char* name : {"self", "box", "lamp", "rn", "local", "rn_pebble", "rn_orphan_2", "attribute__2"})
    EXPECT_FALSE(is_made_name(name)) << name;
}

TEST(IdentifiersTest, IdentifierForms) {
  struct Case {
    const char* name;
    const char* form;
  };
  // The byte \xe9 gives one underscore. A lone apostrophe is dropped first, which leaves an empty
  // name, so the prefix is added. The last name has 40 characters and keeps 32.
  const Case kCases[] = {
      {"brass_lantern", "brass_lantern"},
      {"aunt_jemima's_lair", "aunt_jemimas_lair"},
      {"small_box__open_", "small_box__open_"},
      {"Lamp-post", "Lamp_post"},
      {"caf\xe9", "caf_"},
      {"03", "obj_03"},
      {"", "obj_"},
      {"'", "obj_"},
      {"abcdefghijabcdefghijabcdefghijabcdefghij", "abcdefghijabcdefghijabcdefghijab"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(identifier_form(c.name, "obj_"), c.form) << c.name;
    EXPECT_TRUE(is_identifier(c.form)) << c.form;
  }
  EXPECT_FALSE(is_identifier(""));
  EXPECT_FALSE(is_identifier("3x"));
  EXPECT_FALSE(is_identifier("a b"));
  // 33 characters, one over the limit.
  EXPECT_FALSE(is_identifier("abcdefghijabcdefghijabcdefghijabc"));
}

TEST(IdentifiersTest, SuffixesMakeNamesUniqueWithoutCase) {
  IdentifierSet set;
  EXPECT_EQ(set.claim_unique("door"), "door");
  // Comparison ignores case, but the result keeps the spelling asked for. The counter is kept
  // under the lower-case name, so the next door goes on at 3.
  EXPECT_EQ(set.claim_unique("Door"), "Door_2");
  EXPECT_EQ(set.claim_unique("door"), "door_3");
  EXPECT_EQ(set.claim_unique("box"), "box_2");
  EXPECT_EQ(set.claim_unique("on", Place::kAttributeOrProperty), "on");
  // Taken twice over: on is a statement word where a value stands, and the line above claimed it
  // as an attribute or property.
  EXPECT_EQ(set.claim_unique("on"), "on_2");
  // A plain claim leaves the counter alone, so the first numbered lamp is still 2.
  set.claim("lamp");
  EXPECT_TRUE(set.taken("LAMP"));
  EXPECT_EQ(set.claim_unique("lamp"), "lamp_2");
  // A suffix never makes a name longer than Inform keeps apart.
  const std::string long_name(32, 'x');
  EXPECT_EQ(set.claim_unique(long_name), long_name);
  // The suffix _2 takes two characters, so 30 of the 32 are kept.
  EXPECT_EQ(set.claim_unique(long_name), std::string(30, 'x') + "_2");
  EXPECT_EQ(set.claim_unique(long_name), std::string(30, 'x') + "_3");
}

TEST(IdentifiersTest, ANumberedFormIsNeverANameTheTranslationMakes) {
  // rn_2, attribute_2 and property_2 would be a routine's name and fillers
  // of a numbering; every numbered form of these three is one.
  IdentifierSet set;
  struct Case {
    const char* name;
    Place place;
    const char* claimed;
  };
  // The rows share one set and must stay in order: RN is free and gets claimed, so rn becomes
  // rn__2 and then rn__3, whatever the place. For rn_4f50 a single underscore is enough, since
  // rn_4f50_2 is no longer all hex digits after rn_.
  const Case kCases[] = {
      {"rn_pebble", Place::kValue, "rn_pebble"},
      {"rn_pebble", Place::kValue, "rn_pebble_2"},
      {"rn_x", Place::kAttributeOrProperty, "rn_x"},
      {"rn_4f50", Place::kValue, "rn_4f50_2"},
      {"rn_orphan1", Place::kValue, "rn_orphan1_2"},
      {"RN", Place::kValue, "RN"},
      {"rn", Place::kValue, "rn__2"},
      {"rn", Place::kAttributeOrProperty, "rn__3"},
      {"attribute", Place::kAttributeOrProperty, "attribute__2"},
      {"Property", Place::kAttributeOrProperty, "Property__2"},
      {"local7", Place::kValue, "local7_2"},
      {"g1a", Place::kValue, "g1a_2"},
      {"z4f51", Place::kValue, "z4f51_2"},
  };
  for (const Case& c : kCases) EXPECT_EQ(set.claim_unique(c.name, c.place), c.claimed) << c.name;
}

TEST(IdentifiersTest, NumbersAreNotTriedAgainForARepeatedName) {
  // The next number is taken up where the last claim of the name found
  // one; a numbered form claimed in between is passed over.
  IdentifierSet set;
  EXPECT_EQ(set.claim_unique("door"), "door");
  EXPECT_EQ(set.claim_unique("door"), "door_2");
  set.claim("door_3");
  EXPECT_EQ(set.claim_unique("DOOR"), "DOOR_4");
  // A numbered form asked for by name has a counter of its own, so this claim does not move
  // door's, which stands at 5 after DOOR_4.
  EXPECT_EQ(set.claim_unique("door_2"), "door_2_2");
  EXPECT_EQ(set.claim_unique("door"), "door_5");
}

}  // namespace
}  // namespace quillmoth::names
