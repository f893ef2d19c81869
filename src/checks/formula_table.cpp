// Kind to formula, for this build. The x86-64 builds have no packed kinds
// (8, 9); no build has an exponential (10).
#include "checks/build_profile.h"
#include "checks/formula.h"

namespace velmora {

FormulaFn Formula(TDeterministicCheckKind kind) {
  switch (kind) {
    default:
      return nullptr;
  }
}

}  // namespace velmora
