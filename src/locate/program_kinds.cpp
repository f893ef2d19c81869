#include "locate/program_kinds.h"

namespace velmora::locate {

ProgramKinds::ProgramKinds(const std::vector<ProgramKindArg>& kinds, uint32_t timeoutMs,
                           std::function<void(const std::string&)> errorLine) {
  for (const ProgramKindArg& kind : kinds) {
    kinds_.push_back(std::make_unique<programs::ProgramKind>(
        programs::ProgramKindSetup{kind.name, kind.command, timeoutMs, errorLine}));
    kinds_.back()->Open();
    // NAME is ASCII (program_kind_args.cpp): one char16_t each.
    headings_.emplace_back(kind.name.begin(), kind.name.end());
  }
}

std::vector<CheckPlan> ProgramKinds::Plans() const {
  std::vector<CheckPlan> plans;
  for (size_t i = 0; i < kinds_.size(); ++i) {
    const programs::ProgramKind& kind = *kinds_[i];
    plans.push_back(CheckPlan{kind.Name(), headings_[i], kind.Said().range, nullptr, &SystemAllocator(), kinds_[i].get()});
  }
  return plans;
}

programs::ProgramKind* ProgramKinds::Named(const std::string& name) const {
  for (const auto& kind : kinds_)
    if (kind->Name() == name) return kind.get();
  return nullptr;
}

void ProgramKinds::Close() {
  for (auto& kind : kinds_) kind->Close();
}

std::vector<programs::ProgramKind*> ProgramKinds::Sources() const {
  std::vector<programs::ProgramKind*> sources;
  for (const auto& kind : kinds_) sources.push_back(kind.get());
  return sources;
}

}  // namespace velmora::locate
