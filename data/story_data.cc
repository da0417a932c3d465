#include "data/story_data.h"

#include <algorithm>
#include <set>

#include "expr/literals.h"
#include "listing/decode.h"
#include "names/inform_names.h"
#include "text/stream.h"

namespace quillmoth::data {

namespace {

constexpr uint32_t kGlobalsSize = 480;  // 240 words, variables 0x10 to 0xff
constexpr uint32_t kClassObject = 1;   // Inform's "Class": the parent of every class
constexpr uint32_t kInformClasses = 4;  // Class, Object, Routine and String
constexpr uint32_t kNameProperty = 1;  // Inform's name: dictionary words
constexpr uint32_t kClassProperty = 2;
constexpr uint32_t kIndividualProperty = 3;
// Inform writes what a class's instances start with after the class's own
// property list: six bytes of attributes (in every version), then the
// properties.
constexpr uint32_t kPrototypeAttributeBytes = 6;
// A hostile file cannot make a list longer than these.
constexpr int kMostProperties = 64;
constexpr int kMostIndividuals = 4096;

uint32_t header_word(const StoryFile& s, uint32_t at) { return s.word(at).value_or(0); }

// The dictionary's entries by address.
std::map<uint32_t, std::string> dictionary(const StoryFile& s, int version) {
  std::map<uint32_t, std::string> words;
  const uint32_t at = header_word(s, 0x08);
  const auto separators = s.byte(at);
  if (at == 0 || !separators) return words;
  const uint32_t length_at = at + 1 + *separators;
  const uint32_t entry = s.byte(length_at).value_or(0);
  const auto count = s.word(length_at + 1);
  const uint32_t text_bytes = version <= 3 ? 4 : 6;
  if (!count || entry < text_bytes) return words;
  const int16_t n = static_cast<int16_t>(*count);
  const uint32_t entries = static_cast<uint32_t>(n < 0 ? -n : n);
  const std::map<uint32_t, uint32_t> no_strings;
  const listing::DecodeSources from{s.bytes(), version, no_strings};
  for (uint32_t i = 0; i < entries; ++i) {
    const uint32_t e = length_at + 3 + i * entry;
    if (e + entry > s.size()) break;
    uint32_t next = 0;
    std::string text = listing::decode_text(from, e, next, text_bytes / 2, false).value_or("");
    // A word too short for its room ends in spaces, which stand for nothing.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    words.emplace(e, std::move(text));
  }
  return words;
}


struct PropertyBytes {
  uint32_t number = 0;
  uint32_t at = 0;  ///< its first data byte
  uint32_t length = 0;
};

// The property list at `at` (past any short name), and where it ends: one
// past its terminating 0.
std::vector<PropertyBytes> property_list(const StoryFile& s, int version, uint32_t& at) {
  std::vector<PropertyBytes> list;
  for (int k = 0; k < kMostProperties; ++k) {
    const auto size = s.byte(at);
    if (!size) return list;
    if (*size == 0) {
      ++at;
      return list;
    }
    PropertyBytes p;
    if (version <= 3) {
      p.number = *size & 31u;
      p.length = (*size >> 5) + 1u;
      p.at = at + 1;
    } else if (*size & 0x80u) {
      p.number = *size & 63u;
      p.length = s.byte(at + 1).value_or(0) & 63u;
      if (p.length == 0) p.length = 64;
      p.at = at + 2;
    } else {
      p.number = *size & 63u;
      p.length = (*size & 0x40u) ? 2 : 1;
      p.at = at + 1;
    }
    if (p.at + p.length > s.size()) return list;
    list.push_back(p);
    at = p.at + p.length;
  }
  return list;
}

class Reader {
 public:
  explicit Reader(const DataSources& from) : from_(from), s_(from.story), version_(from.story.version()) {
    words_ = dictionary(s_, version_);
    if (version_ == 6 || version_ == 7) string_offset_ = 8u * header_word(s_, 0x2a);
    for (uint32_t g = 0x10; g <= 0xff; ++g)
      if (s_.global(g)) globals_.emplace(g, *s_.global(g));
    inform6_ = from.report.inform_classes();
    object_entries();
    zone();
    if (inform6_) system_tables(tables_);
  }

  /// The compiler's tables found as the reader started.
  const std::map<uint32_t, std::string>& tables() const { return tables_; }
  std::optional<uint32_t> action_and_array_names() const { return action_and_array_names_; }

  StoryData read() {
    StoryData d;
    d.read = true;
    gather_references();
    split();
    for (const Region& r : regions_) d.arrays.push_back(array(r));
    for (std::size_t i = 0; i < d.arrays.size(); ++i) d.array_index.emplace(d.arrays[i].start, i);
    arrays_ = &d.arrays;
    for (auto& a : d.arrays) {
      if (!a.words) continue;
      a.entries.clear();
      // A word that is both a routine's and a dictionary word's address
      // is taken for what the array's other words are.
      int words = 0, routines = 0;
      for (uint32_t at = a.start; at + 1 < a.end; at += 2) {
        const uint16_t w = *s_.word(at);
        const bool word = words_.count(w) != 0, routine = from_.names.packed_routines.count(w) != 0;
        if (word && !routine) ++words;
        if (routine && !word) ++routines;
      }
      for (uint32_t at = a.start; at + 1 < a.end; at += 2) a.entries.push_back(typed(*s_.word(at), words > routines));
    }
    for (const auto& [g, value] : globals_) d.globals.emplace(g, typed(value));
    const uint32_t defaults = header_word(s_, 0x0a);
    const uint32_t common = version_ <= 3 ? 31 : 63;
    // A table inside the header is no table (the file is no story).
    for (uint32_t p = 1; p <= common && defaults >= StoryFile::kHeaderSize; ++p)
      if (auto w = s_.word(defaults + 2 * (p - 1)); w && *w != 0) d.property_defaults.emplace(p, typed(*w));
    for (const auto& [number, entry] : entries_) d.objects.emplace(number, object(entry, d.last_individual));
    if (inform6_) inherited_names(d.objects);
    for (const auto& [address, word] : words_) {
      d.dictionary.push_back(word);
      d.dictionary_flags.emplace(address, s_.byte(address + (version_ <= 3 ? 4 : 6)).value_or(0));
      if (inform6_ && (d.dictionary_flags[address] & 0x01)) d.has_verbs = true;
      d.dictionary_third.emplace(address, s_.byte(address + (version_ <= 3 ? 6 : 8)).value_or(0));
    }
    d.dictionary_words = words_;
    d.system_tables = tables_;
    d.action_and_array_names = action_and_array_names_;
    d.fake_actions = fake_actions();
    d.guesses = std::move(guesses_);
    return d;
  }

 private:
  struct Entry {
    uint32_t properties = 0;  ///< its property table's address
    bool is_class = false;
  };
  struct Region {
    uint32_t start = 0;
    uint32_t end = 0;
  };

  void object_entries() {
    const uint32_t table = header_word(s_, 0x0a);
    const uint32_t defaults = version_ <= 3 ? 31 : 63;
    const uint32_t size = version_ <= 3 ? 9 : 14;
    const uint32_t first = table + 2 * defaults;
    for (const ReportObject& o : from_.report.objects) {
      if (o.number == 0) continue;
      const uint32_t at = first + (o.number - 1) * size;
      const auto p = s_.word(at + size - 2);
      if (!p) continue;
      entries_[o.number] = {*p, inform6_ && o.parent == kClassObject && o.number > kInformClasses};
      uint32_t list = *p + 1 + 2u * s_.byte(*p).value_or(0);
      for (const PropertyBytes& q : property_list(s_, version_, list))
        if (inform6_ && q.number == kIndividualProperty && q.length == 2) individual_tables_.push_back(*s_.word(q.at));
    }
  }

  // Inform adds the words of a class's name to those of each of its
  // instances, after the instance's own: the instances' lists leave them out.
  static void inherited_names(std::map<uint32_t, ObjectData>& objects) {
    auto name_of = [](const std::vector<Property>& list) -> const Property* {
      for (const Property& p : list)
        if (p.number == kNameProperty) return &p;
      return nullptr;
    };
    for (auto& [n, o] : objects) {
      std::vector<expr::Expr> inherited;
      for (uint32_t c : o.classes) {
        auto it = objects.find(c);
        if (it == objects.end() || !it->second.is_class) continue;
        if (const Property* p = name_of(it->second.class_properties))
          inherited.insert(inherited.end(), p->entries.begin(), p->entries.end());
      }
      if (inherited.empty()) continue;
      for (Property& p : o.properties) {
        if (p.number != kNameProperty || p.entries.size() < inherited.size()) continue;
        const std::size_t own = p.entries.size() - inherited.size();
        bool same = true;
        for (std::size_t i = 0; i < inherited.size(); ++i)
          if (!(p.entries[own + i] == inherited[i])) same = false;
        if (same) p.entries.resize(own);
      }
      // One the class gives whole is the class's alone.
      std::erase_if(o.properties, [](const Property& p) { return p.number == kNameProperty && p.entries.empty(); });
    }
  }

  // One past the last byte of the objects' property tables, the classes'
  // included: where Inform puts the table of its class objects.
  uint32_t property_data_end() const {
    uint32_t end = 0;
    for (const auto& [n, e] : entries_) {
      uint32_t at = e.properties;
      at += 1 + 2u * s_.byte(at).value_or(0);
      uint32_t last = at;
      property_list(s_, version_, last);
      if (e.is_class) {
        last += kPrototypeAttributeBytes;
        property_list(s_, version_, last);
      }
      end = std::max(end, last);
    }
    return end;
  }

  void system_tables(std::map<uint32_t, std::string>& tables) {
    // The class objects' numbers, from Class (1) on, end with 0; the
    // identifiers' table follows.
    const uint32_t classes = property_data_end();
    if (classes != 0 && s_.word(classes) == 1) {
      uint32_t at = classes;
      for (int k = 0; k < 65536 && s_.word(at).value_or(0) != 0; ++k) at += 2;
      tables.emplace(classes, "#classes_table");
      if (s_.word(at)) tables.emplace(at + 2, "#identifiers_table");
      const uint32_t identifiers = at + 2;
      const uint32_t attributes = identifiers + 2 * s_.word(identifiers).value_or(0);
      const uint32_t names = attributes + 2 * 48;
      // The individual properties' tables follow the names, where there
      // are any; else the globals table does.
      uint32_t end = header_word(s_, 0x0c);
      for (uint32_t t : individual_tables_)
        if (t >= names) end = std::min(end, t);
      if (s_.word(identifiers) && names <= end && (end - names) % 2 == 0) action_and_array_names_ = (end - names) / 2;
    }
    const uint32_t dictionary = header_word(s_, 0x08);
    if (dictionary != 0) tables.emplace(dictionary, "#dictionary_table");
    const auto& actions = from_.action_routines;
    if (actions.empty()) return;
    tables.emplace(header_word(s_, 0x0e), "#grammar_table");
    // The action routines' packed addresses, by action number, from an
    // address the code names.
    for (uint32_t c : from_.use.constants) {
      if (c < header_word(s_, 0x0e) || c >= dictionary) continue;
      bool all = true;
      for (const auto& [action, routine] : actions)
        if (s_.word(c + 2 * action) != routine / names::packing_factor(version_)) all = false;
      if (all) tables.emplace(c, "#actions_table");
    }
  }

  // The part of memory arrays can stand in: from the end of the globals
  // table (or of the objects' property tables, where a story not made by
  // Inform keeps them after its globals) to the next table the compiler
  // makes.
  void zone() {
    zone_start_ = std::max(header_word(s_, 0x0c) + kGlobalsSize, property_data_end());
    std::vector<uint32_t> tables = {header_word(s_, 0x08), header_word(s_, 0x0a), header_word(s_, 0x18),
                                    static_cast<uint32_t>(s_.size())};
    if (version_ >= 5) {
      tables.push_back(header_word(s_, 0x2e));
      tables.push_back(header_word(s_, 0x34));
      tables.push_back(header_word(s_, 0x36));
    }
    for (const auto& [n, e] : entries_) tables.push_back(e.properties);
    // Inform begins the static memory with the tables it makes for the
    // grammar (even when there is none).
    if (inform6_) tables.push_back(header_word(s_, 0x0e));
    zone_end_ = zone_start_;
    uint32_t end = UINT32_MAX;
    for (uint32_t t : tables)
      if (t > zone_start_) end = std::min(end, t);
    if (end != UINT32_MAX) zone_end_ = end;
  }

  bool in_zone(uint32_t a) const { return a >= zone_start_ && a < zone_end_; }

  // Inform 6 numbers the fake actions of a story with a grammar from 4096
  // on: a constant there is one, not an address, up to as many as the
  // story's table of names has room for.
  bool fake_action(uint32_t c) const {
    const auto range = fake_actions();
    return range && c >= range->first && c < range->second;
  }

  std::optional<std::pair<uint32_t, uint32_t>> fake_actions() const {
    if (!inform6_ || from_.action_routines.empty()) return std::nullopt;
    const uint32_t actions = from_.action_routines.rbegin()->first + 1;
    const uint32_t room = action_and_array_names_.value_or(0) > actions ? *action_and_array_names_ - actions : 0;
    return std::make_pair(kFirstFakeAction, kFirstFakeAction + room);
  }

  // The references the code, the globals and the properties make.
  void gather_references() {
    if (zone_end_ <= zone_start_) return;
    references_.insert(zone_start_);
    for (uint32_t c : from_.use.address_constants)
      if (in_zone(c) && !fake_action(c)) references_.insert(c);
    // The table of a loadw, storew, loadb or storeb is an array, whatever
    // fake action its number could also be.
    for (const auto* tables : {&from_.use.word_tables, &from_.use.byte_tables})
      for (uint32_t c : *tables)
        if (in_zone(c)) references_.insert(c);
    // A word that is a routine's, a string's or a dictionary word's is
    // written as that: it points at no array.
    for (const auto& [g, v] : globals_)
      if (in_zone(v) && !other_kind(v)) references_.insert(v);
    for (const auto& [n, e] : entries_) each_property_word(e, [&](uint16_t w) {
        if (in_zone(w) && !other_kind(w)) references_.insert(w);
      });
  }

  // Each word of the properties of `e` (its common and individual ones,
  // and a class's instances').
  template <typename Visit>
  void each_property_word(const Entry& e, Visit visit) const {
    auto words = [&](const PropertyBytes& p) {
      if (p.length % 2 != 0) return;
      for (uint32_t i = 0; i < p.length; i += 2) visit(*s_.word(p.at + i));
    };
    auto list = [&](uint32_t at) {
      for (const PropertyBytes& p : property_list(s_, version_, at)) {
        if (p.number == kIndividualProperty && inform6_ && p.length == 2) {
          for (const PropertyBytes& i : individuals(*s_.word(p.at))) words(i);
          continue;
        }
        words(p);
      }
      return at;
    };
    uint32_t at = e.properties;
    at += 1 + 2u * s_.byte(at).value_or(0);
    at = list(at);
    if (e.is_class) list(at + kPrototypeAttributeBytes);
  }

  // The individual properties in the table at `at`.
  std::vector<PropertyBytes> individuals(uint32_t at) const {
    std::vector<PropertyBytes> list;
    for (int k = 0; k < kMostIndividuals && individual_budget_ > 0; ++k, --individual_budget_) {
      const auto id = s_.word(at);
      const auto length = s_.byte(at + 2);
      if (!id || *id == 0 || !length || at + 3 + *length > s_.size()) break;
      list.push_back({*id & 0x7fffu, at + 3, *length});
      at += 3 + *length;
    }
    return list;
  }

  // The regions the references make. The arrays' own words do not cut
  // them: a number in a table is as likely as an address, and a word that
  // points where an array begins is written as its name all the same.
  void split() {
    regions_.clear();
    for (auto it = references_.begin(); it != references_.end(); ++it) {
      auto next = std::next(it);
      regions_.push_back({*it, next == references_.end() ? zone_end_ : *next});
    }
  }

  // Whether the region's entries are words.
  bool words(const Region& r) const {
    if ((r.end - r.start) % 2 != 0) return false;
    auto within = [&](const std::set<uint32_t>& tables) {
      auto it = tables.lower_bound(r.start);
      return it != tables.end() && *it < r.end;
    };
    if (within(from_.use.word_tables)) return true;
    if (within(from_.use.byte_tables)) return false;
    // Otherwise most of its words must read as addresses (a table of
    // routines or strings): one that does so by chance in a table of bytes
    // would be written as what moves with the story.
    std::size_t typed = 0, nonzero = 0;
    for (uint32_t at = r.start; at + 1 < r.end; at += 2) {
      const uint16_t w = *s_.word(at);
      nonzero += w != 0;
      typed += other_kind(w) || references_.count(w) != 0;
    }
    return typed > 0 && 2 * typed > nonzero;
  }

  Array array(const Region& r) const {
    Array a;
    a.start = r.start;
    a.end = r.end;
    a.name = "array_" + hex_text(r.start);
    a.words = words(r);
    // A strict story's checks give the form of the arrays they guard.
    if (auto c = from_.use.array_checks.find(r.start); c != from_.use.array_checks.end()) {
      const uint32_t size = r.end - r.start, last = c->second.last;
      switch (c->second.form) {
        case 0: case 2: case 4:
          if (size == last + 1) a.words = false;
          break;
        case 1: case 3:
          if (size == 2 * (last + 1)) a.words = true;
          break;
      }
      // Inform declares no empty array.
      const uint32_t length = size >= 2 && last > 1 ? *s_.word(r.start) : 0;
      if (c->second.form == 2 && size == last + 1 && last > 0 && *s_.byte(r.start) == last) a.form = Array::Form::kString;
      if (c->second.form == 3 && size == 2 * (last + 1) && last > 0 && length == last) a.form = Array::Form::kTable;
      if (c->second.form == 4 && size == last + 1 && length > 0 && length + 2 == size) a.form = Array::Form::kBuffer;
    }
    if (!a.words)
      for (uint32_t at = r.start; at < r.end; ++at) a.entries.push_back(expr::number(*s_.byte(at)));
    return a;
  }

  // A word that is a routine's, a string's or a dictionary word's address.
  bool other_kind(uint16_t w) const {
    return from_.names.packed_routines.count(w) != 0 || from_.strings.count(w * names::packing_factor(version_) + string_offset_) != 0 ||
           words_.count(w) != 0;
  }

  // The word `w` as what it is.
  expr::Expr typed(uint16_t w, bool words_first = false) {
    std::vector<expr::Expr> readings;
    std::vector<const char*> kinds;
    auto dictionary_word = [&] {
      if (auto d = words_.find(w); d != words_.end() && expr::dictionary_literal(d->second)) {
        readings.push_back(expr::text_leaf(expr::Op::kDictionaryWord, d->second));
        kinds.push_back("dictionary word");
      }
    };
    if (words_first) dictionary_word();
    if (auto r = from_.names.packed_routines.find(w); r != from_.names.packed_routines.end()) {
      readings.push_back(expr::name(r->second));
      kinds.push_back("routine");
    }
    if (auto t = from_.strings.find(w * names::packing_factor(version_) + string_offset_); t != from_.strings.end()) {
      readings.push_back(expr::text_leaf(expr::Op::kString, t->second));
      kinds.push_back("string");
    }
    if (!words_first) dictionary_word();
    if (references_.count(w) != 0 && arrays_ != nullptr) {
      if (auto e = reference(w)) {
        readings.push_back(*e);
        kinds.push_back("array");
      }
    }
    if (readings.empty()) return expr::number(w);
    auto article = [](const char* kind) { return std::string(kind[0] == 'a' ? "an " : "a ") + kind; };
    if (readings.size() > 1) ++guesses_[article(kinds[0]) + " rather than " + article(kinds[1])];
    return readings.front();
  }

  // The array that holds `address`, and the offset into it.
  std::optional<expr::Expr> reference(uint32_t address) const {
    auto after = std::upper_bound(arrays_->begin(), arrays_->end(), address,
                                  [](uint32_t a, const Array& array) { return a < array.start; });
    if (after == arrays_->begin()) return std::nullopt;
    const Array* holder = &*std::prev(after);
    if (address >= holder->end) return std::nullopt;
    if (holder->start == address) return expr::name(holder->name);
    return expr::node(expr::Op::kAdd, expr::name(holder->name), expr::number(address - holder->start));
  }

  // The property `p` with its entries typed.
  Property property(const PropertyBytes& p, uint32_t number) {
    Property out;
    out.number = number;
    out.words = p.length % 2 == 0;
    if (out.words)
      for (uint32_t i = 0; i < p.length; i += 2) out.entries.push_back(typed(*s_.word(p.at + i), number == kNameProperty && inform6_));
    else
      for (uint32_t i = 0; i < p.length; ++i) out.entries.push_back(expr::number(*s_.byte(p.at + i)));
    return out;
  }

  // The common properties of the list at `at`, with the classes and the
  // individual properties into `o` where the list is an object's own.
  std::vector<Property> properties(uint32_t& at, ObjectData* o, uint32_t& last_individual) {
    std::vector<Property> list;
    for (const PropertyBytes& p : property_list(s_, version_, at)) {
      if (inform6_ && p.number == kClassProperty && p.length % 2 == 0) {
        if (o != nullptr)
          for (uint32_t i = 0; i < p.length; i += 2) o->classes.push_back(*s_.word(p.at + i));
        continue;
      }
      if (inform6_ && p.number == kIndividualProperty && p.length == 2) {
        for (const PropertyBytes& i : individuals(*s_.word(p.at))) {
          last_individual = std::max(last_individual, i.number);
          if (o != nullptr) o->individual.push_back(property(i, i.number));
        }
        continue;
      }
      list.push_back(property(p, p.number));
    }
    return list;
  }

  ObjectData object(const Entry& e, uint32_t& last_individual) {
    ObjectData o;
    uint32_t at = e.properties;
    at += 1 + 2u * s_.byte(at).value_or(0);
    o.properties = properties(at, &o, last_individual);
    o.is_class = e.is_class;
    if (!e.is_class) return o;
    const uint32_t attribute_bytes = kPrototypeAttributeBytes;
    const uint32_t attributes = version_ <= 3 ? 32 : 48;  // those a story of its version has
    for (uint32_t i = 0; i < attributes; ++i)
      if (s_.byte(at + i / 8).value_or(0) & (0x80u >> (i % 8))) o.class_attributes.push_back(i);
    at += attribute_bytes;
    ObjectData prototype;
    o.class_properties = properties(at, &prototype, last_individual);
    for (Property& p : prototype.individual) o.class_properties.push_back(std::move(p));
    return o;
  }

  const DataSources& from_;
  const StoryFile& s_;
  int version_ = 0;
  bool inform6_ = false;
  uint32_t string_offset_ = 0;
  std::map<uint32_t, std::string> words_;
  std::map<uint32_t, uint16_t> globals_;
  std::map<uint32_t, Entry> entries_;
  uint32_t zone_start_ = 0;
  uint32_t zone_end_ = 0;
  std::set<uint32_t> references_;
  std::vector<Region> regions_;
  const std::vector<Array>* arrays_ = nullptr;
  std::map<std::string, int> guesses_;
  // No more individual property entries are read than this, over all the
  // objects: a hostile file cannot make every object point at one long table.
  mutable long individual_budget_ = 1L << 20;
  std::optional<uint32_t> action_and_array_names_;
  std::vector<uint32_t> individual_tables_;  ///< where properties 3 point
  std::map<uint32_t, std::string> tables_;
};

}  // namespace

const Array* StoryData::array_at(uint32_t address) const {
  auto it = array_index.find(address);
  return it == array_index.end() ? nullptr : &arrays[it->second];
}

StoryData read_story_data(const DataSources& from) { return Reader(from).read(); }

void rename_names(StoryData& data, const std::map<std::string, std::string>& renamed) {
  auto rename = [&](expr::Expr& e, auto& self) -> void {
    if (e.op == expr::Op::kName)
      if (auto it = renamed.find(e.text); it != renamed.end()) e.text = it->second;
    for (expr::Expr& k : e.kids) self(k, self);
  };
  auto each = [&](std::vector<expr::Expr>& entries) {
    for (expr::Expr& e : entries) rename(e, rename);
  };
  for (Array& a : data.arrays) {
    if (auto it = renamed.find(a.name); it != renamed.end()) a.name = it->second;
    each(a.entries);
  }
  for (auto& [g, e] : data.globals) rename(e, rename);
  for (auto& [p, e] : data.property_defaults) rename(e, rename);
  for (auto& [n, o] : data.objects) {
    for (auto* list : {&o.properties, &o.individual, &o.class_properties})
      for (Property& p : *list) each(p.entries);
  }
}

StoryNames story_names(const StoryFile& story, const StoryReport& report,
                       const std::map<uint32_t, std::string>& strings) {
  StoryNames found;
  if (!report.inform_classes()) return found;
  // The tables are found without names (the names' own table is the one
  // sought): the reader finds them as it starts, before any data is typed.
  const names::Names none;
  const names::ListingUse use;
  const std::map<uint32_t, uint32_t> no_actions;
  const DataSources sources{story, report, none, use, strings, no_actions};
  const Reader reader(sources);
  uint32_t table = 0;
  for (const auto& [address, name] : reader.tables())
    if (name == "#identifiers_table") table = address;
  const int version = story.version();
  if (table == 0 || version == 6 || version == 7) return found;
  // A name is a string of the listing; the compiler's "<unknown attribute>"
  // and the like are no names.
  auto text = [&](uint32_t at) -> std::optional<std::string> {
    const auto packed = story.word(at);
    if (!packed) return std::nullopt;
    auto it = strings.find(*packed * names::packing_factor(version));
    if (it == strings.end() || it->second.empty() || it->second.front() == '<') return std::nullopt;
    return it->second;
  };
  const uint32_t count = story.word(table).value_or(0);
  for (uint32_t p = 1; p < count && p < 65536; ++p)
    if (auto name = text(table + 2 * p)) found.properties.emplace(p, *name);
  const uint32_t attributes = table + 2 * count;
  for (uint32_t a = 0; a < 48; ++a)
    if (auto name = text(attributes + 2 * a)) found.attributes.emplace(a, *name);
  const uint32_t later = attributes + 2 * 48;
  for (uint32_t i = 0; i < reader.action_and_array_names().value_or(0); ++i)
    found.later.push_back(text(later + 2 * i).value_or(""));
  return found;
}

}  // namespace quillmoth::data
