#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoth::data {

/// One token of a grammar line of version 2: its type byte (the type in
/// the low four bits, 0x20 when a '/' and another preposition follow, 0x10
/// when it follows a '/') and its data word (an elementary token's number,
/// a preposition's dictionary address, a routine's packed address, an
/// attribute).
struct GrammarToken {
  uint8_t type = 0;
  uint16_t data = 0;
};

/// One grammar line: the action it leads to (with the "reverse" flag
/// 0x400) and its tokens.
struct GrammarLine {
  uint16_t action = 0;
  std::vector<GrammarToken> tokens;
};

/// One verb of the grammar: its dictionary words as the report writes them,
/// and its lines in order.
struct Verb {
  std::vector<std::string> words;
  std::vector<GrammarLine> lines;
};

/// The grammar the Infodump report's "Parse tables" section shows, and its
/// action routines.
struct Grammar {
  /// 2 when every line reads as grammar version 2 (an action word, tokens
  /// of three bytes, the end byte 0x0f); 0 for a grammar of another form,
  /// which is not read.
  int version = 0;
  std::vector<Verb> verbs;  ///< in the report's order: verb 255 first
  /// The routine address of each action, by action number, from the
  /// "Verb action routines" section.
  std::map<uint32_t, uint32_t> action_routines;
  /// Why the grammar cannot be declared ("" when it can).
  std::string unread;
  /// The story's own names of its actions, where it keeps them (a story
  /// Inform 6 made, with its story file), and of its fake actions in order.
  std::map<uint32_t, std::string> action_names;
  std::vector<std::string> fake_action_names;

  /// The name of action `n`: the story's own, else Action_N.
  std::string action_name(uint32_t n) const;
};

/// The grammar of `report`, an Infodump report made with -g.
Grammar read_grammar(std::string_view report);

/// The name of action `n` where the story carries none.
std::string action_name(uint32_t n);

}  // namespace quillmoth::data
