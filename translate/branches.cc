#include "translate/translator.h"

namespace quillmoth {

void Translator::write_condition(std::string_view before_branch) {
  parsed_line_to_print.write_to(out);
  out.write(before_branch);
  out.write(std::string_view(global_small_string.c_str()));
  scan.currently_parsed_opcode.clear();
}

void Translator::je() {
  reset_commonly_used_strings();
  begin_if(0);
  const bool action = parse_input_operand(0) == 7;
  if (!action) parsed_line_to_print += is_reversed() == 1 ? "~=" : "==";
  const char* separator = action ? ", " : " or ";
  // The remaining words are read as operands up to the line end; the last one
  // is the branch word, which is then given back to the listing.
  long last_position = listing.tell();
  std::size_t last_length = parsed_line_to_print.size();
  for (int i = 0; scan.linefeed_encountered == 0; ++i) {
    last_position = listing.tell();
    last_length = parsed_line_to_print.size();
    if (i > 0) parsed_line_to_print += separator;
    bool ended = listing.at_end();
    parse_input_operand(0);
    if (i == 0) last_length = parsed_line_to_print.size();
    if (ended) break;
  }
  listing.seek(last_position);
  parsed_line_to_print.resize(last_length);
  parsed_line_to_print += action ? ":" : ")";
  increase_stack_address();
  write_condition("");
  if (action) {
    afterif = 0;
    orflag = 0;
  }
}

void Translator::jl_jg(bool jl) {
  reset_commonly_used_strings();
  begin_if(0);
  parsed_line_to_print.write_to(out);
  parsed_line_to_print.clear();
  parse_input_operand(0);
  parsed_line_to_print += ".";
  std::size_t n = parsed_line_to_print.size();
  parse_input_operand(0);
  int sense = is_reversed();
  // Negated, a < b is a >= b and a > b is a <= b.
  const char* op = jl ? (sense == 1 ? ">=" : "<") : (sense == 1 ? "<=" : ">");
  // The action variable's operand replaces the whole text, so the places
  // noted before it may no longer exist.
  if (n < parsed_line_to_print.size() && parsed_line_to_print[n] == '.')
    parsed_line_to_print.replace(n, op);
  if (n - 1 < parsed_line_to_print.size() && parsed_line_to_print[n - 1] == '.')
    parsed_line_to_print.replace(n - 1, op);
  parsed_line_to_print += ")";
  increase_stack_address();
  write_condition("");
}

void Translator::jz() {
  reset_commonly_used_strings();
  parse_input_operand(0);
  int sense = is_reversed();
  parsed_line_to_print += ")";
  // The opener joins the chain that held when this line began; the flags
  // the block decision sets are for the next line.
  const int kept_or = orflag;
  const int kept_after = afterif;
  increase_stack_address();
  const int next_or = orflag;
  const int next_after = afterif;
  orflag = kept_or;
  afterif = kept_after;
  begin_if(sense == 0 ? 1 : 0);
  if (outcome != Outcome::kReturn) {
    orflag = next_or;
    afterif = next_after;
  }
  write_condition(" ");
}

void Translator::jin() {
  reset_commonly_used_strings();
  begin_if(0);
  int sense = is_reversed();
  parse_input_operand(0);
  parsed_line_to_print += sense == 1 ? " notin " : " in ";
  parse_input_operand(0);
  parsed_line_to_print += ")";
  increase_stack_address();
  write_condition("");
}

void Translator::test() {
  reset_commonly_used_strings();
  begin_if(0);
  parse_input_operand(0, Use::kOperator);
  const int noted = stack_pointer;
  parsed_line_to_print += "&";
  long back = listing.tell();
  parse_input_operand(0, Use::kOperatorKeep);
  listing.seek(back);
  parsed_line_to_print += ")==(";
  // The second reading takes the same stack entry again.
  stack_pointer = noted;
  parse_input_operand(0);
  parsed_line_to_print += ")";
  global_small_string.clear();
  increase_stack_address();
  write_condition(" ");
}

void Translator::test_attr() {
  reset_commonly_used_strings();
  begin_if(0);
  objectize = 1;
  parse_input_operand(0);
  objectize = 0;
  long back = listing.tell();
  scan.put_next_word_in_string(listing, global_small_string);
  scan.put_next_word_in_string(listing, storedaddress);
  const bool on_failure = !storedaddress.empty() && storedaddress[0] == '~';
  // A branch that returns or goes back is taken when the object has the
  // attribute (without "~"); a block runs when it has not.
  const bool returns = (!storedaddress.empty() && storedaddress[0] == 'r') ||
                       (storedaddress.size() > 1 && storedaddress[1] == 'r');
  const bool own = returns || hex2dec(storedaddress, 0) < line_address;
  parsed_line_to_print += (own ? !on_failure : on_failure) ? " has " : " hasnt ";
  listing.seek(back);
  nextattr = 1;
  const std::size_t written_from = parsed_line_to_print.size();
  int result = parse_input_operand(4);
  if (result == 5) note_bare_from(Definitions::Kind::kAttribute, global_number, written_from);
  if (result == 5 && facts.inform67_defined == 1) {
    if (!find_strings_from_here_and_appen(scan, listing, facts.start_of_attribute_names,
                                          global_small_string,
                                          static_cast<int16_t>(global_number)))
      global_small_string = number_text(global_number);
    parsed_line_to_print += global_small_string;
  }
  parsed_line_to_print += ")";
  increase_stack_address();
  write_condition("");
}

void Translator::dec_inc_chk(const char* op) {
  reset_commonly_used_strings();
  begin_if(0);
  parse_input_operand(0);
  parsed_line_to_print += op;
  parse_input_operand(0);
  parsed_line_to_print += ")";
  increase_stack_address();
  write_condition("");
}

void Translator::scan_table() {
  reset_commonly_used_strings();
  begin_if(0);
  parsed_line_to_print.write_to(out);
  parsed_line_to_print = "(@scan_table ";
  parse_input_operand(0);
  parsed_line_to_print += ",";
  parse_input_operand(0);
  parsed_line_to_print += ",";
  parse_input_operand(0);
  parsed_line_to_print += ")";
  // A value stored on the stack is pushed, and the text written all the same.
  StatementText kept = parsed_line_to_print;
  if (parse_output_operand(1, "=") == 1) parsed_line_to_print = std::move(kept);
  parsed_line_to_print += ")";
  parsed_line_to_print.write_to(out);
  parsed_line_to_print.clear();
  increase_stack_address();
  write_condition("");
}

}  // namespace quillmoth
