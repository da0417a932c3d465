#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/grammar.h"
#include "data/story_data.h"
#include "knowledge/story_report.h"
#include "names/listing_use.h"
#include "names/names.h"

namespace quillmoth::sound {

/// The names the sound translation gives with the story file, on top of
/// the gathered ones: each a name no other has, compared without case.

/// Each class object named by its short name (Inform writes a class's name
/// as its short name).
void name_classes(const StoryReport& story, names::Names& named);

/// Each action's routine named after its action, "Sub" added, unless an
/// earlier action has it.
void name_action_routines(const data::Grammar& grammar, names::Names& named);

/// The story's own names of its actions (the first `actions` of `own`, the
/// names after the attributes') and of its fake actions (the next ones)
/// into `grammar`.
void name_actions(const std::vector<std::string>& own, std::size_t actions, const names::Names& named,
                  data::Grammar& grammar);

/// The globals that only ever hold objects.
std::set<uint32_t> object_globals(const names::ListingUse& use, const StoryReport& story);

/// The locals that only ever hold objects, by names::local_key.
std::set<uint64_t> object_locals(const names::ListingUse& use, const StoryReport& story);

/// The story's own names of its individual properties (after the eight
/// class messages).
void name_individual_properties(const std::map<uint32_t, std::string>& own, names::Names& named);

/// A routine that is one object's one named property value, named after
/// the two, in the names and in the story data.
void name_property_routines(names::Names& named, data::StoryData& data);

/// The arrays under the story's own names `own`, one for each of them in
/// order.
void name_arrays(const std::vector<std::string>& own, const names::Names& named, data::StoryData& data);

/// In a story Inform 6 made, a main routine that is the compiler's own stub
/// (see names::ListingUse::main_stub_calls): the stub is left out, named
/// Main__ as the compiler names it, and the routine it calls is Main.
void name_compiler_main(const names::ListingUse& use, names::Names& named);

/// The routines the library's object properties hold (a map's exit, a
/// door's other side): what they return is an object.
std::set<uint32_t> object_routines(const names::Names& named, const data::StoryData& data);

/// The story's routines of the compiler's run-time support that its code
/// compiles statements to, each found by the error it alone prints and
/// named as the compiler names it (Inform then compiles each such
/// statement to a call of the story's routine): OC__Cl for `ofclass`
/// ("apply 'ofclass' for", a routine that answers true or false
/// everywhere), CA__Pr for a message, o.p(a) ("send message"), and
/// RV__Pr and WV__Pr for an individual property's read and write, o.p and
/// o.p = v ("read", "write to"); and OP__Pr for `provides`, which prints no
/// error: the routine of two locals that answers true or false and tests
/// its second for call, print and print_to_array together; and Meta__class
/// for `metaclass(x)`, which prints none either: the routine of one local
/// that calls one routine and returns Object, Routine and String (2 to 4).
void name_veneer_routines(const names::ListingUse& use, names::Names& named);

/// With the story file: the compiler's reporter of run-time errors
/// (names::strict_error_reporter), named RT__Err, and its checking
/// routines, each by the one thing it does with its locals once its checks
/// pass (see names::CheckingRoutine). Inform then compiles the statements
/// they stand for, in strict mode, to calls of the story's own routines.
void name_checking_routines(uint32_t reporter, const names::ListingUse& use, names::Names& named);

}  // namespace quillmoth::sound
