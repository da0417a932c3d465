#include "knowledge/story_report.h"

#include <algorithm>
#include <array>

namespace quillmoth {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The decimal number at the start of `s` (after blanks), advancing past it;
// nothing when no digit stands there. A number beyond 32 bits is taken as
// the largest, 4294967295.
std::optional<uint32_t> number(std::string_view& s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  if (s.empty() || !is_digit(s.front())) return std::nullopt;
  uint64_t v = 0;
  while (!s.empty() && is_digit(s.front())) {
    v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(s.front() - '0'), UINT32_MAX);
    s.remove_prefix(1);
  }
  return static_cast<uint32_t>(v);
}

// The number after `label` in `line`, when the line holds the label.
std::optional<uint32_t> number_after(std::string_view line, std::string_view label) {
  std::size_t at = line.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + label.size());
  return number(rest);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The hex number after the colon of `line` ("File size:   00ddc"); nothing
// when no hex digit stands there. One beyond 32 bits is taken as the
// largest.
std::optional<uint32_t> hex_after_colon(std::string_view line) {
  std::string_view s = trim(line.substr(line.find(':') + 1));
  if (s.empty() || hex_value(s.front()) < 0) return std::nullopt;
  uint64_t v = 0;
  for (; !s.empty() && hex_value(s.front()) >= 0; s.remove_prefix(1))
    v = std::min<uint64_t>(v * 16 + static_cast<uint64_t>(hex_value(s.front())), UINT32_MAX);
  return static_cast<uint32_t>(v);
}

// "  7. Attributes: 1, 3": the head of object 7's entry.
std::optional<uint32_t> object_head(std::string_view line) {
  std::string_view rest = line;
  auto n = number(rest);
  if (!n || !rest.starts_with(". Attributes:")) return std::nullopt;
  return n;
}

// The numbers of a list like "1, 3" ("None" gives none).
std::vector<uint32_t> number_list(std::string_view s) {
  std::vector<uint32_t> list;
  while (auto n = number(s)) {
    list.push_back(*n);
    while (!s.empty() && (s.front() == ',' || s.front() == ' ')) s.remove_prefix(1);
  }
  return list;
}

// The bytes of a property line ("3e c7 49 8d"), two at a time as words; a
// last odd byte makes no word.
void add_words(std::vector<uint16_t>& words, std::string_view bytes) {
  int high = -1;
  std::size_t k = 0;
  for (;;) {
    while (k < bytes.size() && bytes[k] == ' ') ++k;
    if (k + 1 >= bytes.size()) return;
    const int a = hex_value(bytes[k]), b = hex_value(bytes[k + 1]);
    if (a < 0 || b < 0) return;
    k += 2;
    const int byte = a * 16 + b;
    if (high < 0) {
      high = byte;
    } else {
      words.push_back(static_cast<uint16_t>(high * 256 + byte));
      high = -1;
    }
  }
}

}  // namespace

uint32_t StoryReport::object_limit() const { return version >= 1 && version <= 3 ? 255 : 65535; }

bool StoryReport::inform_classes() const {
  static const std::array<const char*, 4> kClasses = {"Class", "Object", "Routine", "String"};
  if (objects.size() < kClasses.size()) return false;
  for (std::size_t i = 0; i < kClasses.size(); ++i)
    if (objects[i].number != i + 1 || objects[i].description != kClasses[i]) return false;
  return true;
}

bool StoryReport::made_by_inform6() const { return inform_version.starts_with("6") || inform_classes(); }

StoryReport read_story_report(std::string_view report) {
  StoryReport r;
  bool in_objects = false;
  ReportObject* object = nullptr;
  while (!report.empty()) {
    std::size_t end = report.find('\n');
    std::string_view line = report.substr(0, end);
    report.remove_prefix(end == std::string_view::npos ? report.size() : end + 1);
    const std::string_view t = trim(line);

    if (t.starts_with("****")) {
      in_objects = t.starts_with("**** Objects ****");
      object = nullptr;
    } else if (t.starts_with("Z-code version:")) {
      if (auto v = number_after(t, ":")) r.version = static_cast<int>(*v);
    } else if (t.starts_with("Release number:")) {
      r.release = number_after(t, ":");
    } else if (t.starts_with("Serial number:")) {
      r.serial = std::string(trim(t.substr(t.find(':') + 1)));
    } else if (t.starts_with("File size:")) {
      r.file_size = hex_after_colon(t);
    } else if (t.starts_with("Checksum:")) {
      r.checksum = hex_after_colon(t);
    } else if (t.starts_with("Inform Version:")) {
      r.inform_version = std::string(trim(t.substr(t.find(':') + 1)));
    } else if (t.starts_with("Action table entries =")) {
      r.action_entries = number_after(t, "=");
    } else if (!in_objects) {
      continue;
    } else if (auto n = object_head(t)) {
      r.objects.push_back({*n, 0, "", number_list(t.substr(t.find(':') + 1)), {}});
      object = &r.objects.back();
    } else if (object == nullptr) {
      continue;
    } else if (t.starts_with("Parent object:")) {
      object->parent = number_after(t, "Parent object:").value_or(0);
      object->sibling = number_after(t, "Sibling object:").value_or(0);
      object->child = number_after(t, "Child object:").value_or(0);
    } else if (t.starts_with("Description: \"")) {
      // The description runs to the last quote of the line: Infodump writes
      // a short name's own quotes as they are.
      std::string_view d = t.substr(t.find('"') + 1);
      std::size_t last = d.rfind('"');
      object->description = std::string(last == std::string_view::npos ? d : d.substr(0, last));
    } else if (t.starts_with("[")) {
      std::string_view rest = t.substr(1);
      if (auto p = number(rest); p && rest.starts_with("]")) {
        object->properties.push_back(*p);
        add_words(object->property_words, rest.substr(1));
      }
    }
  }
  // Kept, such numbers would cost the translation work and text for every
  // number below them. The header comes first, but the version is known only
  // at the end.
  std::vector<ReportObject> kept;
  for (ReportObject& o : r.objects) {
    if (o.number <= r.object_limit())
      kept.push_back(std::move(o));
    else
      r.left_out.push_back(o.number);
  }
  r.objects = std::move(kept);
  return r;
}

}  // namespace quillmoth
