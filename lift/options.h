#pragma once

namespace quillmoth::lift {

/// The switches that decide how an instruction's operands are written.
struct Options {
  bool decimal = false;       ///< -d: numbers in decimal
  bool high_objects = false;  ///< -h: long constants below the object count as objects
  bool low_objects = false;   ///< -l: every short constant tried as an object
};

}  // namespace quillmoth::lift
