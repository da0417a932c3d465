/*
 * Turns the text of an Infodump report into a Grammar. The report is cut at its section headings;
 * verb headers open a verb, and the bracketed byte lines below go to the verb opened last, so
 * order in the text matters. Each such line passes from text to bytes to action and tokens, and
 * one that does not fit leaves the whole grammar at version 0 with a reason. Action routine
 * addresses come from a separate section and are kept even then.
 */
#include "data/grammar.h"

#include "text/stream.h"

namespace quillmoth::data {

namespace {

constexpr uint8_t kLineEnd = 0x0f;
constexpr std::size_t kTokenBytes = 3;
// No verb has more lines, no line more tokens, than a hostile report can
// make the declarations hold.
constexpr std::size_t kMostVerbs = 256;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Stripping '\r' lets a report with CRLF line ends read the same. The result is a view into `s`
// and lives no longer than its text.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The words between double quotes in `s`, in order.
std::vector<std::string> quoted_words(std::string_view s) {
  std::vector<std::string> words;
  for (std::size_t open = s.find('"'); open != std::string_view::npos; open = s.find('"', open)) {
    const std::size_t close = s.find('"', open + 1);
    // A quote that is never closed ends the list; the words before it stay.
    if (close == std::string_view::npos) break;
    words.emplace_back(s.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return words;
}

// The bytes between the brackets of a grammar line ("[00 2d 42 25 04 0f]").
std::vector<uint8_t> line_bytes(std::string_view s) {
  std::vector<uint8_t> bytes;
  const std::size_t close = s.find(']');
  if (s.empty() || s.front() != '[' || close == std::string_view::npos) return bytes;
  // Each byte takes two digits and a separator, hence the step of 3. A lone last digit is dropped:
  // "[00 1]" gives just 00, which is then too short to be a line.
  for (std::size_t i = 1; i + 1 < close; i += 3) {
    const int hi = hex_value(s[i]), lo = hex_value(s[i + 1]);
    if (hi < 0 || lo < 0) return {};
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

// A line of version 2 from its bytes, or false when they are not one.
bool version_two_line(const std::vector<uint8_t>& b, GrammarLine& line) {
  // Two action bytes, the end byte and whole tokens: 3, 6, 9 or more bytes. Five bytes leave a
  // remainder of 2 and fail. `line` is untouched on failure.
  if (b.size() < 3 || b.back() != kLineEnd || (b.size() - 3) % kTokenBytes != 0) return false;
  // High byte first: 04 13 gives 0x413, the reverse flag 0x400 with action 0x13.
  line.action = static_cast<uint16_t>(b[0] << 8 | b[1]);
  for (std::size_t i = 2; i + 1 < b.size(); i += kTokenBytes)
    line.tokens.push_back({b[i], static_cast<uint16_t>(b[i + 1] << 8 | b[i + 2])});
  return true;
}

}  // namespace

std::string action_name(uint32_t n) { return "Action_" + decimal_text(n); }

std::string Grammar::action_name(uint32_t n) const {
  auto it = action_names.find(n);
  // The qualifier is needed, since the member hides the free function of the same name.
  return it != action_names.end() ? it->second : data::action_name(n);
}

Grammar read_grammar(std::string_view report) {
  Grammar g;
  const std::size_t parse = report.find("**** Parse tables ****");
  if (parse == std::string_view::npos) return g;
  const std::size_t actions = report.find("**** Verb action routines ****", parse);
  const std::string_view tables = report.substr(parse, actions == std::string_view::npos ? std::string_view::npos : actions - parse);
  bool lines_read = true;
  for (std::size_t pos = 0; pos < tables.size();) {
    std::size_t end = tables.find('\n', pos);
    if (end == std::string_view::npos) end = tables.size();
    const std::string_view line = trimmed(tables.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && is_digit(line.front()) && line.find(", verb = ") != std::string_view::npos) {
      if (g.verbs.size() == kMostVerbs) break;
      // Searching from ", verb = " on also picks up the quoted synonyms, so the verb's own word
      // comes first.
      g.verbs.push_back({quoted_words(line.substr(line.find(", verb = "))), {}});
    } else if (!line.empty() && line.front() == '[' && !g.verbs.empty()) {
      GrammarLine l;
      if (version_two_line(line_bytes(line), l))
        g.verbs.back().lines.push_back(std::move(l));
      else
        lines_read = false;
    }
  }
  if (actions != std::string_view::npos) {
    // The heading itself is 30 characters long and ends in "****"; starting past it finds the next
    // section's.
    const std::size_t next = report.find("****", actions + 30);
    const std::string_view list = report.substr(actions, next == std::string_view::npos ? std::string_view::npos : next - actions);
    for (std::size_t pos = 0; pos < list.size();) {
      std::size_t end = list.find('\n', pos);
      if (end == std::string_view::npos) end = list.size();
      std::string_view line = trimmed(list.substr(pos, end - pos));
      pos = end + 1;
      std::size_t i = 0;
      uint32_t action = 0;
      for (; i < line.size() && is_digit(line[i]) && i < 6; ++i) action = action * 10 + static_cast<uint32_t>(line[i] - '0');
      // Column titles and the entry count fail here, having no leading number and dot.
      if (i == 0 || i >= line.size() || line[i] != '.') continue;
      line = trimmed(line.substr(i + 1));
      uint32_t address = 0;
      std::size_t k = 0;
      // Eight hex digits are the most a uint32_t holds.
      for (; k < line.size() && hex_value(line[k]) >= 0 && k < 8; ++k) address = address * 16 + static_cast<uint32_t>(hex_value(line[k]));
      if (k == 0) continue;
      // The first address listed for an action wins.
      g.action_routines.emplace(action, address);
    }
  }
  // With no verbs, version stays 0 and `unread` stays empty.
  if (g.verbs.empty()) return g;
  if (!lines_read) {
    g.unread = "its grammar lines are not of version 2, the only one read";
    return g;
  }
  g.version = 2;
  return g;
}

}  // namespace quillmoth::data
