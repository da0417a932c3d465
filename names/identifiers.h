#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace quillmoth::names {

/// Inform 6 tells identifiers apart by their first 32 characters and
/// refuses a longer one.
constexpr std::size_t kIdentifierLength = 32;

/// Where a name stands in the program.
enum class Place {
  /// Anywhere a value can stand, also at the start of a statement:
  /// objects, globals and constants.
  kValue,
  /// Only after give, has, hasnt and ".": attributes and properties.
  kAttributeOrProperty,
};

/// Whether `name` (compared without case, as Inform compares identifiers)
/// is a word the sound translation cannot give to a story's number standing
/// at `place`: a word of Inform's directives and operators, a constant,
/// global, property, class or routine the compiler makes itself, a word of
/// its statements (not a problem for attributes and properties), or a name
/// the translation writes for something else (rn_ADDR and rn_orphanN for
/// routines, localN, zADDR labels, gXX for unnamed globals, and the
/// attribute_N and property_N that keep a numbering).
bool is_reserved(std::string_view name, Place place = Place::kValue);

/// Whether `name` (compared without case) has the form of a name the
/// translation writes for something else than a story's named number:
/// rn_ADDR (hex digits) and rn_orphanN for routines, localN, zADDR labels,
/// gXX for unnamed globals, and the attribute_N and property_N that keep a
/// numbering.
bool is_made_name(std::string_view name);

/// Whether `name` is an Inform identifier as it stands: letters, digits and
/// underscores, not beginning with a digit, at most 32 characters.
bool is_identifier(std::string_view name);

/// `name` made into an Inform identifier: apostrophes left out (aunt_jemima's
/// gives aunt_jemimas), every other character that is no letter, digit or
/// underscore made "_", `prefix` put before a name that is empty or begins
/// with a digit, and cut at 32 characters.
std::string identifier_form(std::string_view name, std::string_view prefix);

/// The identifiers of one program, compared without case.
class IdentifierSet {
 public:
  /// Whether `name` is in use or reserved at `place`.
  bool taken(std::string_view name, Place place = Place::kValue) const;
  void claim(std::string_view name);
  /// `name` when it is free, else the first free of name_2, name_3, ...
  /// (cut so that the whole stays within 32 characters; rn__2, attribute__2
  /// and property__2 for rn, attribute and property, whose name_2 forms the
  /// translation makes); claimed. Never a name the translation makes for
  /// something else, and found in at most as many tries as there are
  /// claimed and reserved names.
  std::string claim_unique(std::string_view name, Place place = Place::kValue);

 private:
  std::set<std::string> names_;  ///< in lower case
  /// By name in lower case: the number its next numbered form is tried
  /// from.
  std::map<std::string, int> next_number_;
};

}  // namespace quillmoth::names
