#pragma once

#include <string>
#include <string_view>

namespace quillmoth {

/// Writes `text` to a new file beside `name` and moves it over `name`: a
/// file already there is replaced whole or not at all. False when the new
/// file cannot be created, written or moved; it is then removed, and `name`
/// is as it was.
bool replace_file(const std::string& name, std::string_view text);

}  // namespace quillmoth
