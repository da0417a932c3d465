#pragma once

#include <string>

#include "data/grammar.h"
#include "data/story_data.h"
#include "names/names.h"
#include "knowledge/story_file.h"
#include "knowledge/story_report.h"
#include "names/listing_use.h"

namespace quillmoth::data {

using names::ListingUse;
using names::Names;

/// What the declarations of the sound translation are written from.
struct DeclarationSources {
  const StoryReport& report;
  const Names& names;     ///< the Inform names (inform_names)
  const ListingUse& use;  ///< the globals the code refers to
  bool decimal = false;   ///< -d: numbers in decimal
  /// The story's own variables f9 to ff are Inform's scratch variables (see
  /// InformNames::scratch_shared).
  bool scratch_shared = false;
  /// -z: the story file, whose globals table gives every declared global
  /// its initial value; null without it.
  const StoryFile* story = nullptr;
  /// The typed data of that story file (read_story_data); null without it.
  const StoryData* data = nullptr;
  /// The grammar of the report, declared with the story data; null without.
  const Grammar* grammar = nullptr;
};

/// The lines that must open the program, before anything else: the
/// compiler's switches, the Z-machine version of the report's header
/// ("!% -v5") and no run-time checks ("!% -~S"), which add code the story
/// does not have; or, for a story compiled with them (`strict`), the
/// checks ("!% -S"), which the translation leaves to the compiler.
std::string compiler_switches(const StoryReport& report, bool strict);

/// The declarations section that stands before the first routine, in the
/// order that gives every name the story's number where Inform allows it:
/// Serial and Release, a Global for every global from g00 up to the last one
/// the code or the names refer to, Attribute and Property declarations up to
/// the last named one, a Constant for every named action (and for a named
/// property Inform keeps for itself), and an Object for every object of the
/// report with its description and its parent, leaving out the class
/// objects Inform makes itself. What is declared only to keep the numbering
/// or to satisfy the compiler says so in a comment, and so does every
/// number Inform cannot keep. With the story file each global starts with
/// the story's value, a routine's packed address as the routine's name. A
/// comment at the top says what a whole story needs that is not declared.
/// With the story data, the arrays, every object's properties, the classes
/// with what their instances start with, the individual properties and the
/// property defaults are declared too, each word as what it is.
std::string declarations(const DeclarationSources& sources);

/// The routine that names every action of the grammar in the order of
/// their numbers (Inform numbers actions as it first meets them), and a
/// routine for each action whose story routine is another action's: both
/// stand before the story's routines. "" without a grammar to declare.
/// Whether `property` is one of the Inform library's that hold objects
/// where they hold a number: the map's exits, a door's other side, where a
/// floating object is found.
bool holds_objects(const std::string& property);

/// The actions and fake actions the declarations name, by number: every
/// action up to the story's last (its grammar's name, else Action_N),
/// then the fake actions that keep the story's table of identifiers' names
/// as it is. `actions` counts the actions; `short_by` is the bytes the
/// table is short of the story's, where the story has fewer names.
struct DeclaredActions {
  std::map<uint32_t, std::string> names;
  uint32_t actions = 0;
  uint32_t short_by = 0;
};
DeclaredActions declared_actions(const DeclarationSources& sources);

std::string action_order(const DeclarationSources& sources);

/// The grammar, after every routine (its tokens name routines): the grammar
/// version, a Verb for each verb of the report with its lines, the tokens
/// and the actions of the story, and a Dictionary declaration for every
/// word of the story's dictionary, so that the dictionary is the story's.
/// "" without a grammar to declare.
std::string grammar_declarations(const DeclarationSources& sources);

/// A description as the text of an Inform string: its double quotes written
/// "~", and "~", "^", "@" and "\" written as the character codes @@126,
/// @@94, @@64 and @@92.
std::string inform_string(const std::string& text);

}  // namespace quillmoth::data
