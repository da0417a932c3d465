#include "sound/listing_use.h"

#include <bitset>

#include "listing/instruction_line.h"
#include "listing/reader.h"
#include "text/blanks.h"

namespace quillmoth::sound {

namespace {

// The declarations need only a few facts of each line, so the code part is
// scanned line by line with the reader's own line tests rather than decoded
// whole a second time: routine headers, and in instruction lines the words
// after the opcode.

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string_view trim_left(std::string_view s) {
  std::size_t i = leading_blanks(s.data(), s.size());
  while (i < s.size() && is_blank(s[i])) ++i;
  return s.substr(i);
}

// The next blank-separated word of `s`, taken off it.
std::string_view take_word(std::string_view& s) {
  s = trim_left(s);
  std::size_t end = 0;
  while (end < s.size() && !is_blank(s[end])) ++end;
  std::string_view w = s.substr(0, end);
  s.remove_prefix(end);
  return w;
}

// Takes the byte words of txd's byte column off the start of `s`: words of
// two hex digits, and the "..." after the bytes of a print.
void skip_byte_words(std::string_view& s) {
  for (;;) {
    s = trim_left(s);
    const std::size_t n = s.size();
    std::size_t w = 0;
    if (n >= 2 && is_hex(s[0]) && is_hex(s[1]))
      w = 2;
    else if (s.starts_with("..."))
      w = 3;
    if (w == 0 || (w < n && !is_blank(s[w]))) return;
    s.remove_prefix(w);
  }
}

// "Routine 2a88, 2 locals" and "Main routine 2a80, 0 locals": the address.
uint32_t header_address(std::string_view t) {
  std::string_view s = t;
  take_word(s);
  if (t.starts_with("Main ")) take_word(s);
  s = trim_left(s);
  uint32_t v = 0;
  for (std::size_t i = 0; i < s.size() && i < 8 && is_hex(s[i]); ++i)
    v = v * 16 + static_cast<uint32_t>(s[i] <= '9' ? s[i] - '0' : s[i] - 'a' + 10);
  return v;
}

uint32_t hex_digit(char c) { return static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10); }

// The global an operand word names, directly ("g1a") or indirectly ("[g1a]"):
// its variable number, g00 being variable 0x10.
std::optional<uint32_t> global_of(std::string_view w) {
  if (w.size() == 5 && w.front() == '[' && w.back() == ']') w = w.substr(1, 3);
  if (w.size() != 3 || w[0] != 'g' || !is_hex(w[1]) || !is_hex(w[2])) return std::nullopt;
  return 0x10 + hex_digit(w[1]) * 16 + hex_digit(w[2]);
}

// Whether `text` may hold byte words only (see listing::holds_bytes_only):
// such a text ends with a byte word, or with the "..." after one, after a
// blank.
bool may_hold_bytes_only(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const std::size_t n = text.size();
  if (n >= 3 && is_hex(text[n - 1]) && is_hex(text[n - 2])) return is_blank(text[n - 3]);
  return n >= 4 && text.ends_with("...") && is_blank(text[n - 4]);
}

// The operands of an instruction line: `text` holds its byte words (when
// not wrapped), opcode, operands, store target and branch word.
void note(ListingUse& use, std::bitset<0x110>& globals, std::string_view text) {
  skip_byte_words(text);
  std::string_view w = take_word(text);
  const std::string_view opcode = w;
  if (opcode.empty() || opcode == "print" || opcode == "print_ret") return;
  const bool attribute = opcode == "test_attr" || opcode == "set_attr" || opcode == "clear_attr";
  const bool property =
      opcode == "get_prop" || opcode == "get_prop_addr" || opcode == "put_prop" || opcode == "get_next_prop";
  const bool call = opcode.starts_with("call");
  // Without a "g" the words name no global: only the operands of the
  // opcodes above are left to read.
  if (!attribute && !property && !call && text.find('g') == std::string_view::npos) return;
  int index = 0;
  while (!(w = take_word(text)).empty()) {
    if (w.front() == '"') {
      // Quoted text may hold blanks: it runs to the word that ends it.
      while (!(w.size() >= 2 && w.back() == '"') && !(w = take_word(text)).empty()) {
      }
      ++index;
      continue;
    }
    if (w == "or") {
      take_word(text);  // `s3022 or "squat"` is one operand
      continue;
    }
    if (w == "->") continue;
    if (auto g = global_of(w)) globals.set(*g);
    if (index == 0 && call) {
      const listing::Operand o = listing::classify_operand(w);
      if (o.kind == listing::OperandKind::kAddress && o.value_known) use.called.insert(o.value);
    }
    if (index == 1 && (attribute || property) && w.front() == '#') {
      const listing::Operand o = listing::classify_operand(w);
      if (o.kind == listing::OperandKind::kSmall || o.kind == listing::OperandKind::kLarge)
        (attribute ? use.attributes : use.properties).insert(o.value);
    }
    ++index;
  }
}

}  // namespace

ListingUse listing_use(std::string_view listing) {
  ListingUse use;
  std::bitset<0x110> globals;  // by variable number
  std::string_view code = listing.substr(0, listing::code_part_end(listing));
  bool in_data = false;
  auto next_line = [&code]() {
    const std::size_t end = code.find('\n');
    std::string_view line = code.substr(0, end);
    code.remove_prefix(end == std::string_view::npos ? code.size() : end + 1);
    return line;
  };
  while (!code.empty()) {
    const std::string_view line = next_line();
    const std::string_view t = trim_left(line);
    if (t.starts_with("[Start of data")) in_data = true;
    if (t.starts_with("[End of data")) in_data = false;
    if (in_data || t.empty() || t.front() == '[') continue;
    if (t.starts_with("Routine ") || t.starts_with("Main routine ")) {
      use.routines.push_back(header_address(t));
      if (t.starts_with("Main ") && !use.main_routine) use.main_routine = use.routines.back();
      continue;
    }
    auto head = listing::line_head(line);
    if (!head) continue;
    std::string_view text = head->rest;
    // A wrapped instruction: its opcode and operands stand on the next line.
    if (may_hold_bytes_only(text) && listing::holds_bytes_only(text)) {
      const std::size_t end = code.find('\n');
      const std::string_view wrapped = code.substr(0, end);
      if (!listing::is_wrapped_opcode_line(wrapped)) continue;
      text = next_line();
    }
    note(use, globals, text);
  }
  for (uint32_t g = 0; g < globals.size(); ++g)
    if (globals[g]) use.globals.insert(use.globals.end(), g);
  return use;
}

}  // namespace quillmoth::sound
