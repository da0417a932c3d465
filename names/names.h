#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace quillmoth {

struct StoryFacts;
struct Stream;
struct Definitions;

namespace names {

/// How the starting values a story gives a routine's locals (versions 1 to
/// 4) are kept, where Inform starts every local at 0.
struct LocalStart {
  /// The story's starting values, txd's list.
  std::vector<uint16_t> values;
  /// Every call passes this many arguments and nothing else reaches the
  /// routine: the locals from here on get their values in the routine's
  /// first statements. Nothing when the calls pass the values instead.
  std::optional<int> assigned_from;
  /// When the calls pass them: the values up to the last that is not 0,
  /// which a call passing fewer arguments passes from its first left out.
  /// Empty when they are more than a call takes.
  std::vector<uint16_t> passed;
  /// Why the values are not kept everywhere ("" when they are): a call
  /// through a value, or more arguments than a call takes.
  std::string lost;

  bool operator==(const LocalStart&) const = default;
};

/// What each of the compiler's checking routines of a strict story does
/// once its checks pass, and so the source form Inform compiles to a call
/// of it: `move a to b` (RT__ChT), `remove a` (RT__ChR), `give o a`
/// (RT__ChG), `give o ~a` (RT__ChGt), `o.p = v` (RT__ChPS), `o.p`
/// (RT__ChPR), `b->i`, `b-->i` (RT__ChLDB, RT__ChLDW), `b->i = v`, `b-->i = v`
/// (RT__ChSTB, RT__ChSTW), and `print (char) c`, `(address)`, `(string)`,
/// `(object)` (RT__ChPrintC, A, S, O).
enum class CheckingRoutine {
  kMove, kRemove, kGive, kGiveNot, kPropertyWrite, kPropertyRead, kByteRead, kWordRead, kByteWrite, kWordWrite,
  kPrintChar, kPrintAddress, kPrintString, kPrintObject,
};

/// The names a translation gives to the story's numbers, gathered once from
/// the story facts, the Infodump report, the definitions file and the
/// listing's own strings, by the naming rules of the translation. Each
/// look-up answers with the name, or nothing when the number has none; the
/// caller then writes the number.
struct Names {
  std::optional<std::string> object(uint32_t v) const { return find(objects, v); }
  std::optional<std::string> attribute(uint32_t n) const { return find(attributes, n); }
  /// Globals are keyed by their variable number, the value of a kGlobal
  /// operand of the decoded listing (txd's g00 is 0x10, gef is 0xff).
  /// A global where it is read.
  std::optional<std::string> global(uint32_t g) const { return find(globals, g); }
  /// The routine at `address`, the unpacked address txd writes as a call's
  /// operand: rn_ADDR, and Main for the story's main routine. The sound
  /// translation fills these from the listing's routine headers (gather_names
  /// leaves them empty). Nothing where the listing has no routine header; the
  /// caller then writes the address.
  std::optional<std::string> routine(uint32_t address) const { return find(routines, address); }
  /// The first letter of the flag word the definitions file gives after a
  /// global's or a property's name: how the constants after that operand on
  /// its line are named ('o' tried as objects, 'n' not, 'p' not the next one
  /// but those after it; for a global 'a' looked up as verb action routines).
  std::optional<char> global_flag(uint32_t g) const { return find_flag(global_flags, g); }
  std::optional<char> property_flag(uint32_t n) const { return find_flag(property_flags, n); }

  std::map<uint32_t, std::string> objects;
  std::map<uint32_t, std::string> actions;
  std::map<uint32_t, std::string> properties;
  std::map<uint32_t, std::string> attributes;
  std::map<uint32_t, std::string> globals;
  std::map<uint32_t, std::string> store_targets;
  std::map<uint32_t, std::string> strings;
  std::map<uint32_t, std::string> routines;
  /// The routines by their packed addresses, the values that name them in
  /// the story's data and constants.
  std::map<uint32_t, std::string> packed_routines;
  /// The story's arrays by the addresses they begin at: the constants the
  /// code holds there are their names. Filled from the story file.
  std::map<uint32_t, std::string> arrays;
  /// In a story made by Inform 6, the packed addresses of the start of its
  /// code and of its strings: passed to a routine they are the compiler's
  /// #code_offset and #strings_offset, which its own run-time checks
  /// compare addresses with.
  std::optional<uint32_t> code_offset;
  std::optional<uint32_t> strings_offset;
  /// And the byte address of its code's start, the compiler's
  /// #readable_memory_offset.
  std::optional<uint32_t> readable_memory_offset;
  /// The numbers Inform 6 gives the story's fake actions (from 4096 on, one
  /// past the last): a constant among them is a fake action, not a routine.
  std::optional<std::pair<uint32_t, uint32_t>> fake_actions;
  /// By routine address: its locals (numbered as txd numbers them, local0
  /// the first) whose values it calls: a routine passed there is called.
  std::map<uint32_t, std::set<uint32_t>> called_locals;
  /// The globals (by variable number) that only ever hold objects: the
  /// constants stored into them and compared with them are objects.
  std::set<uint32_t> object_globals;
  /// The same of the locals, by names::local_key(routine, local).
  std::set<uint64_t> object_locals;
  /// The locals (by names::local_key) the code takes as attributes, and
  /// those it takes as properties: a constant passed there is one.
  std::set<uint64_t> attribute_locals;
  std::set<uint64_t> property_locals;
  /// The routines whose values are objects (a map's exit, a door's other
  /// side): a constant they return is an object.
  std::set<uint32_t> object_routines;
  /// The routine the compiler makes for `ofclass` (the story's OC__Cl),
  /// where the story has it: a call of it is the test.
  std::optional<uint32_t> ofclass_routine;
  /// And the one for a message, o.p(a) (the story's CA__Pr), and those
  /// that read and write an individual property, o.p and o.p = v (RV__Pr,
  /// WV__Pr).
  std::optional<uint32_t> message_routine;
  std::optional<uint32_t> read_routine;
  std::optional<uint32_t> write_routine;
  /// And the one for `provides` (OP__Pr), and the one for `metaclass(x)`
  /// (Meta__class).
  std::optional<uint32_t> provides_routine;
  std::optional<uint32_t> metaclass_routine;
  /// The compiler's reporter of run-time errors (RT__Err), where the story
  /// has it: the story was compiled in strict mode, and its checks around
  /// object, array and property uses call it.
  std::optional<uint32_t> error_routine;
  /// The compiler's checking routines of a strict story by address, with
  /// the statement or expression Inform compiles to a call of each.
  std::map<uint32_t, CheckingRoutine> checking_routines;
  /// Those routines: Inform compiles a property's read or write through a
  /// variable property number to a call of them, so inside them such a
  /// read or write stays in assembly.
  std::set<uint32_t> compiler_routines;
  /// The main routine where it is the stub Inform 6 makes itself, which
  /// calls Main and quits: it is left out (Inform makes it again), and the
  /// routine it calls is Main.
  std::optional<uint32_t> compiler_main;
  /// The highest object number: a loop from 1 up to it runs over every
  /// object. 0 where the report has none.
  uint32_t last_object = 0;
  /// Whether Inform sees at once that the constant `v` is an object and so
  /// checks it at no run time: 1 up to the object before the last (it takes
  /// the object count for one past the last, and checks the last).
  bool known_object(uint32_t v) const { return v >= 1 && v < last_object; }
  /// The actions and fake actions by number, under the names the story's
  /// grammar declares (written ##Name).
  std::map<uint32_t, std::string> grammar_actions;
  /// By routine address: how its locals' starting values are kept, for the
  /// routines that give one of them a value other than 0.
  std::map<uint32_t, LocalStart> local_starts;
  std::map<uint32_t, char> global_flags;
  std::map<uint32_t, char> property_flags;
  /// The globals that hold actions: in stories with the 6/7 library the one
  /// the library keeps the current action in (txd's ge9), and where the
  /// story has the compiler's own variables, sw__var, which an action
  /// routine's cases compare. The constants compared with them are actions.
  std::set<uint32_t> action_variables;

 private:
  static std::optional<char> find_flag(const std::map<uint32_t, char>& m, uint32_t k) {
    auto it = m.find(k);
    if (it == m.end()) return std::nullopt;
    return it->second;
  }
  static std::optional<std::string> find(const std::map<uint32_t, std::string>& m, uint32_t k) {
    auto it = m.find(k);
    if (it == m.end()) return std::nullopt;
    return it->second;
  }
};

/// What the names of one run are gathered from: what the default
/// translation reads them from.
struct NameSources {
  const StoryFacts& facts;
  Stream& report;            ///< the Infodump report
  Stream& listing;           ///< the listing, whose strings hold the 6/7 library's name lists
  Definitions& definitions;  ///< the definitions file (used in stories without the 6/7 library)
  std::map<uint32_t, std::string> strings;  ///< the listing's strings by number: the names keep them
  /// -d: an object with an empty description is named obj_N, else by its
  /// number in hex.
  bool decimal = false;
};

/// The names of every number that has one, by the naming rules of the
/// default translation; made once per run. The streams are left where they
/// were.
Names gather_names(NameSources sources);

}  // namespace names
}  // namespace quillmoth
