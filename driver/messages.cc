/*
 * Builds the one-line refusals of unusable input, returning them as strings rather than printing
 * them.
 */
#include "driver/messages.h"

#include "text/stream.h"

namespace quillmoth {

std::string too_large_message(const std::string& name, std::size_t limit) {
  // An exact multiple of kMaxInput prints as that multiple, so twice it gives "2 GiB"; other
  // limits print in bytes.
  const std::string size = limit % kMaxInput == 0 ? strf("%zu GiB", limit / kMaxInput)
                                                  : strf("%zu bytes", limit);
  return strf("Sorry, the file %s is larger than %s, more than any listing, report or story. "
              "Exiting...\n", name.c_str(), size.c_str());
}

std::string story_refusal(const std::string& name, const StoryCheck& check) {
  std::string what;
  if (check.outcome == StoryCheck::Outcome::kBroken)
    what = "is not a whole story file: ";
  else if (check.outcome == StoryCheck::Outcome::kDiffers)
    what = "is not the story the report was made from: ";
  else
    return "";
  std::string faults;
  // The separator goes in only once `faults` holds text: "a" and "b" give "a; b".
  for (const std::string& fault : check.faults) faults += (faults.empty() ? "" : "; ") + fault;
  return "Sorry, the story file " + name + " " + what + faults + ". Exiting...\n";
}

}  // namespace quillmoth
