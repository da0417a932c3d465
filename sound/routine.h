#pragma once

#include <string>

#include "lift/options.h"
#include "sound/emit.h"
#include "listing/model.h"
#include "names/names.h"
#include "text/stream.h"

namespace quillmoth::sound {

/// The switches the sound translation of a routine looks at.
struct SoundOptions {
  lift::Options lift;  ///< what constants are taken for
  EmitOptions emit;    ///< how the statements are written
};

/// Writes to `out` the statements of one routine, from the line after its
/// "[rn_... ;" line up to (not including) the "];" that closes it. Every
/// instruction of `routine` is translated exactly once.
void translate_routine(const listing::Routine& routine, const names::Names& names, const SoundOptions& options,
                       Output& out);

}  // namespace quillmoth::sound
