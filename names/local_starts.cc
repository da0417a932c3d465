#include "names/local_starts.h"

#include <algorithm>
#include <set>

#include "names/inform_names.h"

namespace quillmoth::names {

namespace {

// The arguments one call can pass (in a story of no known version, the
// fewer).
std::size_t most_arguments(int version) { return version >= 4 ? 7 : 3; }

}  // namespace

std::map<uint32_t, LocalStart> local_starts(const ListingUse& use, const StoryReport& report) {
  std::set<uint32_t> stored;  // the words of the objects' properties
  for (const ReportObject& o : report.objects) stored.insert(o.property_words.begin(), o.property_words.end());
  std::map<uint32_t, LocalStart> starts;
  for (const auto& [address, values] : use.local_values) {
    if (use.main_routine && address == *use.main_routine) continue;  // the interpreter starts it with no locals
    LocalStart start;
    start.values = values;
    // How a value names the routine: its packed address. Only versions 1 to
    // 4 give locals starting values; a report without a header does not say
    // which, so both packings are looked for.
    const std::set<uint32_t> packed =
        report.version != 0 ? std::set<uint32_t>{address / packing_factor(report.version)}
                            : std::set<uint32_t>{address / 2, address / 4};
    const bool named_elsewhere = std::any_of(packed.begin(), packed.end(), [&](uint32_t p) {
      return use.constants.count(p) != 0 || stored.count(p) != 0;
    });
    const auto calls = use.call_arguments.find(address);
    const bool direct_only = calls != use.call_arguments.end() && !named_elsewhere &&
                             use.grammar_routines.count(address) == 0;
    if (direct_only && calls->second.fewest == calls->second.most) {
      start.assigned_from = calls->second.fewest;
      starts.emplace(address, std::move(start));
      continue;
    }
    std::size_t last = values.size();
    while (last > 0 && values[last - 1] == 0) --last;
    if (last > most_arguments(report.version)) {
      start.lost = "more than the " + std::to_string(most_arguments(report.version)) + " arguments a call takes";
    } else {
      start.passed.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(last));
      if (!direct_only) start.lost = "a call through a value";
    }
    starts.emplace(address, std::move(start));
  }
  return starts;
}

}  // namespace quillmoth::names
