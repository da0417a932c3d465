#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/definitions.h"

namespace quillmoth {

/// The globals, properties and attributes a translation wrote as bare
/// numbers, the ones a definitions-file entry would have named, each with the
/// text written for it, how often and in which routines. The walk goes
/// routine by routine and tells the record which routine it is in.
struct BareNumbers {
  using Kind = Definitions::Kind;

  /// How routines are listed for one number: the first few, and a count of
  /// all.
  static constexpr std::size_t kFirstRoutines = 3;

  /// One number of one kind.
  struct Uses {
    std::string text;                   ///< what the translation wrote for it
    long count = 0;                     ///< how often it was written
    std::vector<std::string> routines;  ///< the first kFirstRoutines routines writing it
    long routine_count = 0;             ///< how many routines wrote it
    std::string last_routine;           ///< the routine of the latest use

    bool operator==(const Uses&) const = default;
  };

  /// From now on uses are counted in the routine written as `name`
  /// ("rn_5fc"); before the first routine they belong to none.
  void begin_routine(std::string name);
  /// Number `number` of `kind` was written as `text` (the first text counts).
  void note(Kind kind, long number, std::string_view text);

  /// The numbers of one kind, in number order.
  const std::map<long, Uses>& of(Kind kind) const { return kinds_[static_cast<std::size_t>(kind)]; }

 private:
  std::array<std::map<long, Uses>, 4> kinds_;
  std::string routine_;  // empty before the first routine
};

}  // namespace quillmoth
