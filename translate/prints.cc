#include "translate/translator.h"

namespace quillmoth {

using namespace std::string_view_literals;

void Translator::new_line() {
  out.write("new_line;");
  scan.currently_parsed_opcode.clear();
}

void Translator::print_paddr() {
  reset_commonly_used_strings();
  out.write(parse_input_operand(0) == 3 ? "print " : "print (string) ");
  write_statement(";");
}

void Translator::set_text_style() {
  out.write("style ");
  scan.put_next_word_in_string(listing, global_small_string);
  if (global_small_string == "boldface"sv) global_small_string = "bold";
  out.write(global_small_string);
  out.write(";");
  scan.currently_parsed_opcode.clear();
}

void Translator::text_copy() {
  int c;
  do c = listing.get();
  while (c == ' ');
  out.write("\"");
  scan.printtext(listing);
  out.write("\";");
}

void Translator::print_ret() {
  text_copy();
  scan.currently_parsed_opcode.clear();
}

void Translator::print() {
  scan.linefeed_encountered = 0;
  temporary_file_pointer = static_cast<uint32_t>(listing.tell());
  // The look-ahead reads the next one or two lines without writing their
  // instruction bytes: they are written when those lines are translated.
  bool printhex = scan.printhex;
  scan.printhex = false;
  std::string next_address, rtrue_address;
  scan.read_to_line_end(listing, global_small_string);
  scan.put_next_word_in_string(listing, global_small_string);
  next_address = global_small_string;
  scan.getopcodebytes(listing, global_small_string);
  long resume = -1;
  if (scan.currently_parsed_opcode == "new_line"sv) {
    // The rest of the new_line line is passed over; when the word new_line
    // itself ended its line, there is nothing more of it to pass.
    scan.linefeed_encountered = scan.word_ended_line ? 1 : 0;
    while (scan.linefeed_encountered == 0) {
      bool ended = listing.at_end();
      scan.put_next_word_in_string(listing, global_small_string);
      // The address of the line after new_line is the last line head read.
      if (!global_small_string.empty() && global_small_string.back() == ':')
        rtrue_address = global_small_string;
      if (ended) break;
    }
    scan.put_next_word_in_string(listing, global_small_string);
    if (!global_small_string.empty() && global_small_string.back() == ':')
      rtrue_address = global_small_string;
    scan.getopcodebytes(listing, global_small_string);
    // A line that a jump or branch lands on cannot be passed over: its label
    // or the closing of a block belongs there.
    auto targeted = [this](std::string word) {
      if (word.empty()) return false;
      word.pop_back();
      return is_jump_target(hex2dec(word, 0));
    };
    if (scan.currently_parsed_opcode == "rtrue"sv && !targeted(next_address) &&
        !targeted(rtrue_address))
      resume = listing.tell();
  }
  scan.printhex = printhex;
  if (resume < 0) out.write("print ");
  listing.seek(temporary_file_pointer);
  text_copy();
  if (resume >= 0) listing.seek(resume);
  scan.currently_parsed_opcode.clear();
}

}  // namespace quillmoth
