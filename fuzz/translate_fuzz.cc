// libFuzzer target: arbitrary bytes as the listing, the Infodump report and
// the definitions file of one translation, with fuzzed options. Each input is
// translated three times: with the search indexes, with the plain search
// alone, and walked in parts even when short; the translations must be the
// same. Its sound translation (-s) must end as a translation ends.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/run.h"
#include "sound/run.h"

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

  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  quillmoth::TranslationInputs inputs;
  inputs.listing = std::string(next_part(rest));
  inputs.report = std::string(next_part(rest));
  inputs.has_definitions = !rest.empty();
  inputs.definitions = std::string(next_part(rest));

  quillmoth::TranslationInputs sound = inputs;
  quillmoth::TranslationInputs plain = inputs;
  plain.plain_searches = true;
  quillmoth::TranslationInputs parts = inputs;
  parts.parts_from = 0;

  quillmoth::Output out, plain_out, parts_out;
  std::ostringstream console, plain_console, parts_console;
  const int status = quillmoth::translate(options, std::move(inputs), out, console);
  const int plain_status = quillmoth::translate(options, std::move(plain), plain_out, plain_console);
  const int parts_status = quillmoth::translate(options, std::move(parts), parts_out, parts_console);
  if (status != plain_status || out.text() != plain_out.text() ||
      console.str() != plain_console.str())
    std::abort();
  if (status != parts_status || out.text() != parts_out.text() ||
      console.str() != parts_console.str())
    std::abort();

  // The sound translation of the same inputs ends as a translation does.
  quillmoth::Output sound_out;
  std::ostringstream sound_console;
  const int sound_status = quillmoth::sound::translate(options, std::move(sound), sound_out, sound_console);
  if (sound_status == quillmoth::kDone ? !sound_out.text().ends_with("\n]") : sound_status != quillmoth::kGuardStop)
    std::abort();
  return 0;
}
