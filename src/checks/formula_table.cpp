// Kind to formula, for this build. The x86-64 builds have no packed kinds
// (8, 9); no build has an exponential (10).
#include "checks/build_profile.h"
#include "checks/formula.h"

namespace velmora {

FormulaFn Formula(TDeterministicCheckKind kind) {
  switch (kind) {
    case dck_round:
      return FormulaRound;
    case dck_trunc:
      return FormulaTrunc;
    case dck_frac:
      return FormulaFrac;
    case dck_sin:
      return FormulaSin;
    case dck_bd_sin:
      return FormulaBdSin;
    case dck_tricky_sin:
      return FormulaTrickySin;
    default:
      return nullptr;
  }
}

}  // namespace velmora
