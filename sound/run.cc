#include "sound/run.h"

#include "knowledge/definitions.h"
#include "knowledge/names.h"
#include "knowledge/story_facts.h"
#include "listing/reader.h"
#include "sound/frame.h"
#include "sound/routine.h"
#include "text/scanner.h"

namespace quillmoth::sound {

namespace {

SoundOptions sound_options(const TranslateOptions& o) {
  SoundOptions s;
  s.decimal = o.option_decimal == 1;
  s.addresses = o.option_printaddress == 1;
  s.high_objects = o.option_highobjects == 1;
  s.low_objects = o.option_lowobjects == 1;
  s.indent = o.indent_string;
  return s;
}

// The last instruction address of a routine, 0 for none.
uint32_t last_address(const listing::Routine& r) {
  for (auto it = r.code.rbegin(); it != r.code.rend(); ++it)
    if (it->address != 0) return it->address;
  return 0;
}

// Every piece of the listing, in order, written to `out`.
void write_pieces(std::string_view text, const Names& names, const SoundOptions& options, Output& out,
                  std::ostream& console) {
  listing::Reader reader(text);
  int orphans = 0;
  uint32_t last = 0;
  while (auto piece = reader.next()) {
    if (const auto* block = std::get_if<listing::DataBlock>(&*piece)) {
      out.write(data_comment(*block));
      continue;
    }
    const listing::Routine& routine = std::get<listing::Routine>(*piece);
    // The progress trace: at each routine header, the address of the last
    // instruction before it, when that is a multiple of four. (The default
    // translation's trace leaves out some of these, where one of its blocks
    // ends, and counts the rows of data blocks.)
    if (!routine.orphan && last != 0 && (last & 3u) == 0)
      console << strf(".%lx", static_cast<unsigned long>(last));
    out.write(routine_opening(routine, orphans));
    if (routine.orphan) ++orphans;
    out.write(grammar_comment(routine));
    out.write(translate_routine(routine, names, options));
    if (uint32_t a = last_address(routine)) last = a;
  }
  out.write(output_closing());
}

}  // namespace

int translate(const TranslateOptions& options, TranslationInputs inputs, Output& out, std::ostream& console) {
  Stream listing(std::move(inputs.listing));
  Stream report(std::move(inputs.report));
  Definitions defs;
  defs.open = inputs.has_definitions;
  defs.file = Stream(std::move(inputs.definitions));
  Scanner scan(out);
  scan.linefeed = '\n';
  StoryFacts facts;
  try {
    FactSources io{scan, listing, report, out, console};
    gather_story_facts(facts, io);
  } catch (const GuardStop&) {
    out.flush();
    console << "Hmm... tried reading file past Z-code stuff... exiting...\n";
    return kGuardStop;
  }
  defs.key = facts.serial_number;
  const std::string_view text = listing.data();
  const auto strings = listing::read_strings(text.substr(listing::code_part_end(text)));
  const Names names = gather_names({facts, report, listing, defs, strings, options.option_decimal == 1});
  write_pieces(text, names, sound_options(options), out, console);
  return kDone;
}

}  // namespace quillmoth::sound
