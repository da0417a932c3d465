#include "sound/listing_use.h"

#include "listing/instruction_line.h"
#include "listing/reader.h"

namespace quillmoth::sound {

namespace {

// The declarations need only a few facts of each line, so the code part is
// scanned line by line with the reader's own line tests rather than decoded
// whole a second time: routine headers, and in instruction lines the words
// after the opcode.

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string_view trim_left(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  return s;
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

// A byte word of txd's byte column: two hex digits, or the "..." after the
// bytes of a print.
bool is_byte_word(std::string_view w) { return (w.size() == 2 && is_hex(w[0]) && is_hex(w[1])) || w == "..."; }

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

// The global an operand word names, directly ("g1a") or indirectly ("[g1a]").
std::optional<uint32_t> global_of(std::string_view w) {
  if (w.size() == 5 && w.front() == '[' && w.back() == ']') w = w.substr(1, 3);
  if (w.size() != 3 || w[0] != 'g' || !is_hex(w[1]) || !is_hex(w[2])) return std::nullopt;
  return listing::classify_operand(w).value;
}

// The operands of an instruction line: `text` holds its byte words (when
// not wrapped), opcode, operands, store target and branch word.
void note(ListingUse& use, std::string_view text) {
  std::string_view w = take_word(text);
  while (is_byte_word(w)) w = take_word(text);
  const std::string_view opcode = w;
  if (opcode.empty() || opcode == "print" || opcode == "print_ret") return;
  const bool attribute = opcode == "test_attr" || opcode == "set_attr" || opcode == "clear_attr";
  const bool property =
      opcode == "get_prop" || opcode == "get_prop_addr" || opcode == "put_prop" || opcode == "get_next_prop";
  const bool call = opcode.starts_with("call");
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
    if (auto g = global_of(w)) use.globals.insert(*g);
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
    if (listing::holds_bytes_only(text)) {
      const std::size_t end = code.find('\n');
      const std::string_view wrapped = code.substr(0, end);
      if (!listing::is_wrapped_opcode_line(wrapped)) continue;
      text = next_line();
    }
    note(use, text);
  }
  return use;
}

}  // namespace quillmoth::sound
