#include "knowledge/bare_numbers.h"

namespace quillmoth {

void BareNumbers::begin_routine(std::string name) { routine_ = std::move(name); }

void BareNumbers::note(Kind kind, long number, std::string_view text) {
  auto [it, fresh] = kinds_[static_cast<std::size_t>(kind)].try_emplace(number);
  Uses& uses = it->second;
  if (fresh) uses.text = text;
  ++uses.count;
  // The walk writes a routine's lines together, so a routine other than the
  // latest one is a routine not met before.
  if (routine_.empty() || uses.last_routine == routine_) return;
  uses.last_routine = routine_;
  ++uses.routine_count;
  if (uses.routines.size() < kFirstRoutines) uses.routines.push_back(routine_);
}

}  // namespace quillmoth
