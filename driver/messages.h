#pragma once

#include <cstddef>
#include <string>

#include "knowledge/story_check.h"

namespace quillmoth {

/// The line after a message that ends a run early.
inline constexpr const char* kHelp = "For help, run Quillmoth with no parameters...\n";

/// The refusal of an input larger than `limit` bytes.
std::string too_large_message(const std::string& name, std::size_t limit);

/// The refusal of the story file `name` (-z) that `check` finds broken or
/// not the report's story: one line naming every fault. "" for a story that
/// is not refused.
std::string story_refusal(const std::string& name, const StoryCheck& check);

}  // namespace quillmoth
