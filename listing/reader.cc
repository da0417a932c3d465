#include "listing/reader.h"

#include <algorithm>

#include "knowledge/story_facts.h"
#include "listing/instruction_line.h"

namespace quillmoth::listing {

namespace {

enum class LineKind {
  kBlank,
  kRoutineHeader,  ///< "Routine ADDR, N locals ...", "Main routine ..."
  kOrphan,         ///< "orphan code fragment:"
  kStartOfData,
  kEndOfData,
  kEndOfCode,  ///< "[End of code ..."
  kStartOfText,
  kMarker,  ///< txd's other bracketed notes ("[Start of code at 5012]")
  kString,  ///< " b41c: S001 \"...\""
  kInstruction,
  kGrammarHeading,  ///< "    Action routine for:" and its kin
  kGrammarLine,     ///< a line that begins with a double quote
  kText,
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_left(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  return s.substr(i);
}

std::string_view trim(std::string_view s) {
  s = trim_left(s);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// " b41c: S001 \"text\"": an address, "S" and the string's number, a blank and
// a double quote; `rest` is the text after the address.
bool is_string_rest(std::string_view r) {
  if (r.size() < 4 || r[0] != ' ' || r[1] != 'S' || !is_digit(r[2])) return false;
  std::size_t i = 2;
  while (i < r.size() && is_digit(r[i])) ++i;
  return i + 1 < r.size() && r[i] == ' ' && r[i + 1] == '"';
}

bool is_string_line(std::string_view line) {
  auto head = line_head(line);
  return head && is_string_rest(head->rest);
}

// The kind of a line; for a line that begins with an address, `head` is set.
LineKind classify(std::string_view line, std::optional<LineHead>& head) {
  std::string_view t = trim_left(line);
  if (t.empty()) return LineKind::kBlank;
  switch (t[0]) {
    case '[':
      if (starts_with(t, "[Start of data")) return LineKind::kStartOfData;
      if (starts_with(t, "[End of data")) return LineKind::kEndOfData;
      if (starts_with(t, "[End of code")) return LineKind::kEndOfCode;
      if (starts_with(t, "[Start of text")) return LineKind::kStartOfText;
      return LineKind::kMarker;
    case '"': return LineKind::kGrammarLine;
    case 'R':
      if (starts_with(t, "Routine ")) return LineKind::kRoutineHeader;
      break;
    case 'M':
      if (starts_with(t, "Main routine ")) return LineKind::kRoutineHeader;
      break;
    case 'o':
      if (starts_with(t, "orphan code fragment")) return LineKind::kOrphan;
      break;
    default: break;
  }
  head = line_head(line);
  if (head) return is_string_rest(head->rest) ? LineKind::kString : LineKind::kInstruction;
  // "Action routine for:", "Pre-action routine for:", "Parsing routine for:".
  if (trim(t).ends_with("routine for:")) return LineKind::kGrammarHeading;
  return LineKind::kText;
}

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }

// The hex number at the start of `s` (at most eight digits), and the text after it.
uint32_t take_hex(std::string_view& s) {
  uint32_t v = 0;
  std::size_t i = 0;
  for (; i < s.size() && i < 8 && is_hex_digit(s[i]); ++i)
    v = v * 16 + static_cast<uint32_t>(s[i] <= '9' ? s[i] - '0' : s[i] - 'a' + 10);
  s = s.substr(i);
  return v;
}

// The address after the word "at " of a bracketed note ("[Start of data at 58ab]").
uint32_t address_after_at(std::string_view line) {
  std::size_t at = line.find(" at ");
  if (at == std::string_view::npos) return 0;
  std::string_view s = line.substr(at + 4);
  return take_hex(s);
}

// "Routine 2a88, 2 locals (0000, 0005)" and "Main routine 2a80, 0 locals".
Routine read_header(std::string_view line) {
  Routine r;
  std::string_view s = trim_left(line);
  r.main = starts_with(s, "Main ");
  s = trim_left(s.substr(s.find(' ')));
  if (r.main) s = trim_left(s.substr(std::min(s.size(), s.find(' '))));
  r.address = take_hex(s);
  if (!s.empty() && s[0] == ',') s.remove_prefix(1);
  s = trim_left(s);
  // The count is read as the default translation reads it: as a decimal word,
  // kept to 16 bits; a negative count declares no locals.
  std::size_t end = 0;
  while (end < s.size() && !is_blank(s[end])) ++end;
  r.locals = std::max<int>(0, static_cast<int16_t>(decimal_value(s.substr(0, end))));
  std::size_t open = s.find('(');
  std::size_t close = s.find(')', open == std::string_view::npos ? 0 : open);
  if (open != std::string_view::npos && close != std::string_view::npos) {
    std::string_view values = s.substr(open + 1, close - open - 1);
    while (!values.empty()) {
      values = trim_left(values);
      if (values.empty()) break;
      if (!is_hex_digit(values[0])) {
        values.remove_prefix(1);  // the commas between the values
        continue;
      }
      r.local_values.push_back(static_cast<uint16_t>(take_hex(values)));
    }
  }
  return r;
}

Instruction unreadable_line(std::string_view line, std::size_t number) {
  Instruction in;
  if (auto head = line_head(line)) in.address = head->address;
  in.unreadable = true;
  in.raw = line;
  in.line = number;
  return in;
}

}  // namespace

std::vector<Instruction> Reader::spare_code() {
  std::vector<Instruction> code = std::move(spare_);
  code.clear();
  // Room for as many instructions as nine routines in ten of a story have,
  // so that few grow their code again.
  code.reserve(64);
  return code;
}

bool Reader::peek(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  if (end_of_ != pos_) {
    end_of_ = pos_;
    end_ = text_.find('\n', pos_);
    if (end_ == std::string_view::npos) end_ = text_.size();
  }
  line = text_.substr(pos_, end_ - pos_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

void Reader::consume() {
  std::string_view line;
  if (!peek(line)) return;
  pos_ = std::min(end_ + 1, text_.size());
  ++line_number_;
}

namespace {
// A line that txd wrapped ends with a byte word: "... fb 00 ".
bool may_hold_bytes_only(std::string_view rest) {
  while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
  return rest.size() >= 3 && is_blank(rest[rest.size() - 3]) && is_hex_digit(rest[rest.size() - 2]) &&
         is_hex_digit(rest.back()) && holds_bytes_only(rest);
}
}  // namespace

void Reader::instruction_line(std::string_view line, const LineHead& head, Routine& routine) {
  const std::size_t number = line_number_;
  consume();
  std::string_view wrapped;
  std::string_view raw = line;
  std::string_view next;
  // txd wraps a line of many bytes: the opcode word and what follows stand
  // on the next line, after many blanks.
  if (may_hold_bytes_only(head.rest) && peek(next) && is_wrapped_opcode_line(next)) {
    wrapped = next;
    raw = std::string_view(line.data(), static_cast<std::size_t>(next.data() + next.size() - line.data()));
    consume();
  }
  if (routine.orphan && routine.code.empty()) routine.address = head.address;
  Instruction& in = routine.code.emplace_back();
  read_instruction(in, head.address, head.rest, wrapped);
  in.raw = raw;
  in.line = number;
}

std::optional<Piece> Reader::next() {
  std::optional<Routine> routine;
  std::optional<DataBlock> data;
  std::string_view line;
  std::optional<LineHead> head;
  while (!ended_ && peek(line)) {
    const LineKind kind = classify(line, head);
    // The code part ends here; the string section follows.
    if (kind == LineKind::kStartOfText || kind == LineKind::kString) {
      ended_ = true;
      break;
    }
    // "[End of code" ends the piece before it and is otherwise one of txd's
    // notes: a listing joined from several keeps its code going after it.
    const bool starts_piece = kind == LineKind::kRoutineHeader || kind == LineKind::kOrphan ||
                              kind == LineKind::kStartOfData || kind == LineKind::kEndOfCode;
    if (data) {
      if (starts_piece) return *data;  // a block whose end line is missing
      consume();
      if (kind == LineKind::kEndOfData) {
        data->last = address_after_at(line);
        return *data;
      }
      if (kind != LineKind::kBlank && head) data->last = head->address;
      continue;
    }
    if (routine && starts_piece) return std::move(*routine);

    const Grammar grammar = grammar_;
    if (kind != LineKind::kBlank || grammar == Grammar::kHeading) grammar_ = Grammar::kNone;
    switch (kind) {
      case LineKind::kRoutineHeader:
        routine = read_header(line);
        routine->code = spare_code();
        grammar_ = Grammar::kHeading;
        consume();
        break;
      case LineKind::kEndOfCode:
        consume();
        break;
      case LineKind::kOrphan:
        routine = Routine{};
        routine->code = spare_code();
        routine->orphan = true;
        consume();
        break;
      case LineKind::kStartOfData:
        data = DataBlock{};
        data->first = data->last = address_after_at(line);
        consume();
        break;
      case LineKind::kInstruction:
        // Code before any routine header is reached from none: an orphan.
        if (!routine) {
          routine = Routine{};
          routine->code = spare_code();
          routine->orphan = true;
        }
        instruction_line(line, *head, *routine);
        break;
      case LineKind::kBlank:
        // An action routine with no grammar text has a line of blanks there.
        if (grammar == Grammar::kFirstLine && !line.empty()) {
          routine->grammar.emplace_back();
          grammar_ = Grammar::kMoreLines;
        } else if (grammar == Grammar::kFirstLine || grammar == Grammar::kMoreLines) {
          grammar_ = Grammar::kNone;
        }
        consume();
        break;
      case LineKind::kGrammarHeading:
        if (routine && routine->code.empty() && grammar != Grammar::kNone) {
          if (routine->grammar_heading.empty())
            routine->grammar_heading = std::string(trim(line));
          else
            routine->grammar.emplace_back(trim(line));
          grammar_ = Grammar::kFirstLine;
          consume();
          break;
        }
        [[fallthrough]];
      case LineKind::kGrammarLine:
        if (kind == LineKind::kGrammarLine && routine &&
            (grammar == Grammar::kFirstLine || grammar == Grammar::kMoreLines)) {
          routine->grammar.emplace_back(trim(line));
          grammar_ = Grammar::kMoreLines;
          consume();
          break;
        }
        [[fallthrough]];
      default:
        // Inside a routine a line of no known shape is kept as it stands;
        // outside, it is one of txd's notes about the story.
        if (routine) routine->code.push_back(unreadable_line(line, line_number_));
        consume();
        break;
    }
  }
  if (data) return *data;
  if (routine) return std::move(*routine);
  return std::nullopt;
}

std::size_t code_part_end(std::string_view text) {
  std::size_t end = text.size();
  auto at_line_start = [&](std::size_t at) {
    std::size_t i = at;
    while (i > 0 && is_blank(text[i - 1])) --i;
    return i == 0 || text[i - 1] == '\n';
  };
  for (std::size_t at = text.find("[Start of text"); at < end; at = text.find("[Start of text", at + 1)) {
    if (at_line_start(at)) {
      std::size_t start = at;
      while (start > 0 && is_blank(text[start - 1])) --start;
      end = start;
      break;
    }
  }
  // String lines hold ": S" after their address. Every instruction line has
  // a colon after its address, but a capital S is rare in code: the search
  // goes from one S to the next.
  for (std::size_t s = text.find('S', 2); s != std::string_view::npos && s - 2 < end; s = text.find('S', s + 1)) {
    if (text[s - 2] != ':' || text[s - 1] != ' ') continue;
    const std::size_t at = s - 2;
    std::size_t start = at;
    while (start > 0 && is_hex_digit(text[start - 1])) --start;
    while (start > 0 && is_blank(text[start - 1])) --start;
    if (start > 0 && text[start - 1] != '\n') continue;
    std::size_t line_end = text.find('\n', at);
    std::string_view line = text.substr(start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (is_string_line(line)) {
      end = start;
      break;
    }
  }
  return end;
}

namespace {

// Each string line of `section` with its address, its number and its text.
template <typename Visit>
void each_string_line(std::string_view section, Visit visit) {
  std::size_t pos = 0;
  while (pos < section.size()) {
    std::size_t end = section.find('\n', pos);
    if (end == std::string_view::npos) end = section.size();
    std::string_view line = section.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!is_string_line(line)) continue;
    const LineHead head = *line_head(line);
    std::string_view r = head.rest.substr(2);
    uint32_t number = 0;
    std::size_t i = 0;
    for (; i < r.size() && is_digit(r[i]); ++i)
      number = i < 9 ? number * 10 + static_cast<uint32_t>(r[i] - '0') : number;
    std::string_view text = r.substr(i + 2);
    std::size_t close = text.rfind('"');
    visit(head.address, number, std::string(text.substr(0, close)));
  }
}

}  // namespace

std::map<uint32_t, std::string> read_strings(std::string_view section) {
  std::map<uint32_t, std::string> strings;
  each_string_line(section, [&](uint32_t, uint32_t number, std::string text) { strings.emplace(number, std::move(text)); });
  return strings;
}

std::map<uint32_t, uint32_t> read_string_numbers(std::string_view section) {
  std::map<uint32_t, uint32_t> numbers;
  each_string_line(section, [&](uint32_t address, uint32_t number, std::string) { numbers.emplace(address, number); });
  return numbers;
}

std::map<uint32_t, std::string> read_string_addresses(std::string_view section) {
  std::map<uint32_t, std::string> strings;
  each_string_line(section, [&](uint32_t address, uint32_t, std::string text) { strings.emplace(address, std::move(text)); });
  return strings;
}

}  // namespace quillmoth::listing
