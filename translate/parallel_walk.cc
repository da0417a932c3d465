#include "translate/parallel_walk.h"

#include <sched.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

namespace quillmoth {

namespace {
// How many routines before its meeting header a later part's walk begins:
// its state comes from the routines it walks, not from the ones before.
constexpr int kLeadRoutines = 3;

// Position of the word "Routine" of the first routine header at or after
// `from` and before `end` (txd writes a blank line before each), or -1.
long header_at_or_after(const std::string& listing, long from, long end) {
  std::size_t at = listing.find("\n\nRoutine ", static_cast<std::size_t>(from));
  if (at == std::string::npos || static_cast<long>(at) + 2 >= end) return -1;
  return static_cast<long>(at) + 2;
}

// The same for the last header before `before`.
long header_before(const std::string& listing, long before) {
  if (before < 3) return -1;
  std::size_t at = listing.rfind("\n\nRoutine ", static_cast<std::size_t>(before - 3));
  return at == std::string::npos ? -1 : static_cast<long>(at) + 2;
}

// The number of orphan fragments before `before`: a later part's guess of
// the count the walk has there.
int orphans_before(const std::string& listing, long before) {
  int count = 0;
  for (std::size_t at = listing.find("\norphan ");
       at != std::string::npos && static_cast<long>(at) < before;
       at = listing.find("\norphan ", at + 1))
    ++count;
  return count;
}

// Where the walk stands once it has read the word "Routine" of the header
// whose word begins at `header`: after the word and the blank after it.
long meeting_position(long header) { return header + 8; }

// The processors this process may run on.
long available_processors() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return static_cast<long>(std::thread::hardware_concurrency());
}

// A walk over one part of the listing, from a header (its meeting) to the
// next part's meeting or the end, with a translator and inputs of its own.
struct PartWalk {
  PartWalk(Translator& first, long lead, long meeting, long stop)
      : scan(first.scan, out),
        listing(first.listing.share()),
        report(first.report.share()),
        translator(first.opt, scan, first.facts, definitions, listing, report, out, console),
        lead(lead),
        meeting(meeting),
        stop(stop) {
    definitions.open = first.defs.open;
    definitions.key = first.defs.key;
    definitions.file = first.defs.file.share();
    scan.guard(&listing, first.facts.start_of_messages);
  }

  void run() {
    try {
      translator.begin_walk();
      translator.orphan_count = orphans_before(listing.data(), lead);
      // The lead header's word is read as the walk reads it, from the line
      // end before it.
      listing.seek(lead - 1);
      scan.put_next_word_in_string(listing, translator.global_small_string);
      translator.process_routine_header(false);
      if (!translator.walk(meeting)) return;
      start_point = translator.walk_point();
      started = true;
      out.discard();
      console.str("");
      translator.process_routine_header(false);
      stopped = translator.walk(stop);
      if (stopped)
        end_point = translator.walk_point();
      else
        translator.finish_walk();
    } catch (const GuardStop&) {
      guard_stop = true;
    } catch (...) {
      started = false;  // the walk before it goes on instead
    }
  }

  Output out;
  std::ostringstream console;
  Scanner scan;
  Stream listing;
  Stream report;
  Definitions definitions;
  Translator translator;
  const long lead;
  const long meeting;
  const long stop;
  WalkPoint start_point{};
  WalkPoint end_point{};
  bool started = false;     // reached its meeting; start_point is set
  bool stopped = false;     // reached the next meeting; end_point is set
  bool guard_stop = false;  // ended by the reader's guard
};

// Moves what a part has written so far to the run's output and console.
void hand_over(PartWalk& part, Translator& first) {
  first.out.write(part.out.text());
  part.out.discard();
  first.console << part.console.str();
  part.console.str("");
}
}  // namespace

void walk_in_parts(Translator& first, long parts_from) {
  const std::string& text = first.listing.data();
  const long code_end = first.facts.start_of_messages;
  const long parts_wanted = std::min<long>(kMostParts, available_processors());
  // The meeting headers, one per later part, spread evenly over the code.
  std::vector<long> meetings, leads;
  if (code_end >= parts_from && parts_wanted > 1) {
    for (long p = 1; p < parts_wanted; ++p) {
      long header = header_at_or_after(text, code_end / parts_wanted * p, code_end);
      if (header < 0 || (!meetings.empty() && header <= meetings.back())) break;
      long lead = header;
      for (int i = 0; i < kLeadRoutines && lead > 0; ++i) lead = header_before(text, lead);
      if (lead <= first.listing.tell()) break;
      meetings.push_back(header);
      leads.push_back(lead);
    }
  }
  if (meetings.empty()) {
    first.parseeverything();
    return;
  }

  std::vector<std::unique_ptr<PartWalk>> parts;
  for (std::size_t p = 0; p < meetings.size(); ++p)
    parts.push_back(std::make_unique<PartWalk>(
        first, leads[p], meeting_position(meetings[p]),
        p + 1 < meetings.size() ? meeting_position(meetings[p + 1]) : -1));
  std::vector<std::jthread> workers;
  try {
    for (auto& part : parts) workers.emplace_back([&part] { part->run(); });
  } catch (const std::system_error&) {
    // Parts without a thread are not walked; the walk before them goes on.
  }

  // The first part is walked here; each later part is taken when the walk
  // before it stands at its meeting as it did, else that walk goes on.
  first.begin_walk();
  if (!first.walk(meeting_position(meetings[0]))) {
    first.finish_walk();
    return;
  }
  WalkPoint at_meeting = first.walk_point();
  Translator* going_on = &first;
  PartWalk* owner = nullptr;  // the part whose translator `going_on` is
  for (std::size_t p = 0; p < workers.size(); ++p) {
    workers[p].join();
    PartWalk& part = *parts[p];
    if (!part.started || !(part.start_point == at_meeting)) break;
    hand_over(part, first);
    if (part.guard_stop) throw GuardStop{};
    owner = &part;
    going_on = &part.translator;
    if (!part.stopped) return;  // it walked to the end
    at_meeting = part.end_point;
  }
  // The walk that stands at the first meeting not taken goes on alone.
  try {
    going_on->process_routine_header(false);
    going_on->walk(-1);
    going_on->finish_walk();
  } catch (const GuardStop&) {
    if (owner != nullptr) hand_over(*owner, first);
    throw;
  }
  if (owner != nullptr) hand_over(*owner, first);
}

}  // namespace quillmoth
