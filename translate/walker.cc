#include "translate/translator.h"

namespace quillmoth {

namespace {
constexpr int kScreenWidth = 70;
constexpr const char* kClosingText =
    "Inform source rebuilt from a txd listing and an Infodump report";
}  // namespace

Translator::Translator(const TranslateOptions& options, Scanner& scan_state, StoryFacts& story,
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
      if (!process_line()) continue;
    }
    // After a line head this is whatever the line's handlers left here.
    if (global_small_string == "orphan") process_orphan();
    if (global_small_string == "Routine" || global_small_string == "Main")
      process_routine_header(global_small_string == "Main");
  }
  close_blocks_at_routine_end();
  out.write("];\n\n![Quillmoth: ");
  out.write(kClosingText);
  out.write("\n]");
}

void Translator::indent_spaces() {
  if (dont_linefeed != 0 || dontcrplease != 0) return;
  for (int i = 0; i < address_stack_pointer; ++i) out.write(opt.indent_string);
}

void Translator::reset_commonly_used_strings() {
  parsed_line_to_print.clear();
  global_huge_string.clear();
  global_small_string.clear();
  scan.linefeed_encountered = 0;
  operand_ended_line = false;
}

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
  global_small_string.pop_back();
  scan.all_purpose_long = hex2dec(global_small_string, 0);
  address_of_parsing_line = scan.all_purpose_long;
  label_check();
  scan.getopcodebytes(listing, global_small_string);
  if (opt.option_printaddress == 1)
    out.printf(".z%lx; ", static_cast<unsigned long>(address_of_parsing_line));
  close_block_at_line();
  actionalise = 0;
  verbalise = 0;
  nextattr = 0;
  nextprop = 0;
  dont_linefeed = 0;
  if (scan.currently_parsed_opcode == "jump" && !jump()) return false;
  dispatch();
  fallback();
  end_of_statement();
  return true;
}

void Translator::dispatch() {
  // The tests run one after another in this order; a handler that dealt with
  // the line empties the opcode word, so no later test matches.
  const std::string& op = scan.currently_parsed_opcode;
  if (op == "je") je();
  if (op == "call_vs2" || op == "call_vs" || op == "call") call_storing();
  if (op == "call_vn2" || op == "call_vn") call_vn();
  if (op == "call_1s") call_1s();
  if (op == "call_2s") call_2s();
  if (op == "call_2n") call_2n();
  if (op == "call_1n") call_1n();
  if (op == "split_window") operand_statement("@split_window ");
  if (op == "read_char") read_char();
  if (op == "set_window") operand_statement("@set_window ");
  if (op == "buffer_mode") operand_statement("@buffer_mode ");
  if (op == "set_cursor") set_cursor();
  if (op == "scan_table") scan_table();
  if (op == "dec") inc_dec("--;");
  if (op == "mod") binary_op("%", true);
  if (op == "ret_popped") handle_ret_popped();
  if (op == "push") handle_push();
  if (op == "pull") handle_pull();
  if (op == "pop") handle_pop();
  if (op == "pop_stack") handle_pop_stack();
  if (op == "storew") store_array("-->");
  if (op == "storeb") store_array("->");
  if (op == "loadw") load("-->");
  if (op == "loadb") load("->");
  if (op == "div") binary_op("/", true);
  if (op == "get_prop_len") get_prop_len();
  if (op == "dec_chk") dec_inc_chk("--==");
  if (op == "inc_chk") dec_inc_chk("++==");
  if (op == "mul") binary_op("*", true);
  if (op == "inc") inc_dec("++;");
  if (op == "get_parent") object_query("parent (");
  if (op == "store") store_op();
  if (op == "sub") binary_op("-", true);
  if (op == "get_prop") get_prop(".");
  if (op == "add") binary_op("+", true);
  if (op == "or") binary_op("|", true);
  if (op == "not") not_op();
  if (op == "get_child") object_query("child(");
  if (op == "get_sibling") object_query("sibling(");
  if (op == "and") and_op();
  if (op == "test") test();
  if (op == "remove_obj") remove_obj();
  if (op == "set_text_style") set_text_style();
  if (op == "insert_obj") insert_obj();
  if (op == "jl") jl_jg(true);
  if (op == "jg") jl_jg(false);
  if (op == "jz") jz();
  if (op == "print_obj") operand_statement("print (name) ");
  if (op == "test_attr") test_attr();
  if (op == "put_prop") put_prop();
  if (op == "random") random_op();
  // print_addr's operand is the byte address of encoded text.
  if (op == "print_addr") operand_statement("print (address) ");
  if (op == "get_prop_addr") get_prop(".&");
  if (op == "set_attr") attr_op(" ");
  if (op == "clear_attr") attr_op(" ~");
  if (op == "new_line") new_line();
  if (op == "print") print();
  if (op == "jin") jin();
  if (op == "print_ret") print_ret();
  if (op == "ret") operand_statement("return ");
  if (op == "rtrue") rtrue();
  if (op == "rfalse") rfalse();
  if (op == "print_char") operand_statement("print (char) ");
  if (op == "print_paddr") print_paddr();
  if (op == "print_num") operand_statement("print ");
}

void Translator::fallback() {
  const std::string& op = scan.currently_parsed_opcode;
  if (op.empty()) return;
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
  if (dont_linefeed == 0 && dontcrplease == 0) {
    orflag = 0;
    afterif = 0;
    lastreverse = 0;
    justcred = 1;
    scan.count_loop = 0;
    out.put('\n');
  }
  dontcrplease = 0;
  indent_spaces();
  objectize = 0;
  verbalise = 0;
}

void Translator::process_routine_header(bool main_routine) {
  orflag = 0;
  afterif = 0;
  lastreverse = 1;
  scan_routine();
  if (address_of_parsing_line != 0 && (address_of_parsing_line & 3u) == 0)
    console << strf(".%lx", static_cast<unsigned long>(address_of_parsing_line));
  stack_pointer = 0;
  close_blocks_at_routine_end();
  out.write("];\n");
  if (main_routine) {
    out.write("\n![Main routine]");
    scan.put_next_word_in_string(listing, global_small_string);
  }
  out.write("\n![");
  scan.put_next_word_in_string(listing, global_small_string);
  if (!global_small_string.empty()) global_small_string.pop_back();
  out.write(std::string(kScreenWidth + 1, '_'));
  out.write("];\n\n[rn_");
  out.write(global_small_string);
  out.write(" ");
  std::string locals;
  scan.put_next_word_in_string(listing, locals);
  global_number = static_cast<int16_t>(decimal_value(locals));
  for (int i = 0; i < global_number; ++i) out.printf("local%d ", i);
  out.write(";\n");
  indent_spaces();
}

void Translator::process_orphan() {
  close_blocks_at_routine_end();
  out.printf("];\n!orphan code\n[rn_orphan%d;\n", orphan_count);
  ++orphan_count;
  scan.linefeed_encountered = 0;
  stack_pointer = 0;
  scan.read_to_line_end(listing, global_small_string);
}

}  // namespace quillmoth
