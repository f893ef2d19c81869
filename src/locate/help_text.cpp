#include "locate/help_text.h"

namespace velmora::locate {

const char* const kLocateHelp =
    "usage: velmora-locate routes\n"
    "       velmora-locate diff KIND[@PROFILE|@ROUTE] KIND[@PROFILE|@ROUTE]\n"
    "                      [--slice KIND:S:E | --batch KIND:S:E:B] [--limit N] [--tsv FILE|-] [--json] [-j N]\n"
    "       velmora-locate diff --profiles PROFILE PROFILE [--json] [-j N]\n"
    "       velmora-locate sums [PROFILE] [--json] [-j N]\n"
    "       velmora-locate fingerprint [PROFILE] [--kinds K,K,...] [-o FILE] [-j N]\n"
    "       velmora-locate fingerprint [PROFILE] --slice KIND:S:E [-o FILE]\n"
    "       velmora-locate dump [PROFILE] --batch KIND:S:E:B [-o FILE]\n"
    "       velmora-locate narrow FILE FILE [--each] [--json]\n"
    "       velmora-locate report FILE FILE [FILE...] -o FILE\n"
    "       velmora-locate SUBCOMMAND --help\n"
    "routes lists the route every profile takes for every kind; diff walks a kind's range\n"
    "through two routes and shows every input whose results differ; sums prints the\n"
    "checksum of every kind of a profile's run list, all kinds at once. fingerprint\n"
    "digests every slice (one sign and exponent) of each kind, --slice every batch of\n"
    "one slice, dump writes one batch's inputs and results; narrow compares two such\n"
    "files of one level and names what differs; report maps fingerprints of many\n"
    "machines onto one HTML page. KIND:S:E: a kind, the sign bit, the biased exponent.\n"
    "narrow's status: 0 the files agree, 1 they differ, 2 a file is refused, 4 a\n"
    "kind is in one file only.\n"
    "PROFILE: 3.2.2-x86-64, 2.6.4-x86-64, 3.2.2-i386, 2.6.4-i386 or 3.2.2-aarch64\n"
    "(default: this build's), also as the notice line writes it (\"2.6.4 x86-64\") or the\n"
    "preset that builds it (x64-264; win64-264 and win32-264 name the same profiles as\n"
    "x64-264 and i386-264).\n"
    "-j N: workers (default: the processors this process may run on, which taskset\n"
    "or a container's CPU set can make fewer than the machine has).\n"
    "--limit N: inputs to list (default 20).\n"
    "--json: one JSON document on standard output instead of the text.\n"
    "--version prints the version and build line.\n"
    "Exit status: 0 nothing differs, 1 some input differs, 2 bad arguments,\n"
    "3 the output could not be written, 4 diff --profiles left out a kind this build\n"
    "cannot run, 130 interrupted.\n";

const char* const kRoutesHelp =
    "usage: velmora-locate routes\n"
    "Lists the route (instruction sequence) that every profile takes for every kind,\n"
    "one row per kind and profile; a star marks this build's profile. Then the routes\n"
    "no profile takes (the fused ones), which diff takes as KIND@ROUTE.\n"
    "Exit status: 0 done, 2 bad arguments, 3 the output could not be written.\n";

const char* const kDiffHelp =
    "usage: velmora-locate diff KIND[@PROFILE|@ROUTE] KIND[@PROFILE|@ROUTE]\n"
    "                      [--slice KIND:S:E | --batch KIND:S:E:B] [--limit N] [--tsv FILE|-] [--json] [-j N]\n"
    "       velmora-locate diff --profiles PROFILE PROFILE [--json] [-j N]\n"
    "Walks a kind's range as velmora does, through the routes of two profiles (or two\n"
    "kinds that walk the same range, or a route named after '@', which may be one no\n"
    "profile takes, or another kind's), and shows every input whose results differ: a\n"
    "histogram of the distances, the count per exponent and sign, the first differing\n"
    "inputs and, on the last line, \"N of M inputs differ\".\n"
    "--slice KIND:S:E    walk only that slice (sign bit S, biased exponent E)\n"
    "--batch KIND:S:E:B  walk only batch B (from 0) of that slice\n"
    "                    (KIND: the kind of side A or of side B)\n"
    "--limit N           differing inputs to list (default 20; 0 lists none)\n"
    "--tsv FILE          every differing input, one line each, into FILE (written\n"
    "                    under a temporary name beside it, renamed when the walk is\n"
    "                    done; the lines of each slice wait in TMPDIR until their\n"
    "                    turn; a file of more than 1 GB is named with its size on\n"
    "                    standard error); --tsv - writes the lines to standard output\n"
    "                    instead of the report\n"
    "--json              the report as one JSON document\n"
    "--profiles P Q      one row per kind that both profiles have: how many inputs\n"
    "                    differ and by how much at most\n"
    "-j N                workers (default: the processors this process may run on)\n"
    "PROFILE: 3.2.2-x86-64, 2.6.4-x86-64, 3.2.2-i386, 2.6.4-i386 or 3.2.2-aarch64\n"
    "(default: this build's), or \"2.6.4 x86-64\" as the notice line writes it, or a preset\n"
    "name such as x64-264.\n"
    "ROUTE: a route's name as velmora-locate routes lists it, such as sse-sqrt or the\n"
    "fused a64-software-sin-double-fused (what a default-flags aarch64 GCC build runs).\n"
    "Exit status: 0 no input differs, 1 some input differs, 2 bad arguments,\n"
    "3 the output could not be written, 4 (--profiles) none differs but a kind was\n"
    "left out because this build cannot run its route, 130 interrupted.\n";

const char* const kSumsHelp =
    "usage: velmora-locate sums [PROFILE] [--json] [-j N]\n"
    "Prints the checksum of every kind of the profile's run list, one kind per worker;\n"
    "the output reads as a run of velmora (velmora-compare takes it).\n"
    "--json  one JSON document: each kind's route, checksum and seconds\n"
    "-j N    workers (default: the processors this process may run on)\n"
    "PROFILE: 3.2.2-x86-64, 2.6.4-x86-64, 3.2.2-i386, 2.6.4-i386 or 3.2.2-aarch64\n"
    "(default: this build's), or \"2.6.4 x86-64\" as the notice line writes it, or a preset\n"
    "name such as x64-264.\n"
    "Exit status: 0 done, 2 bad arguments, 3 the output could not be written,\n"
    "130 interrupted.\n";

const char* const kFingerprintHelp =
    "usage: velmora-locate fingerprint [PROFILE] [--kinds K,K,...] [-o FILE] [-j N]\n"
    "       velmora-locate fingerprint [PROFILE] --slice KIND:S:E [-o FILE]\n"
    "Digests the results of every slice (one sign and exponent) of each kind of the\n"
    "profile's run list, or of the kinds named; with --slice, every batch of one\n"
    "slice. Two such files from two machines go to narrow.\n"
    "--kinds K,K,...    only these kinds\n"
    "--slice KIND:S:E   the batches of one slice (sign bit S, biased exponent E)\n"
    "-o FILE            into FILE (replaced only when it is whole) instead of\n"
    "                   standard output; -o - is standard output\n"
    "-j N               workers (default: the processors this process may run on)\n"
    "PROFILE: 3.2.2-x86-64, 2.6.4-x86-64, 3.2.2-i386, 2.6.4-i386 or 3.2.2-aarch64\n"
    "(default: this build's), or \"2.6.4 x86-64\" as the notice line writes it, or a preset\n"
    "name such as x64-264.\n"
    "Exit status: 0 done, 2 bad arguments, 3 the output could not be written,\n"
    "130 interrupted.\n";

const char* const kDumpHelp =
    "usage: velmora-locate dump [PROFILE] --batch KIND:S:E:B [-o FILE]\n"
    "Writes every input and result of one batch: batch B (from 0) of the slice of\n"
    "sign bit S and biased exponent E of KIND. Two such files go to narrow.\n"
    "-o FILE  into FILE (replaced only when it is whole) instead of standard\n"
    "         output; -o - is standard output\n"
    "PROFILE: 3.2.2-x86-64, 2.6.4-x86-64, 3.2.2-i386, 2.6.4-i386 or 3.2.2-aarch64\n"
    "(default: this build's), or \"2.6.4 x86-64\" as the notice line writes it, or a preset\n"
    "name such as x64-264.\n"
    "Exit status: 0 done, 2 bad arguments, 3 the output could not be written.\n";

const char* const kNarrowHelp =
    "usage: velmora-locate narrow FILE FILE [--each] [--json]\n"
    "Compares two files of one level (two fingerprints, two slice fingerprints or two\n"
    "dumps), names what differs, and prints the commands each side runs next.\n"
    "Consecutive differing slices or batches are named as one range\n"
    "(\"batches KIND:S:E:0-4095 differ (4096)\").\n"
    "--each  one line per differing slice or batch instead of ranges\n"
    "--json  the comparison as one JSON document\n"
    "Exit status: 0 the files agree, 1 they differ, 2 a file is refused or bad\n"
    "arguments, 3 the output could not be written, 4 a kind is in one file only\n"
    "(what both files have agrees, but that is no agreement).\n";

const char* const kReportHelp =
    "usage: velmora-locate report FILE FILE [FILE...] -o FILE\n"
    "Maps the fingerprints of many machines onto one HTML page: a cell per slice of\n"
    "each kind, coloured by which files agree there.\n"
    "-o FILE  the page (FILE replaced only when it is whole; -o - is standard output)\n"
    "Exit status: 0 done, 2 a file is refused or bad arguments, 3 the page could not\n"
    "be written.\n";

std::string_view HelpFor(std::string_view subcommand) {
  struct Entry {
    std::string_view name;
    const char* text;
  };
  const Entry entries[] = {{"routes", kRoutesHelp},           {"diff", kDiffHelp}, {"sums", kSumsHelp},
                           {"fingerprint", kFingerprintHelp}, {"dump", kDumpHelp}, {"narrow", kNarrowHelp},
                           {"report", kReportHelp}};
  for (const Entry& e : entries)
    if (e.name == subcommand) return e.text;
  return kLocateHelp;
}

}  // namespace velmora::locate
