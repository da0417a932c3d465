#include "sound/run.h"

#include "names/names.h"
#include "knowledge/story_report.h"
#include "listing/reader.h"
#include "data/declarations.h"
#include "sound/frame.h"
#include "names/inform_names.h"
#include "names/listing_use.h"
#include "sound/routine.h"

namespace quillmoth::sound {

namespace {

SoundOptions sound_options(const TranslateOptions& o) {
  SoundOptions s;
  s.lift.high_objects = o.option_highobjects == 1;
  s.lift.low_objects = o.option_lowobjects == 1;
  s.emit.format.decimal = o.option_decimal == 1;
  s.emit.addresses = o.option_printaddress == 1;
  s.emit.indent = o.indent_string;
  return s;
}

// The last instruction address of a routine, 0 for none.
uint32_t last_address(const listing::Routine& r) {
  for (auto it = r.code.rbegin(); it != r.code.rend(); ++it)
    if (it->address != 0) return it->address;
  return 0;
}

// Every piece of the listing, in order, written to `out`.
void write_pieces(std::string_view text, const names::Names& names, const SoundOptions& options, Output& out,
                  std::ostream& console) {
  listing::Reader reader(text);
  int orphans = 0;
  uint32_t last = 0;
  bool after_routine = false;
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
    const std::string name = names.routine(routine.address).value_or("rn_" + hex_text(routine.address));
    out.write(routine_opening(routine, name, orphans, after_routine));
    after_routine = true;
    if (routine.orphan) ++orphans;
    out.write(grammar_comment(routine));
    translate_routine(routine, names, options, out);
    if (uint32_t a = last_address(routine)) last = a;
    reader.reuse(std::move(std::get<listing::Routine>(*piece).code));
  }
  out.write(output_closing(after_routine));
}

}  // namespace

void translate_listing(const StoryFacts& facts, Stream& listing, Stream& report, Definitions& defs,
                       const TranslateOptions& options, const StoryFile* story_file, Output& out,
                       std::ostream& console) {
  const std::string_view text = listing.data();
  names::Names gathered = names::gather_names({facts, report, listing, defs, listing::read_strings(text.substr(listing::code_part_end(text))),
                                 options.option_decimal == 1});
  const StoryReport story = read_story_report(report.data());
  for (uint32_t n : story.left_out)
    console << "!Object " << n << " of the report is left out: a story"
            << (story.version != 0 ? " of version " + decimal_text(story.version) : std::string())
            << " has at most " << story.object_limit() << " objects.\n";
  const names::ListingUse use = names::listing_use(text);
  const names::InformNames inform = names::inform_names({std::move(gathered), story, use, facts.inform67_defined == 1});
  for (const std::string& line : inform.clashes) console << line << "\n";
  names::Names named = inform.names;
  data::StoryData data;
  if (story_file != nullptr) {
    const auto strings = listing::read_string_addresses(text.substr(listing::code_part_end(text)));
    data = data::read_story_data({*story_file, story, named, use, strings});
    for (const data::Array& a : data.arrays) named.arrays.emplace(a.start, a.name);
  }
  out.write(data::declarations({story, named, use, options.option_decimal == 1, inform.scratch_shared, story_file,
                                story_file != nullptr ? &data : nullptr}));
  SoundOptions sound = sound_options(options);
  sound.lift.keep_scratch = inform.scratch_shared;
  write_pieces(text, named, sound, out, console);
}

}  // namespace quillmoth::sound
