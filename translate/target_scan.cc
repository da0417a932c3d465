#include "translate/target_scan.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace quillmoth {

namespace {
// A line-ending word that names an address: three characters or more, no
// opening quote, and lower-case hex digits after an optional "~".
bool looks_like_target(std::string_view w) {
  if (w.size() < 3 || w[0] == '"') return false;
  std::size_t i = w[0] == '~' ? 1 : 0;
  for (; i < w.size(); ++i)
    if (is_byte_hex(w[i]) == 0) return false;
  return true;
}

constexpr uint32_t kNoMarker = 0xffffffffu;
}  // namespace

bool TargetScan::read_line(Scanner& scan, Stream& listing, Read& read) {
  read.start = listing.tell();
  scan.linefeed_encountered = 0;
  std::string word;
  std::string_view last;
  if (!scan.read_to_line_end(listing, word, last)) return false;
  read.names_target = looks_like_target(last);
  if (read.names_target) read.target = hex2dec(last, 0);
  read.after = static_cast<int32_t>(listing.tell());
  return true;
}

void TargetScan::scan(Scanner& scan, Stream& listing, uint32_t end_marker) {
  own_.clear();
  joined_at_ = stretch_.size();
  auto before_marker = [&] {
    return static_cast<uint32_t>(listing.tell()) < end_marker && end_marker != kNoMarker;
  };
  const long from = listing.tell();
  if (!have_stretch_ || end_marker != stretch_end_ || stretch_.empty() ||
      from < stretch_.front().start) {
    // The first scan of a stretch: its lines are kept.
    have_stretch_ = true;
    stretch_end_ = end_marker;
    stretch_.clear();
    last_.clear();
    Read read;
    while (before_marker() && read_line(scan, listing, read)) {
      if (read.names_target)
        last_[static_cast<int32_t>(read.target)] = LastRead{stretch_.size(), read.after};
      stretch_.push_back(read);
    }
    linefeed_encountered_ = scan.linefeed_encountered;
    word_ended_line_ = scan.word_ended_line;
    joined_at_ = 0;
    return;
  }
  Read read;
  while (before_marker()) {
    auto at = std::lower_bound(stretch_.begin(), stretch_.end(), listing.tell(),
                               [](const Read& r, long pos) { return r.start < pos; });
    if (at != stretch_.end() && at->start == listing.tell()) {
      // From here on this scan reads what the first one read.
      joined_at_ = static_cast<std::size_t>(at - stretch_.begin());
      listing.seek(stretch_.back().after);
      scan.linefeed_encountered = linefeed_encountered_;
      scan.word_ended_line = word_ended_line_;
      return;
    }
    if (!read_line(scan, listing, read)) return;
    if (read.names_target) own_[static_cast<int32_t>(read.target)] = read.after;
  }
}

std::optional<int32_t> TargetScan::position_after(uint32_t target) const {
  // The stretch's lines come after the scan's own ones.
  const LastRead* shared = last_.find(static_cast<int32_t>(target));
  if (shared != nullptr && shared->index >= joined_at_) return shared->after;
  if (const int32_t* own = own_.find(static_cast<int32_t>(target))) return *own;
  return std::nullopt;
}

}  // namespace quillmoth
