/*
 * Words the refusal of an oversized input, giving the limit in GiB when it is a multiple of
 * kMaxInput and otherwise in bytes.
 */
#include "driver/messages.h"

#include "text/stream.h"

namespace quillmoth {

std::string too_large_message(const std::string& name, std::size_t limit) {
  const std::string size = limit % kMaxInput == 0 ? strf("%zu GiB", limit / kMaxInput)
                                                  : strf("%zu bytes", limit);
  return strf("Sorry, the file %s is larger than %s, more than any listing, report or story. "
              "Exiting...\n", name.c_str(), size.c_str());
}

}  // namespace quillmoth
