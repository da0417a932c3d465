#pragma once

namespace quillmoth::lift {

/// The switches that decide what an instruction's constant operands are
/// taken for.
struct Options {
  bool high_objects = false;  ///< -h: long constants below the object count as objects
  bool low_objects = false;   ///< -l: every short constant tried as an object
  /// Inform's scratch variables (f9 to ff) hold the story's own values: no
  /// statement may be one that Inform compiles through them. Of the forms
  /// the lifter writes, property reads (`o.p`, `o.&p`, `o.#p`) are: they are
  /// written in assembly.
  bool keep_scratch = false;
  /// The address of the routine lifted: its locals' facts are its own.
  uint32_t routine = 0;
  /// -x: where a statement and an assembly form mean the same but only the
  /// assembly compiles to the story's own instructions, the assembly.
  bool exact = false;
};

}  // namespace quillmoth::lift
