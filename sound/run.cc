#include "sound/run.h"

#include <cctype>
#include <set>

#include "data/declarations.h"
#include "data/story_data.h"
#include "knowledge/story_report.h"
#include "listing/decode.h"
#include "listing/reader.h"
#include "names/identifiers.h"
#include "names/inform_names.h"
#include "names/listing_use.h"
#include "names/names.h"
#include "sound/frame.h"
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

// `name` in lower case: Inform compares identifiers so.
std::string lowered(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The names given so far, in lower case: a new name takes none of them.
std::set<std::string> taken_names(const names::Names& named) {
  std::set<std::string> taken;
  for (const auto* m : {&named.objects, &named.globals, &named.routines, &named.properties, &named.attributes,
                        &named.actions})
    for (const auto& [k, name] : *m) taken.insert(lowered(name));
  return taken;
}

// A class object's short name is the name its declaration gives it: each
// class is named by its short name where that is an identifier no other
// object has (Inform's names are the same in any case of letters).
void name_classes(const StoryReport& story, names::Names& named) {
  std::set<std::string> taken;
  for (const auto& [n, name] : named.objects) taken.insert(lowered(name));
  for (const ReportObject& o : story.objects) {
    if (o.parent != 1 || o.number <= names::kClassObjects || !names::is_identifier(o.description)) continue;
    auto own = named.objects.find(o.number);
    const std::string wanted = lowered(o.description);
    if (own == named.objects.end() || lowered(own->second) == wanted) {
      named.objects[o.number] = o.description;
    } else if (taken.insert(wanted).second) {
      taken.erase(lowered(own->second));
      own->second = o.description;
    }
  }
}

// Inform takes an action's routine by its name, the action's with "Sub":
// the routine of each action is named so, and the calls with it, unless an
// earlier action has it.
void name_action_routines(const data::Grammar& grammar, names::Names& named) {
  std::map<std::string, std::string> renamed;
  for (const auto& [action, address] : grammar.action_routines) {
    auto it = named.routines.find(address);
    if (it == named.routines.end() || renamed.count(it->second) != 0 || it->second == "Main") continue;
    const std::string name = grammar.action_name(action) + "Sub";
    renamed.emplace(name, it->second);
    for (auto& [packed, old] : named.packed_routines)
      if (old == it->second) old = name;
    it->second = name;
  }
}

// The actions and the fake actions under the story's own names, the first
// `actions` of those after the attributes' and the next ones: each an
// identifier that neither another action nor a routine has (an action's
// routine is named after it).
void name_actions(const std::vector<std::string>& own, std::size_t actions, const names::Names& named,
                  data::Grammar& grammar) {
  if (own.size() < actions) return;
  std::set<std::string> taken;
  for (const auto& [n, name] : named.routines) taken.insert(lowered(name));
  for (std::size_t a = 0; a < own.size(); ++a) {
    const std::string& name = own[a];
    const bool fine = names::is_identifier(name) && taken.count(lowered(name) + "sub") == 0 && taken.insert(lowered(name)).second;
    if (a < actions) {
      if (fine) grammar.action_names.emplace(static_cast<uint32_t>(a), name);
    } else {
      grammar.fake_action_names.push_back(fine ? name : "Fake_action_" + decimal_text(static_cast<long>(a - actions)));
    }
  }
}

// The globals the code uses as objects and never as numbers, whose
// constants (stored or compared) are all objects of the report or 0.
std::set<uint32_t> object_globals(const names::ListingUse& use, const StoryReport& story) {
  uint32_t last = 0;
  for (const ReportObject& o : story.objects) last = std::max(last, o.number);
  std::set<uint32_t> found;
  for (uint32_t g : use.object_globals) {
    if (use.number_globals.count(g) != 0) continue;
    bool objects = true;
    if (auto c = use.global_constants.find(g); c != use.global_constants.end())
      for (uint32_t v : c->second) objects = objects && v <= last;
    if (objects) found.insert(g);
  }
  return found;
}

// The story's names of its own individual properties (after the eight
// class messages), where they are identifiers no other name has: the
// declarations and the objects' properties use them.
void name_individual_properties(const std::map<uint32_t, std::string>& own, names::Names& named) {
  constexpr uint32_t kFirstOwn = data::kFirstIndividual + 8;
  std::set<std::string> taken = taken_names(named);
  for (const auto& [p, name] : own) {
    if (p < kFirstOwn || named.properties.count(p) != 0) continue;
    if (names::is_identifier(name) && taken.insert(lowered(name)).second) named.properties.emplace(p, name);
  }
}

// A routine that is the value of one property of one object (and named
// nowhere else) is named after them: forest_clearing_description, as its
// source would have written it in the object's declaration.
void name_property_routines(names::Names& named, data::StoryData& data) {
  std::map<std::string, int> uses;  // by routine name: how many property values name it
  std::map<std::string, std::string> wanted;
  auto note = [&](const expr::Expr& e, const std::string& owner, const std::string& property) {
    if (e.op != expr::Op::kName || !e.text.starts_with("rn_")) return;
    if (++uses[e.text] == 1) wanted[e.text] = owner + "_" + property;
  };
  for (const auto& [n, o] : data.objects) {
    auto owner = named.object(n);
    if (!owner) continue;
    // A property without a name of its own names no routine.
    auto property = [&](const data::Property& p) {
      if (p.number == 1) return std::string("name");
      auto it = named.properties.find(p.number);
      return it != named.properties.end() ? it->second : std::string();
    };
    for (const auto* list : {&o.properties, &o.individual, &o.class_properties})
      for (const data::Property& p : *list)
        for (const expr::Expr& e : p.entries) {
          const std::string name = property(p);
          if (name.empty()) {
            uses[e.text] += 2;
          } else {
            note(e, *owner, name);
          }
        }
  }
  // A routine that a global or an array holds too is more than the one
  // property's: it keeps its name.
  for (const auto& [g, e] : data.globals) uses[e.text] += 2;
  for (const data::Array& a : data.arrays)
    for (const expr::Expr& e : a.entries) uses[e.text] += 2;
  std::set<std::string> taken = taken_names(named);
  for (const auto& [k, name] : named.arrays) taken.insert(lowered(name));
  std::map<std::string, std::string> renamed;
  for (const auto& [routine, name] : wanted) {
    if (uses[routine] != 1) continue;
    const std::string id = names::identifier_form(name, "r_");
    if (!names::is_identifier(id) || !taken.insert(lowered(id)).second) continue;
    renamed.emplace(routine, id);
  }
  if (renamed.empty()) return;
  for (auto* m : {&named.routines, &named.packed_routines})
    for (auto& [k, name] : *m)
      if (auto it = renamed.find(name); it != renamed.end()) name = it->second;
  data::rename_names(data, renamed);
}

// The arrays under the story's own names, where it keeps one for each of
// them, in order: each made an identifier that no other name has.
void name_arrays(const std::vector<std::string>& own, const names::Names& named, data::StoryData& data) {
  const std::vector<data::Array>& arrays = data.arrays;
  if (own.size() != arrays.size()) return;
  std::set<std::string> taken = taken_names(named);
  std::map<std::string, std::string> renamed;
  for (std::size_t i = 0; i < arrays.size(); ++i) {
    const std::string name = names::identifier_form(own[i], "array_");
    if (names::is_identifier(name) && taken.insert(lowered(name)).second) renamed.emplace(arrays[i].name, name);
  }
  data::rename_names(data, renamed);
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
  const uint32_t factor = version <= 3 ? 2 : version <= 5 ? 4 : 8;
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
  data::Grammar grammar = data::read_grammar(report.data());
  const auto strings = listing::read_string_addresses(text.substr(listing::code_part_end(text)));
  // The names the story keeps of its attributes, properties and arrays,
  // where the definitions file and the listing name nothing.
  data::StoryNames own;
  if (story_file != nullptr) {
    own = data::story_names(*story_file, story, strings);
    // An attribute and its aliases share a name: "absent/non_floating".
    auto first = [](const std::string& name) { return name.substr(0, name.find('/')); };
    for (const auto& [p, name] : own.properties)
      if (p >= names::kFirstFreeProperty) gathered.properties.emplace(p, first(name));
    for (const auto& [a, name] : own.attributes) gathered.attributes.emplace(a, first(name));
  }
  const names::InformNames inform = names::inform_names({std::move(gathered), story, use, facts.inform67_defined == 1});
  for (const std::string& line : inform.clashes) console << line << "\n";
  names::Names named = inform.names;
  named.called_locals = use.called_locals;
  named.object_globals = object_globals(use, story);
  name_individual_properties(own.properties, named);
  if (story_file != nullptr && story.inform_classes()) name_classes(story, named);
  // Routines txd took for data: decoded where the story's data or code
  // points at them.
  std::map<uint32_t, std::string> decoded;
  if (story_file != nullptr) {
    decoded = decoded_routines(*story_file, use, text);
    const uint32_t factor = story_file->version() <= 3 ? 2 : story_file->version() <= 7 ? 4 : 8;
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
    // ones, as many as the arrays, where the fake actions take the room
    // between.
    const std::size_t actions = grammar.action_routines.empty() ? 0 : grammar.action_routines.rbegin()->first + 1;
    if (own.later.size() >= actions + data.arrays.size())
      name_arrays(std::vector<std::string>(own.later.end() - static_cast<long>(data.arrays.size()), own.later.end()),
                  named, data);
    name_property_routines(named, data);
    for (const data::Array& a : data.arrays) named.arrays.emplace(a.start, a.name);
    for (const auto& [address, name] : data.system_tables) named.arrays.emplace(address, name);
    named.fake_actions = data.fake_actions;
    if (story.made_by_inform6() && story_file->version() != 6 && story_file->version() != 7) {
      const uint32_t factor = story_file->version() <= 3 ? 2 : story_file->version() <= 5 ? 4 : 8;
      if (auto a = section_start(text, "[Start of code at ")) {
        named.code_offset = *a / factor;
        named.readable_memory_offset = *a;
      }
      if (auto a = section_start(text, "[Start of text at ")) named.strings_offset = *a / factor;
    }
  }
  const data::DeclarationSources sources{story, named, use, options.option_decimal == 1, inform.scratch_shared,
                                         story_file, story_file != nullptr ? &data : nullptr, &grammar};
  out.write(data::declarations(sources));
  out.write(data::action_order(sources));
  SoundOptions sound = sound_options(options);
  sound.lift.keep_scratch = inform.scratch_shared;
  write_pieces(text, named, sound, out, console, data::grammar_declarations(sources), decoded);
}

}  // namespace quillmoth::sound
