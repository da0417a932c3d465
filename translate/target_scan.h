#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/scanner.h"
#include "text/stream.h"
#include "translate/address_table.h"

namespace quillmoth {

/// The jump-target scan of a routine: from its header to the end marker of
/// the routine, the last word of every line read that looks like an address
/// names a target, recorded with the listing position after that line.
///
/// Headers that end at one marker (a "Main" header inside the stretch before
/// the next "Routine", or words taken for headers inside a routine) scan the
/// same lines. So the lines read are kept for the stretch: a later scan in
/// it reads its own lines only until it meets a line the stretch's first
/// scan began at, and from there on takes the lines already read. Every
/// line is read once, however many headers end at its marker.
class TargetScan {
 public:
  /// Scans from where the listing stands up to `end_marker` (none for
  /// 0xffffffff) and leaves the listing after the last line it read.
  void scan(Scanner& scan, Stream& listing, uint32_t end_marker);
  /// Listing position just after the last line of the latest scan that
  /// names `target`; nothing when no line of it does.
  std::optional<int32_t> position_after(uint32_t target) const;

 private:
  /// One line read: its last word names `target` when it looks like an
  /// address.
  struct Read {
    long start = 0;
    bool names_target = false;
    uint32_t target = 0;
    int32_t after = 0;
  };
  /// Reads one line from where the listing stands; false at the end of the
  /// listing.
  static bool read_line(Scanner& scan, Stream& listing, Read& read);

  struct LastRead {
    std::size_t index = 0;
    int32_t after = 0;
  };
  bool have_stretch_ = false;
  uint32_t stretch_end_ = 0;
  std::vector<Read> stretch_;      ///< the lines of the stretch's first scan
  /// The scanner's line-end flags as that scan left them.
  int linefeed_encountered_ = 0;
  bool word_ended_line_ = false;
  AddressTable<LastRead> last_;    ///< per target, the last of them naming it
  /// The latest scan: the first of the stretch's lines it takes, and the
  /// targets of the lines it read itself before that.
  std::size_t joined_at_ = 0;
  AddressTable<int32_t> own_;
};

}  // namespace quillmoth
