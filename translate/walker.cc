/*
 * Walks the listing word by word up to the start of its strings and writes Inform text as it goes.
 * A word ending in a colon is a line head and goes through process_line; "Routine", "Main" and
 * "orphan" end the routine being written and open the next. The current word travels in
 * global_small_string and the opcode in the scanner's currently_parsed_opcode, which a handler
 * empties once it has dealt with the line; fallback writes whatever is left there as an assembly
 * statement. The chaining flags carry over from one line to the next, so the order of the steps in
 * process_line matters.
 */
#include "translate/translator.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace quillmoth {

using namespace std::string_view_literals;

namespace {
constexpr int kScreenWidth = 70;
constexpr const char* kClosingText =
    "Inform source rebuilt from a txd listing and an Infodump report";
}  // namespace

// The reader, writer and fact objects are held by reference and must outlive the translator. The
// stack copy starts with its floor entry, so index 0 exists before the first push.
Translator::Translator(const TranslateOptions& options, Scanner& scan_state, const StoryFacts& story,
                       Definitions& definitions, Stream& listing_stream, Stream& report_stream,
                       Output& output, std::ostream& console_stream)
    : opt(options),
      scan(scan_state),
      facts(story),
      defs(definitions),
      listing(listing_stream),
      report(report_stream),
      out(output),
      console(console_stream),
      stored_parsed_line(1) {}

void Translator::parseeverything() {
  stored_parsed_line.assign(1, StackEntry{});
  stack_pointer = 0;
  while (static_cast<int32_t>(listing.tell()) < facts.start_of_messages) {
    scan.put_next_word_in_string(listing, global_small_string);
    if (!global_small_string.empty() && global_small_string.back() == ':') {
      // A dropped forward jump goes straight on to the next word, past the header tests below.
      if (!process_line()) continue;
    }
    // After a line head this is whatever the line's handlers left here.
    if (global_small_string == "orphan"sv) process_orphan();
    if (global_small_string == "Routine"sv || global_small_string == "Main"sv)
      process_routine_header(global_small_string == "Main"sv);
  }
  // Each header writes the "];" of the routine before it, so the last routine has to be closed
  // here.
  close_blocks_at_routine_end();
  out.write("];\n\n![Quillmoth: ");
  out.write(kClosingText);
  out.write("\n]");
}

void Translator::indent_spaces() {
  if (dont_linefeed != 0 || dontcrplease != 0) return;
  for (int i = 0; i < indent_pieces(); ++i) out.write(opt.indent_string);
}

// The opcode word is not touched, so calling this does not by itself mark the line as dealt with.
void Translator::reset_commonly_used_strings() {
  parsed_line_to_print.clear();
  global_huge_string.clear();
  global_small_string.clear();
  scan.linefeed_encountered = 0;
  operand_ended_line = false;
}

// Peeks at the data without moving the listing. With "  \r\n" left the answer is true, with "
// b0\n" it is false. The flag has to be tested first: once a word has consumed its line feed, the
// listing already stands on the next line and the peek would judge that one.
bool Translator::line_has_ended() {
  if (operand_ended_line) return true;
  const std::string& data = listing.data();
  for (long i = listing.tell(); i < listing.size(); ++i) {
    char c = data[static_cast<std::size_t>(i)];
    if (c == scan.linefeed) return true;
    if (c != ' ' && c != '\r') return false;
  }
  return true;
}

bool Translator::process_line() {
  // A line head whose opcode word is itself a line head is no instruction:
  // txd's "Action routine for:" line before an empty grammar line is one.
  // The next line head is taken at once, and nothing more is written for
  // the first.
  for (;;) {
    // Takes off the colon, so "4f51:" is parsed as 4f51. Both ways into the loop body guarantee a
    // word that ends in one.
    global_small_string.pop_back();
    address_of_parsing_line = hex2dec(global_small_string, 0);
    line_address = address_of_parsing_line;
    label_check();
    // The opcode word is read into global_small_string, where the next
    // round takes it as a line head.
    scan.getopcodebytes(listing, global_small_string);
    const std::string& opcode = scan.currently_parsed_opcode;
    if (opcode.empty() || opcode.back() != ':') break;
  }
  // Comes before close_block_at_line, which can set address_of_parsing_line to 0.
  if (opt.option_printaddress == 1) {
    out.write(".z");
    out.write(hex_text(address_of_parsing_line));
    out.write("; ");
  }
  // Runs while dont_linefeed still holds the previous statement's value; it is cleared for this
  // line only further down.
  close_block_at_line();
  actionalise = 0;
  verbalise = 0;
  nextattr = 0;
  nextprop = 0;
  dont_linefeed = 0;
  // "jump" has no entry in kHandlers. When it is dropped, end_of_statement is skipped too, so
  // orflag, afterif and dontcrplease stay as they are for the next line.
  if (scan.currently_parsed_opcode == "jump"sv && !jump()) return false;
  dispatch();
  fallback();
  end_of_statement();
  return true;
}

namespace {
// The lambdas capture nothing and so convert to plain function pointers. They also bind the fixed
// arguments, which lets opcodes such as mul and div share one method.
struct Handler {
  std::string_view opcode;
  void (*translate)(Translator&);
};

// The handlers in the order their opcodes are tested.
constexpr Handler kHandlers[] = {
    {"je", [](Translator& t) { t.je(); }},
    {"call_vs2", [](Translator& t) { t.call_storing(); }},
    {"call_vs", [](Translator& t) { t.call_storing(); }},
    {"call", [](Translator& t) { t.call_storing(); }},
    {"call_vn2", [](Translator& t) { t.call_vn(); }},
    {"call_vn", [](Translator& t) { t.call_vn(); }},
    {"call_1s", [](Translator& t) { t.call_1s(); }},
    {"call_2s", [](Translator& t) { t.call_2s(); }},
    {"call_2n", [](Translator& t) { t.call_2n(); }},
    {"call_1n", [](Translator& t) { t.call_1n(); }},
    {"split_window", [](Translator& t) { t.operand_statement("@split_window "); }},
    {"read_char", [](Translator& t) { t.read_char(); }},
    {"set_window", [](Translator& t) { t.operand_statement("@set_window "); }},
    {"buffer_mode", [](Translator& t) { t.operand_statement("@buffer_mode "); }},
    {"set_cursor", [](Translator& t) { t.set_cursor(); }},
    {"scan_table", [](Translator& t) { t.scan_table(); }},
    {"dec", [](Translator& t) { t.inc_dec("--;"); }},
    {"mod", [](Translator& t) { t.binary_op("%", true); }},
    {"ret_popped", [](Translator& t) { t.handle_ret_popped(); }},
    {"push", [](Translator& t) { t.handle_push(); }},
    {"pull", [](Translator& t) { t.handle_pull(); }},
    {"pop", [](Translator& t) { t.handle_pop(); }},
    {"pop_stack", [](Translator& t) { t.handle_pop_stack(); }},
    {"storew", [](Translator& t) { t.store_array("-->"); }},
    {"storeb", [](Translator& t) { t.store_array("->"); }},
    {"loadw", [](Translator& t) { t.load("-->"); }},
    {"loadb", [](Translator& t) { t.load("->"); }},
    {"div", [](Translator& t) { t.binary_op("/", true); }},
    {"get_prop_len", [](Translator& t) { t.get_prop_len(); }},
    {"dec_chk", [](Translator& t) { t.dec_inc_chk("--=="); }},
    {"inc_chk", [](Translator& t) { t.dec_inc_chk("++=="); }},
    {"mul", [](Translator& t) { t.binary_op("*", true); }},
    {"inc", [](Translator& t) { t.inc_dec("++;"); }},
    {"get_parent", [](Translator& t) { t.object_query("parent ("); }},
    {"store", [](Translator& t) { t.store_op(); }},
    {"sub", [](Translator& t) { t.binary_op("-", true); }},
    {"get_prop", [](Translator& t) { t.get_prop("."); }},
    {"add", [](Translator& t) { t.binary_op("+", true); }},
    {"or", [](Translator& t) { t.binary_op("|", true); }},
    {"not", [](Translator& t) { t.not_op(); }},
    {"get_child", [](Translator& t) { t.object_query("child("); }},
    {"get_sibling", [](Translator& t) { t.object_query("sibling("); }},
    {"and", [](Translator& t) { t.and_op(); }},
    {"test", [](Translator& t) { t.test(); }},
    {"remove_obj", [](Translator& t) { t.remove_obj(); }},
    {"set_text_style", [](Translator& t) { t.set_text_style(); }},
    {"insert_obj", [](Translator& t) { t.insert_obj(); }},
    {"jl", [](Translator& t) { t.jl_jg(true); }},
    {"jg", [](Translator& t) { t.jl_jg(false); }},
    {"jz", [](Translator& t) { t.jz(); }},
    {"print_obj", [](Translator& t) { t.operand_statement("print (name) "); }},
    {"test_attr", [](Translator& t) { t.test_attr(); }},
    {"put_prop", [](Translator& t) { t.put_prop(); }},
    {"random", [](Translator& t) { t.random_op(); }},
    // print_addr's operand is the byte address of encoded text.
    {"print_addr", [](Translator& t) { t.operand_statement("print (address) "); }},
    {"get_prop_addr", [](Translator& t) { t.get_prop(".&"); }},
    {"set_attr", [](Translator& t) { t.attr_op(" "); }},
    {"clear_attr", [](Translator& t) { t.attr_op(" ~"); }},
    {"new_line", [](Translator& t) { t.new_line(); }},
    {"print", [](Translator& t) { t.print(); }},
    {"jin", [](Translator& t) { t.jin(); }},
    {"print_ret", [](Translator& t) { t.print_ret(); }},
    {"ret", [](Translator& t) { t.operand_statement("return "); }},
    {"rtrue", [](Translator& t) { t.rtrue(); }},
    {"rfalse", [](Translator& t) { t.rfalse(); }},
    {"print_char", [](Translator& t) { t.operand_statement("print (char) "); }},
    {"print_paddr", [](Translator& t) { t.print_paddr(); }},
    {"print_num", [](Translator& t) { t.operand_statement("print "); }},
};

// Where each opcode's handler stands in kHandlers: an open-addressing table
// keyed by a cheap hash of the opcode word, looked up once per line.
class HandlerIndex {
 public:
  HandlerIndex() {
    std::fill(std::begin(slots_), std::end(slots_), static_cast<uint8_t>(kNone));
    // Filled from the last entry to the first, so if an opcode were listed twice, the earlier
    // entry would overwrite the later one and find would return the first.
    for (std::size_t i = std::size(kHandlers); i-- > 0;) {
      std::size_t slot = hash(kHandlers[i].opcode) & kMask;
      while (slots_[slot] != kNone && kHandlers[slots_[slot]].opcode != kHandlers[i].opcode)
        slot = (slot + 1) & kMask;
      slots_[slot] = static_cast<uint8_t>(i);
    }
  }
  /// The position of the handler for `opcode`, or kNone.
  std::size_t find(std::string_view opcode) const {
    // Probing stops at an empty slot. There is one in every case, because the table has 256 slots
    // and the assertion below allows at most 254 handlers.
    for (std::size_t slot = hash(opcode) & kMask; slots_[slot] != kNone; slot = (slot + 1) & kMask)
      if (kHandlers[slots_[slot]].opcode == opcode) return slots_[slot];
    return kNone;
  }
  static constexpr std::size_t kNone = 255;
  static_assert(std::size(kHandlers) < kNone, "handler positions are kept in a byte");

 private:
  // Used as a bit mask in place of a modulo, so the slot count must stay a power of two.
  static constexpr std::size_t kMask = 255;
  // FNV-1a over the bytes, with the higher bits folded down because the mask keeps only the low
  // eight.
  static std::size_t hash(std::string_view w) {
    uint32_t h = 2166136261u;
    for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h ^ (h >> 13);
  }
  uint8_t slots_[kMask + 1];
};

const HandlerIndex& handler_positions() {
  static const HandlerIndex positions;
  return positions;
}
}  // namespace

void Translator::dispatch() {
  // The opcodes are tested one after another in the table's order, each
  // against the opcode word as it is then: a handler that dealt with the line
  // empties the word, so no later test matches. Only a test that can match
  // is made.
  const HandlerIndex& positions = handler_positions();
  std::size_t next = 0;
  // The position only moves forward, so the loop ends even if a handler leaves the word alone:
  // after "je" at position 0, next is 1, and finding "je" again returns and leaves the line to
  // fallback. A handler that changes the word to an opcode further down the table gets that
  // handler run as well.
  while (next < std::size(kHandlers)) {
    const std::size_t found = positions.find(scan.currently_parsed_opcode);
    if (found == HandlerIndex::kNone || found < next) return;
    kHandlers[found].translate(*this);
    next = found + 1;
  }
}

void Translator::fallback() {
  const std::string& op = scan.currently_parsed_opcode;
  if (op.empty()) return;
  // An opcode word that starts with a quote is written as a comment.
  if (op[0] == '"') out.put('!');
  out.write("@");
  out.write(op);
  out.write(" ");
  // An opcode word that ended its line leaves nothing more of that line; the
  // next line is an instruction of its own and is not copied.
  if (!scan.word_ended_line) scan.printtextcr(listing);
  out.put(';');
}

void Translator::end_of_statement() {
  justcred = 0;
  // With dontcrplease alone set, no line end is written and the condition flags survive, but the
  // flag is then cleared and the indentation still follows. With dont_linefeed set neither is
  // written, and it lasts until the next process_line clears it.
  if (dont_linefeed == 0 && dontcrplease == 0) {
    orflag = 0;
    afterif = 0;
    lastreverse = 0;
    justcred = 1;
    out.put('\n');
  }
  dontcrplease = 0;
  // This is the indentation of the next line, written ahead at the depth this statement leaves.
  indent_spaces();
  objectize = 0;
  verbalise = 0;
}

void Translator::process_routine_header(bool main_routine) {
  orflag = 0;
  afterif = 0;
  lastreverse = 1;
  // The look-ahead comes before the header's remaining words are read, and those reads continue
  // from where it leaves the listing.
  scan_routine();
  // Progress on the console, using the address of the last line before this header. An address of
  // 4f50 is shown, 4f51 is not, and neither is one zeroed by a closing block.
  if (address_of_parsing_line != 0 && (address_of_parsing_line & 3u) == 0)
    console << strf(".%lx", static_cast<unsigned long>(address_of_parsing_line));
  stack_pointer = 0;
  // The open blocks belong to the previous routine, so they close before its "];".
  close_blocks_at_routine_end();
  out.write("];\n");
  // A main header has one more word in front of the routine's own.
  if (main_routine) {
    out.write("\n![Main routine]");
    scan.put_next_word_in_string(listing, global_small_string);
  }
  out.write("\n![");
  scan.put_next_word_in_string(listing, global_small_string);
  // The last character goes whatever it is: "4f50," names the routine rn_4f50.
  if (!global_small_string.empty()) global_small_string.pop_back();
  out.write(std::string(kScreenWidth + 1, '_'));
  out.write("];\n\n[rn_");
  out.write(global_small_string);
  // Must be the same name as the one just written, so that the bare numbers are listed under the
  // routine that holds them.
  bare_numbers.begin_routine("rn_" + global_small_string);
  out.write(" ");
  std::string locals;
  scan.put_next_word_in_string(listing, locals);
  // A count of 3 writes "local0 local1 local2 ". The value is narrowed to 16 signed bits, and a
  // negative result writes no locals.
  global_number = static_cast<int16_t>(decimal_value(locals));
  for (int i = 0; i < global_number; ++i) {
    out.write("local");
    out.write(decimal_text(i));
    out.put(' ');
  }
  out.write(";\n");
  indent_spaces();
}

// Orphan code gets a numbered routine of its own, starting at rn_orphan0. scan_routine is not
// called, so the jump targets remain those of the last header.
void Translator::process_orphan() {
  close_blocks_at_routine_end();
  out.printf("];\n!orphan code\n[rn_orphan%d;\n", orphan_count);
  bare_numbers.begin_routine(strf("rn_orphan%d", orphan_count));
  ++orphan_count;
  scan.linefeed_encountered = 0;
  stack_pointer = 0;
  // Consumes the rest of the line so that its words are not taken for line heads or headers.
  scan.read_to_line_end(listing, global_small_string);
}

}  // namespace quillmoth
