#include "sound/run.h"

#include <set>

#include "data/declarations.h"
#include "data/story_data.h"
#include "knowledge/story_report.h"
#include "listing/decode.h"
#include "listing/reader.h"
#include "names/inform_names.h"
#include "names/listing_use.h"
#include "names/names.h"
#include "sound/frame.h"
#include "sound/naming.h"
#include "sound/routine.h"

namespace quillmoth::sound {

namespace {

SoundOptions sound_options(const TranslateOptions& o) {
  SoundOptions s;
  s.lift.high_objects = o.option_highobjects == 1;
  s.lift.low_objects = o.option_lowobjects == 1;
  s.lift.exact = o.option_exact == 1;
  s.emit.exact = o.option_exact == 1;
  s.emit.format.decimal = o.option_decimal == 1;
  s.emit.addresses = o.option_printaddress == 1;
  s.emit.indent = o.indent_string;
  return s;
}

// The hex address after `heading` on a line of the listing's own ("[Start
// of code at f7c]"), or nothing.
std::optional<uint32_t> section_start(std::string_view text, std::string_view heading) {
  std::size_t at = text.find(heading);
  if (at == std::string_view::npos) return std::nullopt;
  uint32_t a = 0;
  int digits = 0;
  for (std::size_t i = at + heading.size(); i < text.size() && digits < 8; ++i, ++digits) {
    const char c = text[i];
    if (c >= '0' && c <= '9') a = a * 16 + static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') a = a * 16 + static_cast<uint32_t>(c - 'a' + 10);
    else break;
  }
  if (digits == 0) return std::nullopt;
  return a;
}

// For each of txd's data blocks in the code that holds routines the story
// points at (by a packed address among the code's constants or anywhere in
// its dynamic memory), those routines, decoded as txd writes routines.
std::map<uint32_t, std::string> decoded_routines(const StoryFile& story, const names::ListingUse& use,
                                                 std::string_view text) {
  std::map<uint32_t, std::string> decoded;
  const int version = story.version();
  if (version == 6 || version == 7 || use.data_blocks.empty()) return decoded;
  const uint32_t factor = names::packing_factor(version);
  const uint32_t code = section_start(text, "[Start of code at ").value_or(UINT32_MAX);
  std::set<uint32_t> pointed(use.constants.begin(), use.constants.end());
  const uint32_t dynamic = std::min<uint32_t>(story.word(0x0e).value_or(0), static_cast<uint32_t>(story.size()));
  for (uint32_t a = 0; a + 1 < dynamic; ++a) pointed.insert(*story.word(a));
  const auto numbers = listing::read_string_numbers(text.substr(listing::code_part_end(text)));
  const listing::DecodeSources from{story.bytes(), version, numbers};
  for (const auto& [first, last] : use.data_blocks) {
    if (first < code) continue;
    std::string routines;
    uint32_t at = (first + factor - 1) / factor * factor;
    while (at <= last) {
      uint32_t next = 0;
      auto r = pointed.count(at / factor) != 0 ? listing::decode_routine(from, at, last + 1, next) : std::nullopt;
      if (!r) {
        at += factor;
        continue;
      }
      routines += *r;
      at = (next + factor - 1) / factor * factor;
    }
    if (!routines.empty()) decoded.emplace(first, std::move(routines));
  }
  return decoded;
}

// The last instruction address of a routine, 0 for none.
uint32_t last_address(const listing::Routine& r) {
  for (auto it = r.code.rbegin(); it != r.code.rend(); ++it)
    if (it->address != 0) return it->address;
  return 0;
}

// Every piece of the listing, in order, written to `out`.
void write_pieces(std::string_view text, const names::Names& names, const SoundOptions& options, Output& out,
                  std::ostream& console, const std::string& grammar, const std::map<uint32_t, std::string>& decoded) {
  listing::Reader reader(text);
  int orphans = 0;
  uint32_t last = 0;
  bool after_routine = false;
  while (auto piece = reader.next()) {
    if (const auto* block = std::get_if<listing::DataBlock>(&*piece)) {
      out.write(data_comment(*block));
      auto found = decoded.find(block->first);
      if (found == decoded.end()) continue;
      // The routines txd took for data, decoded from the story's bytes.
      listing::Reader routines(found->second);
      while (auto r = routines.next()) {
        const listing::Routine* routine = std::get_if<listing::Routine>(&*r);
        if (routine == nullptr) continue;
        out.write(routine_opening(*routine, names.routine(routine->address).value_or("rn_" + hex_text(routine->address)),
                                  orphans, after_routine));
        after_routine = true;
        out.write("! Decoded from the story file: txd shows these bytes as data.\n");
        translate_routine(*routine, names, options, out);
      }
      continue;
    }
    const listing::Routine& routine = std::get<listing::Routine>(*piece);
    // The progress trace: at each routine header, the address of the last
    // instruction before it, when that is a multiple of four. (The default
    // translation's trace leaves out some of these, where one of its blocks
    // ends, and counts the rows of data blocks.)
    if (!routine.orphan && last != 0 && (last & 3u) == 0)
      console << strf(".%lx", static_cast<unsigned long>(last));
    if (names.compiler_main == routine.address && !routine.orphan) {
      out.write(compiler_main_comment(routine, after_routine, options.emit.addresses));
      after_routine = false;
      reader.reuse(std::move(std::get<listing::Routine>(*piece).code));
      continue;
    }
    const std::string name = names.routine(routine.address).value_or("rn_" + hex_text(routine.address));
    out.write(routine_opening(routine, name, orphans, after_routine));
    after_routine = true;
    if (routine.orphan) ++orphans;
    out.write(grammar_comment(routine));
    translate_routine(routine, names, options, out);
    if (uint32_t a = last_address(routine)) last = a;
    reader.reuse(std::move(std::get<listing::Routine>(*piece).code));
  }
  out.write(output_closing(after_routine, grammar));
}

}  // namespace

void translate_listing(const StoryFacts& facts, Stream& listing, Stream& report, Definitions& defs,
                       const TranslateOptions& options, const StoryFile* story_file,
                       std::optional<uint32_t> strict_reporter, Output& out, std::ostream& console) {
  const std::string_view text = listing.data();
  names::Names gathered = names::gather_names({facts, report, listing, defs, listing::read_strings(text.substr(listing::code_part_end(text))),
                                 options.option_decimal == 1});
  const StoryReport story = read_story_report(report.data());
  for (uint32_t n : story.left_out)
    console << "!Object " << n << " of the report is left out: a story"
            << (story.version != 0 ? " of version " + decimal_text(story.version) : std::string())
            << " has at most " << story.object_limit() << " objects.\n";
  names::ListingUse use = names::listing_use(text);
  data::Grammar grammar = data::read_grammar(report.data());
  const auto strings = listing::read_string_addresses(text.substr(listing::code_part_end(text)));
  // The names the story keeps of its attributes, properties and arrays,
  // where the definitions file and the listing name nothing.
  data::StoryNames own;
  if (story_file != nullptr) {
    own = data::story_names(*story_file, story, strings);
    // An attribute and its aliases share a name: "absent/non_floating".
    // In a story with the 6/7 library the names gathered are the listing's,
    // read in the order the library's compiler kept them: the story's own
    // table is the one to go by.
    auto first = [](const std::string& name) { return name.substr(0, name.find('/')); };
    const bool listed = facts.inform67_defined == 1;
    for (const auto& [p, name] : own.properties)
      if (p >= names::kFirstFreeProperty) {
        if (listed) gathered.properties.insert_or_assign(p, first(name));
        else gathered.properties.emplace(p, first(name));
      }
    for (const auto& [a, name] : own.attributes) {
      if (listed) gathered.attributes.insert_or_assign(a, first(name));
      else gathered.attributes.emplace(a, first(name));
    }
    // The actions too: the story's grammar names them (##Take).
    if (listed && grammar.version == 2) gathered.actions.clear();
  }
  const names::InformNames inform = names::inform_names({std::move(gathered), story, use, facts.inform67_defined == 1});
  for (const std::string& line : inform.clashes) console << line << "\n";
  names::Names named = inform.names;
  named.called_locals = use.called_locals;
  if (story.made_by_inform6()) name_compiler_main(use, named);
  named.object_globals = object_globals(use, story);
  named.object_locals = object_locals(use, story);
  named.attribute_locals = use.attribute_locals;
  named.property_locals = use.property_locals;
  for (const ReportObject& o : story.objects) named.last_object = std::max(named.last_object, o.number);
  // The compiler's sw__var holds the action an action routine's cases compare.
  if (auto sw = named.globals.find(names::kCompilerGlobals); sw != named.globals.end() && sw->second == "sw__var")
    named.action_variables.insert(names::kCompilerGlobals);
  // Named as the story's routines are, with the story file.
  if (story_file != nullptr) {
    name_veneer_routines(use, named);
    if (strict_reporter) name_checking_routines(*strict_reporter, use, named);
  }
  name_individual_properties(own.properties, named);
  if (story_file != nullptr && story.inform_classes()) name_classes(story, named);
  // Routines txd took for data: decoded where the story's data or code
  // points at them.
  std::map<uint32_t, std::string> decoded;
  if (story_file != nullptr) {
    decoded = decoded_routines(*story_file, use, text);
    // Their tables and addresses are the story's too.
    for (const auto& [block, routines] : decoded) {
      const names::ListingUse more = names::listing_use(routines);
      for (auto [to, from] : {std::pair{&use.address_constants, &more.address_constants},
                              std::pair{&use.word_tables, &more.word_tables}, std::pair{&use.byte_tables, &more.byte_tables},
                              std::pair{&use.constants, &more.constants}})
        to->insert(from->begin(), from->end());
    }
    const uint32_t factor = names::packing_factor(story_file->version());
    for (const auto& [block, routines] : decoded) {
      listing::Reader r(routines);
      while (auto piece = r.next())
        if (const auto* routine = std::get_if<listing::Routine>(&*piece)) {
          const std::string name = "rn_" + hex_text(routine->address);
          named.routines.emplace(routine->address, name);
          if (story_file->version() != 6 && story_file->version() != 7)
            named.packed_routines.emplace(routine->address / factor, name);
        }
    }
  }
  if (story_file != nullptr && grammar.version == 2) {
    const std::size_t actions = grammar.action_routines.empty() ? 0 : grammar.action_routines.rbegin()->first + 1;
    name_actions(own.later, actions, named, grammar);
    name_action_routines(grammar, named);
  }
  data::StoryData data;
  if (story_file != nullptr) {
    data = data::read_story_data({*story_file, story, named, use, strings, grammar.action_routines});
    // The arrays' names follow the actions' and the fake actions': the last
    // ones, as many as the arrays. The room left before them must hold the
    // fake actions the code names (Inform numbers them from 4096 on, and a
    // library names them all: the constants 4096, 4097 ... in a row): where
    // it is smaller, the arrays here are more than the story's, and the
    // names would fall on the wrong ones.
    const std::size_t actions = grammar.action_routines.empty() ? 0 : grammar.action_routines.rbegin()->first + 1;
    std::size_t fakes_named = 0;
    if (data.fake_actions)
      while (data.fake_actions->first + fakes_named < data.fake_actions->second &&
             use.constants.count(data.fake_actions->first + static_cast<uint32_t>(fakes_named)) != 0)
        ++fakes_named;
    if (own.later.size() >= actions + fakes_named + data.arrays.size())
      name_arrays(std::vector<std::string>(own.later.end() - static_cast<long>(data.arrays.size()), own.later.end()),
                  named, data);
    name_property_routines(named, data);
    named.object_routines = object_routines(named, data);
    for (const data::Array& a : data.arrays) named.arrays.emplace(a.start, a.name);
    for (const auto& [address, name] : data.system_tables) named.arrays.emplace(address, name);
    named.fake_actions = data.fake_actions;
    if (story.made_by_inform6() && story_file->version() != 6 && story_file->version() != 7) {
      const uint32_t factor = names::packing_factor(story_file->version());
      if (auto a = section_start(text, "[Start of code at ")) {
        named.code_offset = *a / factor;
        named.readable_memory_offset = *a;
      }
      if (auto a = section_start(text, "[Start of text at ")) named.strings_offset = *a / factor;
    }
  }
  if (data.has_verbs && grammar.verbs.empty())
    console << "The Infodump report has no grammar (infodump -g writes it): the story's Verb declarations are missing.\n";
  const data::DeclarationSources sources{story, named, use, options.option_decimal == 1, inform.scratch_shared,
                                         story_file, story_file != nullptr ? &data : nullptr, &grammar};
  for (auto& [a, name] : data::declared_actions(sources).names) named.grammar_actions.emplace(a, std::move(name));
  // The story's actions are written ##Name: the constants that named them
  // from the listing go.
  if (!named.grammar_actions.empty()) named.actions.clear();
  out.write(data::declarations(sources));
  out.write(data::action_order(sources));
  SoundOptions sound = sound_options(options);
  sound.lift.keep_scratch = inform.scratch_shared;
  write_pieces(text, named, sound, out, console, data::grammar_declarations(sources), decoded);
}

}  // namespace quillmoth::sound
