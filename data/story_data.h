#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "expr/expr.h"
#include "knowledge/story_file.h"
#include "knowledge/story_report.h"
#include "names/listing_use.h"
#include "names/names.h"

namespace quillmoth::data {

/// A region of the story's memory that the code or the data refer to by
/// address: it runs from such an address up to the next one, or up to the
/// next table the compiler makes by itself.
struct Array {
  uint32_t start = 0;
  uint32_t end = 0;  ///< one past its last byte
  std::string name;
  /// Its entries are words (else bytes): the code reads it so, or a word in
  /// it is an address another declaration makes again.
  bool words = false;
  /// How it is declared, where a strict story's checks of its indices say
  /// so and its bytes agree: a `string` and a `buffer` start with their
  /// length (a byte, a word), a `table` with its count of words.
  enum class Form { kPlain, kString, kTable, kBuffer };
  Form form = Form::kPlain;
  std::vector<expr::Expr> entries;
};

/// One property of an object as the story holds it: a word for each two
/// bytes when it has an even length, else its bytes.
/// Inform numbers fake actions from 4096 on, as they are declared; the
/// declarations write at most 4096 of them.
constexpr uint32_t kFirstFakeAction = 4096;
constexpr uint32_t kFakeActions = 4096;

struct Property {
  uint32_t number = 0;
  std::vector<expr::Expr> entries;
  bool words = true;
};

/// What the story file holds of one object beyond the report's tree: its
/// properties, the classes it belongs to and its individual properties
/// (in a story made by Inform 6), and for a class, what its instances
/// start with.
struct ObjectData {
  std::vector<Property> properties;  ///< common properties other than Inform's own 2 and 3
  std::vector<uint32_t> classes;     ///< property 2: the class objects it belongs to
  std::vector<Property> individual;  ///< from the table property 3 points to
  bool is_class = false;
  std::vector<uint32_t> class_attributes;  ///< a class's instances start with these
  std::vector<Property> class_properties;  ///< and these
};

/// The story's data, read from the story file and typed: each word that
/// is the address of a routine, a string, a dictionary word or an array is
/// that, so that its declaration still points at it when the compiler
/// lays the story out anew.
struct StoryData {
  bool read = false;  ///< there was a story file
  std::vector<Array> arrays;  ///< in address order
  /// The property default values other than 0, by property number.
  std::map<uint32_t, expr::Expr> property_defaults;
  std::map<uint32_t, ObjectData> objects;  ///< by object number
  /// The number of the highest individual property an object holds, 0 for
  /// none.
  uint32_t last_individual = 0;
  /// Every word of the story's dictionary, in its order.
  std::vector<std::string> dictionary;
  /// The dictionary's words by their entries' addresses, and the first of
  /// the flag bytes after each (Inform's #dict_par1: 1 a verb, 2 a meta
  /// verb, 4 a plural, 8 a preposition, 128 a noun).
  std::map<uint32_t, std::string> dictionary_words;
  std::map<uint32_t, uint8_t> dictionary_flags;
  /// And the third of those bytes (#dict_par3), which a declaration can
  /// set too; the second (#dict_par2) is the compiler's alone.
  std::map<uint32_t, uint8_t> dictionary_third;
  /// A word of the dictionary is a verb (its first data byte's bit 1): the
  /// story has a grammar.
  bool has_verbs = false;
  /// The story's globals' initial values, by variable number.
  std::map<uint32_t, expr::Expr> globals;
  /// In a story made by Inform 6, the addresses of the tables the compiler
  /// makes that its code reads by address, under the compiler's own names
  /// for them (#classes_table, #identifiers_table, #actions_table,
  /// #grammar_table, #dictionary_table): the code's constants at them are
  /// written so.
  std::map<uint32_t, std::string> system_tables;
  /// In a story made by Inform 6, how many names its identifiers' table
  /// holds after the attributes' (those of the actions, the fake actions
  /// and the arrays, which come right before the globals table): the
  /// declarations keep the count, so the globals and the arrays stand
  /// where they stand in the story. Nothing where the table cannot be read.
  std::optional<uint32_t> action_and_array_names;
  /// The numbers the story's fake actions can have (from 4096 on, one past
  /// the last), in a story made by Inform 6 with a grammar.
  std::optional<std::pair<uint32_t, uint32_t>> fake_actions;
  /// How many words were taken for an address although another reading
  /// fitted too, by what they were taken for and the reading left out ("a
  /// routine rather than a dictionary word").
  std::map<std::string, int> guesses;

  /// Where each array stands in `arrays`, by its start.
  std::map<uint32_t, std::size_t> array_index;

  /// The array that begins at `address`, or nothing.
  const Array* array_at(uint32_t address) const;
};

/// Gives the arrays and routines of `data` the names `renamed` maps their
/// names to, in the arrays' declarations and wherever a word names them.
void rename_names(StoryData& data, const std::map<std::string, std::string>& renamed);

/// What the story data is read with.
struct DataSources {
  const StoryFile& story;
  const StoryReport& report;
  const names::Names& names;  ///< the routines' names, by packed address
  const names::ListingUse& use;
  /// The listing's strings by address.
  const std::map<uint32_t, std::string>& strings;
  /// The report's action routines by action number (none without a
  /// grammar): they find the table of them.
  const std::map<uint32_t, uint32_t>& action_routines;
};

/// The typed data of the story file.
StoryData read_story_data(const DataSources& from);

/// The names a story made by Inform 6 keeps in its table of identifiers'
/// names, for the numbers that have one: its properties (common and
/// individual), its attributes, and the names after those (of its actions,
/// its fake actions and its arrays, in that order; "" for none).
struct StoryNames {
  std::map<uint32_t, std::string> properties;
  std::map<uint32_t, std::string> attributes;
  std::vector<std::string> later;
};

/// Those names, the strings read from the listing's (by address); nothing
/// in a story Inform 6 did not make.
StoryNames story_names(const StoryFile& story, const StoryReport& report,
                       const std::map<uint32_t, std::string>& strings);

/// The first individual property number of a story made by Inform 6.
constexpr uint32_t kFirstIndividual = 64;
/// The messages Inform gives every class, its individual properties 64 to
/// 71, in order.
constexpr const char* kClassMessages[] = {"create", "recreate", "destroy", "remaining",
                                          "copy",   "call",     "print",   "print_to_array"};

}  // namespace quillmoth::data
