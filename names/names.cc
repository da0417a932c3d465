#include "names/names.h"

#include "knowledge/definitions.h"
#include "knowledge/story_facts.h"
#include "text/scanner.h"
#include "text/stream.h"

namespace quillmoth::names {

namespace {

// The numbers a one-byte constant can have: the default translation names
// actions, properties and attributes only there.
constexpr uint32_t kByteValues = 256;
// txd's globals g00 to gef are the variables 0x10 to 0xff.
constexpr uint32_t kFirstGlobal = 0x10;
constexpr uint32_t kGlobals = 0xf0;
// The 6/7 library keeps the current action in global e9.
constexpr uint32_t kActionGlobal = 0xe9;

// An object's name: its description after the head of its entry in the
// report, made into a name; an empty description gives obj_N (-d) or the
// number in hex.
std::optional<std::string> object_name(Scanner& scan, const NameSources& from, long v) {
  // An object without a head in the report has no description.
  const long head = from.facts.object_head(v);
  if (head < 0) return std::nullopt;
  long found = scan.find_string_in_file(head, from.report, "Description: \"", 1);
  if (found < 0) return std::nullopt;
  long back = from.report.tell();
  from.report.seek(found);
  std::string name;
  scan.copytext(from.report, name);
  from.report.seek(back);
  underscore(name);
  if (name.empty())
    name = from.decimal ? strf("obj_%d", static_cast<int>(v)) : strf("%02x", static_cast<unsigned>(v));
  return name;
}

// The verb text the report gives a verb action routine: after "N." in the
// section of verb action routines, the next text in double quotes.
std::optional<std::string> verb_text(Scanner& scan, const NameSources& from, uint32_t v) {
  long at = scan.find_string_in_file(from.facts.startact, from.report, strf("%d.", static_cast<int>(v)), 1);
  long quote = scan.find_string_in_file(at, from.report, "\"", 1);
  if (at < 0 || quote < 0) return std::nullopt;
  long back = from.report.tell();
  from.report.seek(quote);
  std::string text;
  scan.copytext(from.report, text);
  from.report.seek(back);
  return text;
}

// String number `n` of one of the listing's name lists.
std::optional<std::string> listed_name(Scanner& scan, const NameSources& from, long list, uint32_t n) {
  std::string name;
  if (list < 0 || !find_strings_from_here_and_appen(scan, from.listing, list, name, static_cast<int16_t>(n)))
    return std::nullopt;
  return name;
}

// A definitions-file name, with the first letter of its flag word.
std::optional<std::string> defined_name(Scanner& scan, const NameSources& from, Definitions::Kind kind,
                                        uint32_t number, std::map<uint32_t, char>* flags, uint32_t key) {
  std::string name, flag;
  if (!from.definitions.lookup(scan, kind, number, name, flag)) return std::nullopt;
  if (flags != nullptr && !flag.empty()) (*flags)[key] = flag[0];
  return name;
}

void keep(std::map<uint32_t, std::string>& names, uint32_t key, std::optional<std::string> name) {
  if (name) names.emplace(key, std::move(*name));
}

}  // namespace

Names gather_names(NameSources from) {
  Names names;
  // The searches below write nothing and are not guarded: they are made
  // whether or not the translation would ask for them.
  Output nowhere;
  Scanner scan(nowhere);
  const StoryFacts& facts = from.facts;
  const bool library67 = facts.inform67_defined == 1;

  for (long v = 1; v <= facts.maximum_objects_in_game; ++v) keep(names.objects, static_cast<uint32_t>(v), object_name(scan, from, v));

  for (uint32_t v = 0; v < kByteValues; ++v) {
    if (library67) {
      keep(names.actions, v, listed_name(scan, from, facts.start_of_verb_names, v));
      keep(names.properties, v, listed_name(scan, from, facts.start_of_property_names, v));
      keep(names.attributes, v, listed_name(scan, from, facts.start_of_attribute_names, v));
    } else {
      keep(names.actions, v, verb_text(scan, from, v));
      keep(names.properties, v, defined_name(scan, from, Definitions::Kind::kProperty, v, &names.property_flags, v));
      keep(names.attributes, v, defined_name(scan, from, Definitions::Kind::kAttribute, v, nullptr, v));
    }
  }

  if (library67) {
    names.action_variables.insert(kFirstGlobal + kActionGlobal);
  } else {
    for (uint32_t g = 0; g < kGlobals; ++g) {
      const uint32_t key = kFirstGlobal + g;
      keep(names.globals, key, defined_name(scan, from, Definitions::Kind::kGlobal, g, &names.global_flags, key));
      keep(names.store_targets, key, defined_name(scan, from, Definitions::Kind::kStoreTarget, g, nullptr, key));
    }
  }
  names.strings = std::move(from.strings);
  return names;
}

}  // namespace quillmoth::names
