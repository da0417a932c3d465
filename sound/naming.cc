#include "sound/naming.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "data/declarations.h"
#include "names/identifiers.h"
#include "names/inform_names.h"
#include "text/stream.h"

namespace quillmoth::sound {

namespace {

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

}  // namespace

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

// The variables (by key) the code uses as objects and never as numbers,
// whose constants (stored or compared) are all objects of the report or 0.
template <typename Key>
std::set<Key> only_objects(const std::set<Key>& objects, const std::set<Key>& numbers,
                           const std::map<Key, std::set<uint32_t>>& constants, const StoryReport& story) {
  uint32_t last = 0;
  for (const ReportObject& o : story.objects) last = std::max(last, o.number);
  std::set<Key> found;
  for (Key v : objects) {
    if (numbers.count(v) != 0) continue;
    auto c = constants.find(v);
    if (c == constants.end() || std::all_of(c->second.begin(), c->second.end(), [&](uint32_t k) { return k <= last; }))
      found.insert(v);
  }
  return found;
}

std::set<uint32_t> object_globals(const names::ListingUse& use, const StoryReport& story) {
  return only_objects(use.object_globals, use.number_globals, use.global_constants, story);
}

std::set<uint64_t> object_locals(const names::ListingUse& use, const StoryReport& story) {
  return only_objects(use.object_locals, use.number_locals, use.local_constants, story);
}

// The story's names of its own individual properties (after the eight
// class messages), where they are identifiers no other name has: the
// declarations and the objects' properties use them.
void name_individual_properties(const std::map<uint32_t, std::string>& own, names::Names& named) {
  constexpr uint32_t kFirstOwn = data::kFirstIndividual + 8;
  std::set<std::string> taken = taken_names(named);
  // The eight class messages, which Inform declares itself (Coin.create(),
  // r.call(a)), where the story's table has the individual properties.
  if (!own.empty() && own.rbegin()->first >= data::kFirstIndividual)
    for (uint32_t p = data::kFirstIndividual; p < kFirstOwn; ++p) {
      const std::string name = data::kClassMessages[p - data::kFirstIndividual];
      if (named.properties.count(p) == 0 && taken.insert(lowered(name)).second) named.properties.emplace(p, name);
    }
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

void name_compiler_main(const names::ListingUse& use, names::Names& named) {
  if (!use.main_stub_calls || !use.main_routine) return;
  auto stub = named.routines.find(*use.main_routine), main = named.routines.find(*use.main_stub_calls);
  if (stub == named.routines.end() || main == named.routines.end() || !main->second.starts_with("rn_")) return;
  for (auto& [packed, name] : named.packed_routines) {
    if (name == main->second) name = "Main";
    else if (name == stub->second) name = "Main__";
  }
  stub->second = "Main__";
  main->second = "Main";
  named.compiler_main = *use.main_routine;
}

std::set<uint32_t> object_routines(const names::Names& named, const data::StoryData& data) {
  std::map<std::string, uint32_t> by_name;
  for (const auto& [address, name] : named.routines) by_name.emplace(name, address);
  std::set<uint32_t> found;
  for (const auto& [n, o] : data.objects)
    for (const data::Property& p : o.properties) {
      auto property = named.properties.find(p.number);
      // found_in's routine answers whether the object is here.
      if (property == named.properties.end() || property->second == "found_in" || !data::holds_objects(property->second))
        continue;
      for (const expr::Expr& e : p.entries)
        if (auto it = by_name.find(e.text); e.op == expr::Op::kName && it != by_name.end()) found.insert(it->second);
    }
  return found;
}

namespace {

// Renames the routine at `address` to `name` (the calls by packed address
// too) and counts it among the compiler's, unless a routine has the name.
bool rename_compiler_routine(uint32_t address, const std::string& name, names::Names& named) {
  auto own = named.routines.find(address);
  if (own == named.routines.end() ||
      std::any_of(named.routines.begin(), named.routines.end(),
                  [&](const auto& r) { return lowered(r.second) == lowered(name); }))
    return false;
  for (auto& [packed, old] : named.packed_routines)
    if (old == own->second) old = name;
  own->second = name;
  named.compiler_routines.insert(address);
  return true;
}

}  // namespace

void name_veneer_routines(const names::ListingUse& use, names::Names& named) {
  // Each by the error it alone prints; the class test answers true or false.
  // "read" is also the error of the strict story's check of a property
  // read, which has a local more; the routine that reads reads a property
  // by its second local.
  struct Veneer {
    const char* error;
    const char* name;
    bool answers_truth;
    std::optional<uint32_t> names::Names::*slot;
    int locals;  ///< 0: any number
    bool reads_property = false;
  };
  static const Veneer kVeneer[] = {
      {"apply 'ofclass' for", "OC__Cl", true, &names::Names::ofclass_routine, 0},
      {"send message", "CA__Pr", false, &names::Names::message_routine, 0},
      {"read", "RV__Pr", false, &names::Names::read_routine, 3, true},
      {"write to", "WV__Pr", false, &names::Names::write_routine, 4},
  };
  for (const Veneer& v : kVeneer) {
    // The compiler writes each use of a text as a string of its own.
    std::set<uint32_t> users;
    for (const auto& [number, text] : named.strings)
      if (text == v.error)
        if (auto u = use.string_users.find(number); u != use.string_users.end())
          for (uint32_t r : u->second)
            if ((v.locals == 0 || (use.local_counts.count(r) != 0 && use.local_counts.at(r) == v.locals)) &&
                (!v.reads_property || use.property_locals.count(names::local_key(r, 1)) != 0))
              users.insert(r);
    if (users.size() != 1) continue;
    const uint32_t routine = *users.begin();
    if (v.answers_truth && use.value_returning.count(routine) != 0) continue;
    if (rename_compiler_routine(routine, v.name, named)) named.*v.slot = routine;
  }
  // `provides` prints no error: its routine is the one of two locals that
  // answers true or false and tests its second for the class messages a
  // routine or a string answers.
  std::set<uint32_t> provides;
  for (uint32_t r : use.message_tests)
    if (use.value_returning.count(r) == 0 && use.local_counts.count(r) != 0 && use.local_counts.at(r) == 2)
      provides.insert(r);
  if (provides.size() == 1 && rename_compiler_routine(*provides.begin(), "OP__Pr", named))
    named.provides_routine = *provides.begin();
  // `metaclass` prints no error either: its routine takes one local, calls
  // one routine (Z__Region) and returns Routine, String or Object (3, 4, 2)
  // or true or false (Class is 1).
  std::set<uint32_t> metaclass;
  for (const auto& [routine, values] : use.returned) {
    auto locals = use.local_counts.find(routine);
    auto callees = use.callees.find(routine);
    if (locals != use.local_counts.end() && locals->second == 1 && callees != use.callees.end() &&
        callees->second.size() == 1 && values == std::set<uint32_t>{2, 3, 4})
      metaclass.insert(routine);
  }
  if (metaclass.size() == 1 && rename_compiler_routine(*metaclass.begin(), "Meta__class", named))
    named.metaclass_routine = *metaclass.begin();
}

void name_checking_routines(uint32_t reporter, const names::ListingUse& use, names::Names& named) {
  // The story is a strict one whatever its reporter is called.
  named.error_routine = reporter;
  rename_compiler_routine(reporter, "RT__Err", named);
  // Each checking routine calls the reporter and, its checks passed, does
  // its one thing with its first locals.
  using listing::Opcode;
  using names::CheckingRoutine;
  struct Checking {
    const char* name;
    Opcode work;
    int locals;
    CheckingRoutine form;
  };
  static const Checking kChecking[] = {
      {"RT__ChT", Opcode::kInsertObj, 3, CheckingRoutine::kMove},
      {"RT__ChR", Opcode::kRemoveObj, 1, CheckingRoutine::kRemove},
      {"RT__ChG", Opcode::kSetAttr, 2, CheckingRoutine::kGive},
      {"RT__ChGt", Opcode::kClearAttr, 2, CheckingRoutine::kGiveNot},
      {"RT__ChPS", Opcode::kPutProp, 4, CheckingRoutine::kPropertyWrite},
      {"RT__ChPR", Opcode::kGetProp, 4, CheckingRoutine::kPropertyRead},
      {"RT__ChLDB", Opcode::kLoadb, 4, CheckingRoutine::kByteRead},
      {"RT__ChLDW", Opcode::kLoadw, 4, CheckingRoutine::kWordRead},
      {"RT__ChSTB", Opcode::kStoreb, 5, CheckingRoutine::kByteWrite},
      {"RT__ChSTW", Opcode::kStorew, 5, CheckingRoutine::kWordWrite},
      {"RT__ChPrintC", Opcode::kPrintChar, 2, CheckingRoutine::kPrintChar},
      {"RT__ChPrintA", Opcode::kPrintAddr, 1, CheckingRoutine::kPrintAddress},
      {"RT__ChPrintS", Opcode::kPrintPaddr, 1, CheckingRoutine::kPrintString},
      {"RT__ChPrintO", Opcode::kPrintObj, 1, CheckingRoutine::kPrintObject},
  };
  for (const Checking& c : kChecking) {
    std::set<uint32_t> found;
    for (const auto& [routine, callees] : use.callees) {
      auto work = use.local_work.find(routine);
      auto locals = use.local_counts.find(routine);
      if (callees.count(reporter) == 0 || work == use.local_work.end() || locals == use.local_counts.end() ||
          locals->second != c.locals || named.compiler_routines.count(routine) != 0)
        continue;
      if (std::count(work->second.begin(), work->second.end(), c.work) == 1) found.insert(routine);
    }
    if (found.size() == 1 && rename_compiler_routine(*found.begin(), c.name, named))
      named.checking_routines.emplace(*found.begin(), c.form);
  }
}

}  // namespace quillmoth::sound
