#pragma once

#include <string>
#include <string_view>

namespace quillmoth {

/// Writes `text` to a new file beside `name` and moves it over `name`: a
/// file already there is replaced whole or not at all, and keeps its
/// permissions. False when the new file cannot be created, written or moved;
/// it is then removed, and `name` is as it was. Symbolic links are followed;
/// a `name` that exists and is no regular file (a device such as /dev/null,
/// a pipe) is written directly: there is nothing in it to keep.
bool replace_file(const std::string& name, std::string_view text);

}  // namespace quillmoth
