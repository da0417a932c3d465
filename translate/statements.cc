/*
 * Turns instructions of the listing into Inform statements: a handler reads its operands in
 * listing order and appends their text and the punctuation to parsed_line_to_print. A handler that
 * builds text ends in write_statement, or in store_step when a result is stored, which may leave
 * the text on the evaluation-stack copy for a later instruction. Operands read with Use::kOperator
 * get parentheses when they are infix expressions from the stack. Flags such as nextprop and
 * objectize change how the following operands are read, so they must be set and cleared around the
 * right ones.
 */
#include "translate/translator.h"

namespace quillmoth {

// A result of 0 leaves the statement to be written here. Otherwise the text has been dealt with,
// for instance pushed, and a semicolon written now would stand alone. Pass infix as true for an
// operator expression without its own brackets, or a later operator would bind to part of it.
void Translator::store_step(int wheretoappend, bool infix) {
  if (parse_output_operand(wheretoappend, "=", infix) == 0)
    write_statement(";");
  else
    scan.currently_parsed_opcode.clear();
}

// Writing does not empty the text, which is why handlers reset before they append.
void Translator::write_statement(const char* tail) {
  parsed_line_to_print.write_to(out);
  out.write(tail);
  scan.currently_parsed_opcode.clear();
}

void Translator::operand_statement(const char* opener) {
  reset_commonly_used_strings();
  parsed_line_to_print += opener;
  parse_input_operand(0);
  write_statement(";");
}

namespace {
// The operands of an argument list end at the "->" store marker; a line
// without one ends the list at the line end and stores nothing.
enum class ListEnd { kStoreMarker, kLineEnd };
}  // namespace

// testaddress supplies the routine and the opening bracket, so only the arguments and the closing
// bracket are added here.
void Translator::call_storing() {
  reset_commonly_used_strings();
  testaddress();
  int counter = 0;
  ListEnd end = ListEnd::kLineEnd;
  while (!line_has_ended()) {
    if (counter > 0) parsed_line_to_print += ",";
    int result = parse_input_operand(0);
    ++counter;
    if (result == 99) {
      end = ListEnd::kStoreMarker;
      break;
    }
  }
  // For "local1 #02 ->" the text ends in "local1,02," and the last comma becomes the bracket.
  // Without arguments the marker is the first word read, counter is 1 and no comma was put, so the
  // bracket is appended.
  if (end == ListEnd::kStoreMarker && counter > 1)
    parsed_line_to_print.back() = ')';  // the "," put before the "->" word
  else
    parsed_line_to_print += ")";
  if (end == ListEnd::kStoreMarker)
    store_step(3);
  else
    write_statement(";");
}

void Translator::call_1s() {
  reset_commonly_used_strings();
  testaddress();
  parsed_line_to_print += ")";
  store_step(3);
}

void Translator::call_2s() {
  reset_commonly_used_strings();
  testaddress();
  parse_input_operand(0);
  parsed_line_to_print += ")";
  store_step(3);
}

void Translator::call_vn() {
  reset_commonly_used_strings();
  testaddress();
  // A quoted operand leaves its line end unread: the list ends there too.
  for (bool first = true; scan.linefeed_encountered == 0 && !line_has_ended(); first = false) {
    if (!first) parsed_line_to_print += ",";
    parse_input_operand(0);
  }
  write_statement(");");
}

void Translator::call_1n() {
  reset_commonly_used_strings();
  testaddress();
  write_statement(");");
}

void Translator::call_2n() {
  reset_commonly_used_strings();
  testaddress();
  parse_input_operand(0);
  write_statement(");");
}

void Translator::read_char() {
  reset_commonly_used_strings();
  parsed_line_to_print += "@read_char ";
  // Further operands (time and routine) follow the first one after a blank,
  // as in Inform's assembly syntax.
  ListEnd end = ListEnd::kLineEnd;
  for (bool first = true; !line_has_ended(); first = false) {
    // The blank goes in before it is known whether an operand or "->" follows. Cutting back to
    // this size takes it out again, so "#01 -> local0" gives local0=@read_char 01 with no blank at
    // the end.
    std::size_t before = parsed_line_to_print.size();
    if (!first) parsed_line_to_print += " ";
    if (parse_input_operand(0) == 99) {
      parsed_line_to_print.resize(before);
      end = ListEnd::kStoreMarker;
      break;
    }
  }
  if (end == ListEnd::kStoreMarker)
    store_step(1);
  else
    write_statement(";");
}

void Translator::set_cursor() {
  reset_commonly_used_strings();
  parsed_line_to_print += "@set_cursor ";
  while (scan.linefeed_encountered == 0 && !line_has_ended()) {
    parse_input_operand(0);
    parsed_line_to_print += " ";
  }
  write_statement(";");
}

// The left operand is read first, so in "sub sp sp" it is the entry pushed last. infix_result goes
// with the stored text and decides whether a later operator puts it in parentheses.
void Translator::binary_op(const char* op, bool infix_result) {
  reset_commonly_used_strings();
  parse_input_operand(0, Use::kOperator);
  parsed_line_to_print += op;
  parse_input_operand(0, Use::kOperator);
  store_step(1, infix_result);
}

// The brackets are part of the text, so the result is stored without the infix mark; with it, a
// later add would write ((local0&local1))+01.
void Translator::and_op() {
  reset_commonly_used_strings();
  parsed_line_to_print += "(";
  parse_input_operand(0, Use::kOperator);
  parsed_line_to_print += "&";
  parse_input_operand(0, Use::kOperator);
  parsed_line_to_print += ")";
  store_step(1);
}

void Translator::not_op() {
  reset_commonly_used_strings();
  parsed_line_to_print += "~";
  parse_input_operand(0, Use::kOperator);
  store_step(1);
}

void Translator::inc_dec(const char* tail) {
  reset_commonly_used_strings();
  parse_input_operand(0);
  write_statement(tail);
}

void Translator::load(const char* op) {
  reset_commonly_used_strings();
  parsed_line_to_print += "(";
  parse_input_operand(0, Use::kOperator);
  parsed_line_to_print += op;
  parse_input_operand(6, Use::kOperator);
  parsed_line_to_print += ")";
  store_step(1);
}

// Array, index and value leave the stack in this order. The first two stand beside op and may need
// parentheses; the value stands alone after "=" and does not.
void Translator::store_array(const char* op) {
  reset_commonly_used_strings();
  parsed_line_to_print += "(";
  parse_input_operand(0, Use::kOperator);
  parsed_line_to_print += op;
  parse_input_operand(6, Use::kOperator);
  parsed_line_to_print += ")=";
  parse_input_operand(0);
  write_statement(";");
}

void Translator::store_op() {
  reset_commonly_used_strings();
  parse_input_operand(0);
  parsed_line_to_print += "=";
  parse_input_operand(0);
  write_statement(";");
}

void Translator::object_query(const char* opener) {
  reset_commonly_used_strings();
  parsed_line_to_print += opener;
  parse_input_operand(0);
  parsed_line_to_print += ")";
  store_step(1);
}

void Translator::get_prop_len() { object_query("@get_prop_len("); }

void Translator::property_name_rule(int result) {
  // Result 5 means a constant whose number is in global_number and not yet in the text. Other
  // operands are already written.
  if (result != 5) return;
  // A property missing from the listing's name list is written by number,
  // as outside an Inform 6/7 story.
  if (facts.inform67_defined == 1 &&
      find_strings_from_here_and_appen(scan, listing, facts.start_of_property_names,
                                       global_small_string, static_cast<int16_t>(global_number)))
    parsed_line_to_print += global_small_string;
  else
    parsed_line_to_print += strf("%d", static_cast<int>(global_number));
}

void Translator::get_prop(const char* op) {
  reset_commonly_used_strings();
  parse_input_operand(0, Use::kOperator);
  parsed_line_to_print += op;
  property_name_rule(parse_input_operand(1, Use::kOperator));
  store_step(1);
}

void Translator::put_prop() {
  reset_commonly_used_strings();
  parse_input_operand(0, Use::kOperator);
  parsed_line_to_print += ".";
  nextprop = 1;
  const int result = parse_input_operand(1, Use::kOperator);
  // Taken after the operand is read, because a constant property gets its text only from
  // property_name_rule.
  const std::size_t written_from = parsed_line_to_print.size();
  property_name_rule(result);
  if (result == 5) note_bare_from(Definitions::Kind::kProperty, global_number, written_from);
  // Only this operand is a property: the value after it is never looked up
  // as one, whether or not the property had a name.
  nextprop = 0;
  parsed_line_to_print += "=";
  parse_input_operand(0);
  write_statement(";");
}

void Translator::insert_obj() {
  reset_commonly_used_strings();
  parsed_line_to_print += "move ";
  // Stays set across both operands, so both numbers can become object names.
  objectize = 1;
  parse_input_operand(0);
  parsed_line_to_print += " to ";
  parse_input_operand(0);
  write_statement(";");
}

void Translator::remove_obj() {
  reset_commonly_used_strings();
  out.write("remove ");
  objectize = 1;
  parse_input_operand(0);
  write_statement(";");
}

void Translator::attribute_name_rule(int result) {
  // Outside an Inform 6/7 story the operand parser has already written the number, and adding it
  // here would double it.
  if (result != 5 || facts.inform67_defined != 1) return;
  // An attribute missing from the listing's name list is written by number.
  if (find_strings_from_here_and_appen(scan, listing, facts.start_of_attribute_names,
                                       global_small_string, static_cast<int16_t>(global_number)))
    parsed_line_to_print += global_small_string;
  else
    parsed_line_to_print += number_text(global_number);
}

void Translator::attr_op(const char* between) {
  reset_commonly_used_strings();
  parsed_line_to_print += "give ";
  objectize = 1;
  parse_input_operand(0);
  // Must be off before the attribute is read, or #02 could come out as the name of object 2.
  objectize = 0;
  parsed_line_to_print += between;
  nextattr = 1;
  // Taken before the operand is read, unlike in put_prop, because the parser may write the
  // attribute number itself.
  const std::size_t written_from = parsed_line_to_print.size();
  const int result = parse_input_operand(4);
  attribute_name_rule(result);
  if (result == 5) note_bare_from(Definitions::Kind::kAttribute, global_number, written_from);
  write_statement(";");
}

void Translator::random_op() { object_query("random ("); }

// There are no operands, so nothing is built in parsed_line_to_print and the text goes straight
// out.
void Translator::rtrue() {
  out.write("rtrue;");
  scan.currently_parsed_opcode.clear();
}

void Translator::rfalse() {
  out.write("rfalse;");
  scan.currently_parsed_opcode.clear();
}

}  // namespace quillmoth
