#include "translate/translator.h"

namespace quillmoth {

using namespace std::string_view_literals;

void Translator::push_stack(StatementText text, bool infix) {
  dont_linefeed = 1;
  ++stack_pointer;
  // The copy grows as needed: a routine may push any number of values.
  if (static_cast<std::size_t>(stack_pointer) >= stored_parsed_line.size())
    stored_parsed_line.resize(static_cast<std::size_t>(stack_pointer) + 1);
  stored_parsed_line[static_cast<std::size_t>(stack_pointer)] = StackEntry{std::move(text), infix};
}

void Translator::pull_stack(StatementText& text, Use use) {
  StackEntry& entry = stored_parsed_line[static_cast<std::size_t>(stack_pointer)];
  // The entry's text is taken over, not copied, unless it is read again.
  StatementText taken = use == Use::kOperatorKeep ? entry.text : std::move(entry.text);
  // Next to an operator an infix expression keeps its meaning only in
  // parentheses: a+b pulled into "* 2" must read (a+b)*2.
  if (use != Use::kPlain && entry.infix) {
    taken.prepend("(");
    taken += ")";
  }
  text.append(std::move(taken));
  --stack_pointer;
  if (stack_pointer < 0) {
    out.printf("![Stack underflow at %lx]\n", static_cast<unsigned long>(address_of_parsing_line));
    stack_pointer = 0;
  }
}

bool Translator::consumer_follows() {
  static constexpr std::string_view kConsumers[] = {"ret_popped", "pop", "pull", "pop_stack",
                                                    "sp"};
  scan.save_file_position(listing);
  scan.linefeed_encountered = 0;
  std::string word = "sp";
  bool found = false;
  while (word != "->"sv) {
    bool ended = listing.at_end();
    scan.put_next_word_in_string(listing, word);
    if (ended || static_cast<uint32_t>(listing.tell()) > end_of_routine_marker) break;
    bool consumer = false;
    for (std::string_view c : kConsumers) consumer = consumer || word == c;
    if (consumer) {
      found = true;
      break;
    }
  }
  if (!found) scan.linefeed_encountered = 0;
  scan.load_file_position(listing);
  return found;
}

void Translator::handle_push() {
  reset_commonly_used_strings();
  // "push sp" puts back the entry it takes off, mark and all.
  const bool top_infix = stored_parsed_line[static_cast<std::size_t>(stack_pointer)].infix;
  const bool from_stack = parse_input_operand(0) == 9;
  push_stack(std::move(parsed_line_to_print), from_stack && top_infix);
  scan.currently_parsed_opcode.clear();
}

void Translator::handle_pull() {
  reset_commonly_used_strings();
  parse_input_operand(0);
  parsed_line_to_print += "=";
  pull_stack(parsed_line_to_print);
  write_statement(";");
}

void Translator::handle_pop() {
  reset_commonly_used_strings();
  pull_stack(parsed_line_to_print);
  scan.currently_parsed_opcode.clear();
}

void Translator::handle_pop_stack() {
  reset_commonly_used_strings();
  parse_input_operand(0);
  // The count is known only when it is a constant; it is an unsigned 16-bit
  // number, and the copy never goes below empty.
  if (operand_was_constant) {
    long count = static_cast<uint16_t>(global_number);
    stack_pointer = count >= stack_pointer ? 0 : stack_pointer - static_cast<int>(count);
  }
  scan.currently_parsed_opcode.clear();
}

void Translator::handle_ret_popped() {
  reset_commonly_used_strings();
  parsed_line_to_print += "return (";
  pull_stack(parsed_line_to_print);
  write_statement(");");
}

}  // namespace quillmoth
