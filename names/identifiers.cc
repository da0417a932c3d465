#include "names/identifiers.h"

#include <algorithm>

namespace quillmoth::names {

namespace {

// In lower case and in order: words no name may be, being Inform's own (its
// directives, operators and statements, the constants, globals, properties,
// classes and routines the compiler makes, the routines it may add to a
// program, and sp, the stack in assembly).
constexpr std::string_view kReserved[] = {
    "abbreviate", "array", "attribute", "box__routine", "ca__pr", "call", "cdefart", "cindefart",
    "cl__ms", "class", "constant", "copy", "copy__primitive", "cp__tab", "create", "da__pr",
    "db__pr", "debug", "defart", "default", "destroy", "dict_char_size", "dict_entry_bytes",
    "dict_word_size", "dictionary", "dynam__string", "end", "endif", "englishnumber", "extend",
    "fake_action", "false", "glk__wrap", "global", "grammar__version", "has", "hasnt", "ia__pr",
    "ib__pr", "ifdef", "iffalse", "ifndef", "ifnot", "iftrue", "ifv3", "ifv5", "import", "in",
    "include", "indefart", "indiv_prop_start", "infix", "link", "lowstring", "main", "main__",
    "message", "meta__class", "module_mode", "name", "nearby", "nothing", "notin", "null",
    "num_attr_bytes", "ob__move", "ob__remove", "object", "oc__cl", "ofclass", "op__pr", "or",
    "origsource", "print", "print__addr", "print__pname", "print_to_array", "printshortname",
    "private", "property", "provides", "r_process", "ra__pr", "ra__sc", "recreate", "release",
    "remaining", "replace", "rl__pr", "routine", "rt__chg", "rt__chgt", "rt__chldb", "rt__chldw",
    "rt__chpr", "rt__chprinta", "rt__chprintc", "rt__chprinto", "rt__chprints", "rt__chps",
    "rt__chr", "rt__chstb", "rt__chstw", "rt__cht", "rt__err", "rt__trpg", "rt__trps", "rv__pr",
    "self", "sender", "serial", "sp", "statusline", "strict_mode", "string", "stub", "sw__var",
    "switches", "symb__tab", "sys__glob0", "sys__glob1", "sys__glob2", "sys_statusline_flag",
    "system_file", "target_glulx", "target_zcode", "temp__global2", "temp__global3",
    "temp__global4", "temp_global", "trace", "true", "undef", "unsigned__compare", "use_modules",
    "verb", "version", "with", "wordsize", "wv__pr", "z__region", "zcharacter",
};

// In order: words of statements, print rules, text styles and built-in functions:
// Inform takes them as attribute and property names (the 6/7 library has an
// attribute on and a property number), which stand only after give, has,
// hasnt and ".", but not where a name stands as a value.
constexpr std::string_view kStatementWords[] = {
    "a", "address", "an", "bold", "box", "break", "char", "child", "children", "continue", "do",
    "elder", "eldest", "else", "fixed", "font", "for", "from", "give", "glk", "if", "indirect",
    "inversion", "jump", "metaclass", "move", "near", "new_line", "number", "objectloop", "off",
    "on", "parent", "print_ret", "quit", "random", "read", "remove", "restore", "return", "reverse",
    "rfalse", "roman", "rtrue", "save", "sibling", "spaces", "style", "switch", "the", "to",
    "underline", "until", "while", "younger", "youngest",
};

// Every name is looked up in both lists: kept in order, they are searched
// by halves.
static_assert(std::is_sorted(std::begin(kReserved), std::end(kReserved)));
static_assert(std::is_sorted(std::begin(kStatementWords), std::end(kStatementWords)));

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string lower(std::string_view s) {
  std::string l(s);
  for (char& c : l)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return l;
}

bool all_of(std::string_view s, bool (*f)(char)) { return !s.empty() && std::all_of(s.begin(), s.end(), f); }

bool is_made(std::string_view l) {
  // rn_ADDR names a routine, rn_orphanN an orphan fragment; rn_pebble is free.
  if (l.starts_with("rn_") && (all_of(l.substr(3), is_hex) ||
                               (l.starts_with("rn_orphan") && all_of(l.substr(9), is_digit))))
    return true;
  if (l.starts_with("local") && all_of(l.substr(5), is_digit)) return true;
  if (l.size() == 3 && l[0] == 'g' && all_of(l.substr(1), is_hex)) return true;
  if (l.size() >= 4 && l.size() <= 9 && l[0] == 'z' && all_of(l.substr(1), is_hex)) return true;
  for (std::string_view filler : {"attribute_", "property_"})
    if (l.starts_with(filler) && all_of(l.substr(filler.size()), is_digit)) return true;
  return false;
}

}  // namespace

bool is_made_name(std::string_view name) { return is_made(lower(name)); }

bool is_reserved(std::string_view name, Place place) {
  const std::string l = lower(name);
  auto in = [&](const auto& words) { return std::binary_search(std::begin(words), std::end(words), std::string_view(l)); };
  return in(kReserved) || (place == Place::kValue && in(kStatementWords)) || is_made(l);
}

bool is_identifier(std::string_view name) {
  if (name.empty() || name.size() > kIdentifierLength || is_digit(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return is_letter(c) || is_digit(c) || c == '_'; });
}

std::string identifier_form(std::string_view name, std::string_view prefix) {
  std::string s;
  for (char c : name) {
    if (c == '\'') continue;
    s += is_letter(c) || is_digit(c) || c == '_' ? c : '_';
  }
  if (s.empty() || is_digit(s[0])) s = std::string(prefix) + s;
  if (s.size() > kIdentifierLength) s.resize(kIdentifierLength);
  return s;
}

bool IdentifierSet::taken(std::string_view name, Place place) const {
  return is_reserved(name, place) || names_.count(lower(name)) != 0;
}

void IdentifierSet::claim(std::string_view name) { names_.insert(lower(name)); }

namespace {
// `name` with the suffix of number n, cut so that the whole stays within 32
// characters. Every numbered form of rn, attribute and property would be a
// name the translation writes for something else (rn_2 a routine's,
// attribute_2 a numbering's filler), so theirs take a second underscore:
// rn__2. No other name has a numbered form of that kind.
std::string numbered(std::string_view name, int n) {
  std::string suffix = "_" + std::to_string(n);
  auto cut = [&] { return std::string(name.substr(0, std::min(name.size(), kIdentifierLength - suffix.size()))); };
  if (is_made(lower(cut() + suffix))) suffix.insert(0, "_");
  return cut() + suffix;
}
}  // namespace

std::string IdentifierSet::claim_unique(std::string_view name, Place place) {
  std::string candidate(name);
  if (taken(candidate, place)) {
    // A numbered form once taken stays taken: the search goes on from where
    // the last one for this name ended, so that many things of one name do
    // not each try every number before theirs. A numbered form is never a
    // word that only one place reserves, so the place does not matter here.
    int& n = next_number_[lower(name)];
    for (n = std::max(n, 2); taken(candidate = numbered(name, n), place); ++n) {
    }
    ++n;
  }
  claim(candidate);
  return candidate;
}

}  // namespace quillmoth::names
