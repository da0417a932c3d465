/*
 * Carries out one run of the program: it reads the switches, loads the inputs into memory,
 * translates the listing into Inform source and returns an exit status. run_quillmoth is the outer
 * guard that turns escaping exceptions into a status, and run_command_line does the checks and the
 * file handling. translate_story does the translation itself, by the sound or the default
 * translator, and needs no file names. The output goes to a NewFile that is committed only after a
 * whole or incomplete translation, so the early returns leave an existing output alone. A template
 * is written last, and patch mode branches off before any of this reading.
 */
#include "driver/run.h"

#include <cstdio>
#include <optional>
#include <sstream>

#include "driver/getopt.h"
#include "driver/messages.h"
#include "driver/new_file.h"
#include "driver/patch.h"
#include "driver/template_file.h"
#include "knowledge/definitions.h"
#include "knowledge/story_check.h"
#include "knowledge/story_facts.h"
#include "knowledge/story_report.h"
#include "data/declarations.h"
#include "names/listing_use.h"
#include "sound/run.h"
#include "text/scanner.h"

namespace quillmoth {

namespace {

// The file-name buffers of the command line hold 127 characters; a longer
// name is refused rather than cut, which would name another file.
constexpr std::size_t kMaxFileName = 127;
// One level of indentation holds at most 99 blanks.
constexpr int kMaxIndent = 99;

// The switches as scanned, with the values that hold when a switch is absent; a repeated switch
// overrides the earlier one. The two optional names tell a switch that was not given from one
// given with an empty name.
struct CommandLine {
  TranslateOptions translate;
  int option_erase = 0;
  int option_patch = 0;
  int option_indent = 1;
  std::string defname = "zorkatts.txt";
  std::string objname = "zinfoobj";
  std::optional<std::string> template_name;  ///< -t: where the definitions-file template goes
  std::optional<std::string> story_name;     ///< -z: the story file
};

void report_internal_error(std::ostream& console, const char* what) {
  console << "Sorry, an internal error stopped the translation: " << what << "\n";
}

// The -i number as written (leading blanks and a sign allowed, reading
// stops at the first non-digit): however many digits it has, a value above
// the limit stays above it.
int indent_as_written(std::string_view text) {
  // The range from tab to carriage return also covers newline, vertical tab and form feed.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  // The sign is compared first and stepped over afterwards, so a plus is consumed too and leaves
  // negative false.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int value = 0;
  // Capping at 100 in each round keeps the product small, so no length of input overflows. For
  // "250" the value goes 2, 25, then 100 instead of 250; "12x" gives 12, and a text without digits
  // gives 0.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), kMaxIndent + 1);
  return negative ? -value : value;
}

// The overwrite answer: the first word typed. A line without a word, or a
// closed input, is a refusal.
bool answer_is_yes(std::istream& in) {
  // A newline is not skipped, so pressing Enter alone refuses, as does the end of input. Only the
  // first letter counts: "yes" is accepted, and the rest of the line stays unread.
  int c = in.get();
  while (c == ' ' || c == '\t' || c == '\r') c = in.get();
  return c == 'y' || c == 'Y';
}

// Declared ahead for run_quillmoth, which catches what this lets through.
int run_command_line(int argc, const char* const argv[], Console console, std::size_t input_limit);

}  // namespace

// Printed for a bad switch or when no listing is named. The switches -s, -x, -t and -z are not in
// the text; for those its closing lines point to the manual.
void print_usage(std::ostream& console) {
  console << "Quillmoth BETA version 3.8"
          << " - Inform source from txd and Infodump reports\n"
          << " Usage:\n"
          << " TXD >(filename) -adnw0 (name of .Z5 file)\n"
          << " Infodump >zinfoobj -odw0 (name of .Z5 file)\n"
          << " quillmoth -switches (same at txd output filename) (output filename)\n"
          << "Switches:"
          << "\tI<filename> - Infodump output filename (default zinfoobj)\n"
          << "\tD<filename> - Definitions file (default zorkatts.txt\n"
          << "\td - everything in decimal (defaults to hex)\n"
          << "\tb - print Z-code hex bytes\n"
          << "\ti - spaces to indent (0 for no indent)\n"
          << "\tj - print all jumps and references\n"
          << "\th - print all 4-digit hex numbers as object descriptions\n"
          << "\tl - print all 2-digit hex numbers as object descriptions\n"
          << "\ta - print Z-code addresses in decompilation as labels\n"
          << "\to - overwrite output file if it exists\n"
          << "\tp - patch gamefile - quillmoth -p <to patch><patch out>xxxxxx xx xx\n"
          << "\twhere xxxxxx is a 6-digit hex number, and xx is a 2-digit hex\n"
          << "\tpatched file will be written to <patch out>\n"
          << "See man quillmoth or README.md for every option, the inputs and the patch mode.\n"
          << "Report problems in the Quillmoth project's issue tracker.\n"
          << "\n";
}

// The inputs come by value and their texts are moved into the streams, so a caller that needs them
// again has to copy them first. The story stays inside inputs and is lent to the sound translator
// by pointer, which holds because inputs lives until the function returns.
Translation translate_story(const TranslateOptions& options, TranslationInputs inputs,
                            Output& out, std::ostream& console) {
  Stream listing(std::move(inputs.listing));
  Stream report(std::move(inputs.report));
  Definitions defs;
  defs.open = inputs.has_definitions;
  defs.file = Stream(std::move(inputs.definitions));
  for (Stream* stream : {&listing, &report, &defs.file})
    stream->use_plain_searches(inputs.plain_searches);
  Scanner scan(out);
  scan.printhex = options.option_printhex == 1;
  scan.linefeed = '\n';
  // Declared outside the try block, because cut_short is still read after it.
  StoryFacts facts;
  Translation result;
  try {
    FactSources io{scan, listing, report, out, console};
    // Inform reads its switches only from the first lines of a program.
    // A strict story's checks are the compiler's, with the story file.
    const std::optional<uint32_t> strict_reporter =
        options.option_sound == 1 && inputs.story ? names::strict_error_reporter(listing.data()) : std::nullopt;
    // Has to come before gather_story_facts, which is handed the same output, so that the switches
    // stand at the top.
    if (options.option_sound == 1)
      out.write(data::compiler_switches(read_story_report(report.data()), strict_reporter.has_value()));
    gather_story_facts(facts, io);
    // The key is known only once the facts are gathered, and both translators take defs, so it is
    // set between the two steps.
    defs.key = facts.serial_number;
    // Stored before the translation starts, so the result has these values even when an exception
    // stops it later.
    result.serial_number = facts.serial_number;
    result.inform67 = facts.inform67_defined == 1;
    if (options.option_sound == 1) {
      sound::translate_listing(facts, listing, report, defs, options, inputs.story ? &*inputs.story : nullptr,
                               strict_reporter, out, console);
    } else {
      Translator translator(options, scan, facts, defs, listing, report, out, console);
      translator.parseeverything();
      // Only the default translator supplies this list; after a sound translation it stays empty,
      // which is why run_command_line may translate a second time for a template.
      result.bare_numbers = std::move(translator.bare_numbers);
    }
  } catch (const GuardStop&) {
    // Flushed so that the text produced before the stop is passed on; this status still lets the
    // incomplete output take its place.
    out.flush();
    console << "Hmm... tried reading file past Z-code stuff... exiting...\n";
    result.status = kGuardStop;
  } catch (const std::exception& failure) {
    // Unlike a guard stop, this status keeps the output from being committed.
    out.flush();
    report_internal_error(console, failure.what());
    result.status = kInternalError;
  }
  // Tested only while the status is still kDone, so a stop reported above does not get a second
  // message.
  if (result.status == kDone && facts.cut_short) {
    console << "\nHmm... the listing has no string section: it may be cut short; the output may "
               "be incomplete.\n";
    result.status = kGuardStop;
  }
  return result;
}

int translate(const TranslateOptions& options, TranslationInputs inputs, Output& out,
              std::ostream& console) {
  // For callers that need only the status; the serial number and the bare numbers are dropped.
  return translate_story(options, std::move(inputs), out, console).status;
}

int run_quillmoth(int argc, const char* const argv[], Console console, std::size_t input_limit) {
  // No failure ends the program uncaught: the output written so far is
  // flushed as the run unwinds, and the failure is reported.
  try {
    return run_command_line(argc, argv, console, input_limit);
  } catch (const std::exception& failure) {
    report_internal_error(console.out, failure.what());
  } catch (...) {
    report_internal_error(console.out, "an unknown failure");
  }
  // Reached only from the handlers, since the try block returns.
  return kInternalError;
}

namespace {

// The order matters: unusable words are refused first, then unreadable inputs and name clashes,
// then the user is asked, and only after that is the output's new file created. A return after
// that point unwinds it and removes the new file.
int run_command_line(int argc, const char* const argv[], Console console, std::size_t input_limit) {
  CommandLine cl;
  int errflg = 0;
  OptionScanner options;
  // The scan goes on past a bad switch and only counts it. At -1, optind is the index of the first
  // operand.
  for (int c; (c = options.getopt(argc, argv, kOptionLetters, console.err)) != -1;) {
    switch (c) {
      case 'd': cl.translate.option_decimal = 1; break;
      case 'b': cl.translate.option_printhex = 1; break;
      case 'o': cl.option_erase = 1; break;
      case 'a': cl.translate.option_printaddress = 1; break;
      case 'h': cl.translate.option_highobjects = 1; break;
      case 'l': cl.translate.option_lowobjects = 1; break;
      case 'j': cl.translate.option_alljumps = 1; break;
      case 'p': cl.option_patch = 1; break;
      case 's': cl.translate.option_sound = 1; break;
      case 'x': cl.translate.option_exact = 1; break;
      case 'i': cl.option_indent = indent_as_written(options.optarg); break;
      case 'D': cl.defname = options.optarg; break;
      case 'I': cl.objname = options.optarg; break;
      case 't': cl.template_name = options.optarg; break;
      case 'z': cl.story_name = options.optarg; break;
      default: ++errflg; break;  // '?' and the letter e, which has no meaning
    }
  }
  if (errflg != 0 || options.optind >= argc) {
    print_usage(console.out);
    return kUsage;
  }
  const int first = options.optind;
  // The second operand may be left out. Operands after it are used only in patch mode.
  const std::string outname = first + 1 < argc ? argv[first + 1] : "zinfoout.txt";

  // indent_as_written returns 100 for any larger number, so this one comparison catches them all.
  // Negative numbers pass and mean no indentation.
  if (cl.option_indent > kMaxIndent) {
    console.out << "Sorry, the indentation (-i) can be 99 spaces at most.\n";
    return kUsage;
  }
  // This check and the next stand before the patch branch, so they hold for patch mode as well.
  if (cl.story_name && cl.translate.option_sound != 1) {
    console.out << "Sorry, the story file (-z) is read only by the sound translation (-s).\n";
    return kUsage;
  }
  if (cl.translate.option_exact == 1 && cl.translate.option_sound != 1) {
    console.out << "Sorry, the exact forms (-x) are written only by the sound translation (-s).\n";
    return kUsage;
  }
  // The test for a positive number comes before the cast, which would turn -5 into a huge length.
  cl.translate.indent_string.assign(static_cast<std::size_t>(cl.option_indent > 0 ? cl.option_indent : 0), ' ');

  // Patch mode takes all the operands and reuses -d to read its byte values as decimal. Its status
  // is the program's, and nothing below runs.
  if (cl.option_patch == 1)
    return run_patch(argc - first, argv + first, cl.translate.option_decimal == 1, console.out,
                     input_limit);

  // A switch that was not given contributes an empty name, which passes the length test.
  for (const std::string& name :
       {cl.defname, cl.objname, outname, cl.template_name.value_or(""), cl.story_name.value_or("")}) {
    if (name.size() > kMaxFileName) {
      console.out << "Sorry, a file name can be 127 characters at most: " << name << "\n";
      return kUsage;
    }
  }

  // Returns the status as well, so that the callers can report and leave in one statement.
  auto too_large = [&](const std::string& name) {
    console.out << too_large_message(name, input_limit) << kHelp;
    return kFileFailure;
  };
  TranslationInputs inputs;
  const std::string listing_name = argv[first];
  const ReadResult listing_read = read_input(listing_name, inputs.listing, input_limit);
  if (listing_read == ReadResult::kCannotRead) {
    console.out << "Sorry, can't find the input file. Exiting...\n" << kHelp;
    return kFileFailure;
  }
  if (listing_read == ReadResult::kTooLarge) return too_large(listing_name);
  const ReadResult definitions_read = read_input(cl.defname, inputs.definitions, input_limit);
  if (definitions_read == ReadResult::kTooLarge) return too_large(cl.defname);
  // A definitions file that cannot be read is no error: the run goes on without one. One that is
  // too large does end the run, so a file that exists is not silently ignored for its size.
  inputs.has_definitions = definitions_read == ReadResult::kRead;
  const std::string story_name = cl.story_name.value_or("");
  // A story is read only on request, so here a missing file is a failure, unlike a missing
  // definitions file.
  if (cl.story_name) {
    std::string bytes;
    const ReadResult story_read = read_input(story_name, bytes, input_limit);
    if (story_read == ReadResult::kCannotRead) {
      console.out << "Sorry, can't find the story file " << story_name << ". Exiting...\n" << kHelp;
      return kFileFailure;
    }
    if (story_read == ReadResult::kTooLarge) return too_large(story_name);
    inputs.story = StoryFile(std::move(bytes));
  }

  // Writing over one of the inputs would destroy it before or while it is read.
  if (same_file(outname, listing_name) || same_file(outname, cl.objname) ||
      (inputs.has_definitions && same_file(outname, cl.defname)) ||
      (cl.story_name && same_file(outname, story_name))) {
    // The definitions name counts only when that file was read: with no zorkatts.txt present, an
    // output of that name is allowed.
    console.out << "Sorry, the output file is one of the input files. Exiting...\n" << kHelp;
    return kFileFailure;
  }
  const RunFiles files{listing_name, cl.objname, cl.defname, inputs.has_definitions, outname, story_name};
  if (cl.template_name) {
    // Asked now although the template is written last, so that a refusal costs no translation and
    // comes before the output is touched.
    std::string refusal = template_refusal(*cl.template_name, files, cl.option_erase == 1);
    if (!refusal.empty()) {
      console.out << refusal << kHelp;
      return kFileFailure;
    }
  }
  if (file_exists(outname)) {
    console.out << "Hmm... A file already exists with the same name... \n";
    if (cl.option_erase == 1) {
      console.out << "Erasing over file, due to 'overwrite' switch.\n";
    } else {
      console.out << "Do you wish to write over it (Y to do so)\n";
      // The question has to be visible before the program waits for the answer.
      console.out.flush();
      if (!answer_is_yes(console.in)) {
        console.out << "Exiting... For help, run Quillmoth with no parameters...\n";
        return kFileFailure;
      }
    }
  }
  // The translation is written beside an existing output and takes its
  // place only at the end, so a run that fails leaves it as it was.
  NewFile created(outname);
  std::FILE* file = created.take();
  if (file == nullptr) {
    console.out << "Sorry, couldn't create the output file. Exiting...\n" << kHelp;
    return kFileFailure;
  }
  // Declared after created, so on an early return it is destroyed first and the new file is
  // removed after that.
  Output out;
  out.attach(file);
  // Read only after the new file exists. The signal test depends on this order: it gives a pipe as
  // the report and waits for the new file to appear while the program is held here.
  const ReadResult report_read = read_input(cl.objname, inputs.report, input_limit);
  if (report_read == ReadResult::kCannotRead) {
    console.out << "Sorry, can't find zinfoobj or specified Infodump file.\n"
                << "'zinfoobj' is the output from Infodump.\n"
                << kHelp;
    return kFileFailure;
  }
  if (report_read == ReadResult::kTooLarge) return too_large(cl.objname);
  StoryCheck story_check;
  if (inputs.story) {
    // Needs the text of the report, so it cannot join the earlier checks on the story. A refusal
    // here drops the new file uncommitted.
    story_check = check_story(*inputs.story, read_story_report(inputs.report));
    const std::string refusal = story_refusal(story_name, story_check);
    if (!refusal.empty()) {
      console.out << refusal << kHelp;
      return kFileFailure;
    }
  }

  console.out << "Output file:" << outname << "\n"
              << "Input file:" << listing_name << "\n"
              << "Definitions file:" << cl.defname << "\n"
              << "Objects file:" << cl.objname << "\n";
  if (cl.template_name) console.out << "Template file:" << *cl.template_name << "\n";
  if (cl.story_name) console.out << "Story file:" << story_name << "\n";
  if (story_check.outcome == StoryCheck::Outcome::kUnchecked)
    console.out << "The Infodump report has no header (infodump -i writes it): the story file is not "
                   "checked against it.\n";
  // A differing sum is only a warning and the run goes on. The format pads to four digits, so 0x3f
  // shows as 003f.
  if (story_check.other_sum)
    console.out << strf("The story file's bytes add up to %04x, not to its checksum: a patched copy, or a story "
                        "changed after its reports were made.\n",
                        static_cast<unsigned>(*story_check.other_sum));

  // The template lists the numbers the default translation writes bare. The
  // sound translation leaves a fresh template's entries unnamed, so one
  // template serves both; with -s the default translation is made for it too.
  std::optional<TranslationInputs> for_template;
  // Copied before the next statement moves the inputs away, and only when a second translation may
  // be needed, as the copy holds all the texts.
  if (cl.template_name && cl.translate.option_sound == 1) for_template = inputs;
  Translation translation = translate_story(cl.translate, std::move(inputs), out, console.out);
  int status = translation.status;
  // Only a translation, whole or incomplete (status 3), takes the place of
  // an existing output.
  const bool kept = status == kDone || status == kGuardStop;
  // close() comes first because commit() needs a closed stream, and a failed close returns before
  // anything is moved. When kept is false the stream is still closed, but the new file is left for
  // its destructor to remove.
  if (!out.close() || (kept && !created.commit())) {
    console.out << "\nSorry, couldn't write the whole output file.\n";
    return kFileFailure;
  }
  if (cl.template_name) {
    // A sound translation that stopped early gets no second pass.
    if (for_template && translation.status == kDone) {
      TranslateOptions plain = cl.translate;
      plain.option_sound = 0;
      // No file is attached to this output, and the messages go to a string nobody reads, so the
      // console does not show them twice. Of the second result only the bare numbers are taken;
      // status and serial number stay those of the first.
      Output unused;
      std::ostringstream quiet;
      translation.bare_numbers = translate_story(plain, std::move(*for_template), unused, quiet).bare_numbers;
    }
    // The output is already in place by now, and from here on the exit status is the one the
    // template writing returns.
    status = write_template(*cl.template_name, files, translation, console.out);
  }
  // An incomplete translation has printed its own message and ends without this line.
  if (status == kDone) console.out << "\nFinished!!";
  return status;
}

}  // namespace

}  // namespace quillmoth
