#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoth {

/// One object of the Infodump report.
struct ReportObject {
  uint32_t number = 0;
  uint32_t parent = 0;  ///< 0 for none
  /// The description (the object's short name) as the report gives it
  /// between its quotes.
  std::string description;
  std::vector<uint32_t> attributes;  ///< the attributes it has, in the report's order
  std::vector<uint32_t> properties;  ///< the numbers of its properties, in the report's order
  uint32_t sibling = 0;  ///< the next child of its parent, 0 for none
  uint32_t child = 0;    ///< its first child, 0 for none
  /// Each property's bytes as words, two at a time, every property's in
  /// turn (a routine's or a string's packed address stands so in them).
  std::vector<uint16_t> property_words = {};
};

/// What the Infodump report says of the story as a whole: its header and
/// its objects, read line by line.
struct StoryReport {
  /// "Z-code version:" of the header; 0 when the report has no header (one
  /// made with -odw0).
  int version = 0;
  /// "Release number:" of the header.
  std::optional<uint32_t> release;
  /// The word after "Serial number:", "" for none.
  std::string serial;
  /// "File size:" of the header (hex): the story's length as its header
  /// gives it.
  std::optional<uint32_t> file_size;
  /// "Checksum:" of the header (hex).
  std::optional<uint32_t> checksum;
  /// The text after "Inform Version:" ("6.31"), "" when the header shows
  /// none (a story Inform did not make, or a report without a header).
  std::string inform_version;
  /// "Action table entries = N" of the verb action routines, when the report
  /// has them.
  std::optional<uint32_t> action_entries;
  /// The objects of the "**** Objects ****" section, in the report's order,
  /// those numbered above object_limit() left out.
  std::vector<ReportObject> objects;
  /// The numbers of the objects left out, in the report's order: no story
  /// has them, so the report is broken there.
  std::vector<uint32_t> left_out;

  /// The highest object number a story of the report's version can have:
  /// 255 in versions 1 to 3, else (also without a header) 65535.
  uint32_t object_limit() const;

  /// Objects 1 to 4 are the four class objects the Inform 6 compiler makes
  /// in every story it compiles: "Class", "Object", "Routine" and "String".
  bool inform_classes() const;

  /// Whether the Inform 6 compiler made the story, so that variables f9 to
  /// ff are its own scratch variables (sw__var ... temp_global): the header
  /// shows an Inform version 6, or objects 1 to 4 are its classes (which it
  /// makes in every story; a report without a header shows no version).
  bool made_by_inform6() const;
};

StoryReport read_story_report(std::string_view report);

}  // namespace quillmoth
