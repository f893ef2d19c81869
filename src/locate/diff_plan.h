// What a diff command walks, made from its command line: the model the
// report starts from (all that is known before the walk) and the jobs of
// the diff engine that fill in its outcomes.
#pragma once

#include <string>
#include <vector>

#include "locate/command_line.h"
#include "locate/diff_model.h"
#include "locate/program_kinds.h"
#include "engines/diff_engine.h"

namespace velmora::locate {

// A side that is a program takes its range and result type from its
// handshake, read by `programs` (null: no side is one). Two sides that walk
// other ranges, or a program whose results are of another type than the
// other side's, are refused: programs::ProgramFault, kFaultBeforeWalk.
DiffHead DiffHeadOf(const DiffCommand& diff, std::string processorLine, const ProgramKinds* programs = nullptr);
DiffJob DiffJobOf(const DiffHead& head, const ProgramKinds* programs = nullptr);

struct ProfilesPlan {
  ProfilesReport report;  // its kinds without their outcomes yet
  std::vector<DiffJob> jobs;  // one per report kind
  // The routes that left report.leftOut's kinds out, for their lines on err.
  std::vector<const Route*> leftOutRoutes;
};

ProfilesPlan PlanProfiles(const ProfilesCommand& profiles, std::string processorLine);

}  // namespace velmora::locate
