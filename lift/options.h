#pragma once

namespace quillmoth::lift {

/// The switches that decide what an instruction's constant operands are
/// taken for.
struct Options {
  bool high_objects = false;  ///< -h: long constants below the object count as objects
  bool low_objects = false;   ///< -l: every short constant tried as an object
};

}  // namespace quillmoth::lift
