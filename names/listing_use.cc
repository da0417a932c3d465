#include "names/listing_use.h"

#include <bitset>

#include "listing/instruction_line.h"
#include "listing/reader.h"
#include "text/blanks.h"

namespace quillmoth::names {

namespace {

// The declarations need only a few facts of each line, so the code part is
// scanned line by line with the reader's own line tests rather than decoded
// whole a second time: routine headers, and in instruction lines the words
// after the opcode.

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The index of the first character of `s` at or after `i` that is no blank.
// Most runs of blanks between the words of a line are one blank long; the
// long ones that pad txd's columns are passed over eight at a time.
std::size_t after_blanks(std::string_view s, std::size_t i) {
  if (i < s.size() && !is_blank(s[i])) return i;
  if (i + 1 < s.size() && !is_blank(s[i + 1])) return i + 1;
  i += leading_blanks(s.data() + i, s.size() - i);
  while (i < s.size() && is_blank(s[i])) ++i;
  return i;
}

std::string_view trim_left(std::string_view s) { return s.substr(after_blanks(s, 0)); }

// The words of one line, blank-separated, in order.
class Words {
 public:
  explicit Words(std::string_view s) : s_(s) {}
  /// The next word, "" after the last.
  std::string_view next() {
    std::size_t i = after_blanks(s_, at_);
    std::size_t end = i;
    while (end < s_.size() && !is_blank(s_[end])) ++end;
    at_ = end;
    return s_.substr(i, end - i);
  }
  /// Whether the text after the word last given holds `c`.
  bool rest_holds(char c) const { return s_.find(c, at_) != std::string_view::npos; }
  /// Passes over txd's byte column: words of two hex digits, and the "..."
  /// after the bytes of a print.
  void skip_byte_words() {
    for (;;) {
      // The usual run: byte words one blank apart, passed a blank and a word at a time.
      while (at_ + 3 < s_.size() && s_[at_] == ' ' && s_[at_ + 3] == ' ' && is_hex(s_[at_ + 1]) &&
             is_hex(s_[at_ + 2]))
        at_ += 3;
      const std::size_t i = after_blanks(s_, at_);
      const std::size_t n = s_.size() - i;
      const char* w = s_.data() + i;
      std::size_t size = 0;
      if (n >= 2 && is_hex(w[0]) && is_hex(w[1]))
        size = 2;
      else if (n >= 3 && w[0] == '.' && w[1] == '.' && w[2] == '.')
        size = 3;
      at_ = i;
      if (size == 0 || (size < n && !is_blank(w[size]))) return;
      at_ += size;
    }
  }

 private:
  std::string_view s_;
  std::size_t at_ = 0;
};

// "Routine 2a88, 2 locals" and "Main routine 2a80, 0 locals": the address.
uint32_t header_address(std::string_view t) {
  Words words(t);
  words.next();
  if (t.starts_with("Main ")) words.next();
  std::string_view s = words.next();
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
  Words words(text);
  words.skip_byte_words();
  const std::string_view opcode = words.next();
  if (opcode.empty() || opcode == "print" || opcode == "print_ret") return;
  // The opcodes named below begin with "call" or end in "_attr", "_prop" or "_prop_addr".
  const char mark = opcode.size() >= 4 ? opcode[opcode.size() - 4] : 0;
  const bool named = opcode[0] == 'c' || mark == 'a' || mark == 'p';
  const bool attribute = named && (opcode == "test_attr" || opcode == "set_attr" || opcode == "clear_attr");
  const bool property = named && (opcode == "get_prop" || opcode == "get_prop_addr" || opcode == "put_prop" ||
                                  opcode == "get_next_prop");
  const bool call = named && opcode.starts_with("call");
  // Without a "g" the words name no global: only the operands of the
  // opcodes above are left to read.
  if (!attribute && !property && !call && !words.rest_holds('g')) return;
  int index = 0;
  for (std::string_view w; !(w = words.next()).empty();) {
    if (w.front() == '"') {
      // Quoted text may hold blanks: it runs to the word that ends it.
      while (!(w.size() >= 2 && w.back() == '"') && !(w = words.next()).empty()) {
      }
      ++index;
      continue;
    }
    if (w == "or") {
      words.next();  // `s3022 or "squat"` is one operand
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
    if (t.empty()) continue;
    if (t.front() == '[') {
      if (t.starts_with("[Start of data")) in_data = true;
      if (t.starts_with("[End of data")) in_data = false;
      continue;
    }
    if (in_data) continue;
    if ((t.front() == 'R' && t.starts_with("Routine ")) || (t.front() == 'M' && t.starts_with("Main routine "))) {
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

}  // namespace quillmoth::names
