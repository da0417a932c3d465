#include "driver/patch.h"

namespace quillmoth {

int run_patch(int, const char* const[], bool, std::ostream& console) {
  console << "Sorry, patch mode is not built yet.\n";
  return 1;
}

}  // namespace quillmoth
