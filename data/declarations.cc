/*
 * Turns what is known about a Z-machine story into Inform 6 source text, chiefly the declarations
 * that stand before its routines. Inform numbers attributes, properties, globals and objects in
 * the order it meets them, so the section builders walk the numbers upwards and put a filler in
 * each gap. Each builder reads the same DeclarationSources and returns a string, empty when it has
 * nothing to say, and declarations() joins them in a fixed order. The action routine and the
 * grammar are built by separate entry points, because they go elsewhere in the program. The story
 * file, its typed data and the grammar are optional pointers, and a null one gives plainer output.
 */
#include "data/declarations.h"

#include <algorithm>
#include <map>
#include <set>

#include "expr/literals.h"
#include "expr/print.h"
#include "names/inform_names.h"
#include "text/stream.h"

namespace quillmoth::data {

using names::attribute_count;
using names::compiler_global;
using names::kClassObjects;
using names::kCompilerGlobals;
using names::kFirstFreeProperty;
using names::ordinary_globals_end;

namespace {

// Z-machine variable numbers below 0x10 are the stack pointer and the locals, so variable 0x12 is
// global 02. The loops here count in variable numbers and subtract this only to write a global's
// name.
constexpr uint32_t kFirstGlobal = 0x10;
// Takes the place of the line end after a declaration's semicolon, so it has to finish with a
// newline of its own.
constexpr const char* kKeepsNumbering = "  ! declared only to keep the story's numbering\n";


// The one test for whether the grammar can be written out. The action routine, the Verb
// declarations and the note on what is missing all ask it, so that they agree. The story data is
// needed as well as the grammar, because the words and their flags come from there.
bool declares_grammar(const DeclarationSources& from) {
  return from.grammar != nullptr && from.data != nullptr && from.grammar->version == 2;
}

// A serial number Inform takes: six digits.
bool is_serial(const std::string& s) {
  return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Inform has its own defaults for what is left out here. A serial of the wrong form, such as 8804,
// becomes a comment instead of a directive, and an empty one leaves no trace.
std::string story_lines(const StoryReport& report) {
  std::string s;
  if (report.version == 0)
    s += "! The report gives no Z-machine version: Inform compiles version 5.\n";
  if (is_serial(report.serial))
    s += "Serial \"" + report.serial + "\";\n";
  else if (!report.serial.empty())
    s += "! The story's serial number " + report.serial + " is not six digits, which Inform needs.\n";
  // The test is for presence, so a release number of 0 is still written.
  if (report.release) s += "Release " + decimal_text(*report.release) + ";\n";
  return s;
}

// " = " and the story's initial value of global `variable`: the name of
// the routine whose packed address it is (Inform compiles the name to the
// routine's packed address), else the number. "" without the story file.
std::string initial_value(const DeclarationSources& from, uint32_t variable) {
  // The typed data takes precedence over the raw story file: a global it does not list gets no
  // value, even when the story file is there too.
  if (from.data != nullptr) {
    auto it = from.data->globals.find(variable);
    if (it == from.data->globals.end()) return "";
    // A global that only holds objects starts with an object.
    if (from.names.object_globals.count(variable) != 0 && it->second.op == expr::Op::kNumber)
      if (auto object = from.names.object(it->second.value)) return " = " + *object;
    return " = " + expr::print(it->second, {from.decimal});
  }
  // Without typed data the value is a bare 16-bit word, and only the table of packed addresses can
  // tell a routine from a number. The word 0x17f becomes Main if a routine is packed as that, and
  // otherwise $17f, or 383 in decimal.
  if (from.story == nullptr) return "";
  const std::optional<uint16_t> value = from.story->global(variable);
  if (!value) return "";
  auto routine = from.names.packed_routines.find(*value);
  if (routine != from.names.packed_routines.end()) return " = " + routine->second;
  return " = " + expr::number_literal(*value, from.decimal);
}

std::string globals(const DeclarationSources& from) {
  const uint32_t end = ordinary_globals_end(from.names, from.use);
  std::string s;
  // Every global below the end is declared, used or not, since leaving one out would move all
  // later ones down by one. Variable 0x11 without a name becomes g01.
  for (uint32_t g = kFirstGlobal; g < end; ++g) {
    auto name = from.names.global(g);
    s += "Global " + name.value_or("g" + hex_text(g - kFirstGlobal, 2)) + initial_value(from, g) + ";";
    // The note about numbering goes only to a global that has no name and is not used by the code;
    // either one is reason enough to declare it. The condition reads as (name or used) ? newline :
    // note.
    if (from.names.object_globals.count(g) != 0)
      s += "  ! holds objects\n";
    else
      s += name || from.use.globals.count(g) != 0 ? "\n" : kKeepsNumbering;
  }
  // Set once the first of these globals is written, so that the heading above them appears once,
  // and not at all when there are none.
  bool own = false;
  const bool inform6 = from.report.made_by_inform6();
  for (uint32_t g = kCompilerGlobals; g <= 0xff; ++g) {
    auto name = from.names.global(g);
    // A global without a name, or under Inform's own name for it, is one the compiler already
    // supplies, and declaring it again would clash. Only those with another name go on to be
    // declared.
    if (!name || *name == compiler_global(g)) continue;
    if (!own && inform6) s += "! Inform keeps globals e9 to ef (variables f9 to ff) for itself:\n";
    if (!own && !inform6)
      s += "! Inform keeps globals e9 to ef (variables f9 to ff) for itself, and the code it writes for\n"
           "! some statements changes them; here they are the story's own, declared with numbers of their own:\n";
    own = true;
    // These cannot keep their numbers, so the comment records both sides: variable ff is global ef
    // of the story, and Inform's own name for that place follows.
    s += "Global " + *name + initial_value(from, g) + ";  ! global " + hex_text(g - kFirstGlobal, 2) +
         " of the story, Inform's " + compiler_global(g) + ": numbered otherwise\n";
  }
  if (!inform6 && from.scratch_shared)
    s += "! Globals e9 to ef (variables f9 to ff) are the story's own, but they do not fit beside the others:\n"
         "! they are Inform's own under its names, and no statement here is one Inform writes through them.\n";
  return s;
}

// Declarations of `kind` numbered from `first` up to the last named one, or
// up to `end` (not included) when that is further, with fillers between.
std::string numbered(const char* kind, const char* filler, const std::map<uint32_t, std::string>& names,
                     uint32_t first, uint32_t end = 0,
                     const std::map<uint32_t, std::string>& defaults = {},
                     const std::set<uint32_t>& used = {}) {
  // The map is in number order, so its last key is the highest name. With names for 1 and 3, first
  // 0 and end 0, the end becomes 4 and the output is filler 0, name 1, filler 2, name 3. A larger
  // end passed in adds fillers after the last name.
  if (!names.empty()) end = std::max(end, names.rbegin()->first + 1);
  if (end <= first) return "";
  std::string s;
  for (uint32_t n = first; n < end; ++n) {
    auto it = names.find(n);
    auto d = defaults.find(n);
    const std::string value = d == defaults.end() ? "" : " " + d->second;
    // A named number is never marked as a filler. A nameless one is marked only if it is not in
    // `used`, because the story data does refer to the others.
    if (it != names.end())
      s += std::string(kind) + " " + it->second + value + ";\n";
    else
      s += std::string(kind) + " " + filler + decimal_text(n) + value + ";" + (used.count(n) != 0 ? "\n" : kKeepsNumbering);
  }
  return s;
}

// The attributes the report's objects start with, in the story's range.
std::vector<uint32_t> initial_attributes(const ReportObject& o, int version) {
  // Both the declarations and the objects' "has" lists go through this filter, so an attribute
  // outside the version's range is neither declared nor given to an object.
  std::vector<uint32_t> a;
  for (uint32_t n : o.attributes)
    if (n < attribute_count(version)) a.push_back(n);
  return a;
}

// One past the highest attribute an object starts with: the attributes up to
// it are declared, so that each object can be declared with its own.
uint32_t attributes_end(const DeclarationSources& from) {
  // Each source can only raise the end: an object with attributes 1 and 5 makes it 6. If it stays
  // 0, the names alone decide in numbered() how far the declarations go.
  uint32_t end = 0;
  for (const ReportObject& o : from.report.objects)
    for (uint32_t n : initial_attributes(o, from.report.version)) end = std::max(end, n + 1);
  if (from.data != nullptr)
    for (const auto& [n, o] : from.data->objects)
      for (uint32_t a : o.class_attributes) end = std::max(end, a + 1);
  // The grammar's attribute tokens name attributes too.
  if (from.data != nullptr && from.grammar != nullptr && from.grammar->version == 2)
    for (const Verb& v : from.grammar->verbs)
      for (const GrammarLine& l : v.lines)
        for (const GrammarToken& t : l.tokens)
          if ((t.type & 0x0f) == 4 && t.data < attribute_count(from.report.version)) end = std::max<uint32_t>(end, t.data + 1u);
  return end;
}

// An attribute's declared name: its own, or the filler that keeps the
// numbering.
std::string attribute_name(const Names& names, uint32_t n) {
  // The filler must be spelled exactly as numbered() spells it with the prefix that declarations()
  // passes, or objects and grammar lines would use a name nobody declared.
  return names.attribute(n).value_or("attribute_" + decimal_text(n));
}

// A value as the declarations write it.
std::string value_text(const DeclarationSources& from, const expr::Expr& e) { return expr::print(e, {from.decimal}); }

// The common properties the story data gives an object or a default value.
std::set<uint32_t> data_properties(const DeclarationSources& from) {
  std::set<uint32_t> used;
  if (from.data == nullptr) return used;
  // A property counts as used if it has a default value, if an object has it, or if a class gives
  // it to its instances. The highest of them sets how far properties() declares.
  for (const auto& [p, value] : from.data->property_defaults) used.insert(p);
  for (const auto& [n, o] : from.data->objects) {
    for (const Property& p : o.properties) used.insert(p.number);
    // A class keeps common and individual properties in one list. The individual ones are left out
    // here, since their high numbers would make properties() write a long run of fillers.
    for (const Property& p : o.class_properties)
      if (p.number < kFirstIndividual) used.insert(p.number);
  }
  return used;
}

// A common property's declared name: its own, or the filler that keeps the
// numbering.
std::string property_name(const Names& names, uint32_t n) {
  // As with attributes, the filler has to match the prefix that properties() hands to numbered().
  return names.properties.count(n) != 0 ? names.properties.at(n) : "property_" + decimal_text(n);
}

// The individual properties Inform makes itself, the messages every class
// answers, numbered from the first individual property on.
constexpr uint32_t kFirstOwnIndividual = kFirstIndividual + std::size(kClassMessages);

// The numbers of the class messages always get the message's name, whatever the story's names say
// of them; only those above can take a name from the story or a filler.
std::string individual_name(const Names& names, uint32_t n) {
  if (n >= kFirstIndividual && n < kFirstOwnIndividual) return kClassMessages[n - kFirstIndividual];
  return names.properties.count(n) != 0 ? names.properties.at(n) : "individual_" + decimal_text(n);
}

// Common properties come first, then the individual ones. Names below the first free property
// cannot be declared as properties, so they become constants with the story's number.
std::string properties(const DeclarationSources& from, bool inform6) {
  std::string s;
  std::map<uint32_t, std::string> common;
  for (const auto& [p, name] : from.names.properties) {
    // Stopping here relies on the names coming in number order: everything after the first
    // individual property is individual too.
    if (p >= kFirstIndividual) break;
    if (p >= kFirstFreeProperty) {
      common.emplace(p, name);
      continue;
    }
    // Inform declares property 1 as `name` by itself, so for its own stories a constant of that
    // name would be a second definition.
    if (p == 1 && inform6 && name == "name") continue;
    s += "Constant " + name + " = " + expr::number_literal(p, from.decimal) +
         ";  ! property " + decimal_text(p) + ": Inform keeps properties 1 to 3 for itself\n";
  }
  std::map<uint32_t, std::string> defaults;
  // Defaults of the properties Inform keeps for itself are passed over, because there is no
  // declaration here to attach them to.
  if (from.data != nullptr)
    for (const auto& [p, value] : from.data->property_defaults)
      if (p >= kFirstFreeProperty) defaults.emplace(p, value_text(from, value));
  const std::set<uint32_t> used = data_properties(from);
  // The set is ordered, so its last element is the highest property in use. If that is 9 while the
  // last name is 6, fillers run on to 9, without the numbering note where the data uses them.
  s += numbered("Property", "property_", common, kFirstFreeProperty, used.empty() ? 0 : *used.rbegin() + 1, defaults,
                used);
  // Individual properties get their numbers from the order of declaration as well, so each one up
  // to the last is written, named or not. The run starts after the class messages, which Inform
  // makes itself.
  if (from.data != nullptr && from.data->last_individual >= kFirstOwnIndividual) {
    for (uint32_t n = kFirstOwnIndividual; n <= from.data->last_individual; ++n)
      s += "Property individual " + individual_name(from.names, n) + ";\n";
  }
  return s;
}

// The arrays, each with its entries, a few to a line, after a comment on
// the words of the data that read two ways.
std::string arrays(const DeclarationSources& from) {
  std::string s;
  if (from.data == nullptr) return s;
  if (!from.data->guesses.empty()) {
    s += "! Words of the story's data that read two ways, taken as:";
    const char* separator = " ";
    // The separator changes after the first item, which gives "3 x, 1 y" without a comma at either
    // end.
    for (const auto& [kind, count] : from.data->guesses) {
      s += separator + decimal_text(count) + " " + kind;
      separator = ", ";
    }
    s += ".\n";
  }
  constexpr std::size_t kPerLine = 12;
  for (const Array& a : from.data->arrays) {
    // A string, a table and a buffer start with the length Inform counts
    // for them itself.
    std::size_t first = 0;
    const char* form = a.words ? " --> [" : " -> [";
    // The entries hold the length as the story stores it: one entry in a string or a table, and
    // two byte entries making up a word in a buffer. Writing them out as well would put the length
    // in twice and shift the contents.
    switch (a.form) {
      case Array::Form::kPlain: break;
      case Array::Form::kString: first = 1, form = " string ["; break;
      case Array::Form::kTable: first = 1, form = " table ["; break;
      case Array::Form::kBuffer: first = 2, form = " buffer ["; break;
    }
    s += "Array " + a.name + form;
    for (std::size_t i = first; i < a.entries.size(); ++i) {
      // Counted from the first entry written, so the line breaks fall before entries 0, 12, 24 and
      // so on, whatever was skipped at the front.
      s += (i - first) % kPerLine == 0 ? "\n  " : " ";
      s += value_text(from, a.entries[i]);
    }
    s += " ];\n";
  }
  return s;
}

}  // namespace

bool holds_objects(const std::string& property) {
  // The match is on the final name, so a property with a filler name such as property_7 is never
  // taken to hold objects.
  static const std::set<std::string> kObjectProperties = {
      "n_to", "s_to", "e_to", "w_to", "ne_to", "nw_to", "se_to", "sw_to",
      "u_to", "d_to", "in_to", "out_to", "door_to", "found_in"};
  return kObjectProperties.count(property) != 0;
}

namespace {

// "with" and the properties, or "" for none. A property of an odd length
// is written as words: Inform makes every property value a word.
std::string with_segment(const DeclarationSources& from, const std::vector<Property>& common,
                         const std::vector<Property>& individual) {
  // The texts are gathered first and put together afterwards, because commas go between items
  // only. `bytes` runs parallel to `items` and marks the properties that get a note.
  std::vector<std::string> items;
  std::vector<bool> bytes;
  auto one = [&](const Property& p, const std::string& name) {
    std::string item = name;
    const bool objects = holds_objects(name);
    for (const expr::Expr& e : p.entries) {
      std::optional<std::string> object;
      // Zero stays a number, as it stands for no object. A value no object is known by also falls
      // back to its ordinary text.
      if (objects && e.op == expr::Op::kNumber && e.value != 0) object = from.names.object(e.value);
      item += " " + object.value_or(value_text(from, e));
    }
    items.push_back(item);
    bytes.push_back(!p.words);
  };
  // A class passes its whole property list in `common`, so the number decides how each one is
  // named. Property 1 is written as `name` without asking the story's names, which is why
  // properties() need not declare it.
  for (const Property& p : common)
    one(p, p.number == 1            ? std::string("name")
           : p.number >= kFirstIndividual ? individual_name(from.names, p.number)
                                          : property_name(from.names, p.number));
  for (const Property& p : individual) one(p, individual_name(from.names, p.number));
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // An Inform comment runs to the end of its line, so the note gets a line of its own before the
    // property it speaks of.
    if (bytes[i]) s += i == 0 ? "\n  ! the first property has bytes in the story, words here" : "\n       ! the next property has bytes in the story, words here";
    s += i == 0 ? "\n  with " : "\n       ";
    s += items[i];
    if (i + 1 < items.size()) s += ",";
  }
  return s;
}

// A constant states its number outright, so gaps between the actions need no fillers here.
std::string actions(const DeclarationSources& from) {
  std::string s;
  for (const auto& [a, name] : from.names.actions)
    s += "Constant " + name + " = " + expr::number_literal(a, from.decimal) + ";\n";
  return s;
}

// The objects whose children the story holds in another order than the
// compiler makes: it makes each object the last child of its parent, in the
// order the objects are declared.
std::vector<uint32_t> reordered_parents(const StoryReport& report) {
  std::map<uint32_t, const ReportObject*> by_number;
  for (const ReportObject& o : report.objects) by_number[o.number] = &o;
  std::vector<uint32_t> reordered;
  for (const ReportObject& p : report.objects) {
    std::vector<uint32_t> children;
    std::set<uint32_t> seen;
    // The walk ends at 0, at an object already seen, so a sibling chain that loops cannot hang it,
    // and at a number the report lacks. The lookup must come last in the condition, as the body
    // and the step both follow the pointer it vouches for.
    for (uint32_t c = p.child; c != 0 && seen.insert(c).second && by_number.count(c) != 0;
         c = by_number[c]->sibling) {
      // Those declared under it: a parent comes first.
      if (c > p.number && by_number[c]->parent == p.number) children.push_back(c);
    }
    // Inform would hold the children in rising order. If object 1 has child 4, whose sibling is 3,
    // the list is 4, 3, and object 1 is reported.
    if (!std::is_sorted(children.begin(), children.end())) reordered.push_back(p.number);
  }
  return reordered;
}

// Writes one Object or Class for each number, in the report's order. The report has to list its
// objects by rising number, since `expected` moves on from each one to find the gaps before the
// next.
std::string objects(const DeclarationSources& from, bool inform6) {
  std::string s;
  if (from.report.objects.empty()) return s;
  if (inform6)
    s += "! Objects 1 to 4 are the class objects Inform makes itself: Class, Object, Routine and String.\n";
  else
    s += "! Inform makes its class objects Class, Object, Routine and String objects 1 to 4 of every\n"
         "! story: the story's objects are numbered 4 higher here.\n";
  // The next number to be declared. For an Inform story the compiler takes up the class objects'
  // numbers itself, so counting starts just after them.
  uint32_t expected = inform6 ? kClassObjects + 1 : 1;
  for (const ReportObject& o : from.report.objects) {
    if (inform6 && o.number <= kClassObjects) continue;
    // A number the report leaves out: an object that needs no name (Inform
    // numbers it all the same), unless the story's names give it one.
    for (; expected < o.number; ++expected) {
      const auto name = from.names.object(expected);
      s += "Object " + (name ? *name + " " : std::string()) + "\"\";" + kKeepsNumbering;
    }
    expected = o.number + 1;
    const std::string name = from.names.object(o.number).value_or("obj_" + decimal_text(o.number));
    const ObjectData* data = nullptr;
    if (from.data != nullptr)
      if (auto it = from.data->objects.find(o.number); it != from.data->objects.end()) data = &it->second;
    // A parent that has no name cannot be written, so it is treated as none.
    auto parent = o.parent != 0 ? from.names.object(o.parent) : std::nullopt;
    std::vector<uint32_t> attributes = initial_attributes(o, from.report.version);
    // For a class, the attributes and properties come from what its instances inherit, not from
    // the report's object. Dropping the parent also keeps the comment about a later parent from
    // being written.
    if (data != nullptr && data->is_class) {
      // The class object's own short name is its name; what follows is
      // what its instances start with.
      s += "Class " + name;
      s += with_segment(from, data->class_properties, {});
      attributes = data->class_attributes;
      parent.reset();
    } else {
      s += "Object " + name + " \"" + inform_string(o.description) + "\"";
      // Inform must already know the parent, so only a lower number can stand here. A higher one
      // is left for the comment at the end of the declaration.
      if (parent && o.parent < o.number) s += " " + *parent;
      if (data != nullptr && !data->classes.empty()) {
        s += " class";
        for (uint32_t c : data->classes) s += " " + from.names.object(c).value_or(decimal_text(c));
      }
      if (data != nullptr) s += with_segment(from, data->properties, data->individual);
    }
    if (!attributes.empty()) {
      // After a "with" segment the attributes start a line of their own; otherwise they stay on
      // the object's line.
      s += data != nullptr && (data->is_class || !data->properties.empty() || !data->individual.empty()) ? "\n  has" : " has";
      for (uint32_t a : attributes) s += " " + attribute_name(from.names, a);
    }
    // The semicolon has to come before the comment, which takes the rest of the line. Object 10
    // inside object 12 ends this way and starts with no parent.
    if (parent && o.parent >= o.number) {
      s += ";  ! in " + *parent + " (object " + decimal_text(o.parent) +
           ") in the story: Inform takes only an earlier object as a parent\n";
    } else {
      s += ";\n";
    }
  }
  const std::vector<uint32_t> reordered = reordered_parents(from.report);
  if (!reordered.empty())
    s += "! Inform makes each object the last child of its parent: the children of " +
         decimal_text(static_cast<long>(reordered.size())) + " of these objects (the first is " +
         from.names.object(reordered.front()).value_or("?") + ") stand in another order in the story.\n";
  return s;
}

// The comment line that says what a whole story needs beyond these
// declarations.
std::string not_declared(const DeclarationSources& from) {
  // Without a grammar to go by, the note appears only if the story data shows that there are
  // verbs; a story with none lacks nothing.
  if (from.data != nullptr && from.data->has_verbs && (from.grammar == nullptr || from.grammar->verbs.empty()))
    return "! Still missing for a whole story: the grammar (the report has none: infodump -g writes it).\n";
  if (from.data != nullptr && (from.grammar == nullptr || from.grammar->verbs.empty() || declares_grammar(from)))
    return "";
  // A null grammar has returned by now, so what remains is a grammar with verbs that cannot be
  // declared, and its own reason is quoted.
  if (from.data != nullptr) return "! Still missing for a whole story: the grammar (" + from.grammar->unread + ").\n";
  const char* globals = from.story == nullptr ? "the globals' initial values (-z reads them from the story file), " : "";
  return std::string("! Still missing for a whole story: ") + globals +
         "the arrays, the objects' properties and the grammar.\n";
}

// The sections with a blank line between them.
std::string joined(std::initializer_list<std::string> sections) {
  std::string s;
  for (const std::string& section : sections) {
    // Empty sections are dropped before the blank line is added, so there are never two blank
    // lines in a row. Each section ends its own last line.
    if (section.empty()) continue;
    if (!s.empty()) s += "\n";
    s += section;
  }
  return s;
}

}  // namespace

std::string compiler_switches(const StoryReport& report, bool strict) {
  std::string s;
  // Version 0 means the report gives none; the switch is left out and the compiler's default
  // applies.
  if (report.version != 0) s += "!% -v" + decimal_text(report.version) + "\n";
  return s + (strict ? "!% -S\n" : "!% -~S\n");
}

std::string inform_string(const std::string& text) {
  std::string s;
  // Each character is replaced once, in a single pass. Separate replacements could turn the "~"
  // just written for a double quote into @@126.
  for (char c : text) {
    switch (c) {
      case '"': s += '~'; break;
      case '~': s += "@@126"; break;
      case '^': s += "@@94"; break;
      case '@': s += "@@64"; break;
      case '\\': s += "@@92"; break;
      default: s += c;
    }
  }
  return s;
}

namespace {

// The dictionary word at `address` as a literal, or the number.
std::string word_at(const DeclarationSources& from, uint32_t address) {
  // Needs the story data; grammar_declarations() returns before reaching this without it.
  auto it = from.data->dictionary_words.find(address);
  if (it != from.data->dictionary_words.end())
    if (auto w = expr::dictionary_literal(it->second)) return *w;
  return expr::number_literal(address, from.decimal) + " ! not a dictionary word of the story";
}

std::string routine_at(const DeclarationSources& from, uint16_t packed) {
  // The key is the packed address as a grammar token stores it, not the byte address that the
  // listing uses for routines.
  auto it = from.names.packed_routines.find(packed);
  return it != from.names.packed_routines.end() ? it->second : expr::number_literal(packed, from.decimal);
}

// A token's data is the index into this table, from 0 for noun to 9 for topic, so the order is
// part of the meaning.
constexpr const char* kElementary[] = {"noun",        "held",        "multi",   "multiheld", "multiexcept",
                                       "multiinside", "creature",    "special", "number",    "topic"};

std::string token_text(const DeclarationSources& from, const GrammarToken& t) {
  // The low four bits give the kind of token and the higher ones are flags. On a word token, 0x20
  // adds the slash that joins it to the next token as an alternative.
  switch (t.type & 0x0f) {
    case 1:
      if (t.data < std::size(kElementary)) return kElementary[t.data];
      return "noun ! elementary token " + decimal_text(t.data);
    case 2: return word_at(from, t.data) + ((t.type & 0x20) ? " /" : "");
    case 3: return "noun=" + routine_at(from, t.data);
    case 4: return attribute_name(from.names, t.data);
    case 5: return "scope=" + routine_at(from, t.data);
    case 6: return routine_at(from, t.data);
    default: return "noun ! token type " + decimal_text(t.type);
  }
}

// The actions the grammar and the action routines name, in number order.
std::set<uint32_t> grammar_actions(const Grammar& g) {
  std::set<uint32_t> actions;
  for (const auto& [a, routine] : g.action_routines) actions.insert(a);
  // Only the low ten bits of a grammar line's action are its number; 0x400 is the flag that
  // grammar_declarations() writes as "reverse".
  for (const Verb& v : g.verbs)
    for (const GrammarLine& l : v.lines) actions.insert(l.action & 0x3ffu);
  return actions;
}

}  // namespace

DeclaredActions declared_actions(const DeclarationSources& from) {
  DeclaredActions d;
  if (!declares_grammar(from)) return d;
  const std::set<uint32_t> actions = grammar_actions(*from.grammar);
  if (actions.empty()) return d;
  // Gaps are named too, since Inform would otherwise close them up. If the highest action is 3,
  // names 0 to 3 are filled in and `actions` is 4.
  for (uint32_t a = 0; a <= *actions.rbegin(); ++a) d.names.emplace(a, from.grammar->action_name(a));
  d.actions = *actions.rbegin() + 1;
  // Fake actions without a name keep the identifiers' table of the story's
  // size: each action, fake action and array has a word in it.
  if (auto names = from.data->action_and_array_names) {
    // With 20 actions, 6 arrays and 30 names in the story, four fake actions make up the
    // difference. Their number never goes past kFakeActions.
    const uint32_t declared = d.actions + static_cast<uint32_t>(from.data->arrays.size());
    if (*names >= declared) {
      const auto& own = from.grammar->fake_action_names;
      for (uint32_t k = 0; k < *names - declared && k < kFakeActions; ++k)
        d.names.emplace(kFirstFakeAction + k, k < own.size() ? own[k] : "Fake_action_" + decimal_text(k));
    } else {
      // Each name takes a two-byte word, so 26 declared against 24 in the story makes 4 bytes.
      d.short_by = 2 * (declared - *names);
    }
  }
  return d;
}

std::string action_order(const DeclarationSources& from) {
  const DeclaredActions declared = declared_actions(from);
  // No names means there was no grammar to declare, so past this point from.grammar can be
  // followed.
  if (declared.names.empty()) return "";
  const std::set<uint32_t> actions = grammar_actions(*from.grammar);
  std::string s = "Constant Grammar__Version = 2;\n"
                  "! Inform numbers the actions as it meets them: this names them in the story's order.\n[ Actions_in_order a;\n";
  // Mentioning ##Name in a statement is enough to make Inform number the action, so the first line
  // gives 0, the next 1, and so on. The routine only works if it comes before anything else that
  // names an action.
  for (uint32_t a = 0; a < declared.actions; ++a)
    s += "  a = ##" + declared.names.at(a) + (actions.count(a) != 0 ? ";\n" : ";  ! no routine or grammar of the story\n");
  s += "];\n";
  // Each action has exactly one name, so any surplus in the map is fake actions.
  if (declared.names.size() > declared.actions)
    s += "! The story's fake actions, which keep its table of identifiers' names, and so its layout, as it is:\n";
  // Fake actions are keyed from kFirstFakeAction upwards, so this starts at the first of them and
  // skips the real actions.
  for (auto it = declared.names.lower_bound(kFirstFakeAction); it != declared.names.end(); ++it)
    s += "Fake_Action " + it->second + ";\n";
  if (declared.short_by != 0)
    s += "! The story has fewer actions and arrays than declared here: what follows the table of identifiers'\n"
         "! names stands " + decimal_text(declared.short_by) + " bytes further on than in the story.\n";
  const uint32_t expected = declared.actions;
  // Each action needs a routine of its own name: an action sharing its
  // routine with an earlier one calls it.
  std::map<uint32_t, uint32_t> first;
  for (uint32_t a = 0; a < expected; ++a) {
    auto r = from.grammar->action_routines.find(a);
    // Inform looks for the action's name with "Sub" added. A routine already called that needs
    // nothing; one with another name gets a stub that calls it and returns its result; without
    // any, the stub is empty.
    const bool own = r != from.grammar->action_routines.end() && from.names.routine(r->second) == from.grammar->action_name(a) + "Sub";
    if (own) continue;
    if (r != from.grammar->action_routines.end() && from.names.routine(r->second))
      s += "[ " + from.grammar->action_name(a) + "Sub; return " + *from.names.routine(r->second) + "(); ];\n";
    else
      s += "[ " + from.grammar->action_name(a) + "Sub; ];  ! the listing has no routine for this action\n";
  }
  return s;
}

std::string grammar_declarations(const DeclarationSources& from) {
  // The dictionary is written whenever there is story data, even if the grammar itself cannot be
  // declared.
  if (from.data == nullptr) return "";
  std::string s;
  if (declares_grammar(from)) {
    s += "![The grammar]\n";
    std::map<std::string, uint8_t> flags;
    // Turns the table round, from address to word text, because verbs know their words by text.
    // Every address in the dictionary must have its flags, or at() throws.
    for (const auto& [address, word] : from.data->dictionary_words) flags.emplace(word, from.data->dictionary_flags.at(address));
    for (const Verb& v : from.grammar->verbs) {
      if (v.words.empty()) continue;
      auto f = flags.find(v.words.front());
      // The meta flag is read from the verb's first word alone and applied to the whole
      // declaration.
      const bool meta = f != flags.end() && (f->second & 0x02) != 0;
      s += "Verb ";
      if (meta) s += "meta ";
      for (std::size_t i = 0; i < v.words.size(); ++i)
        s += (i ? " " : "") + expr::dictionary_literal(v.words[i]).value_or("'?'");
      for (const GrammarLine& l : v.lines) {
        s += "\n  *";
        for (const GrammarToken& t : l.tokens) s += " " + token_text(from, t);
        s += " -> " + from.grammar->action_name(l.action & 0x3ffu);
        if (l.action & 0x400u) s += " reverse";
      }
      s += ";\n";
    }
  }
  // Every word of the dictionary with its first and third data bytes (the
  // compiler ors them into those it makes itself).
  std::string words;
  for (const auto& [address, word] : from.data->dictionary_words) {
    auto literal = expr::dictionary_literal(word);
    // A word that cannot be written as an Inform literal is left out.
    if (!literal) continue;
    const uint8_t first = from.data->dictionary_flags.at(address), third = from.data->dictionary_third.at(address);
    words += "Dictionary " + *literal;
    // The two numbers are told apart by position, so both are written if either is set: 0 and 4
    // gives "$0 $4". When both are 0 the bare word will do.
    if (first != 0 || third != 0)
      words += " " + expr::number_literal(first, from.decimal) + " " + expr::number_literal(third, from.decimal);
    words += ";\n";
  }
  if (!words.empty()) s += (s.empty() ? "" : "\n") + std::string("![The dictionary]\n") + words;
  return s;
}

std::string declarations(const DeclarationSources& from) {
  const bool inform6 = from.report.inform_classes();
  // The order matters: names have to be declared before the objects that use them, and the
  // numbering depends on it as well.
  const std::string body =
      joined({story_lines(from.report), globals(from),
              numbered("Attribute", "attribute_", from.names.attributes, 0, attributes_end(from)),
              properties(from, inform6),
              actions(from), arrays(from), objects(from, inform6)});
  std::string main;
  if (!from.use.main_routine)
    main = "[ Main; ];  ! declared only to satisfy the compiler: the listing has no main routine\n";
  std::string missing;
  // A set of the routines' addresses, so that each called address can be checked quickly against
  // those the listing holds.
  const std::set<uint32_t> headers(from.use.routines.begin(), from.use.routines.end());
  for (uint32_t address : from.use.called) {
    if (headers.count(address) != 0) continue;
    const std::string a = hex_text(address);
    // The stub gets the address-based name that the calls use, so a call to 604 with no routine
    // there yields rn_604.
    missing += "[ rn_" + a + "; ];  ! declared only to satisfy the compiler: calls name " + a +
               ", where the listing has no routine\n";
  }
  return "![Declarations: the story's numbers under the names the routines use]\n" + not_declared(from) + "\n" +
         joined({body, main, missing});
}

}  // namespace quillmoth::data
