// libFuzzer target: arbitrary bytes as the listing, the Infodump report and
// the definitions file of one translation, with fuzzed options and, on
// request, the string that marks a story with the 6/7 library (random bytes
// would hardly ever spell it), so that its naming paths are reached too. Each input is
// translated twice, with the search indexes and with the plain search alone;
// the translations must be the same. Without a definitions file, it is
// translated once more with its definitions-file template, which must change
// nothing. Its sound translation (-s) must end as a translation ends.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/run.h"
#include "knowledge/definitions_template.h"

namespace {
// The three inputs follow one another, each ended by this line.
constexpr std::string_view kSeparator = "\n@@@@\n";

std::string_view next_part(std::string_view& rest) {
  std::size_t at = rest.find(kSeparator);
  std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + kSeparator.size());
  return part;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  quillmoth::TranslateOptions options;
  const unsigned flags = data[0];
  options.option_decimal = flags & 1;
  options.option_printhex = (flags >> 1) & 1;
  options.option_printaddress = (flags >> 2) & 1;
  options.option_highobjects = (flags >> 3) & 1;
  options.option_lowobjects = (flags >> 4) & 1;
  options.option_alljumps = (flags >> 5) & 1;
  options.indent_string.assign(data[1] % 4, ' ');
  const bool library_67 = (flags >> 6) & 1;

  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  quillmoth::TranslationInputs inputs;
  inputs.listing = std::string(next_part(rest));
  if (library_67) inputs.listing += "\n 1fff0: S999 \"6/7\"\n";
  inputs.report = std::string(next_part(rest));
  inputs.has_definitions = !rest.empty();
  inputs.definitions = std::string(next_part(rest));

  quillmoth::TranslationInputs sound = inputs;
  quillmoth::TranslationInputs plain = inputs;
  plain.plain_searches = true;
  quillmoth::TranslationInputs with_template = inputs;

  quillmoth::Output out, plain_out;
  std::ostringstream console, plain_console;
  const quillmoth::Translation translation =
      quillmoth::translate_story(options, std::move(inputs), out, console);
  const int status = translation.status;
  const int plain_status = quillmoth::translate(options, std::move(plain), plain_out, plain_console);
  // A failure inside the program is a finding, even though the run reports it.
  if (status == quillmoth::kInternalError) std::abort();
  if (status != plain_status || out.text() != plain_out.text() ||
      console.str() != plain_console.str())
    std::abort();

  // Without a definitions file of its own, the story's template as the
  // definitions file changes nothing.
  if (status == quillmoth::kDone && !with_template.has_definitions && !translation.inform67 &&
      translation.serial_number.size() >= 2) {
    with_template.has_definitions = true;
    with_template.definitions =
        quillmoth::definitions_template(translation.serial_number, translation.bare_numbers);
    quillmoth::Output template_out;
    std::ostringstream template_console;
    if (quillmoth::translate(options, std::move(with_template), template_out, template_console) !=
            status ||
        template_out.text() != out.text())
      std::abort();
  }

  // The sound translation of the same inputs ends as a translation does.
  quillmoth::Output sound_out;
  std::ostringstream sound_console;
  quillmoth::TranslateOptions sound_options = options;
  sound_options.option_sound = 1;
  const int sound_status = quillmoth::translate(sound_options, std::move(sound), sound_out, sound_console);
  if (sound_status == quillmoth::kDone ? !sound_out.text().ends_with("Infodump report]\n")
                                       : sound_status != quillmoth::kGuardStop)
    std::abort();
  return 0;
}
