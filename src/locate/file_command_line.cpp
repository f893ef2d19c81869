#include "locate/file_command_line.h"

#include <string_view>

#include "locate/command_line.h"
#include "profile/build_profile.h"
#include "routes/route_registry.h"
#include "text/numbers.h"
#include "text/shown_text.h"
#include "text/words.h"

namespace velmora::locate {
namespace {

struct Options {
  std::vector<std::string> operands;
  std::optional<std::string> workers;
  std::optional<std::string> output;
  std::optional<std::string> kinds;
  std::optional<std::string> slice;
  std::optional<std::string> batch;
  bool each = false;
  bool json = false;
  std::optional<std::string> limit;
};

// What each subcommand takes, for the message about one it does not.
std::string Takes(std::string_view subcommand) {
  if (subcommand == "fingerprint") return "fingerprint takes --kinds K,K,..., --slice KIND:S:E, -o FILE and -j N";
  if (subcommand == "dump") return "dump takes --batch KIND:S:E:B and -o FILE";
  if (subcommand == "report") return "report takes -o FILE";
  return "narrow takes --each and --json";
}

Options SplitOptions(const std::vector<std::string>& args) {
  const std::string& subcommand = args[0];
  Options options;
  struct Known {
    std::string_view name;
    std::string_view what;
    std::optional<std::string> Options::*field;
  };
  const Known known[] = {{"-j", "a number of workers", &Options::workers},
                         {"-o", "a file name", &Options::output},
                         {"--kinds", "a list of kinds K,K,...", &Options::kinds},
                         {"--slice", "a slice KIND:S:E", &Options::slice},
                         {"--batch", "a batch KIND:S:E:B", &Options::batch}};
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (subcommand == "narrow" && (arg == "--each" || arg == "--json")) {
      (arg == "--each" ? options.each : options.json) = true;
      continue;
    }
    if (subcommand == "fingerprint" && arg == "--json") {
      options.json = true;
      continue;
    }
    if (subcommand == "narrow" && arg == "--limit" && i + 1 < args.size()) {
      options.limit = args[++i];
      continue;
    }
    const Known* option = nullptr;
    std::string value;
    for (const Known& k : known) {
      if (arg == k.name) {
        if (i + 1 >= args.size()) throw UsageError(std::string(k.name) + " needs " + std::string(k.what));
        option = &k;
        value = args[++i];
      } else if (arg.starts_with(std::string(k.name) + "=") || (k.name.size() == 2 && arg.starts_with(k.name) && arg.size() > 2)) {
        option = &k;
        value = arg.substr(k.name.size() + (arg[k.name.size()] == '=' ? 1 : 0));
      }
      if (option != nullptr) break;
    }
    if (option == nullptr) {
      if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + Quoted(arg) + ": " + Takes(subcommand));
      options.operands.push_back(arg);
      continue;
    }
    if (value.empty()) throw UsageError(std::string(option->name) + " needs " + std::string(option->what));
    if (options.*(option->field)) throw UsageError(std::string(option->name) + " given twice");
    options.*(option->field) = value;
  }
  return options;
}

void Refuse(bool given, std::string_view option, std::string_view subcommand) {
  if (given) throw UsageError("unknown option " + Quoted(option) + ": " + Takes(subcommand));
}

// One line of the file's header, its arguments escaped as ShownText does: a
// line end would cut the header in two, and any other control byte would
// reach the terminal of whoever reads the file.
std::string CommandLineText(const std::vector<std::string>& args) {
  std::string text = "velmora-locate";
  for (const std::string& given : args) {
    const std::string arg = ShownText(given);
    const bool plain = !arg.empty() && arg.find_first_of(" \"'\\$") == std::string::npos;
    text += ' ';
    if (!plain) text += '\'';
    text += arg;
    if (!plain) text += '\'';
  }
  return text;
}

Profile ProfileOperand(const Options& options, std::string_view subcommand) {
  if (options.operands.size() > 1)
    throw UsageError(std::string(subcommand) + " takes one profile at most, not a second " + Quoted(options.operands[1]));
  return options.operands.empty() ? BuildProfile() : ParseProfile(options.operands[0], "");
}

void NeedRoute(TDeterministicCheckKind kind, Profile profile) {
  const Route* route = RouteFor(kind, profile);
  if (route == nullptr)
    throw UsageError(std::string(KindName(kind)) + " has no route in profile " + std::string(ProfileName(profile)));
  if (!route->available())
    throw UsageError(std::string(KindName(kind)) + " in profile " + std::string(ProfileName(profile)) + ": " +
                     UnavailableText(*route));
}

}  // namespace

bool IsFileSubcommand(const std::string& name) {
  return name == "fingerprint" || name == "dump" || name == "narrow" || name == "report";
}

FingerprintCommand ParseFingerprint(const std::vector<std::string>& args, unsigned defaultWorkers) {
  const Options options = SplitOptions(args);
  Refuse(options.batch.has_value(), "--batch", "fingerprint");
  FingerprintCommand command;
  command.profile = ProfileOperand(options, "fingerprint");
  command.workers = ParseWorkers(options.workers, defaultWorkers);
  command.output = options.output;
  command.commandLine = CommandLineText(args);
  command.json = options.json;
  if (options.slice) {
    if (options.kinds) throw UsageError("--slice names its kind; it takes no --kinds");
    if (options.workers) throw UsageError("--slice takes no -j: one slice is one worker's work");
    ParseKind(options.slice->substr(0, options.slice->find(':')), " in --slice");
    const auto slice = ParseSliceName(*options.slice);
    if (!slice) throw UsageError("--slice needs KIND:S:E (a dck_ name, sign 0 or 1, exponent 1 to 254), not " + Quoted(*options.slice));
    if (const std::string problem = SliceProblem(*slice); !problem.empty()) throw UsageError(problem);
    NeedRoute(slice->kind, command.profile);
    command.slice = slice;
    return command;
  }
  if (options.kinds) {
    std::string_view list = *options.kinds;
    for (;;) {
      const size_t comma = list.find(',');
      const std::string_view name = list.substr(0, comma);
      const auto kind = ParseKind(name, " in --kinds");
      NeedRoute(kind, command.profile);
      for (TDeterministicCheckKind k : command.kinds)
        if (k == kind) throw UsageError(std::string(name) + " named twice in --kinds");
      command.kinds.push_back(kind);
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
    return command;
  }
  for (TDeterministicCheckKind kind : kRunList) {
    const Route* route = RouteFor(kind, command.profile);
    if (route == nullptr) continue;
    (route->available() ? command.kinds : command.leftOut).push_back(kind);
  }
  return command;
}

DumpCommand ParseDump(const std::vector<std::string>& args) {
  const Options options = SplitOptions(args);
  Refuse(options.workers.has_value(), "-j", "dump");
  Refuse(options.kinds.has_value(), "--kinds", "dump");
  Refuse(options.slice.has_value(), "--slice", "dump");
  DumpCommand command;
  command.profile = ProfileOperand(options, "dump");
  if (!options.batch) throw UsageError("dump needs --batch KIND:S:E:B");
  ParseKind(options.batch->substr(0, options.batch->find(':')), " in --batch");
  const auto batch = ParseBatchName(*options.batch);
  if (!batch) throw UsageError("--batch needs KIND:S:E:B (a dck_ name, sign, exponent, batch from 0), not " + Quoted(*options.batch));
  if (const std::string problem = BatchProblem(*batch); !problem.empty()) throw UsageError(problem);
  NeedRoute(batch->slice.kind, command.profile);
  command.batch = *batch;
  command.output = options.output;
  command.commandLine = CommandLineText(args);
  return command;
}

NarrowCommand ParseNarrow(const std::vector<std::string>& args) {
  const Options options = SplitOptions(args);
  for (const auto& [given, name] : {std::pair{options.workers.has_value(), "-j"}, {options.output.has_value(), "-o"},
                                    {options.kinds.has_value(), "--kinds"}, {options.slice.has_value(), "--slice"},
                                    {options.batch.has_value(), "--batch"}})
    Refuse(given, name, "narrow");
  if (options.operands.size() != 2)
    throw UsageError("narrow needs two files, got " + std::to_string(options.operands.size()));
  NarrowCommand command;
  command.a = options.operands[0];
  command.b = options.operands[1];
  command.each = options.each;
  command.json = options.json;
  if (options.limit) {
    const auto n = WholeNumber(*options.limit, 0, UINT64_MAX);
    if (!n) throw UsageError("--limit needs a whole number of inputs to list, not " + Quoted(*options.limit));
    command.limit = *n;
  }
  return command;
}

ReportCommand ParseReport(const std::vector<std::string>& args) {
  const Options options = SplitOptions(args);
  for (const auto& [given, name] : {std::pair{options.workers.has_value(), "-j"}, {options.kinds.has_value(), "--kinds"},
                                    {options.slice.has_value(), "--slice"}, {options.batch.has_value(), "--batch"}})
    Refuse(given, name, "report");
  if (options.operands.size() < 2)
    throw UsageError("report needs two fingerprint files at least, got " + std::to_string(options.operands.size()));
  if (!options.output) throw UsageError("report needs -o FILE for the page");
  return {options.operands, *options.output};
}

Command ParseFileCommand(const std::vector<std::string>& args, unsigned defaultWorkers) {
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") return HelpCommand{args[0]};
    if (arg == "--version") return VersionCommand{};
  }
  const std::string& subcommand = args[0];
  if (subcommand == "fingerprint") return ParseFingerprint(args, defaultWorkers);
  if (subcommand == "dump") return ParseDump(args);
  if (subcommand == "narrow") return ParseNarrow(args);
  return ParseReport(args);
}

}  // namespace velmora::locate
