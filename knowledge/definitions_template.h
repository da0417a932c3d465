#pragma once

#include <string>
#include <string_view>

#include "knowledge/bare_numbers.h"

namespace quillmoth {

/// The flag word of the template's property and global entries: its first
/// letter is none of a, o, n and p, so it changes nothing.
inline constexpr std::string_view kNoEffectFlag = "x";

/// A story's section of the definitions file with an entry for every number
/// in `bare`, named by the text the translation wrote for it: the key line,
/// the property, attribute and global entries in number order, the "globals"
/// line with the store-target entries, and "[end]". Translating with it gives
/// what translating without it gave; a user renames the entries. Beside each
/// entry stands a note, how often the number was written and the first
/// routines that wrote it, which holds no entry text, mark or key.
std::string definitions_template(std::string_view key, const BareNumbers& bare);

/// Whether `text` can stand beside the entries of the section with key `key`
/// without being taken for part of one: it holds neither the key, nor
/// "[end]", nor the words that begin entries and the "globals" mark, nor a
/// "g" before a hex digit (the start of a store-target entry).
bool passed_over(std::string_view text, std::string_view key);

}  // namespace quillmoth
