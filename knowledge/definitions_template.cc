#include "knowledge/definitions_template.h"

#include "text/scanner.h"

namespace quillmoth {

namespace {

using Kind = Definitions::Kind;

// How a note says what was done with a number of each kind.
std::string_view verb_of(Kind kind) {
  switch (kind) {
    case Kind::kProperty: return "set";  // only put_prop looks property names up
    case Kind::kAttribute: return "used";
    case Kind::kGlobal: return "used";  // read, and the variable of store, inc, dec, pull
    case Kind::kStoreTarget: return "assigned";  // a result stored after "->"
  }
  return "used";
}

// "read 14 times, in rn_5fc rn_620 rn_674 and 2 more": each piece is taken
// only when the note stays one that the reader passes over; a routine name
// that would spoil it is left out (and counted among the others).
std::string note_for(Kind kind, const BareNumbers::Uses& uses, std::string_view key) {
  std::string note = std::string(verb_of(kind)) + " " + decimal_text(uses.count) +
                     (uses.count == 1 ? " time" : " times");
  if (!passed_over(note, key)) return "";
  long shown = 0;
  for (const std::string& routine : uses.routines) {
    std::string longer = note + (shown == 0 ? ", in " : " ") + routine;
    if (!passed_over(longer, key)) continue;
    note = std::move(longer);
    ++shown;
  }
  if (shown > 0 && uses.routine_count > shown) {
    std::string longer = note + " and " + decimal_text(uses.routine_count - shown) + " more";
    if (passed_over(longer, key)) note = std::move(longer);
  }
  return note;
}

void write_entries(std::string& text, Kind kind, const BareNumbers& bare, std::string_view key) {
  // Attribute and store-target entries have no flag word: nothing after
  // their name is read.
  const bool flagged = kind == Kind::kProperty || kind == Kind::kGlobal;
  for (const auto& [number, uses] : bare.of(kind)) {
    text += entry_text(kind, number);
    text += uses.text;
    if (flagged) {
      text += ' ';
      text += kNoEffectFlag;
    }
    std::string note = note_for(kind, uses, key);
    if (!note.empty()) text += "   " + note;
    text += '\n';
  }
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool passed_over(std::string_view text, std::string_view key) {
  if (!key.empty() && text.find(key) != std::string_view::npos) return false;
  for (std::string_view word : {"[end]", "global", "property", "attribute"})
    if (text.find(word) != std::string_view::npos) return false;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == 'g' && is_hex_digit(text[i + 1])) return false;
  return true;
}

std::string definitions_template(std::string_view key, const BareNumbers& bare) {
  std::string text(key);
  text += '\n';
  for (Kind kind : {Kind::kProperty, Kind::kAttribute, Kind::kGlobal})
    write_entries(text, kind, bare, key);
  text += "globals\n";
  write_entries(text, Kind::kStoreTarget, bare, key);
  text += "[end]\n";
  return text;
}

}  // namespace quillmoth
