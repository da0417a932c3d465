#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "text/scanner.h"
#include "text/stream.h"

namespace quillmoth {

/// Facts about the story gathered once before the translation and only read
/// afterwards. Positions are byte offsets; negative means "not found".
struct StoryFacts {
  /// The object count of the Infodump report: the report's word read as a
  /// decimal number, kept to 16 bits unsigned, as a story counts its objects
  /// (from version 4 on up to 65535).
  uint16_t maximum_objects_in_game = 0;
  /// Listing position a few bytes before the first string line, or the
  /// listing's length when it has none; the walker runs below it and the
  /// word reader's guard watches it.
  int32_t start_of_messages = 0;
  /// The listing has neither a string line nor the "[End of code" line
  /// before the strings: it was cut short, and its translation may be
  /// incomplete.
  bool cut_short = false;
  int32_t start_of_attribute_names = 0;
  int32_t start_of_property_names = 0;
  int32_t start_of_verb_names = 0;
  /// Report position just after "**** Verb action routines ****", or -1.
  int32_t startact = 0;
  /// 1 when the listing holds the string " / Inform v".
  int informdefined = 0;
  /// 1 when the listing holds the string "6/7": names come from the listing.
  int inform67_defined = 0;
  /// Slot n (1 <= n <= object count): report position just after "n. Attr",
  /// the head of object n's entry; -1 when not found.
  std::vector<int32_t> objectpos;
  /// "s" and the story's serial number: the key of the definitions file.
  std::string serial_number;

  /// Head of object `v`'s entry, or -1 when `v` is no object of the report.
  int32_t object_head(long v) const;
};

/// The inputs and sinks the gathering reads and writes.
struct FactSources {
  Scanner& scan;
  Stream& listing;
  Stream& report;
  Output& out;
  std::ostream& console;
};

/// Object count, the output's first line and the four listing positions.
void putdefault(StoryFacts& facts, FactSources& io);
/// All thirteen gathering steps in their order, from putdefault to
/// getserialnumber, with their console lines.
void gather_story_facts(StoryFacts& facts, FactSources& io);
/// The serial number; leaves the report at its start.
void getserialnumber(StoryFacts& facts, FactSources& io);

/// Copies into `string` string number `howmany` of the listing counted from
/// `wheretoguvnor` (0 is the first string after it). Returns false, leaving
/// `string` and the listing's position as they were, when there is none.
bool find_strings_from_here_and_appen(Scanner& scan, Stream& listing, long wheretoguvnor,
                                      std::string& string, int16_t howmany);

/// The longest name made from an object's description. A story's short name
/// holds at most 255 words of three Z-characters, so no real description is
/// longer; a made-up one could otherwise be written whole at every
/// reference.
constexpr std::size_t kMaxObjectName = 765;

/// Turns an object's description into a name: lower case, and blanks,
/// quotes and punctuation made into "_"; cut at kMaxObjectName characters.
void underscore(std::string& string);

/// A word read as a decimal number the way atoi reads it (leading blanks and
/// a sign allowed, stops at the first non-digit, 0 for no digits), kept to
/// 32 bits.
int32_t decimal_value(std::string_view word);

}  // namespace quillmoth
