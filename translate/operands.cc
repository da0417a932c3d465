/*
 * Turns the operands of a listing line into statement text. Input operands are appended to
 * `parsed_line_to_print` and reported by a numeric code, while a store target, which the listing
 * names last, is put in front of what is already there. Modes such as `objectize`, `actionalise`,
 * `nextprop` and `nextattr` outlive a call, so how one operand reads can depend on those before
 * it. Operands must therefore be parsed in listing order.
 */
#include "translate/translator.h"

namespace quillmoth {

using namespace std::string_view_literals;

namespace {
// Names of the library's fake actions in stories with the 6/7 library.
const char* const kLibraryNames[] = {"LetGo",          "Receive",    "ThrownAt", "Order",
                                     "TheSame",        "PluralFound", "ListMiscellany",
                                     "Miscellany",     "Prompt",     "NotUnderstood"};
}  // namespace

// Ten gives `10` in decimal and `0a` in hex, where two digits are the least written.
std::string Translator::number_text(long v) const {
  return opt.option_decimal == 1 ? decimal_text(static_cast<int>(v))
                                 : hex_text(static_cast<unsigned>(v), 2);
}

void Translator::note_bare(Definitions::Kind kind, long number, std::string_view text) {
  // Stories with the 6/7 library take no names from the definitions file.
  if (facts.inform67_defined == 0) bare_numbers.note(kind, number, text);
}

// Collects what the line has gained since `written_from`, so the caller must take the line's size
// before the operand is appended.
void Translator::note_bare_from(Definitions::Kind kind, long number, std::size_t written_from) {
  std::string text;
  for (std::size_t i = written_from; i < parsed_line_to_print.size(); ++i)
    text += parsed_line_to_print[i];
  note_bare(kind, number, text);
}

// Leaves the name in `global_small_string`. False means no description was found, and the string
// is then empty. A description that is there but empty still counts as found and gives a name made
// from the number: object 3 becomes `03`, or `obj_3` in decimal.
bool Translator::object_name(long v) {
  global_small_string.clear();
  long found = scan.find_string_in_file(facts.object_head(v), report, "Description: \"", 1);
  if (found < 0) return false;
  long back = report.tell();
  report.seek(found);
  // No more of the description is read than the name can hold.
  scan.copytext(report, global_small_string, kMaxObjectName);
  report.seek(back);
  underscore(global_small_string);
  if (global_small_string.empty())
    global_small_string = opt.option_decimal == 1 ? strf("obj_%d", static_cast<int>(v))
                                                  : strf("%02x", static_cast<unsigned>(v));
  return true;
}

namespace {
// Only the first letter of a flag counts, and `a` works for globals alone. `p` sets -1, a delay: a
// short constant that gets as far as the check in `parse_input_operand` stays plain and turns the
// mode to 1 for the next.
void apply_flag(Translator& t, const std::string& flag, bool global) {
  char letter = flag.empty() ? '\0' : flag[0];
  if (letter == 'a' && global) t.verbalise = 1;
  if (letter == 'o') t.objectize = 1;
  if (letter == 'n') t.objectize = 0;
  if (letter == 'p') t.objectize = -1;
}
}  // namespace

// Appends the operand's text and returns a code for what it was, for example 4 for a long
// constant, 8 for an unnamed global, 9 for the stack and 10 for an object. Code 3 covers both
// string text and action names, and 99 means `->` was read and nothing appended. For numbers and
// globals the value is also left in `global_number`.
int Translator::parse_input_operand(int preferences, Use use) {
  StatementText& line = parsed_line_to_print;
  operand_ended_line = false;
  operand_was_constant = false;
  int c;
  do c = listing.get();
  while (c == ' ');

  if (c == '"') {
    // Quoted text: blanks become "_"; the line end after it stays unread.
    std::string text;
    bool cut = false;  // like every text buffer, a NUL byte ends it
    for (c = listing.get(); c != Stream::kEnd && c != '"'; c = listing.get()) {
      // After a NUL the loop reads on without storing, so the listing still ends up past the
      // closing quote.
      cut = cut || c == 0;
      if (!cut) text.push_back(c == ' ' ? '_' : static_cast<char>(c));
    }
    line += '"';
    line += text;
    line += '"';
    return 3;
  }
  if (c != Stream::kEnd) listing.back();

  std::string word;
  if (scan.put_next_word_in_string(listing, word) == 1) scan.linefeed_encountered = 1;
  operand_ended_line = scan.word_ended_line;

  if (!word.empty() && word[0] == '\'') {
    line += word;
    return 1;
  }
  if (word == "->"sv) return 99;
  if (!word.empty() && word[0] == '"') {
    word[0] = ' ';
    line += word;
    return 2;
  }

  // The length test keeps `sp` and `s12` out. For `s001` the key is `: S001`, searched from the
  // start of the strings. Code and strings share one stream, so the position is put back
  // afterwards, or the next operand would be read from the string section. A reference with no
  // such line is written as it stands.
  if (word.size() >= 4 && word[0] == 's') {
    // A string reference: the text of its line in the string section, each
    // reference with exactly its own text.
    std::string key = ": S" + word.substr(1);
    long found = scan.find_string_in_file(facts.start_of_messages, listing, key, 1);
    if (found < 0) {
      line += word;
      return 0;
    }
    long back = listing.tell();
    listing.seek(found + 2);
    std::string text;
    scan.appendtext(listing, text);
    listing.seek(back);
    line += '"';
    line += text;
    line += '"';
    return 3;
  }

  // An empty word gives a NUL for `word[0]`, so it fails this test and those below and ends with
  // nothing appended and code 0.
  if (word[0] == '#' && (word.size() == 5 || word.size() == 6)) {
    operand_was_constant = true;
    long v = static_cast<int32_t>(hex2dec(word, 1));
    global_number = static_cast<int32_t>(v);
    // With the high objects option the value must be below the object count: with 20 objects,
    // #0013 (19) is tried as an object and #0014 (20) stays a number. `objectize` tries any value.
    if (objectize == 1 || (opt.option_highobjects == 1 && v < facts.maximum_objects_in_game)) {
      if (object_name(v)) {
        line += global_small_string;
        return 10;
      }
    }
    std::string text;
    if (v == 0xffff || v == 0x7fff)
      text = "NULL";
    else if (opt.option_decimal == 1)
      text = decimal_text(v);
    else
      text = hex_text(static_cast<unsigned>(v & 0xffff), 2);
    // Ten values index the ten names: #1000 is 4096 and gives `LetGo`, #1009 gives the last, and
    // #100a stays a number.
    if (facts.inform67_defined == 1 && v >= 4096 && v <= 4105) text = kLibraryNames[v - 4096];
    line += text;
    return 4;
  }

  if (word[0] == '#' && word.size() == 3) {
    operand_was_constant = true;
    // This is not undone after the operand, so later constants, long ones included, are tried as
    // objects too.
    if (opt.option_lowobjects == 1) objectize = 1;
    long v = static_cast<int32_t>(makehexbyte(word[1], word[2]));
    global_number = static_cast<int32_t>(v);
    if (objectize == 1 && object_name(v)) {
      line += global_small_string;
      return 10;
    }
    if (preferences == 6) {
      line += number_text(v);
      global_small_string.clear();
      return 5;
    }
    // Nothing is appended here; the caller has only code 5 and `global_number` to go on.
    if (preferences == 4 && facts.inform67_defined == 1) return 5;
    if (verbalise == 1) {
      global_small_string.clear();
      // The report lists these in decimal, so #1f is searched as `31.` and the quoted text after
      // it is taken. If either search fails, the constant goes on to the checks below.
      long at = scan.find_string_in_file(facts.startact, report, strf("%d.", static_cast<int>(v)), 1);
      long quote = scan.find_string_in_file(at, report, "\"", 1);
      if (at >= 0 && quote >= 0) {
        long back = report.tell();
        report.seek(quote);
        scan.copytext(report, global_small_string);
        report.seek(back);
        line += global_small_string;
        return 12;
      }
    }
    if (objectize == -1) objectize = 1;
    if (actionalise == 1) {
      // A name list without the string wanted writes the same form as a
      // listing without action names.
      if (facts.start_of_verb_names < 0 ||
          !find_strings_from_here_and_appen(scan, listing, facts.start_of_verb_names,
                                            global_small_string, static_cast<int16_t>(v)))
        global_small_string = strf("unkrn_%lx", static_cast<unsigned long>(v));
      line += global_small_string;
      return 3;
    }
    // A name found leaves the count as it is; a miss takes one off, so the search for a property
    // name ends after that many misses. `nextattr` works the same way.
    if (nextprop > 0) {
      std::string name, flag;
      if (facts.inform67_defined == 0 &&
          defs.lookup(scan, Definitions::Kind::kProperty, v, name, flag)) {
        line += name;
        apply_flag(*this, flag, false);
        global_small_string.clear();
        return 6;
      }
      --nextprop;
    }
    if (nextattr > 0) {
      std::string name, flag;
      if (facts.inform67_defined == 0 &&
          defs.lookup(scan, Definitions::Kind::kAttribute, v, name, flag)) {
        line += name;
        global_small_string.clear();
        return 13;
      }
      --nextattr;
    }
    global_small_string.clear();
    // With other preferences code 5 comes back with nothing appended, and writing the value is
    // left to the caller.
    if (preferences == 0 || preferences == 4) line += number_text(v);
    return 5;
  }

  if (word[0] == 'g' && word.size() == 3) {
    if (word == "ge9"sv && facts.inform67_defined == 1) {
      // The action variable: the constants compared with it are actions.
      line = "\n\t![**_______]\n\t    ";
      actionalise = 1;
      return 7;
    }
    long g = static_cast<int32_t>(makehexbyte(word[1], word[2]));
    global_number = static_cast<int32_t>(g);
    // The lookup reads through the same scanner, so the flag is put back on both paths; otherwise
    // reading a definition could pass for the end of this operand's line.
    int kept = scan.linefeed_encountered;
    std::string name, flag;
    if (facts.inform67_defined == 0 &&
        defs.lookup(scan, Definitions::Kind::kGlobal, g, name, flag)) {
      line += name;
      apply_flag(*this, flag, true);
      scan.linefeed_encountered = kept;
      return 14;
    }
    scan.linefeed_encountered = kept;
    const std::string text = 'g' + hex_text(static_cast<unsigned>(g), 2);
    line += text;
    note_bare(Definitions::Kind::kGlobal, g, text);
    return 8;
  }

  if (word == "sp"sv) {
    // With preferences above 4, a stack operand at the end of its line is not pulled. Code 9 is
    // returned either way.
    if (!(preferences > 4 && scan.linefeed_encountered == 1)) pull_stack(line, use);
    return 9;
  }

  line += word;
  return 0;
}

// Text goes in front in reverse order: `local0+01` becomes `=local0+01`, then `local2=local0+01`.
// Returns 1 only when the expression went to the stack, which leaves the line empty; otherwise 0.
int Translator::parse_output_operand(int wheretoappend, std::string_view appendit, bool infix) {
  std::string word;
  do scan.put_next_word_in_string(listing, word);
  while (word == "->"sv);

  if (!word.empty() && word[0] == 'g' && word.size() == 3) {
    long g = static_cast<int32_t>(makehexbyte(word[1], word[2]));
    global_number = static_cast<int32_t>(g);
    std::string name, flag;
    strbeg(parsed_line_to_print, appendit);
    if (facts.inform67_defined == 0 &&
        defs.lookup(scan, Definitions::Kind::kStoreTarget, g, name, flag))
      strbeg(parsed_line_to_print, name);
    else {
      const std::string text = 'g' + hex_text(static_cast<unsigned>(g), 2);
      strbeg(parsed_line_to_print, text);
      note_bare(Definitions::Kind::kStoreTarget, g, text);
    }
    return 0;
  }
  if (word == "sp"sv) {
    // The whole expression is kept as a stack value for a later `pull_stack`. If none of the three
    // conditions holds, it stays in the line without a target.
    if (wheretoappend == 1 || facts.informdefined == 1 || consumer_follows()) {
      push_stack(std::move(parsed_line_to_print), infix);
      parsed_line_to_print.clear();
      return 1;
    }
    return 0;
  }
  strbeg(parsed_line_to_print, appendit);
  strbeg(parsed_line_to_print, word);
  return 0;
}

// Puts `rn_`, the target and an opening parenthesis before whatever the line holds, as in
// `rn_3988(`. The closing parenthesis is not written here.
int Translator::testaddress() {
  std::string target;
  scan.put_next_word_in_string(listing, target);
  operand_ended_line = scan.word_ended_line;
  StatementText call("rn_");
  if (target == "sp"sv)
    pull_stack(call);
  else
    call += target;
  call += "(";
  call.append(std::move(parsed_line_to_print));
  parsed_line_to_print = std::move(call);
  return 0;
}

}  // namespace quillmoth
