#include "names/inform_names.h"

#include <algorithm>
#include <array>

#include "names/identifiers.h"
#include "names/local_starts.h"
#include "text/stream.h"

namespace quillmoth::names {

namespace {

constexpr std::array<const char*, 4> kClassNames = {"Class", "Object", "Routine", "String"};
constexpr std::array<const char*, 7> kCompilerGlobalNames = {
    "sw__var", "sender", "self", "temp__global4", "temp__global3", "temp__global2", "temp_global"};
constexpr uint32_t kFirstGlobal = 0x10;

std::string global_word(uint32_t variable) { return "global " + hex_text(variable - kFirstGlobal, 2); }

// The numbers of `names` (below `limit`) that keep their names: those up to
// the highest one that is used or `always` kept.
void keep_declared(std::map<uint32_t, std::string>& names, uint32_t limit, const std::set<uint32_t>& used,
                   bool always) {
  uint32_t top = 0;
  bool any = false;
  for (const auto& [n, name] : names) {
    if (n < limit && (always || used.count(n) != 0)) {
      top = n;
      any = true;
    }
  }
  std::erase_if(names, [&](const auto& entry) { return !any || entry.first > top || entry.first >= limit; });
}

// Names the definitions file gives: used as they stand, a clash reported.
class DefinedNames {
 public:
  DefinedNames(IdentifierSet& taken, std::vector<std::string>& clashes) : taken_(taken), clashes_(clashes) {}

  void take(const std::string& name, const std::string& what, Place place) {
    std::string why;
    if (name.size() > kIdentifierLength)
      why = "which is longer than the 32 characters Inform takes";
    else if (!is_identifier(name))
      why = "which is no Inform identifier";
    else if (is_made_name(name))
      why = "which the translation writes for something else";
    else if (is_reserved(name, place))
      why = "which Inform keeps for itself";
    else if (auto it = owners_.find(lowered(name)); it != owners_.end())
      why = "which also names " + it->second;
    if (!why.empty())
      clashes_.push_back("!Name clash: " + what + " is named " + name + " in the definitions file, " + why +
                         "; the name is written as it stands.");
    owners_.emplace(lowered(name), what);
    taken_.claim(name);
  }

 private:
  static std::string lowered(std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }
  IdentifierSet& taken_;
  std::vector<std::string>& clashes_;
  std::map<std::string, std::string> owners_;
};

// A definitions-file name that is only the number as the translation
// writes it bare: an entry of the template (-t) not yet renamed, which names
// nothing ("attribute 1 01", "property 6 6", "global 1a g1a").
bool is_bare_number(const std::string& name, uint32_t n) {
  auto all = [&](auto digit) { return !name.empty() && name.size() <= 8 && std::all_of(name.begin(), name.end(), digit); };
  if (all([](char c) { return c >= '0' && c <= '9'; }) && std::stoul(name) == n) return true;
  return all([](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }) && std::stoul(name, nullptr, 16) == n;
}

void drop_bare_numbers(Names& names) {
  std::erase_if(names.attributes, [](const auto& e) { return is_bare_number(e.second, e.first); });
  std::erase_if(names.properties, [](const auto& e) { return is_bare_number(e.second, e.first); });
  for (auto* globals : {&names.globals, &names.store_targets})
    std::erase_if(*globals, [](const auto& e) { return e.second == "g" + hex_text(e.first - kFirstGlobal, 2); });
}

// One name per global variable of the definitions file, where it is read
// and where it is assigned.
void name_globals(Names& names, DefinedNames& defined, std::vector<std::string>& clashes) {
  std::map<uint32_t, std::string> one;
  for (const auto& [g, name] : names.store_targets) one.emplace(g, name);
  for (const auto& [g, name] : names.globals) {
    auto stored = names.store_targets.find(g);
    if (stored != names.store_targets.end() && stored->second != name)
      clashes.push_back("!Name clash: " + global_word(g) + " is named " + name + " where it is read and " +
                        stored->second + " where it is assigned in the definitions file; Inform gives a " +
                        "variable one name, " + name + ".");
    one[g] = name;
  }
  for (const auto& [g, name] : one) {
    defined.take(name, global_word(g), Place::kValue);
    if (g >= kCompilerGlobals)
      clashes.push_back("!Name clash: " + global_word(g) + " is named " + name +
                        " in the definitions file, a variable Inform keeps for its own " + compiler_global(g) +
                        "; " + name + " is declared as a variable of its own.");
  }
  names.globals = one;
  names.store_targets = one;
}

// In stories with the 6/7 library each of the listing's name lists runs on
// into the next: the attribute names into the property names (that of
// property 4 onwards), the property names into the action names. A name
// that is the next list's own is not that of the number it was found for.
void drop_run_on(Names& names) {
  std::set<std::string> property_names, action_names;
  for (const auto& [p, name] : names.properties)
    if (p >= kFirstFreeProperty) property_names.insert(name);
  for (const auto& [a, name] : names.actions) action_names.insert(name);
  std::erase_if(names.attributes, [&](const auto& e) { return property_names.count(e.second) != 0; });
  std::erase_if(names.properties, [&](const auto& e) { return action_names.count(e.second) != 0; });
}

void make_unique(std::map<uint32_t, std::string>& names, IdentifierSet& taken, const char* prefix, Place place) {
  for (auto& [n, name] : names) name = taken.claim_unique(identifier_form(name, prefix), place);
}

}  // namespace

uint32_t attribute_count(int version) { return version >= 1 && version <= 3 ? 32 : 48; }
uint32_t property_limit(int version) { return version >= 1 && version <= 3 ? 32 : 64; }

std::string compiler_global(uint32_t variable) {
  if (variable < kCompilerGlobals || variable > 0xff) return "";
  return kCompilerGlobalNames[variable - kCompilerGlobals];
}

uint32_t packing_factor(int version) {
  if (version >= 1 && version <= 3) return 2;
  return version == 8 ? 8 : 4;
}

uint32_t ordinary_globals_end(const Names& names, const ListingUse& use) {
  uint32_t end = kFirstGlobal;
  for (uint32_t g : use.globals)
    if (g < kCompilerGlobals) end = std::max(end, g + 1);
  for (const auto& [g, name] : names.globals)
    if (g < kCompilerGlobals) end = std::max(end, g + 1);
  return end;
}

bool scratch_fits(const Names& names, const ListingUse& use) {
  uint32_t own = 0;
  for (uint32_t g = kCompilerGlobals; g <= 0xff; ++g)
    if (use.globals.count(g) != 0 || names.globals.count(g) != 0) ++own;
  return ordinary_globals_end(names, use) - kFirstGlobal + own <= kGlobalLimit;
}

InformNames inform_names(NamingSources from) {
  InformNames result;
  Names& names = result.names;
  names = std::move(from.gathered);
  const bool inform6 = from.report.inform_classes();
  const int version = from.report.version;

  std::set<uint32_t> attributes = from.use.attributes, properties = from.use.properties;
  for (const ReportObject& o : from.report.objects) {
    attributes.insert(o.attributes.begin(), o.attributes.end());
    properties.insert(o.properties.begin(), o.properties.end());
  }
  const bool defined = !from.library67;
  if (defined) drop_bare_numbers(names);
  if (!defined) drop_run_on(names);
  keep_declared(names.attributes, attribute_count(version), attributes, defined);
  names.properties.erase(0);
  if (inform6 && !defined) {
    // The listing's list names these numbers after other things: Inform
    // has its own property 1, and no names for 2 and 3.
    for (uint32_t p = 1; p < kFirstFreeProperty; ++p) names.properties.erase(p);
  }
  keep_declared(names.properties, property_limit(version), properties, defined);
  if (from.report.action_entries)
    std::erase_if(names.actions, [&](const auto& e) { return e.first >= *from.report.action_entries; });

  IdentifierSet taken;
  DefinedNames definitions(taken, result.clashes);
  if (defined) {
    for (const auto& [n, name] : names.attributes)
      definitions.take(name, "attribute " + decimal_text(n), Place::kAttributeOrProperty);
    // Properties Inform keeps for itself are declared as constants.
    for (const auto& [n, name] : names.properties)
      definitions.take(name, "property " + decimal_text(n),
                       n < kFirstFreeProperty ? Place::kValue : Place::kAttributeOrProperty);
    name_globals(names, definitions, result.clashes);
  } else {
    make_unique(names.attributes, taken, "attribute_", Place::kAttributeOrProperty);
    for (auto& [n, name] : names.properties)
      name = taken.claim_unique(identifier_form(name, "property_"),
                                n < kFirstFreeProperty ? Place::kValue : Place::kAttributeOrProperty);
  }
  if (inform6 && !names.properties.count(1)) names.properties[1] = "name";
  // Variables f9 to ff are the compiler's scratch variables in a story it
  // made; in any other story they are the story's own, named as its other
  // globals and declared as variables of their own (where they fit), so
  // that no statement Inform compiles through its scratch variables changes
  // them.
  const bool own_scratch = !from.report.made_by_inform6() && scratch_fits(names, from.use);
  for (uint32_t g = kCompilerGlobals; g <= 0xff; ++g) {
    if (names.globals.count(g)) continue;
    if (own_scratch && from.use.globals.count(g) == 0) continue;
    const std::string name = own_scratch ? "g" + hex_text(g - kFirstGlobal, 2) : compiler_global(g);
    if (own_scratch) taken.claim(name);
    names.globals[g] = name;
    names.store_targets[g] = name;
  }
  result.scratch_shared = !from.report.made_by_inform6() && !own_scratch;
  // Every object of the report has a name, also one whose description the
  // naming rules do not find. A number the report leaves out below its last
  // object has a name only where an object of the report has it as its
  // parent; the declarations keep the others' places with objects of no
  // name, so that the work follows the objects the report has, not their
  // highest number.
  uint32_t last = 0;
  for (const ReportObject& o : from.report.objects) last = std::max(last, o.number);
  for (const ReportObject& o : from.report.objects) {
    names.objects.emplace(o.number, "obj_" + decimal_text(o.number));
    if (o.parent != 0 && o.parent < last) names.objects.emplace(o.parent, "obj_" + decimal_text(o.parent));
  }
  for (auto& [n, name] : names.objects) {
    if (inform6 && n >= 1 && n <= kClassObjects)
      name = kClassNames[n - 1];
    else
      name = taken.claim_unique(identifier_form(name, "obj_"));
  }
  make_unique(names.actions, taken, "action_", Place::kValue);
  for (uint32_t address : from.use.routines)
    names.routines[address] = address == from.use.main_routine ? "Main" : "rn_" + hex_text(address);
  // A call may name an address where txd shows no routine (it took the
  // bytes there for data); the declarations give it a routine of its own.
  for (uint32_t address : from.use.called) names.routines.emplace(address, "rn_" + hex_text(address));
  names.local_starts = local_starts(from.use, from.report);
  const uint32_t factor = packing_factor(version);
  for (const auto& [address, name] : names.routines)
    if (address % factor == 0) names.packed_routines.emplace(address / factor, name);
  return result;
}

}  // namespace quillmoth::names
