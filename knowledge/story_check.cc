#include "knowledge/story_check.h"

#include "text/stream.h"

namespace quillmoth {

namespace {

// A field as Infodump writes it: the length in five hex digits, the
// checksum in four.
std::string length_text(uint32_t length) { return hex_text(length, 5); }
std::string checksum_text(uint32_t checksum) { return hex_text(checksum, 4); }

// A serial number as it can be shown: a byte that is no printable
// character as "?".
std::string printable(std::string s) {
  for (char& c : s)
    if (c < ' ' || c > '~') c = '?';
  return s;
}

std::string difference(const char* field, const std::string& story, const std::string& report) {
  return std::string("its ") + field + " is " + story + ", the report's " + report;
}

}  // namespace

StoryCheck check_story(const StoryFile& story, const StoryReport& report) {
  StoryCheck check;
  if (!story.has_header()) {
    check.outcome = StoryCheck::Outcome::kBroken;
    check.faults.push_back(strf("it holds %zu bytes, fewer than the %u of a story file's header", story.size(),
                                static_cast<unsigned>(StoryFile::kHeaderSize)));
    return check;
  }
  if (story.size() < story.length()) {
    check.outcome = StoryCheck::Outcome::kBroken;
    check.faults.push_back(strf("it holds %zu bytes, fewer than the %lu its header gives", story.size(),
                                static_cast<unsigned long>(story.length())));
    return check;
  }
  // Only the header of the report gives the version.
  if (report.version == 0) {
    check.outcome = StoryCheck::Outcome::kUnchecked;
    return check;
  }
  std::vector<std::string>& faults = check.faults;
  if (story.version() != report.version)
    faults.push_back(difference("version", decimal_text(story.version()), decimal_text(report.version)));
  if (report.release && story.release() != *report.release)
    faults.push_back(difference("release", decimal_text(story.release()), decimal_text(*report.release)));
  if (!report.serial.empty() && story.serial() != report.serial)
    faults.push_back(difference("serial number", printable(story.serial()), report.serial));
  if (report.file_size && story.length() != *report.file_size)
    faults.push_back(difference("length", length_text(story.length()), length_text(*report.file_size)));
  if (report.checksum && story.checksum() != *report.checksum)
    faults.push_back(difference("checksum", checksum_text(story.checksum()), checksum_text(*report.checksum)));
  // The header's fields can all agree with the report's while a byte after
  // them has changed; the checksum covers those bytes. A patched copy keeps
  // its old checksum too, and its own reports agree with it: said, not
  // refused.
  const std::optional<uint16_t> sum = story.sum_of_bytes();
  if (sum && *sum != story.checksum()) check.other_sum = *sum;
  if (!faults.empty()) check.outcome = StoryCheck::Outcome::kDiffers;
  return check;
}

}  // namespace quillmoth
