#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "knowledge/story_file.h"
#include "knowledge/story_report.h"

namespace quillmoth {

/// Whether a story file is the story an Infodump report was made from.
struct StoryCheck {
  enum class Outcome {
    kSame,       ///< every field the report's header gives agrees
    kUnchecked,  ///< the report has no header (Infodump without -i) to compare with
    kDiffers,    ///< a field differs from the report's
    kBroken,     ///< no whole story: shorter than a header, or than its header says
  };
  Outcome outcome = Outcome::kSame;
  /// kDiffers: each difference in the header's order ("its release is 2,
  /// the report's 1"); kBroken: the one fault. Empty otherwise.
  std::vector<std::string> faults;
  /// The bytes the checksum covers add up to this instead of the checksum:
  /// a copy patched after the header was written (as patch mode makes), or
  /// a story changed after its reports were made. Said, not refused.
  std::optional<uint16_t> other_sum;
};

/// Compares `story` with the header of `report`: the version, release,
/// serial number, length and checksum that the report gives (a field it
/// leaves out is not compared); and the checksum with the sum of the bytes
/// it covers (other_sum). A file too short for its header, or for the
/// length that gives, is broken whatever the report says.
StoryCheck check_story(const StoryFile& story, const StoryReport& report);

}  // namespace quillmoth
