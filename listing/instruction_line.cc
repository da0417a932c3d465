#include "listing/instruction_line.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "listing/opcodes.h"
#include "text/blanks.h"
#include "listing/operand_bytes.h"

namespace quillmoth::listing {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of each lower-case hex digit by character, -1 for the others:
// the byte column is read a character at a time.
constexpr std::array<int8_t, 256> kHexValue = [] {
  std::array<int8_t, 256> t{};
  for (int8_t& v : t) v = -1;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}();

int hex_digit_value(char c) { return kHexValue[static_cast<unsigned char>(c)]; }
bool is_hex_digit(char c) { return hex_digit_value(c) >= 0; }

bool all_of(std::string_view s, bool (*pred)(char)) {
  for (char c : s)
    if (!pred(c)) return false;
  return true;
}

// txd's addresses and routine words: at most eight digits fit 32 bits.
bool is_hex_number(std::string_view s) { return !s.empty() && s.size() <= 8 && all_of(s, is_hex_digit); }

uint32_t hex_value(std::string_view s) {
  uint32_t v = 0;
  for (char c : s) v = v * 16 + static_cast<uint32_t>(hex_digit_value(c));
  return v;
}

uint32_t decimal_number(std::string_view s) {
  uint32_t v = 0;
  for (char c : s) v = v * 10 + static_cast<uint32_t>(c - '0');
  return v;
}

// The characters of Inform's opcode names: lower-case letters, digits and "_".
constexpr std::array<bool, 256> kOpcodeCharacter = [] {
  std::array<bool, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  t['_'] = true;
  return t;
}();

// Inform's opcode names: a lower-case letter, then letters, digits and "_".
bool is_opcode_name(std::string_view w) {
  if (w.empty() || w[0] < 'a' || w[0] > 'z') return false;
  for (char c : w)
    if (!kOpcodeCharacter[static_cast<unsigned char>(c)]) return false;
  return true;
}

// The index of the first byte at or after `i` that is not a blank. txd pads
// its columns with runs of blanks, passed over eight at a time.
std::size_t after_blanks(const char* p, std::size_t n, std::size_t i) {
  // Most runs are one blank long: between byte words and between operands.
  if (i < n && !is_blank(p[i])) return i;
  if (i + 1 < n && !is_blank(p[i + 1])) return i + 1;
  i += leading_blanks(p + i, n - i);
  while (i < n && is_blank(p[i])) ++i;
  return i;
}

std::string_view skip_blanks(std::string_view s) {
  std::size_t i = after_blanks(s.data(), s.size(), 0);
  return {s.data() + i, s.size() - i};
}

// The word at the start of `s` (which begins with no blank), and the text after it.
std::string_view take_word(std::string_view& s) {
  std::size_t i = 0;
  while (i < s.size() && !is_blank(s[i])) ++i;
  std::string_view word(s.data(), i);
  s = {s.data() + i, s.size() - i};
  return word;
}

// One byte word at the start of `s`: two hex digits, then a blank or the end.
bool starts_with_byte(std::string_view s) {
  return s.size() >= 2 && is_hex_digit(s[0]) && is_hex_digit(s[1]) && (s.size() == 2 || is_blank(s[2]));
}

using Bytes = decltype(Instruction::bytes);

// The byte words at the start of `rest` ("..." after a byte word marks bytes
// left out), given to `bytes` when there is one, and the text after them.
// More byte words than `bytes` holds leave it full and the text from the
// first one it could not take.
std::string_view take_bytes(std::string_view rest, Bytes* bytes) {
  const char* p = rest.data();
  const std::size_t n = rest.size();
  std::size_t i = 0;
  bool after_byte = false;
  for (;;) {
    // The usual run: byte words one blank apart, taken a blank and a byte word at a time.
    for (int high, low; i + 3 < n && p[i] == ' ' && p[i + 3] == ' ' && (high = hex_digit_value(p[i + 1])) >= 0 &&
                        (low = hex_digit_value(p[i + 2])) >= 0;
         i += 3) {
      if (bytes && !bytes->push_back(static_cast<uint8_t>(high * 16 + low))) return {p + i + 1, n - i - 1};
      after_byte = true;
    }
    i = after_blanks(p, n, i);
    const bool ends_at_2 = i + 2 == n || (i + 2 < n && is_blank(p[i + 2]));
    const int high = ends_at_2 ? hex_digit_value(p[i]) : -1;
    const int low = high >= 0 ? hex_digit_value(p[i + 1]) : -1;
    if (low >= 0) {
      if (bytes && !bytes->push_back(static_cast<uint8_t>(high * 16 + low))) return {p + i, n - i};
      after_byte = true;
      i += 2;
    } else if (after_byte && i + 3 <= n && p[i] == '.' && p[i + 1] == '.' && p[i + 2] == '.' &&
               (i + 3 == n || is_blank(p[i + 3]))) {
      after_byte = false;
      i += 3;
    } else {
      return {p + i, n - i};
    }
  }
}

bool is_string_word(std::string_view w) {
  return w.size() >= 4 && w.size() <= 10 && w[0] == 's' && all_of(w.substr(1), is_digit);
}

bool is_quoted_word(std::string_view w) { return w.size() >= 2 && w.front() == '"' && w.back() == '"'; }

// The words of one line, kept in place for the usual few and in a vector
// beyond them.
class Words {
 public:
  std::size_t size() const { return size_; }
  std::string_view operator[](std::size_t i) const {
    return i < kFixed ? std::string_view(fixed_[i].data, fixed_[i].size) : more_[i - kFixed];
  }
  void push_back(std::string_view w) {
    if (size_ < kFixed)
      fixed_[size_] = {w.data(), w.size()};
    else
      more_.push_back(w);
    ++size_;
  }
  /// Replaces the last `n` words by `w`.
  void replace_last(std::size_t n, std::string_view w) {
    for (std::size_t i = 0; i < n; ++i) {
      if (--size_ >= kFixed) more_.pop_back();
    }
    push_back(w);
  }

 private:
  static constexpr std::size_t kFixed = 16;
  // Left unset until pushed (a line has a few words): made for every line.
  struct Word {
    const char* data;
    std::size_t size;
  };
  Word fixed_[kFixed];
  std::vector<std::string_view> more_;
  std::size_t size_ = 0;
};

// The operand words of an instruction line: blanks separate them, except
// inside a quoted text ("small box") and after the apostrophe that opens a
// character (' '). False when a quoted text is not closed.
bool split_words(std::string_view s, Words& words) {
  for (s = skip_blanks(s); !s.empty(); s = skip_blanks(s)) {
    std::size_t end = 0;
    if (s[0] == '"') {
      end = s.find('"', 1);
      if (end == std::string_view::npos) return false;
      ++end;
    } else if (s[0] == '\'' && s.size() >= 3 && s[2] == '\'') {
      end = 3;
    } else {
      while (end < s.size() && !is_blank(s[end])) ++end;
    }
    words.push_back({s.data(), end});
    s = {s.data() + end, s.size() - end};
    // txd's two readings of one constant, `s3022 or "squat"`, are one operand.
    const std::size_t n = words.size();
    if (n >= 3 && words[n - 2] == "or") {
      std::string_view a = words[n - 3], b = words[n - 1];
      if ((is_string_word(a) && is_quoted_word(b)) || (is_quoted_word(a) && is_string_word(b)))
        words.replace_last(3, std::string_view(a.data(), static_cast<std::size_t>(b.data() + b.size() - a.data())));
    }
  }
  return true;
}

bool read_branch(std::string_view word, Branch& branch) {
  branch.when_true = true;
  if (!word.empty() && word[0] == '~') {
    branch.when_true = false;
    word.remove_prefix(1);
  }
  if (word == "rtrue") {
    branch.kind = Branch::Kind::kReturnTrue;
  } else if (word == "rfalse") {
    branch.kind = Branch::Kind::kReturnFalse;
  } else if (is_hex_number(word)) {
    branch.kind = Branch::Kind::kAddress;
    branch.target = hex_value(word);
  } else {
    return false;
  }
  return true;
}

bool is_variable(const Operand& o) {
  return o.kind == OperandKind::kStack || o.kind == OperandKind::kLocal ||
         o.kind == OperandKind::kGlobal;
}

// Quoted texts, characters and named constants ("roman") carry no number in
// the listing's words.
bool is_wordless(const Operand& o) {
  return o.kind == OperandKind::kQuoted || o.kind == OperandKind::kCharacter || o.kind == OperandKind::kOther;
}

// The instruction bytes hold the numbers of such operands when they encode
// the operands the line shows.
void take_values_from_bytes(Instruction& in) {
  if (std::none_of(in.operands.begin(), in.operands.end(), is_wordless)) return;
  auto encoded = operands_in_bytes(in.bytes);
  if (!encoded || encoded->size() != in.operands.size()) return;
  for (std::size_t i = 0; i < in.operands.size(); ++i) {
    Operand& o = in.operands[i];
    const ByteOperand& b = (*encoded)[i];
    if (is_wordless(o) && b.type != ByteOperand::Type::kVariable) {
      o.value = b.value;
      o.value_known = true;
    }
  }
}

}  // namespace

std::optional<LineHead> line_head(std::string_view line) {
  std::string_view s = skip_blanks(line);
  std::size_t digits = 0;
  uint32_t address = 0;
  for (int v; digits < s.size() && (v = hex_digit_value(s[digits])) >= 0; ++digits)
    address = address * 16 + static_cast<uint32_t>(v);
  if (digits == 0 || digits > 8 || digits == s.size() || s[digits] != ':') return std::nullopt;
  std::string_view rest(s.data() + digits + 1, s.size() - digits - 1);
  if (!rest.empty() && !is_blank(rest[0])) return std::nullopt;
  return LineHead{address, rest};
}

bool holds_bytes_only(std::string_view rest) {
  return starts_with_byte(skip_blanks(rest)) && take_bytes(rest, nullptr).empty();
}

bool is_wrapped_opcode_line(std::string_view line) {
  if (line.empty() || !is_blank(line[0])) return false;
  std::string_view s = skip_blanks(line);
  return is_opcode_name(take_word(s));
}

Operand classify_operand(std::string_view w) {
  Operand o;
  const std::size_t either = w.size() > 6 && std::memchr(w.data(), ' ', w.size()) ? w.find(" or ") : std::string_view::npos;
  if (either != std::string_view::npos) {
    std::string_view a = w.substr(0, either), b = skip_blanks(w.substr(either + 4));
    if (is_quoted_word(a) && is_string_word(b)) std::swap(a, b);
    // txd's `s3022 or "squat"`: a constant that is both a packed string's
    // address and a dictionary word, read as the word (its value from the
    // bytes).
    if (is_string_word(a) && is_quoted_word(b)) return classify_operand(b);
  }
  o.text = w;
  o.value_known = true;
  if (w == "sp") {
    o.kind = OperandKind::kStack;
  } else if (w.size() > 5 && w.size() <= 8 && w.substr(0, 5) == "local" && all_of(w.substr(5), is_digit)) {
    o.kind = OperandKind::kLocal;
    o.value = decimal_number(w.substr(5));
  } else if (w.size() == 3 && w[0] == 'g' && is_hex_digit(w[1]) && is_hex_digit(w[2])) {
    o.kind = OperandKind::kGlobal;
    o.value = 0x10 + hex_value(w.substr(1));
  } else if ((w.size() == 3 || w.size() == 5) && w[0] == '#' && all_of(w.substr(1), is_hex_digit)) {
    o.kind = w.size() == 3 ? OperandKind::kSmall : OperandKind::kLarge;
    o.value = hex_value(w.substr(1));
  } else if (is_string_word(w)) {
    o.kind = OperandKind::kString;
    o.value = decimal_number(w.substr(1));
  } else if (is_hex_number(w)) {
    o.kind = OperandKind::kAddress;
    o.value = hex_value(w);
  } else if (is_quoted_word(w)) {
    o.kind = OperandKind::kQuoted;
    o.text = w.substr(1, w.size() - 2);
    o.value_known = false;
  } else if (!w.empty() && w[0] == '\'') {
    o.kind = OperandKind::kCharacter;
    o.value_known = w.size() == 3 && w[2] == '\'';
    if (o.value_known) o.value = static_cast<unsigned char>(w[1]);
  } else {
    o.kind = OperandKind::kOther;
    o.value_known = false;
  }
  return o;
}

namespace {
// Decodes into `in`; false when the line cannot be decoded.
bool decode(Instruction& in, std::string_view rest, std::string_view wrapped) {
  std::string_view s = take_bytes(rest, &in.bytes);
  if (in.bytes.full() && starts_with_byte(s)) return false;  // more bytes than any instruction has
  if (s.empty() && !wrapped.empty()) s = skip_blanks(wrapped);
  std::string_view opcode = take_word(s);
  if (!is_opcode_name(opcode)) return false;
  in.opcode = opcode;
  const OpcodeFacts& facts = opcode_facts(opcode);
  in.op = facts.op;

  if (in.op == Opcode::kPrint || in.op == Opcode::kPrintRet) {
    // The text runs from the first double quote to the last one of the line.
    std::size_t open = s.find('"');
    std::size_t close = s.rfind('"');
    if (open == std::string_view::npos || close == open) return false;
    if (!skip_blanks(s.substr(0, open)).empty() || !skip_blanks(s.substr(close + 1)).empty())
      return false;
    in.text = s.substr(open + 1, close - open - 1);
    return true;
  }

  Words words;
  if (!split_words(s, words)) return false;
  std::size_t arrow = 0;
  while (arrow < words.size() && words[arrow] != "->") ++arrow;
  const bool has_store = arrow < words.size();
  std::size_t operand_end = has_store ? arrow : words.size();
  std::size_t tail = has_store ? arrow + 2 : words.size();  // first word after the store target
  if (has_store && arrow + 1 >= words.size()) return false;

  bool stores = has_store;
  if ((facts.stores == Sometimes::kAlways && !has_store) ||
      (in.op != Opcode::kOther && facts.stores == Sometimes::kNever && has_store))
    return false;
  bool branches = facts.branches == Sometimes::kAlways;
  // save and restore branch where they do not store: in versions 1 to 3 (the
  // short form; from version 5 on they are extended opcodes, byte be).
  if (facts.branches == Sometimes::kByVersion)
    branches = !stores && (in.bytes.empty() || in.bytes[0] != 0xbe);

  if (branches) {
    std::string_view word;
    if (has_store) {
      if (tail + 1 != words.size()) return false;
      word = words[tail];
    } else {
      if (operand_end == 0) return false;
      word = words[--operand_end];
    }
    if (!read_branch(word, in.branch)) return false;
  } else if (has_store && tail != words.size()) {
    return false;
  }

  if (operand_end > in.operands.capacity()) return false;  // more operands than any instruction has
  for (std::size_t i = 0; i < operand_end; ++i) in.operands.push_back(classify_operand(words[i]));
  if (stores) {
    in.store = classify_operand(words[arrow + 1]);
    if (!is_variable(*in.store)) return false;
  }
  if (in.op == Opcode::kJump && (in.operands.size() != 1 || in.operands[0].kind != OperandKind::kAddress))
    return false;
  take_values_from_bytes(in);
  return true;
}
}  // namespace

void read_instruction(Instruction& in, uint32_t address, std::string_view rest, std::string_view wrapped) {
  in.address = address;
  in.unreadable = !decode(in, rest, wrapped);
}

Instruction read_instruction(uint32_t address, std::string_view rest, std::string_view wrapped) {
  Instruction in;
  read_instruction(in, address, rest, wrapped);
  return in;
}

}  // namespace quillmoth::listing
