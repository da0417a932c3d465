#include "translate/target_scan.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace quillmoth {
namespace {

// The scan as one reading of the lines from `from`, with nothing kept: the
// last line naming each target, and the scanner's flags at the end.
struct Plain {
  std::map<uint32_t, int32_t> after;
  int linefeed_encountered = 0;
  bool word_ended_line = false;
};

Plain plain_scan(Scanner& scan, Stream& listing, long from, uint32_t end_marker) {
  Plain plain;
  listing.seek(from);
  while (static_cast<uint32_t>(listing.tell()) < end_marker && end_marker != 0xffffffffu) {
    scan.linefeed_encountered = 0;
    std::string word;
    std::string_view last;
    if (!scan.read_to_line_end(listing, word, last)) break;
    bool target = last.size() >= 3 && last[0] != '"';
    for (std::size_t i = last.empty() || last[0] != '~' ? 0 : 1; target && i < last.size(); ++i)
      target = is_byte_hex(last[i]) != 0;
    if (target) plain.after[hex2dec(last, 0)] = static_cast<int32_t>(listing.tell());
  }
  plain.linefeed_encountered = scan.linefeed_encountered;
  plain.word_ended_line = scan.word_ended_line;
  return plain;
}

// Random lines of the words txd writes (and some it does not), scanned from
// word ends in increasing order towards one marker, as routine headers and
// words taken for headers scan them: every scan finds what a plain reading
// from its start finds.
TEST(TargetScanTest, LaterScansOfAStretchFindWhatAPlainReadingFinds) {
  const char* const words[] = {"4f51:", "b0", "rtrue", "~4f5c", "4f60", "Routine", "je",
                               "local0", "#05", "'a", "x'", "\"4f70\"", "abc", "~rfalse"};
  const char* const gaps[] = {" ", "  ", "\n", " \n", "\n\n", "\r\n", "\n \n"};
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    std::vector<long> word_ends;
    for (int i = 0; i < 60; ++i) {
      text += words[random() % std::size(words)];
      word_ends.push_back(static_cast<long>(text.size()) + 1);
      text += gaps[random() % std::size(gaps)];
    }
    Stream listing(text);
    Output out;
    Scanner fast(out), plain(out);
    TargetScan scans;
    const uint32_t marker = random() % 8 == 0 ? 0xffffffffu
                                              : static_cast<uint32_t>(text.size() - random() % 40);
    for (long from : word_ends) {
      if (random() % 3 != 0 || from > static_cast<long>(text.size())) continue;
      // A scan that reads nothing leaves the flags as they were.
      plain.linefeed_encountered = fast.linefeed_encountered = static_cast<int>(random() % 2);
      plain.word_ended_line = fast.word_ended_line = random() % 2 == 0;
      Plain expected = plain_scan(plain, listing, from, marker);
      listing.seek(from);
      scans.scan(fast, listing, marker);
      for (uint32_t target : {0x4f5cu, 0x4f60u, 0xabcu}) {
        auto found = scans.position_after(target);
        auto it = expected.after.find(target);
        ASSERT_EQ(found.has_value(), it != expected.after.end()) << round << " from " << from;
        if (found) {
          ASSERT_EQ(*found, it->second) << round << " from " << from;
        }
      }
      ASSERT_EQ(fast.linefeed_encountered, expected.linefeed_encountered) << round << " " << from;
      ASSERT_EQ(fast.word_ended_line, expected.word_ended_line) << round << " " << from;
    }
  }
}

}  // namespace
}  // namespace quillmoth
