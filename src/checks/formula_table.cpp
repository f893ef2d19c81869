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
    case dck_MultiplyByPi:
      return FormulaMultiplyByPi;
    case dck_mulPiConst:
      return FormulaMulPiConst;
    case dck_mulPiConstWTypecast:
      return FormulaMulPiConstWTypecast;
    case dck_one_div_x:
      return FormulaOneDivX;
    case dck_mul:
      return FormulaMul;
    case dck_mulWTypecast:
      return FormulaMulWTypecast;
    case dck_sqrt:
      return FormulaSqrt;
    case dck_one_div_sqrt:
      return FormulaOneDivSqrt;
#if defined(VELMORA_TARGET_I386)
    case dck_sse_one_div_sqrt:
      return FormulaSseOneDivSqrt;
    case dck_sse_rsqrtps:
      return FormulaSseRsqrtps;
#endif
    case dck_interlocked:
      return FormulaInterlocked;
    default:
      return nullptr;
  }
}

}  // namespace velmora
