#pragma once

#include <string>

#include "knowledge/names.h"
#include "listing/model.h"

namespace quillmoth::sound {

/// The switches the sound translation of a routine looks at.
struct SoundOptions {
  bool decimal = false;    ///< -d: numbers in decimal
  bool addresses = false;  ///< -a: each statement ends with the addresses it translates
  bool high_objects = false;  ///< -h
  bool low_objects = false;   ///< -l
  std::string indent = " ";   ///< one level of indentation
};

/// The statements of one routine, from the line after its "[rn_... ;" line
/// up to (not including) the "];" that closes it. Every instruction of
/// `routine` is translated exactly once.
std::string translate_routine(const listing::Routine& routine, const Names& names,
                              const SoundOptions& options);

}  // namespace quillmoth::sound
