#include "driver/run.h"

#include <cstdio>

#include "driver/getopt.h"
#include "driver/patch.h"
#include "knowledge/definitions.h"
#include "knowledge/story_facts.h"
#include "sound/run.h"
#include "text/scanner.h"

namespace quillmoth {

namespace {

constexpr const char* kHelp = "For help, run Quillmoth with no parameters...\n";
// The file-name buffers of the command line hold 127 characters; a longer
// name is refused rather than cut, which would name another file.
constexpr std::size_t kMaxFileName = 127;
// One level of indentation holds at most 99 blanks.
constexpr int kMaxIndent = 99;

struct CommandLine {
  TranslateOptions translate;
  int option_erase = 0;
  int option_patch = 0;
  int option_indent = 1;
  bool option_sound = false;  ///< -s: the sound translation
  std::string defname = "zorkatts.txt";
  std::string objname = "zinfoobj";
};

// The overwrite answer: the first word typed. A line without a word, or a
// closed input, is a refusal.
bool answer_is_yes(std::istream& in) {
  int c = in.get();
  while (c == ' ' || c == '\t' || c == '\r') c = in.get();
  return c == 'y' || c == 'Y';
}

}  // namespace

void print_usage(std::ostream& console) {
  console << "Quillmoth BETA version 3.8"
          << " - Inform source from txd and Infodump reports\n"
          << " Usage:\n"
          << " TXD >(filename) -adnw0 (name of .Z5 file)\n"
          << " Infodump >zinfoobj -odw0 (name of .Z5 file)\n"
          << " Ravelin -switches (same at txd output filename) (output filename)\n"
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
          << "\tp - patch gamefile - ravelin -p <to patch><patch out>xxxxxx xx xx\n"
          << "\twhere xxxxxx is a 6-digit hex number, and xx is a 2-digit hex\n"
          << "\tpatched file will be written to <patch out>\n"
          << "See README.md for the inputs, the options and the patch mode.\n"
          << "Report problems in the Quillmoth project's issue tracker.\n"
          << "\n";
}

int translate(const TranslateOptions& options, TranslationInputs inputs, Output& out,
              std::ostream& console) {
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
  StoryFacts facts;
  try {
    FactSources io{scan, listing, report, out, console};
    gather_story_facts(facts, io);
    defs.key = facts.serial_number;
    Translator translator(options, scan, facts, defs, listing, report, out, console);
    walk_in_parts(translator, inputs.parts_from);
  } catch (const GuardStop&) {
    out.flush();
    console << "Hmm... tried reading file past Z-code stuff... exiting...\n";
    return kGuardStop;
  }
  return kDone;
}

int run_quillmoth(int argc, const char* const argv[], Console console) {
  CommandLine cl;
  int errflg = 0;
  OptionScanner options;
  for (int c; (c = options.getopt(argc, argv, "dboaheljpsi:D:I:", console.err)) != -1;) {
    switch (c) {
      case 'd': cl.translate.option_decimal = 1; break;
      case 'b': cl.translate.option_printhex = 1; break;
      case 'o': cl.option_erase = 1; break;
      case 'a': cl.translate.option_printaddress = 1; break;
      case 'h': cl.translate.option_highobjects = 1; break;
      case 'l': cl.translate.option_lowobjects = 1; break;
      case 'j': cl.translate.option_alljumps = 1; break;
      case 'p': cl.option_patch = 1; break;
      case 's': cl.option_sound = true; break;
      case 'i': cl.option_indent = static_cast<int16_t>(decimal_value(options.optarg)); break;
      case 'D': cl.defname = options.optarg; break;
      case 'I': cl.objname = options.optarg; break;
      default: ++errflg; break;  // '?' and the letter e, which has no meaning
    }
  }
  if (errflg != 0 || options.optind >= argc) {
    print_usage(console.out);
    return kUsage;
  }
  const int first = options.optind;
  const std::string outname = first + 1 < argc ? argv[first + 1] : "zinfoout.txt";

  if (cl.option_indent > kMaxIndent) {
    console.out << "Sorry, the indentation (-i) can be 99 spaces at most.\n";
    return kUsage;
  }
  cl.translate.indent_string.assign(static_cast<std::size_t>(cl.option_indent > 0 ? cl.option_indent : 0), ' ');

  if (cl.option_patch == 1) return run_patch(argc - first, argv + first, cl.translate.option_decimal == 1, console.out);

  for (const std::string& name : {cl.defname, cl.objname, outname}) {
    if (name.size() > kMaxFileName) {
      console.out << "Sorry, a file name can be 127 characters at most: " << name << "\n";
      return kUsage;
    }
  }

  TranslationInputs inputs;
  const std::string listing_name = argv[first];
  if (!read_whole_file(listing_name, inputs.listing)) {
    console.out << "Sorry, can't find the input file. Exiting...\n" << kHelp;
    return kFileFailure;
  }
  inputs.has_definitions = read_whole_file(cl.defname, inputs.definitions);

  // Writing over one of the inputs would destroy it before or while it is read.
  if (same_file(outname, listing_name) || same_file(outname, cl.objname) ||
      (inputs.has_definitions && same_file(outname, cl.defname))) {
    console.out << "Sorry, the output file is one of the input files. Exiting...\n" << kHelp;
    return kFileFailure;
  }
  if (file_exists(outname)) {
    console.out << "Hmm... A file already exists with the same name... \n";
    if (cl.option_erase == 1) {
      console.out << "Erasing over file, due to 'overwrite' switch.\n";
    } else {
      console.out << "Do you wish to write over it (Y to do so)\n";
      console.out.flush();
      if (!answer_is_yes(console.in)) {
        console.out << "Exiting... For help, run Quillmoth with no parameters...\n";
        return kFileFailure;
      }
    }
  }
  std::FILE* created = std::fopen(outname.c_str(), "wb");
  if (created == nullptr) {
    console.out << "Sorry, couldn't create the output file. Exiting...\n" << kHelp;
    return kFileFailure;
  }
  Output out;
  out.attach(created);
  if (!read_whole_file(cl.objname, inputs.report)) {
    console.out << "Sorry, can't find zinfoobj or specified Infodump file.\n"
                << "'zinfoobj' is the output from Infodump.\n"
                << kHelp;
    return kFileFailure;
  }

  console.out << "Output file:" << outname << "\n"
              << "Input file:" << listing_name << "\n"
              << "Definitions file:" << cl.defname << "\n"
              << "Objects file:" << cl.objname << "\n";

  int status = cl.option_sound ? sound::translate(cl.translate, std::move(inputs), out, console.out)
                               : translate(cl.translate, std::move(inputs), out, console.out);
  if (!out.close()) {
    console.out << "\nSorry, couldn't write the whole output file.\n";
    return kFileFailure;
  }
  if (status == kDone) console.out << "\nFinished!!";
  return status;
}

}  // namespace quillmoth
