#include "compare/compare_tool.h"

#include <filesystem>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>

#include "cli/help_page.h"
#include "cli/option_scan.h"
#include "cli/tool_tables.h"
#include "compare/comparison.h"
#include "compare/report_json.h"
#include "compare/report_text.h"
#include "compare/report_tsv.h"
#include "formats/bounded_read.h"
#include "formats/file_format.h"
#include "formats/input_error.h"
#include "formats/reference_file.h"
#include "formats/reference_location.h"
#include "formats/run_output.h"
#include "formats/text_lines.h"
#include "platform/platform.h"
#include "profile/build_identity.h"
#include "text/shown_text.h"

namespace velmora::compare {
namespace {

// A saved output is a few kilobytes (twice that as UTF-16) and the reference
// file one line per kind and profile: anything far larger is neither, and
// no more than one byte past the limit is read, so a source that never ends
// is refused as soon as it passes it.
constexpr size_t kMaxInputBytes = 1u << 20;

constexpr const char* kStdinName = "(standard input)";

// A failure to report: "velmora-compare: SOURCE[:LINE]: message", or
// "velmora-compare: message" where no one source is at fault.
struct Refusal {
  std::string source;
  int line;
  std::string message;
  bool showUsage = false;
};

Refusal UsageError(std::string message) { return Refusal{"usage", 0, std::move(message), true}; }

// Past the bound, a file of another format (a diff --tsv table runs to
// gigabytes) is refused for what it is, as it would be below the bound.
Refusal TooLarge(const std::string& source, const TooLargeSource& error, FileFormat wanted, std::string_view what) {
  const FileFormat format = RecogniseFormat(error.head());
  if (format != FileFormat::kUnknown && format != wanted) return Refusal{source, 0, NotWhatWasWanted(format, what)};
  return Refusal{source, 0, error.what()};
}

std::string ReadFile(const std::string& path, FileFormat wanted, std::string_view what) {
  try {
    return ReadBoundedFile(path, kMaxInputBytes, what);
  } catch (const TooLargeSource& error) {
    throw TooLarge(path, error, wanted, what);
  } catch (const UnreadableSource& error) {
    throw Refusal{path, 0, error.what()};
  }
}

std::string ReadStdin(std::istream& in) {
  try {
    return ReadBoundedStream(in, kMaxInputBytes, "a velmora output");
  } catch (const TooLargeSource& error) {
    throw TooLarge(kStdinName, error, FileFormat::kRunOutput, "a velmora output");
  } catch (const UnreadableSource& error) {
    throw Refusal{kStdinName, 0, error.what()};
  }
}

struct Input {
  std::string source;
  RunOutput run;
};

Input ReadOutput(const std::string& argument, std::istream& in) {
  const bool isStdin = argument == "-";
  const std::string source = isStdin ? kStdinName : argument;
  const std::string text = isStdin ? ReadStdin(in) : ReadFile(argument, FileFormat::kRunOutput, "a velmora output");
  if (const FileFormat format = RecogniseFormat(text); format != FileFormat::kUnknown && format != FileFormat::kRunOutput)
    throw Refusal{source, 0, NotWhatWasWanted(format, "a velmora output")};
  try {
    return {source, ParseRunOutput(text)};
  } catch (const InputError& error) {
    throw Refusal{source, error.line(), error.what()};
  }
}

// Pairwise, the reference checksums say which different routes must still
// agree. A tool that has none beside it (a binary copied alone), or one it
// cannot read (no permission, a failing disk, far too large), judges by the
// route registry only: the comparison itself does not need them. A file that
// reads but is broken is refused, as a sign that the installation is.
std::optional<ReferenceTable> PinnedChecksums(const std::string& path) {
  std::error_code status;
  if (path.empty() || !std::filesystem::is_regular_file(path, status)) return std::nullopt;
  std::string text;
  try {
    text = ReadBoundedFile(path, kMaxInputBytes, "a reference checksums file");
  } catch (const UnreadableSource&) {
    return std::nullopt;
  }
  try {
    return ParseReferenceFile(text);
  } catch (const InputError& error) {
    throw Refusal{path, error.line(), error.what()};
  }
}

// One run under two names would agree with itself: most likely the second
// name was meant to be another run's file. Told by what the system says the
// file is, so that another spelling of the path or a link is caught too (a
// name the system cannot examine is left to the read, which says why).
void RefuseOneFileTwice(const std::vector<std::string>& outputs) {
  std::vector<std::pair<const std::string*, platform::FileIdentity>> seen;
  for (const std::string& output : outputs) {
    if (output == "-") continue;  // given once only: ParseArguments
    const auto identity = platform::IdentifyFile(output);
    if (!identity) continue;
    for (const auto& [name, other] : seen)
      if (other == *identity) throw Refusal{"", 0, *name + " and " + output + " are one file: compare the outputs of two runs"};
    seen.push_back({&output, *identity});
  }
}

struct Arguments {
  bool help = false;
  bool version = false;
  bool reference = false;
  bool sameProcessor = false;
  enum class Format { kText, kJson, kTsv } format = Format::kText;
  std::optional<std::string> referenceFile;
  std::vector<std::string> outputs;
};

Arguments ParseArguments(const std::vector<std::string>& args) {
  cli::Scanned scanned;
  try {
    scanned = cli::Scan(cli::CompareTool(), "", args);
  } catch (const cli::UsageError& error) {
    throw UsageError(error.what());
  }
  Arguments parsed;
  parsed.outputs = std::move(scanned.operands);
  for (const auto& [option, value] : scanned.given) {
    const std::string_view name = option->name;
    if (name == "--help") parsed.help = true;
    if (name == "--version") parsed.version = true;
    if (name == "--reference") parsed.reference = true;
    if (name == "--same-processor") parsed.sameProcessor = true;
    if (name == "--reference-file") {
      parsed.referenceFile = value;
      parsed.reference = true;
    }
    if (name == "--json" || name == "--tsv") {
      const auto format = name == "--json" ? Arguments::Format::kJson : Arguments::Format::kTsv;
      if (parsed.format != Arguments::Format::kText && parsed.format != format)
        throw UsageError("--json and --tsv are two forms of one report: give one");
      parsed.format = format;
    }
  }
  if (parsed.help || parsed.version) return parsed;
  if (parsed.reference) {
    if (parsed.outputs.empty()) parsed.outputs.push_back("-");
    if (parsed.outputs.size() > 1) throw UsageError("--reference compares one output, not " + std::to_string(parsed.outputs.size()));
  } else if (parsed.outputs.size() < 2) {
    throw UsageError("give two or more outputs to compare, or --reference and one");
  }
  size_t stdins = 0;
  for (const std::string& output : parsed.outputs) stdins += output == "-";
  if (stdins > 1) throw UsageError("standard input (\"-\") can be read only once");
  return parsed;
}

// Whatever the verdicts say, a table in which no two checksums met proves
// nothing, not even that the outputs are incomplete in the same places.
bool SomethingCompared(const Comparison& comparison) {
  for (const Row& row : comparison.rows) {
    size_t checksums = 0;
    for (const auto& group : row.groups) checksums += group.size();
    if (checksums >= 2) return true;
  }
  return false;
}

int Run(const std::vector<std::string>& args, ToolStreams streams, const std::string& defaultReferenceFile) {
  const Arguments arguments = ParseArguments(args);
  if (arguments.help) {
    streams.out << cli::HelpPage(cli::CompareTool(), "");
    return kExitAgree;
  }
  if (arguments.version) {
    streams.out << VersionLine("velmora-compare") << "\n";
    return kExitAgree;
  }

  RefuseOneFileTwice(arguments.outputs);
  std::vector<Input> inputs;
  for (const std::string& output : arguments.outputs) inputs.push_back(ReadOutput(output, streams.in));

  std::vector<Column> columns;
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string marker = std::to_string(i + 1);
    marker.insert(marker.begin(), '[');
    marker += ']';
    columns.push_back(ColumnOfRun(std::move(marker), inputs[i].source, inputs[i].run));
  }

  if (arguments.reference) {
    const RunOutput& run = inputs.front().run;
    const auto profile = ProfileFromNotice(run.noticeLine);
    if (!profile)
      throw Refusal{inputs.front().source, run.buildLineNumber + 1,
                    "the notice line names no reference build (\"<release> <target>\"), so there is no reference "
                    "to compare with"};
    const std::string path = arguments.referenceFile.value_or(defaultReferenceFile);
    if (path.empty()) throw Refusal{"--reference", 0, "the tool cannot tell where it is installed: name the file with --reference-file"};
    ReferenceTable table;
    const std::string text = ReadFile(path, FileFormat::kReferenceChecksums, "a reference checksums file");
    if (const FileFormat format = RecogniseFormat(text);
        format != FileFormat::kUnknown && format != FileFormat::kReferenceChecksums)
      throw Refusal{path, 0, NotWhatWasWanted(format, "a reference checksums file")};
    try {
      table = ParseReferenceFile(text);
    } catch (const InputError& error) {
      throw Refusal{path, error.line(), error.what()};
    }
    // Else every kind would be "no reference" and the run would pass.
    if (!table.Covers(*profile))
      throw Refusal{path, 0, "no reference checksum for " + std::string(ProfileTitle(*profile)) +
                                 ", the profile of " + inputs.front().source};
    std::error_code noDirectory;
    const std::string shown = arguments.referenceFile
                                  ? path
                                  : ShownPath(path, std::filesystem::current_path(noDirectory).string());
    columns.push_back(ColumnOfReference(shown, table, *profile));
    columns.back().crlfLineEnds = HasCrLfLineEnds(text);
  }

  std::optional<ReferenceTable> pinned;
  if (!arguments.reference) pinned = PinnedChecksums(defaultReferenceFile);
  const CompareOptions options{arguments.sameProcessor, pinned ? &*pinned : nullptr};
  const Comparison comparison = CompareColumns(columns, options);
  if (!SomethingCompared(comparison))
    throw Refusal{"", 0, "nothing compared: no kind has a checksum in two columns of the table"};
  const int status = comparison.overall == Verdict::kDiffer       ? kExitDiffer
                     : comparison.overall == Verdict::kIncomplete ? kExitIncomplete
                                                                  : kExitAgree;
  switch (arguments.format) {
    case Arguments::Format::kText:
      streams.out << RenderReport(columns, comparison, options);
      break;
    case Arguments::Format::kJson:
      streams.out << RenderJson(columns, comparison, options, status);
      break;
    case Arguments::Format::kTsv:
      streams.out << RenderTsv(columns, comparison);
      break;
  }
  streams.out.flush();
  return status;
}

}  // namespace

int RunCompareTool(const std::vector<std::string>& args, ToolStreams streams, const std::string& defaultReferenceFile) {
  try {
    return Run(args, streams, defaultReferenceFile);
  } catch (const Refusal& refusal) {
    // The source is a name the user gave, the message may quote a line of
    // the file or an argument: either may hold bytes a terminal obeys. A
    // refusal of the whole command names no source.
    streams.err << "velmora-compare: ";
    if (!refusal.source.empty()) {
      streams.err << ShownText(refusal.source);
      if (refusal.line > 0) streams.err << ":" << refusal.line;
      streams.err << ": ";
    }
    streams.err << ShownText(refusal.message);
    // One line only: the usage is --help's.
    if (refusal.showUsage) streams.err << " (velmora-compare --help shows the usage)";
    streams.err << "\n";
    return kExitBadInput;
  }
}

}  // namespace velmora::compare
