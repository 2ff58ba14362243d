// The per-element loops: the baseline and AVX2 paths give the same bits as
// a plain scalar oracle, element by element, on every length that exercises
// the vector body and its remainder, and on special values.
#include "ZAVFmtUnitsKernels.h"

#include "ZAVUnitsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using ZAVUnitsTest::Bits;

namespace {

typedef void (*Kernel)(double*, std::size_t, double, double) noexcept;

double FromOracle(double v, double factor, double offset) {
  volatile double scaled = factor * v;
  return scaled + offset;
}

double ToOracle(double v, double factor, double offset) {
  volatile double shifted = v - offset;
  return shifted / factor;
}

std::vector<double> Values(std::size_t count) {
  const double inf = std::numeric_limits<double>::infinity();
  const double special[] = {0.0,
                            -0.0,
                            inf,
                            -inf,
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::signaling_NaN(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min() * 12345.0,
                            std::numeric_limits<double>::min() / 3.0,
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max(),
                            1.0 + std::ldexp(1.0, -30),
                            491.67,
                            32.0};
  std::mt19937_64 random(count);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (random() % 4 == 0)
      values[i] = special[random() % (sizeof special / sizeof special[0])];
    else
      values[i] = std::ldexp(mantissa(random), exponent(random));
  }
  return values;
}

struct Factors {
  double factor;
  double offset;
};
const Factors kFactors[] = {
    {1000.0, 0.0},
    {1.8, -459.67},
    {1.0 + 0x1p-30, -(1.0 + 0x1p-29)},
    {1e-300, 4.9e-320},
    {-1.0, -0.0},
    {0.0, 1.0},
    {std::numeric_limits<double>::infinity(), 0.0},
    // Factors whose quotients the loops may take as products: 1 and powers
    // of two, the smallest of them without a finite reciprocal.
    {1.0, -273.15},
    {0.5, 3.0},
    {-4.0, 0.0},
    {0x1p1023, 1.0},
    {0x1p-1022, 0.0},
    {std::numeric_limits<double>::denorm_min(), 0.0},
};
const std::size_t kLengths[] = {0, 1, 3, 4, 7, 8, 9, 17, 1000003};

void CheckPath(Kernel kernel, double (*oracle)(double, double, double), const char* path) {
  for (std::size_t length : kLengths) {
    // A guard element on each side, and starts at each offset from a 32-byte
    // boundary (one for the longest array).
    std::vector<double> source = Values(length + 5);
    for (std::size_t start = 1; start <= (length > 1000 ? 1u : 4u); ++start) {
      for (const Factors& f : kFactors) {
        std::vector<double> values = source;
        kernel(values.data() + start, length, f.factor, f.offset);
        ASSERT_EQ(Bits(values[start - 1]), Bits(source[start - 1])) << path;
        ASSERT_EQ(Bits(values[start + length]), Bits(source[start + length])) << path << " length " << length;
        for (std::size_t i = start; i < start + length; ++i)
          ASSERT_EQ(Bits(values[i]), Bits(oracle(source[i], f.factor, f.offset)))
              << path << " length " << length << " start " << start << " at " << i << " value " << source[i]
              << " factor " << f.factor;
      }
    }
  }
}

// Doubles that are not even 8-byte aligned (as in a packed record) take the
// unaligned loop.
void CheckMisaligned(Kernel kernel, double (*oracle)(double, double, double), const char* path) {
  std::vector<double> source = Values(37);
  std::vector<unsigned char> bytes(source.size() * sizeof(double) + 1);
  std::memcpy(bytes.data() + 1, source.data(), source.size() * sizeof(double));
  kernel(reinterpret_cast<double*>(bytes.data() + 1), source.size(), 1.8, -459.67);
  for (std::size_t i = 0; i < source.size(); ++i) {
    double v;
    std::memcpy(&v, bytes.data() + 1 + i * sizeof(double), sizeof v);
    ASSERT_EQ(Bits(v), Bits(oracle(source[i], 1.8, -459.67))) << path << " at " << i;
  }
}

TEST(UnitsKernels, BaselinePath_matchesScalarOracleBitForBit) {
  CheckPath(ZAVFmtUnitsKernels::FromMKSBaseline, FromOracle, "FromMKSBaseline");
  CheckPath(ZAVFmtUnitsKernels::ToMKSBaseline, ToOracle, "ToMKSBaseline");
}

TEST(UnitsKernels, AVX2Path_matchesScalarOracleBitForBit) {
  if (!ZAVFmtUnitsKernels::HasAVX2()) GTEST_SKIP() << "no AVX2 on this machine";
  CheckPath(ZAVFmtUnitsKernels::FromMKSAVX2, FromOracle, "FromMKSAVX2");
  CheckPath(ZAVFmtUnitsKernels::ToMKSAVX2, ToOracle, "ToMKSAVX2");
}

TEST(UnitsKernels, AVX2Path_doublesNotEvenEightByteAligned_matchScalarOracle) {
  if (!ZAVFmtUnitsKernels::HasAVX2()) GTEST_SKIP() << "no AVX2 on this machine";
#if defined(ZAV_SANITIZE_UNDEFINED)
  // Such a pointer is outside the language; the sanitizer rightly rejects it.
  GTEST_SKIP() << "misaligned doubles under UndefinedBehaviorSanitizer";
#endif
  CheckMisaligned(ZAVFmtUnitsKernels::FromMKSAVX2, FromOracle, "FromMKSAVX2");
  CheckMisaligned(ZAVFmtUnitsKernels::ToMKSAVX2, ToOracle, "ToMKSAVX2");
}

TEST(UnitsKernels, DispatchedPath_matchesScalarOracleBitForBit) {
  CheckPath(ZAVFmtUnitsKernels::FromMKSDispatched, FromOracle, "FromMKSDispatched");
  CheckPath(ZAVFmtUnitsKernels::ToMKSDispatched, ToOracle, "ToMKSDispatched");
}

void FromMKSInline(double* values, std::size_t count, double factor, double offset) noexcept {
  ZAVFmtUnitsKernels::FromMKS(values, count, factor, offset);
}
void ToMKSInline(double* values, std::size_t count, double factor, double offset) noexcept {
  ZAVFmtUnitsKernels::ToMKS(values, count, factor, offset);
}

TEST(UnitsKernels, InlinePath_shortAndLongArrays_matchScalarOracleBitForBit) {
  CheckPath(FromMKSInline, FromOracle, "FromMKS");
  CheckPath(ToMKSInline, ToOracle, "ToMKS");
}

}  // namespace
