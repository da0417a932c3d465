/*
 * Decides which words can stand as names in Inform source and hands out names that do not clash.
 * identifier_form() gives a raw name a legal spelling, and claim_unique() numbers a name that is
 * reserved or already claimed. Neither does the other's work: the first does not look for clashes,
 * the second does not mend characters. Comparisons are made in lower case, because Inform does not
 * tell "Lamp" from "lamp", while the names handed out keep their capitals.
 */
#include "sound/identifiers.h"

#include <algorithm>

namespace quillmoth::sound {

namespace {

// In lower case.
constexpr std::string_view kReserved[] = {
    // The compiler's own symbols (its debugging file lists them) and the
    // routines it may add to a program (its veneer).
    "a", "abbreviate", "address", "an", "array", "attribute", "bold", "box", "box__routine", "break",
    "ca__pr", "call", "cdefart", "char", "child", "children", "cindefart", "cl__ms", "class",
    "constant", "continue", "copy", "copy__primitive", "cp__tab", "create", "da__pr", "db__pr",
    "debug", "default", "defart", "destroy", "dict_char_size", "dict_entry_bytes", "dict_word_size",
    "dictionary", "do", "dynam__string", "elder", "eldest", "else", "end", "endif", "englishnumber",
    "extend", "fake_action", "false", "fixed", "font", "for", "from", "give", "glk", "glk__wrap",
    "global", "grammar__version", "has", "hasnt", "ia__pr", "ib__pr", "if", "ifdef", "iffalse",
    "ifndef", "ifnot", "iftrue", "ifv3", "ifv5", "import", "in", "include", "indefart",
    "indiv_prop_start", "indirect", "infix", "inversion", "jump", "link", "lowstring", "main",
    "main__", "message", "meta__class", "metaclass", "module_mode", "move", "name", "near",
    "nearby", "new_line", "nothing", "notin", "null", "num_attr_bytes", "number", "ob__move",
    "ob__remove", "object", "objectloop", "oc__cl", "ofclass", "off", "on", "op__pr", "or",
    "origsource", "parent", "print", "print__addr", "print__pname", "print_ret", "print_to_array",
    "printshortname", "private", "property", "provides", "quit", "r_process", "ra__pr", "ra__sc",
    "random", "read", "recreate", "release", "remaining", "remove", "replace", "restore", "return",
    "reverse", "rfalse", "rl__pr", "roman", "routine", "rt__chg", "rt__chgt", "rt__chldb",
    "rt__chldw", "rt__chpr", "rt__chprinta", "rt__chprintc", "rt__chprinto", "rt__chprints",
    "rt__chps", "rt__chr", "rt__chstb", "rt__chstw", "rt__cht", "rt__err", "rt__trpg", "rt__trps",
    "rtrue", "rv__pr", "save", "self", "sender", "serial", "sibling", "spaces", "statusline",
    "strict_mode", "string", "stub", "style", "sw__var", "switch", "switches", "symb__tab",
    "sys__glob0", "sys__glob1", "sys__glob2", "sys_statusline_flag", "system_file", "target_glulx",
    "target_zcode", "temp__global2", "temp__global3", "temp__global4", "temp_global", "the", "to",
    "trace", "true", "undef", "underline", "unsigned__compare", "until", "use_modules", "verb",
    "version", "while", "with", "wordsize", "wv__pr", "younger", "youngest", "z__region",
    "zcharacter",
    // The evaluation stack in assembly.
    "sp",
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Knows lower-case digits only, so the text must have been through lower() first, as it has when
// is_reserved() calls is_made_name().
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string lower(std::string_view s) {
  std::string l(s);
  for (char& c : l)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return l;
}

// Empty text does not match, unlike with std::all_of alone, so a bare "local" or "property_" is
// not taken for a made name.
bool all_of(std::string_view s, bool (*f)(char)) { return !s.empty() && std::all_of(s.begin(), s.end(), f); }

// The names the translation writes for other things than the story's named
// numbers, and the fillers that keep a numbering.
bool is_made_name(std::string_view l) {
  if (l.starts_with("rn_")) return true;
  if (l.starts_with("local") && all_of(l.substr(5), is_digit)) return true;
  if (l.size() == 3 && l[0] == 'g' && all_of(l.substr(1), is_hex)) return true;
  // A "z" and three to eight hex digits: "zface" is held back, while "zed" is too short and
  // "zebra" has an "r".
  if (l.size() >= 4 && l.size() <= 9 && l[0] == 'z' && all_of(l.substr(1), is_hex)) return true;
  for (std::string_view filler : {"attribute_", "property_"})
    if (l.starts_with(filler) && all_of(l.substr(filler.size()), is_digit)) return true;
  return false;
}

}  // namespace

bool is_reserved(std::string_view name) {
  const std::string l = lower(name);
  return std::find(std::begin(kReserved), std::end(kReserved), l) != std::end(kReserved) || is_made_name(l);
}

bool is_identifier(std::string_view name) {
  if (name.empty() || name.size() > kIdentifierLength || is_digit(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return is_letter(c) || is_digit(c) || c == '_'; });
}

std::string identifier_form(std::string_view name, std::string_view prefix) {
  std::string s;
  for (char c : name) {
    // An apostrophe vanishes where other foreign characters become underscores: "thief's bag"
    // gives "thiefs_bag".
    if (c == '\'') continue;
    s += is_letter(c) || is_digit(c) || c == '_' ? c : '_';
  }
  // Tested after the loop, since dropping an apostrophe can bring a digit to the front: "'3rd"
  // with the prefix "x" ends as "x3rd". An empty name becomes the prefix alone, so the prefix must
  // itself start like an identifier.
  if (s.empty() || is_digit(s[0])) s = std::string(prefix) + s;
  // Cut last, so that the prefix counts towards the limit. Two long names can become equal here.
  if (s.size() > kIdentifierLength) s.resize(kIdentifierLength);
  return s;
}

bool IdentifierSet::taken(std::string_view name) const {
  return is_reserved(name) || names_.count(lower(name)) != 0;
}

void IdentifierSet::claim(std::string_view name) { names_.insert(lower(name)); }

std::string IdentifierSet::claim_unique(std::string_view name) {
  std::string candidate(name);
  // With "lamp" taken this tries "lamp_2", then "lamp_3", until one is free; a name that is free
  // at once is returned as it came, without a length check.
  for (int n = 2; taken(candidate); ++n) {
    const std::string suffix = "_" + std::to_string(n);
    // Built from `name` and not from the last candidate, so suffixes do not pile up, and the stem
    // is shortened so that the suffix fits: a name at the limit gives up two characters for "_2"
    // and three for "_10".
    candidate = std::string(name.substr(0, std::min(name.size(), kIdentifierLength - suffix.size()))) + suffix;
  }
  claim(candidate);
  return candidate;
}

}  // namespace quillmoth::sound
