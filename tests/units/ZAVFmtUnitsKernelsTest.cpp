// The per-element loops: every path that this machine has gives the bits of
// the formula, element by element, on every length up to well past four
// vectors of the widest path and at every start within a cache line, in both
// directions, through every shortcut, on special values, and with denormals
// flushed or read as zero.
#include "ZAVFmtUnitsKernels.h"

#include "ZAVUnitsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define ZAV_TEST_MXCSR 1
#else
#define ZAV_TEST_MXCSR 0
#endif

using ZAVFmtTest::Bits;
using ZAVFmtTest::ExpectedFromMKS;
using ZAVFmtTest::ExpectedToMKS;
using ZAVFmtUnitsKernels::Loop;
using ZAVFmtUnitsKernels::Path;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();
const double kMin = std::numeric_limits<double>::min();
const double kTiny = std::numeric_limits<double>::denorm_min();

// Special values, first each once, then sprinkled among random ones of every
// exponent.
std::vector<double> Values(std::size_t count, unsigned seed) {
  const double special[] = {0.0,
                            -0.0,
                            kInf,
                            -kInf,
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::signaling_NaN(),
                            kTiny,
                            -kTiny * 12345.0,
                            kMin / 3.0,
                            kMin * 1.5,
                            kMax,
                            -kMax,
                            1.0 + std::ldexp(1.0, -30),
                            491.67,
                            32.0};
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  std::vector<double> values(count);
  const std::size_t kSpecials = sizeof special / sizeof special[0];
  for (std::size_t i = 0; i < count; ++i) {
    double& v = values[i];
    if (i >= 8 && i < 8 + kSpecials)
      v = special[i - 8];  // each once, after the leading guard (see Check)
    else if (random() % 4 == 0)
      v = special[random() % kSpecials];
    else
      v = std::ldexp(mantissa(random), exponent(random));
  }
  return values;
}

struct Factors {
  double factor;
  double offset;
};
// One factor for each loop: a product and a sum; a true division; a product
// by an exact reciprocal (1 among them).
const Factors kEachLoop[] = {{1.8, -459.67}, {1.0, -273.15}, {0.5, 3.0}};
// Every shortcut and its edges, and factors that make special results.
const Factors kAllFactors[] = {
    {1.8, -459.67},     {1.0, -273.15}, {0.5, 3.0},      {1000.0, 0.0},   {1.0 + 0x1p-30, -(1.0 + 0x1p-29)},
    {1e-300, 4.9e-320}, {-1.0, -0.0},   {1.0, 0.0},      {1.0, kMin},     {0.0, 1.0},
    {kInf, 0.0},        {-4.0, 0.0},    {0x1p1022, 1.0}, {0x1p1023, 1.0},  // reciprocal subnormal: no shortcut
    {0x1p-1022, 0.0},   {kTiny, 0.0},
};

// The floating-point modes: as the process starts, denormal results
// flushed to zero, denormal operands read as zero, both.
#if ZAV_TEST_MXCSR
const unsigned kModes[] = {0u, 0x8000u, 0x0040u, 0x8040u};
class Mode {
public:
  explicit Mode(unsigned bits) : _Saved(_mm_getcsr()) { _mm_setcsr((_Saved & ~0x8040u) | bits); }
  ~Mode() { _mm_setcsr(_Saved); }
  Mode(const Mode&) = delete;
  Mode& operator=(const Mode&) = delete;

private:
  unsigned _Saved;
};
#else
const unsigned kModes[] = {0u};
struct Mode {
  explicit Mode(unsigned) {}
};
#endif

// Room for count elements from element start (0 to 7) of a 64-byte line,
// with 8 guard elements on each side; Guarded(start) is the first guard.
class Block {
public:
  explicit Block(std::size_t count) : _Storage(count + 40) {
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(_Storage.data());
    _Line = (64 - address % 64) % 64 / sizeof(double) + 8;  // a line with 8 elements before it
  }
  double* Guarded(std::size_t start) { return _Storage.data() + _Line - 8 + start; }

private:
  std::vector<double> _Storage;
  std::size_t _Line;
};

struct Direction {
  const char* name;
  Loop loop;
  double (*formula)(double, double, double);
};

// Converts source[8, 8 + count) at element start of a line, between guards
// that hold source[0, 8) and source[8 + count, 16 + count), and compares
// every element with the formula and the guards with what they held.
void Check(const Direction& d, const std::vector<double>& source, std::size_t count, std::size_t start,
           const Factors& f, unsigned mode) {
  Block block(count);
  double* guarded = block.Guarded(start);
  for (std::size_t i = 0; i < count + 16; ++i) guarded[i] = source[i];
  Mode inMode(mode);
  d.loop(guarded + 8, count, f.factor, f.offset);
  for (std::size_t i = 0; i < count + 16; ++i) {
    double expected = i < 8 || i >= count + 8 ? source[i] : d.formula(source[i], f.factor, f.offset);
    ASSERT_EQ(Bits(guarded[i]), Bits(expected))
        << d.name << " count " << count << " start " << start << " element " << static_cast<long>(i) - 8 << " value "
        << source[i] << " factor " << f.factor << " offset " << f.offset << " mode " << mode;
  }
}

void FromMKSInline(double* values, std::size_t count, double factor, double offset) noexcept {
  ZAVFmtUnitsKernels::FromMKS(values, count, factor, offset);
}
void ToMKSInline(double* values, std::size_t count, double factor, double offset) noexcept {
  ZAVFmtUnitsKernels::ToMKS(values, count, factor, offset);
}

Path WidestAvailable() {
  Path widest = Path::Baseline;
  for (Path p : ZAVFmtUnitsKernels::kPaths)
    if (ZAVFmtUnitsKernels::Available(p)) widest = p;
  return widest;
}

// The paths the suite runs here, in its output and in its XML report.
TEST(UnitsKernels, Dispatch_unforced_runsTheWidestPathOfTheMachine) {
  std::string available;
  for (Path p : ZAVFmtUnitsKernels::kPaths) {
    if (!ZAVFmtUnitsKernels::Available(p)) continue;
    if (!available.empty()) available += ' ';
    available += ZAVFmtUnitsKernels::PathName(p);
  }
  std::printf("[ units    ] loop paths on this machine: %s\n", available.c_str());
  RecordProperty("unitsLoopPaths", available);
  EXPECT_TRUE(ZAVFmtUnitsKernels::Available(Path::Baseline));
  EXPECT_EQ(ZAVFmtUnitsKernels::DispatchedPath(), WidestAvailable());
}

TEST(UnitsKernels, ForcePath_eachPath_runsItOrRefusesAndKeepsTheLast) {
  for (Path p : ZAVFmtUnitsKernels::kPaths) {
    Path before = ZAVFmtUnitsKernels::DispatchedPath();
    bool forced = ZAVFmtUnitsKernels::ForcePath(p);
    EXPECT_EQ(forced, ZAVFmtUnitsKernels::Available(p)) << ZAVFmtUnitsKernels::PathName(p);
    EXPECT_EQ(ZAVFmtUnitsKernels::DispatchedPath(), forced ? p : before) << ZAVFmtUnitsKernels::PathName(p);
  }
  ASSERT_TRUE(ZAVFmtUnitsKernels::ForcePath(WidestAvailable()));
}

// Powers of two whose reciprocal is normal, and nothing else.
TEST(UnitsKernels, ExactReciprocal_factors_normalPowersOfTwoOnly) {
  const struct {
    double factor, reciprocal;
  } rows[] = {
      {1.0, 1.0},
      {-1.0, -1.0},
      {0.5, 2.0},
      {-4.0, -0.25},
      {0x1p1022, 0x1p-1022},
      {0x1p-1022, 0x1p1022},
      {0x1p1023, 0.0},
      {0x1p-1023, 0.0},
      {kTiny, 0.0},
      {3.0, 0.0},
      {1.8, 0.0},
      {0.0, 0.0},
      {-0.0, 0.0},
      {kInf, 0.0},
      {-kInf, 0.0},
      {std::numeric_limits<double>::quiet_NaN(), 0.0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Bits(ZAVFmtUnitsKernels::ExactReciprocal(row.factor)), Bits(row.reciprocal)) << row.factor;
}

class UnitsKernelsPath : public testing::TestWithParam<Path> {
protected:
  void SetUp() override {
    if (!ZAVFmtUnitsKernels::Available(GetParam()))
      GTEST_SKIP() << "this machine cannot run the " << ZAVFmtUnitsKernels::PathName(GetParam()) << " path";
    ASSERT_TRUE(ZAVFmtUnitsKernels::ForcePath(GetParam()));
    RecordProperty("unitsLoopPath", ZAVFmtUnitsKernels::PathName(GetParam()));
  }
  void TearDown() override { ZAVFmtUnitsKernels::ForcePath(WidestAvailable()); }
};

// The path's loops called directly, and the in-line entry points that take
// short arrays themselves and give longer ones to the path. Lengths 0 to
// 4 * 8 + 1 at all eight starts in a line, all factors, all modes; then
// every length to 1,100 at a start that turns with the length, and a long
// array at two starts, with one factor for each loop.
TEST_P(UnitsKernelsPath, Loops_everyLengthStartFactorAndMode_giveTheFormulaBitForBit) {
  ZAVFmtUnitsKernels::Loops loops = ZAVFmtUnitsKernels::LoopsOf(GetParam());
  const Direction directions[] = {{"FromMKS loop", loops.fromMKS, ExpectedFromMKS},
                                  {"ToMKS loop", loops.toMKS, ExpectedToMKS},
                                  {"FromMKS", FromMKSInline, ExpectedFromMKS},
                                  {"ToMKS", ToMKSInline, ExpectedToMKS}};
  const std::size_t kLong = 100003;
  const std::vector<double> source = Values(kLong + 16, 7);
  for (const Direction& d : directions) {
    for (unsigned mode : kModes)
      for (std::size_t count = 0; count <= 33; ++count)
        for (std::size_t start = 0; start < 8; ++start)
          for (const Factors& f : kAllFactors) ASSERT_NO_FATAL_FAILURE(Check(d, source, count, start, f, mode));
    for (std::size_t count = 34; count <= 1100; ++count)
      for (const Factors& f : kEachLoop) ASSERT_NO_FATAL_FAILURE(Check(d, source, count, count % 8, f, 0));
    for (std::size_t start : {0u, 3u})
      for (const Factors& f : kEachLoop) ASSERT_NO_FATAL_FAILURE(Check(d, source, kLong, start, f, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(UnitsKernels, UnitsKernelsPath, testing::ValuesIn(ZAVFmtUnitsKernels::kPaths),
                         [](const testing::TestParamInfo<Path>& row) {
                           return std::string(ZAVFmtUnitsKernels::PathName(row.param));
                         });

// Doubles that are not even 8-byte aligned (as in a packed record) take the
// unaligned loop.
TEST(UnitsKernels, AVX2Path_doublesNotEvenEightByteAligned_matchScalarOracle) {
  if (!ZAVFmtUnitsKernels::Available(Path::AVX2)) GTEST_SKIP() << "no AVX2 on this machine";
#if defined(ZAV_SANITIZE_UNDEFINED)
  // Such a pointer is outside the language; the sanitizer rightly rejects it.
  GTEST_SKIP() << "misaligned doubles under UndefinedBehaviorSanitizer";
#endif
  ZAVFmtUnitsKernels::Loops loops = ZAVFmtUnitsKernels::LoopsOf(Path::AVX2);
  for (const Direction& d :
       {Direction{"FromMKS", loops.fromMKS, ExpectedFromMKS}, {"ToMKS", loops.toMKS, ExpectedToMKS}}) {
    std::vector<double> source = Values(37, 37);
    std::vector<unsigned char> bytes(source.size() * sizeof(double) + 1);
    std::memcpy(bytes.data() + 1, source.data(), source.size() * sizeof(double));
    d.loop(reinterpret_cast<double*>(bytes.data() + 1), source.size(), 1.8, -459.67);
    for (std::size_t i = 0; i < source.size(); ++i) {
      double v;
      std::memcpy(&v, bytes.data() + 1 + i * sizeof(double), sizeof v);
      ASSERT_EQ(Bits(v), Bits(d.formula(source[i], 1.8, -459.67))) << d.name << " at " << i;
    }
  }
}

}  // namespace
