#pragma once

#include <cstddef>
#include <string>

namespace quillmoth {

/// The line after a message that ends a run early.
inline constexpr const char* kHelp = "For help, run Quillmoth with no parameters...\n";

/// The refusal of an input larger than `limit` bytes.
std::string too_large_message(const std::string& name, std::size_t limit);

}  // namespace quillmoth
