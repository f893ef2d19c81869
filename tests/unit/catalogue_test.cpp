// The catalogue: printed names, descriptions and the ranges they walk.
#include <gtest/gtest.h>

#include "checks/catalogue.h"

namespace velmora {
namespace {

TEST(Catalogue, NamesAreTheBareEnumerators) {
  EXPECT_EQ(KindName(dck_sse_one_div_sqrt), "dck_sse_one_div_sqrt");
  EXPECT_EQ(KindName(dck_MultiplyByPi), "dck_MultiplyByPi");
  EXPECT_EQ(KindName(dck_exp), "dck_exp");
  EXPECT_EQ(KindName(dck_tricky_sin), "dck_tricky_sin");
}

TEST(Catalogue, DescriptionOfKind14KeepsItsTwoBlanks) {
  EXPECT_EQ(Description(dck_mulWTypecast), u"float(x * y)  (two values wrapped in type-cast)");
}

struct RangeCase {
  TDeterministicCheckKind kind;
  CheckRange expected;
};

class CatalogueRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CatalogueRange, MatchesItsClass) {
  const CheckRange r = Range(GetParam().kind);
  const CheckRange& e = GetParam().expected;
  EXPECT_EQ(r.FirstExponent, e.FirstExponent);
  EXPECT_EQ(r.LastExponent, e.LastExponent);
  EXPECT_EQ(r.LastSign, e.LastSign);
  EXPECT_EQ(r.MantissaCount, e.MantissaCount);
  EXPECT_EQ(r.LastLimit, e.LastLimit);
}

constexpr CheckRange kDefault{1, 254, 0, 0x800000, 0};
constexpr CheckRange kSigned{3, 252, 1, 0x800000, 0};
constexpr CheckRange kPi{1, 128, 0, 0x800000, 0x490FDB};       // ends at 0x40490FDA
constexpr CheckRange kMillion{1, 144, 0, 0x800000, 0x742400};  // ends at 0x487423FF, not 1e6

INSTANTIATE_TEST_SUITE_P(
    AllKinds, CatalogueRange,
    ::testing::Values(RangeCase{dck_MultiplyByPi, kSigned}, RangeCase{dck_mulPiConst, kSigned},
                      RangeCase{dck_mulPiConstWTypecast, kSigned}, RangeCase{dck_one_div_x, kDefault},
                      RangeCase{dck_sin, kPi}, RangeCase{dck_bd_sin, kPi}, RangeCase{dck_sqrt, kDefault},
                      RangeCase{dck_one_div_sqrt, kDefault}, RangeCase{dck_sse_one_div_sqrt, kDefault},
                      RangeCase{dck_sse_rsqrtps, kDefault}, RangeCase{dck_exp, kDefault},
                      RangeCase{dck_interlocked, kDefault}, RangeCase{dck_frac, kMillion},
                      RangeCase{dck_mul, kDefault}, RangeCase{dck_mulWTypecast, kDefault},
                      RangeCase{dck_round, kMillion}, RangeCase{dck_trunc, kMillion},
                      RangeCase{dck_tricky_sin, kPi}));

}  // namespace
}  // namespace velmora
