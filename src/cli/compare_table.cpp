// velmora-compare's command line: one command, so every option is the
// tool's own, and its --help says them in prose rather than as a list.
#include "cli/tool_tables.h"

namespace velmora::cli {
namespace {

Subcommand Command() {
  using enum Part::Kind;
  return {"",
          {"[--json | --tsv] [--same-processor] OUTPUT OUTPUT [OUTPUT...]",
           "[--json | --tsv] --reference [--reference-file PATH] [OUTPUT]"},
          {{kText,
            "Compares the checksums of saved velmora outputs kind by kind (\"-\" reads\n"
            "standard input), or one output with the reference checksums of its profile.\n"},
           {kText,
            "A kind's verdict: agree; differ, expected (the profiles take different\n"
            "routes, or the route's bits depend on the processor); DIFFER (the same route,\n"
            "or routes the reference checksums give one value, gave different checksums);\n"
            "incomplete (an output lacks a checksum its profile produces: cut off,\n"
            "stopped, failed, not run).\n"},
           {kExitStatus,
            "Exit status: 0 all agree or differ as expected, 1 an unexpected difference,\n"
            "3 nothing unexpected but some output incomplete, 2 bad arguments or input\n"
            "(nothing compared, one file given twice) or the report could not be written.\n"},
           {kText,
            "--same-processor: the outputs come from one processor model, so that routes\n"
            "whose bits depend on the processor must agree too.\n"},
           {kText,
            "--json writes the table and verdicts as one JSON document, --tsv one line per\n"
            "kind. --reference reads the checksums file installed with the tool unless\n"
            "--reference-file names another. --version prints the version and build line.\n"}}};
}

std::vector<Option> Options() {
  return {
      {"--json", "", "", "", "", "",
       "Writes the table and the verdicts as one JSON document, with the exit status it ends with."},
      {"--tsv", "", "", "", "", "",
       "Writes one tab-separated line per kind: its checksums and its verdict. Not with --json: they are two "
       "forms of one report."},
      {"--same-processor", "", "", "", "", "",
       "Says that the outputs come from one processor model, so that routes whose bits depend on the processor "
       "must agree too: where they differ, the verdict is DIFFER, not an expected difference."},
      {"--reference", "", "", "", "", "",
       "Compares one output (standard input when none is named) with the reference checksums of the profile "
       "its notice line names, from the checksums file installed with the tool."},
      {"--reference-file", "", "PATH", "a path", "", "",
       "Reads the reference checksums from PATH instead of the installed file; implies --reference."},
      {"--help", "-h", "", "", "", "", "Prints the usage and does nothing else."},
      {"--version", "", "", "", "", "", "Prints the version and build line and does nothing else."},
  };
}

}  // namespace

const Tool& CompareTool() {
  static const Tool tool{"velmora-compare",
                         "compare the checksums of saved velmora outputs",
                         {Command()},
                         Options(),
                         {},
                         {},
                         {.endOfOptions = true, .emptyValues = true, .repeatsRefused = false}};
  return tool;
}

}  // namespace velmora::cli
