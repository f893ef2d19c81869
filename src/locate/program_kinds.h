// The program kinds of one command: each --kind started and its handshake
// read before the walk, the plans the engines walk them by, and the end of
// every copy after it. Dropped on any path (a fault, a stop, an exception),
// it ends every program it started.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checks/runner.h"
#include "locate/program_kind_args.h"
#include "programs/program_kind.h"

namespace velmora::locate {

class ProgramKinds {
 public:
  // Starts one copy of each and reads its handshake; throws
  // programs::ProgramFault. Each line of a program's standard error goes to
  // `errorLine`, prefixed with its kind's name, from any worker.
  ProgramKinds(const std::vector<ProgramKindArg>& kinds, uint32_t timeoutMs,
               std::function<void(const std::string&)> errorLine);

  // One check each, in the order given, the kind's NAME as its heading and
  // the range its handshake said.
  std::vector<CheckPlan> Plans() const;
  // The kind of that NAME, its handshake read; null when none has it.
  programs::ProgramKind* Named(const std::string& name) const;
  // After a whole walk: every copy told the end and its exit checked;
  // throws programs::ProgramFault.
  void Close();
  // The kinds as sources of results, in the order given.
  std::vector<programs::ProgramKind*> Sources() const;

 private:
  std::vector<std::unique_ptr<programs::ProgramKind>> kinds_;
  std::vector<std::u16string> headings_;
};

}  // namespace velmora::locate
