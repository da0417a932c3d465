#pragma once

#include <string>

#include "text/scanner.h"
#include "text/stream.h"

namespace quillmoth {

/// The hand-written definitions file: names for the properties, attributes
/// and globals of stories, one section per story, selected by the serial
/// number key ("s" and the serial) and ended by "[end]".
struct Definitions {
  enum class Kind { kProperty, kAttribute, kGlobal, kStoreTarget };

  /// Whether a file was opened; without one no lookup is made.
  bool open = false;
  Stream file;
  /// The key of the story's section ("s" and the serial number).
  std::string key;

  /// Looks `number` up. On success `name` holds the name word and, for
  /// properties and globals, `flag` the flag word after it (only its first
  /// letter counts). The lookups move only this file's position.
  bool lookup(Scanner& scan, Kind kind, long number, std::string& name, std::string& flag);
};

/// The text an entry for `number` begins with, its blank included:
/// "property 7 ", "attribute 12 ", "global 1a " or (after "globals") "g1a ".
std::string entry_text(Definitions::Kind kind, long number);

}  // namespace quillmoth
