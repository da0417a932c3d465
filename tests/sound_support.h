#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "listing/model.h"
#include "lift/lifted.h"
#include "names/names.h"
#include "sound/routine.h"

namespace quillmoth::testing {

/// Appends the pieces to `out` in turn (texts, or numbers written in decimal).
template <typename... Pieces>
void append(std::string& out, const Pieces&... pieces) {
  auto one = [&](const auto& p) {
    if constexpr (std::is_arithmetic_v<std::decay_t<decltype(p)>>) {
      out += std::to_string(p);
    } else {
      out += p;
    }
  };
  (one(pieces), ...);
}

/// A routine made from instruction lines in a short form of txd's:
/// "4f60: je local0 #05 ~4f6a", one per line: address, opcode, operands
/// (localN, gXX, sp, #XX, #XXXX, sNNN, "word", 'c', bare hex addresses,
/// other words), "-> target", and for branching opcodes the branch word last.
/// Each instruction's bytes are as many as reach the next line's address.
listing::Routine routine_of(std::string_view lines, int locals = 4);

/// A routine made by routine_of() and its instructions lifted without names;
/// the lifted instructions point into the routine kept beside them.
struct LiftedRoutine {
  listing::Routine routine;
  std::vector<lift::Lifted> code;
};
LiftedRoutine lifted_routine(std::string_view lines);

/// The statements translate_routine writes for `routine`, as one text.
std::string routine_statements(const listing::Routine& routine, const names::Names& names,
                               const sound::SoundOptions& options);

/// A listing of one routine in txd's columns, from lines written
/// "ADDR: BYTES | OPCODE OPERANDS": the address right-aligned in five places,
/// the bytes from the eighth column, the opcode from the thirty-second and
/// the operands from the forty-eighth; `header` first.
std::string txd(std::string_view lines, std::string_view header = "Routine 4f00, 4 locals");

}  // namespace quillmoth::testing
