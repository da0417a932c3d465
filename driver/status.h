#pragma once

namespace quillmoth {

/// Exit statuses of a run.
enum Status : int {
  kDone = 0,        ///< full translation, patch written
  kUsage = 1,       ///< usage text, or a command line that cannot be used
  kFileFailure = 2, ///< an input or the output cannot be opened or written, an input too large, a refused overwrite
  kGuardStop = 3,   ///< the output is incomplete: reading ran past the code part of the
                    ///< listing, or the listing has no string section and no end of its code
  kInternalError = 4,  ///< a failure inside the program stopped the run
};

}  // namespace quillmoth
