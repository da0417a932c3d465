#include "knowledge/story_facts.h"

namespace quillmoth {

int32_t StoryFacts::object_head(long v) const {
  // Numbers outside the report's objects have no entry of their own.
  if (v < 1 || v > maximum_objects_in_game || v >= static_cast<long>(objectpos.size())) return -1;
  return objectpos[static_cast<std::size_t>(v)];
}

int32_t decimal_value(std::string_view word) {
  std::size_t i = 0;
  while (i < word.size() && (word[i] == ' ' || (word[i] >= '\t' && word[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
  uint32_t value = 0;
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(word[i] - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

namespace {
// 15 bytes before the end of the first occurrence of `text` from `from`.
int32_t start_position(FactSources& io, long from, std::string_view text) {
  long found = io.scan.find_string_in_file(from, io.listing, text, 1);
  return static_cast<int32_t>(found - 15);
}

// Reads the word after `label` in `stream` into `word`; empty when the label
// is missing. The stream is left where it was.
void word_after(FactSources& io, Stream& stream, std::string_view label, std::string& word) {
  word.clear();
  long found = io.scan.find_string_in_file(0, stream, label, 1);
  if (found < 0) return;
  long back = stream.tell();
  stream.seek(found);
  io.scan.put_next_word_in_string(stream, word);
  stream.seek(back);
}
}  // namespace

void putdefault(StoryFacts& facts, FactSources& io) {
  std::string word;
  word_after(io, io.report, "Object count = ", word);
  facts.maximum_objects_in_game = static_cast<uint16_t>(decimal_value(word));
  io.out.printf("![Maximum Objects:%d]\n\n", facts.maximum_objects_in_game);

  // A listing without a string line is code to its end: a story with no
  // strings, or a listing cut short, which has lost its "[End of code" line
  // too.
  if (io.scan.find_string_in_file(0, io.listing, ": S001 \"", 1) >= 0) {
    facts.start_of_messages = start_position(io, 0, ": S001 \"");
  } else {
    facts.start_of_messages = static_cast<int32_t>(io.listing.size());
    facts.cut_short = io.listing.data().find("[End of code") == std::string::npos;
  }
  io.scan.guard(&io.listing, facts.start_of_messages);
  facts.start_of_attribute_names = start_position(io, facts.start_of_messages, " \"animate\"");
  if (io.scan.find_string_in_file(facts.start_of_messages, io.listing, " \"male\"", 1) >= 0)
    facts.start_of_property_names = start_position(io, facts.start_of_messages, " \"male\"");
  else
    facts.start_of_property_names = start_position(io, facts.start_of_messages, "before\"");
  facts.start_of_verb_names = start_position(io, facts.start_of_property_names, "\"Pronouns");
}

void getserialnumber(StoryFacts& facts, FactSources& io) {
  std::string word;
  word_after(io, io.report, "Serial number:", word);
  facts.serial_number = "s" + word;
  io.report.seek(0);
}

void gather_story_facts(StoryFacts& facts, FactSources& io) {
  putdefault(facts, io);

  std::string high;
  word_after(io, io.listing, "high address = ", high);
  io.console << "\n!High Address:" << high << "\n";
  io.listing.seek(0);

  facts.startact = static_cast<int32_t>(
      io.scan.find_string_in_file(0, io.report, "**** Verb action routines ****", 1));

  if (io.scan.find_string_in_file(0, io.listing, "\" / Inform v\"", 1) >= 0) {
    facts.informdefined = 1;
    io.console << "!Inform gamefile detected...\n";
  }
  if (io.scan.find_string_in_file(0, io.listing, "\"6/7\"", 1) >= 0) {
    facts.inform67_defined = 1;
    io.console << "!Inform 6/7 gamefile detected...\n"
               << "!Properties, attributes, verbnames etc auto-defined...\n";
  }
  io.listing.seek(0);

  // Each object's head is searched from the previous one's, so that the head
  // of object 12 is never taken for that of object 2. After a head that is
  // missing, so is every later one: a search from nowhere finds nothing.
  const int count = facts.maximum_objects_in_game;
  facts.objectpos.assign(static_cast<std::size_t>(count > 999 ? count + 1 : 1000), 0);
  long p = io.scan.find_string_in_file(0, io.report, "**** Objects ****", 1);
  for (int n = 1; n <= count; ++n) {
    if (p >= 0) p = io.scan.find_string_in_file(p, io.report, strf("%d. Attr", n), 1);
    facts.objectpos[static_cast<std::size_t>(n)] = static_cast<int32_t>(p);
  }

  getserialnumber(facts, io);
}

bool find_strings_from_here_and_appen(Scanner& scan, Stream& listing, long wheretoguvnor,
                                      std::string& string, int16_t howmany) {
  if (wheretoguvnor < 0) return false;
  long back = listing.tell();
  long found = scan.find_string_in_file(wheretoguvnor, listing, " \"",
                                        static_cast<int16_t>(howmany + 1));
  if (found < 0) return false;
  listing.seek(found);
  scan.copytext(listing, string);
  listing.seek(back);
  return true;
}

void underscore(std::string& string) {
  if (string.size() > kMaxObjectName) string.resize(kMaxObjectName);
  for (char& c : string) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '"') c = ' ';
    if (c == ',') c = '_';
    if (c == ' ') c = '_';
    if (c == ':' || c == '.' || c == '=' || c == ';' || c == '(' || c == ')') c = '_';
  }
}

}  // namespace quillmoth
