// The names the sound translation gives routines by what they do.
#include "sound/naming.h"

#include <gtest/gtest.h>

#include "text/stream.h"

namespace quillmoth::sound {
namespace {

// The compiler's ofclass routine prints "apply 'ofclass' for" and answers
// true or false: it alone is named OC__Cl, and only where it is one. Its
// message routine, CA__Pr, prints "send message" and returns any value.
TEST(NamingTest, TheOfclassRoutineIsFoundByTheErrorItPrints) {
  struct Case {
    const char* name;
    std::set<uint32_t> users;
    bool returns_values;
    bool named;
  };
  const Case cases[] = {
      {"one routine that answers true or false", {0x5000}, false, true},
      {"one that returns other values", {0x5000}, true, false},
      {"the string printed by two routines", {0x5000, 0x5100}, false, false},
  };
  for (const Case& c : cases) {
    names::ListingUse use;
    use.string_users[547] = c.users;
    if (c.returns_values) use.value_returning.insert(0x5000);
    names::Names named;
    named.strings = {{546, "read"}, {547, "apply 'ofclass' for"}};
    named.routines = {{0x5000, "rn_5000"}, {0x5100, "rn_5100"}};
    named.packed_routines = {{0x1400, "rn_5000"}};
    // "read": the routine of three locals, not the check of four.
    use.string_users[549] = {0x5300, 0x5400};
    use.local_counts = {{0x5300, 3}, {0x5400, 4}};
    use.property_locals = {names::local_key(0x5300, 1)};
    named.strings.emplace(549, "read");
    named.routines.emplace(0x5300, "rn_5300");
    named.routines.emplace(0x5400, "rn_5400");
    use.string_users[548] = {0x5200};
    use.value_returning.insert(0x5200);
    named.strings.emplace(548, "send message");
    named.routines.emplace(0x5200, "rn_5200");
    // provides: two locals, true or false, the class messages tested.
    use.message_tests = {0x5500, 0x5600};
    use.local_counts.emplace(0x5500, 2);
    use.local_counts.emplace(0x5600, 5);
    named.routines.emplace(0x5500, "rn_5500");
    named.routines.emplace(0x5600, "rn_5600");
    name_veneer_routines(use, named);
    EXPECT_EQ(named.provides_routine, std::optional<uint32_t>{0x5500}) << c.name;
    EXPECT_EQ(named.message_routine, std::optional<uint32_t>{0x5200}) << c.name;
    EXPECT_EQ(named.routines.at(0x5200), "CA__Pr") << c.name;
    EXPECT_EQ(named.read_routine, std::optional<uint32_t>{0x5300}) << c.name;
    EXPECT_EQ(named.routines.at(0x5400), "rn_5400") << c.name;
    EXPECT_EQ(named.ofclass_routine.has_value(), c.named) << c.name;
    EXPECT_EQ(named.routines.at(0x5000), c.named ? "OC__Cl" : "rn_5000") << c.name;
    EXPECT_EQ(named.packed_routines.at(0x1400), c.named ? "OC__Cl" : "rn_5000") << c.name;
  }
}

// A strict story's checking routines call the reporter and do one thing
// with their first locals: RT__ChG sets an attribute (two locals), RT__ChT
// moves an object (three). A routine that does the same without calling
// the reporter, or two that both would be one, are not named.
TEST(NamingTest, TheCheckingRoutinesAreFoundByWhatTheyDo) {
  using listing::Opcode;
  names::ListingUse use;
  use.local_counts = {{0x100, 6}, {0x200, 2}, {0x300, 3}, {0x400, 2}, {0x500, 1}, {0x600, 1}};
  use.callees = {{0x200, {0x100}}, {0x300, {0x100}}, {0x400, {0x700}}, {0x500, {0x100}}, {0x600, {0x100}}};
  use.local_work = {{0x200, {Opcode::kSetAttr}},
                    {0x300, {Opcode::kInsertObj}},
                    {0x400, {Opcode::kSetAttr}},
                    {0x500, {Opcode::kRemoveObj}},
                    {0x600, {Opcode::kRemoveObj}}};
  names::Names named;
  for (uint32_t r : {0x100, 0x200, 0x300, 0x400, 0x500, 0x600}) named.routines.emplace(r, "rn_" + hex_text(r));
  named.packed_routines = {{0x80, "rn_200"}};
  name_checking_routines(0x100, use, named);
  EXPECT_EQ(named.error_routine, 0x100u);
  EXPECT_EQ(named.routines.at(0x100), "RT__Err");
  EXPECT_EQ(named.routines.at(0x200), "RT__ChG");
  EXPECT_EQ(named.packed_routines.at(0x80), "RT__ChG");
  EXPECT_EQ(named.routines.at(0x300), "RT__ChT");
  EXPECT_EQ(named.routines.at(0x400), "rn_400");
  EXPECT_EQ(named.routines.at(0x500), "rn_500");
  const std::map<uint32_t, names::CheckingRoutine> forms = {{0x200, names::CheckingRoutine::kGive},
                                                            {0x300, names::CheckingRoutine::kMove}};
  EXPECT_EQ(named.checking_routines, forms);
}

// metaclass(x)'s routine takes one local, calls one routine and returns 2,
// 3 and 4 (Object, Routine, String), Class as true: one that returns
// anything else is not it.
TEST(NamingTest, TheMetaclassRoutineIsFoundByWhatItReturns) {
  names::ListingUse use;
  use.local_counts = {{0x100, 1}, {0x200, 1}, {0x300, 1}};
  use.callees = {{0x100, {0x900}}, {0x200, {0x900}}, {0x300, {0x900}}};
  use.returned = {{0x100, {2, 3, 4}}, {0x200, {2, 3, 4, 5}}, {0x300, {2, 3, names::ListingUse::kNotAConstant}}};
  names::Names named;
  for (uint32_t r : {0x100, 0x200, 0x300, 0x900}) named.routines.emplace(r, "rn_" + hex_text(r));
  name_veneer_routines(use, named);
  EXPECT_EQ(named.metaclass_routine, 0x100u);
  EXPECT_EQ(named.routines.at(0x100), "Meta__class");
  EXPECT_EQ(named.routines.at(0x200), "rn_200");
}

}  // namespace
}  // namespace quillmoth::sound
