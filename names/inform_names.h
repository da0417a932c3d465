#pragma once

#include <string>
#include <vector>

#include "names/names.h"
#include "knowledge/story_report.h"
#include "names/listing_use.h"

namespace quillmoth::names {

/// What the names of one run are turned into Inform names from.
struct NamingSources {
  Names gathered;             ///< by the default translation's naming rules
  const StoryReport& report;  ///< the story's version and objects
  const ListingUse& use;      ///< what the listing's code refers to
  /// The story carries the 6/7 library: the listing's own strings name its
  /// attributes, properties and actions. Otherwise the definitions file
  /// names the attributes, properties and globals.
  bool library67 = false;
};

/// The sound translation's names: one Inform identifier for each number it
/// names, the same in the declarations and in the routine bodies.
struct InformNames {
  Names names;
  /// A line for the console about each name of the definitions file that
  /// Inform cannot take as it stands.
  std::vector<std::string> clashes;
  /// In a story Inform 6 did not make, its own variables f9 to ff do not
  /// fit beside its other globals as variables of their own: they are
  /// Inform's scratch variables, under Inform's names, and no statement may
  /// compile through them (the sound translation writes property reads in
  /// assembly then).
  bool scratch_shared = false;
};

/// The first variable of the seven globals the Inform 6 compiler keeps for
/// itself (sw__var, sender, self, temp__global4 to temp__global2,
/// temp_global: variables f9 to ff).
constexpr uint32_t kCompilerGlobals = 0xf9;
/// What a routine's packed address is multiplied by to give its address in
/// a story of `version` (0: not known, taken as 5). Versions 6 and 7 add an
/// offset of the header's, which the report does not give: their packed
/// addresses are taken as version 5's.
uint32_t packing_factor(int version);

/// The most globals a program can declare: Inform keeps the other seven.
constexpr uint32_t kGlobalLimit = 233;

/// One past the last variable below f9 that the code refers to or the
/// names name: the declarations declare every global up to it, to keep the
/// story's numbering.
uint32_t ordinary_globals_end(const Names& names, const ListingUse& use);

/// Whether the story's own variables f9 to ff (those the code refers to or
/// the names name) can be declared as globals of their own beside the
/// others, within Inform's 233.
bool scratch_fits(const Names& names, const ListingUse& use);

/// Inform's first common property of its own numbering: 1 is its `name`, 2
/// and 3 are kept for its classes and individual properties.
constexpr uint32_t kFirstFreeProperty = 4;
/// The four class objects Inform makes in every story take objects 1 to 4.
constexpr uint32_t kClassObjects = 4;

/// The number of attributes (and the highest common property number plus
/// one) of a story of Z-machine version `version` (0: not known, taken as 5).
uint32_t attribute_count(int version);
uint32_t property_limit(int version);

/// The names of the compiler's own globals f9 to ff, in variable order.
std::string compiler_global(uint32_t variable);

/// Turns the gathered names into Inform names. Only numbers the
/// declarations can declare keep a name: attributes and properties in the
/// story's range up to the highest one that is named and used (by the code
/// or the report's objects) or named by the definitions file, actions below
/// the report's action table size. Numbers Inform keeps for itself get its
/// own names: in a story Inform 6 made, objects 1 to 4 are Class, Object,
/// Routine and String and property 1 is name (2 and 3 have none); globals f9
/// to ff are its seven own. The main routine is Main, every other routine
/// rn_ADDR. The definitions file's names are used as they stand (a global
/// gets one name where it is read and assigned; a name that is only the
/// number, as the template writes it, names nothing); every other name is
/// made an Inform identifier and, where it is taken, given a suffix.
InformNames inform_names(NamingSources sources);

}  // namespace quillmoth::names
