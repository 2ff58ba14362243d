#include "ZAVFmtUnitsKernels.h"

#include <atomic>
#include <cstdint>
#include <cstring>

// Built with -ffp-contract=off, so that no multiplication and addition is
// ever fused; the second path is AVX2 alone, without FMA instructions.
#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define ZAVFMT_UNITS_AVX2 1
#define ZAVFMT_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define ZAVFMT_UNITS_AVX2 0
#endif

namespace ZAVFmtUnitsKernels {
namespace {

// The baseline path: plain loops that the compiler vectorises for the
// baseline instruction set. Multiplying by a factor of 1 leaves every value
// as it is (a signalling NaN is quieted by the addition all the same), so
// then only the offset is added.
__attribute__((always_inline)) inline void FromMKSLoop(double* values, std::size_t count, double factor,
                                                       double offset) noexcept {
  if (factor == 1.0) {
    for (std::size_t i = 0; i < count; ++i) values[i] = values[i] + offset;
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    double scaled = factor * values[i];
    values[i] = scaled + offset;
  }
}

// The reciprocal of factor when multiplying by it gives, for every value,
// exactly what dividing by factor gives: when factor is a normal power of
// two, whose reciprocal is a power of two as well (at worst the subnormal
// 2^-1023). Zero otherwise. Plain bit tests, so that the AVX2 loops make no
// call and keep everything in registers.
inline double ExactReciprocal(double factor) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &factor, sizeof bits);
  std::uint64_t exponent = (bits >> 52) & 0x7FF;
  bool normalPowerOfTwo = (bits & 0xFFFFFFFFFFFFFull) == 0 && exponent != 0 && exponent != 0x7FF;
  return normalPowerOfTwo ? 1.0 / factor : 0.0;
}

// A division is many times dearer than a multiplication. Where the quotient
// is exact either way (a factor of 1, or a power of two), the loop takes the
// cheaper operation, with the same result bit for bit; otherwise it divides.
__attribute__((always_inline)) inline void ToMKSLoop(double* values, std::size_t count, double factor,
                                                     double offset) noexcept {
  if (factor == 1.0) {
    for (std::size_t i = 0; i < count; ++i) values[i] = values[i] - offset;
  } else if (double reciprocal = ExactReciprocal(factor); reciprocal != 0.0) {
    for (std::size_t i = 0; i < count; ++i) {
      double shifted = values[i] - offset;
      values[i] = shifted * reciprocal;
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      double shifted = values[i] - offset;
      values[i] = shifted / factor;
    }
  }
}

typedef void (*Kernel)(double*, std::size_t, double, double) noexcept;

// The first call picks the path for the machine and keeps it for all later
// calls; no static initialisation is needed.
void FromMKSFirst(double* values, std::size_t count, double factor, double offset) noexcept;
void ToMKSFirst(double* values, std::size_t count, double factor, double offset) noexcept;
std::atomic<Kernel> fromMKS{FromMKSFirst};
std::atomic<Kernel> toMKS{ToMKSFirst};

void FromMKSFirst(double* values, std::size_t count, double factor, double offset) noexcept {
  Kernel k = HasAVX2() ? FromMKSAVX2 : FromMKSBaseline;
  fromMKS.store(k, std::memory_order_relaxed);
  k(values, count, factor, offset);
}

void ToMKSFirst(double* values, std::size_t count, double factor, double offset) noexcept {
  Kernel k = HasAVX2() ? ToMKSAVX2 : ToMKSBaseline;
  toMKS.store(k, std::memory_order_relaxed);
  k(values, count, factor, offset);
}

}  // namespace

void FromMKSDispatched(double* values, std::size_t count, double factor, double offset) noexcept {
  fromMKS.load(std::memory_order_relaxed)(values, count, factor, offset);
}

void ToMKSDispatched(double* values, std::size_t count, double factor, double offset) noexcept {
  toMKS.load(std::memory_order_relaxed)(values, count, factor, offset);
}

void FromMKSBaseline(double* values, std::size_t count, double factor, double offset) noexcept {
  FromMKSLoop(values, count, factor, offset);
}

void ToMKSBaseline(double* values, std::size_t count, double factor, double offset) noexcept {
  ToMKSLoop(values, count, factor, offset);
}

#if ZAVFMT_UNITS_AVX2

bool HasAVX2() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

namespace {

// The element operations of the AVX2 path, each in a scalar form (for the
// elements before the first 32-byte boundary and after the last full vector)
// and a vector form; both round every operation on its own.
struct FromMKSOp {
  static double Scalar(double x, double factor, double offset) {
    double scaled = factor * x;
    return scaled + offset;
  }
  ZAVFMT_TARGET_AVX2 static __m256d Vector(__m256d x, __m256d factor, __m256d offset) {
    return _mm256_add_pd(_mm256_mul_pd(factor, x), offset);
  }
};

struct AddOp {  // for a factor of 1
  static double Scalar(double x, double, double offset) { return x + offset; }
  ZAVFMT_TARGET_AVX2 static __m256d Vector(__m256d x, __m256d, __m256d offset) { return _mm256_add_pd(x, offset); }
};

struct SubtractOp {
  static double Scalar(double x, double, double offset) { return x - offset; }
  ZAVFMT_TARGET_AVX2 static __m256d Vector(__m256d x, __m256d, __m256d offset) { return _mm256_sub_pd(x, offset); }
};

struct ScaleOp {  // by an exact reciprocal
  static double Scalar(double x, double reciprocal, double offset) {
    double shifted = x - offset;
    return shifted * reciprocal;
  }
  ZAVFMT_TARGET_AVX2 static __m256d Vector(__m256d x, __m256d reciprocal, __m256d offset) {
    return _mm256_mul_pd(_mm256_sub_pd(x, offset), reciprocal);
  }
};

struct DivideOp {
  static double Scalar(double x, double factor, double offset) {
    double shifted = x - offset;
    return shifted / factor;
  }
  ZAVFMT_TARGET_AVX2 static __m256d Vector(__m256d x, __m256d factor, __m256d offset) {
    return _mm256_div_pd(_mm256_sub_pd(x, offset), factor);
  }
};

// Unaligned vector loads that straddle cache lines cost about twice as much
// as aligned ones, and arrays of doubles are often only 16-byte aligned: the
// loop converts the elements before the first 32-byte boundary one by one,
// then four vectors at a time. Everything stays in registers (no spill of a
// 32-byte register to the stack, which 64-bit Windows would not align).
template <class Op>
ZAVFMT_TARGET_AVX2 inline __attribute__((always_inline)) void AVX2Loop(double* values, std::size_t count, double a,
                                                                       double b) noexcept {
  std::size_t i = 0;
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(values);
  if (address % alignof(double) == 0) {
    std::size_t head = (32 - address % 32) % 32 / sizeof(double);
    if (head > count) head = count;
    for (; i < head; ++i) values[i] = Op::Scalar(values[i], a, b);
    __m256d va = _mm256_set1_pd(a), vb = _mm256_set1_pd(b);
    for (; i + 16 <= count; i += 16) {
      __m256d x0 = _mm256_load_pd(values + i);
      __m256d x1 = _mm256_load_pd(values + i + 4);
      __m256d x2 = _mm256_load_pd(values + i + 8);
      __m256d x3 = _mm256_load_pd(values + i + 12);
      _mm256_store_pd(values + i, Op::Vector(x0, va, vb));
      _mm256_store_pd(values + i + 4, Op::Vector(x1, va, vb));
      _mm256_store_pd(values + i + 8, Op::Vector(x2, va, vb));
      _mm256_store_pd(values + i + 12, Op::Vector(x3, va, vb));
    }
    for (; i + 4 <= count; i += 4) _mm256_store_pd(values + i, Op::Vector(_mm256_load_pd(values + i), va, vb));
  } else {
    __m256d va = _mm256_set1_pd(a), vb = _mm256_set1_pd(b);
    for (; i + 4 <= count; i += 4) _mm256_storeu_pd(values + i, Op::Vector(_mm256_loadu_pd(values + i), va, vb));
  }
  for (; i < count; ++i) values[i] = Op::Scalar(values[i], a, b);
}

}  // namespace

ZAVFMT_TARGET_AVX2 void FromMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept {
  if (factor == 1.0)
    AVX2Loop<AddOp>(values, count, factor, offset);
  else
    AVX2Loop<FromMKSOp>(values, count, factor, offset);
}

ZAVFMT_TARGET_AVX2 void ToMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept {
  if (factor == 1.0)
    AVX2Loop<SubtractOp>(values, count, factor, offset);
  else if (double reciprocal = ExactReciprocal(factor); reciprocal != 0.0)
    AVX2Loop<ScaleOp>(values, count, reciprocal, offset);
  else
    AVX2Loop<DivideOp>(values, count, factor, offset);
}

#else

bool HasAVX2() noexcept { return false; }

void FromMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept {
  FromMKSLoop(values, count, factor, offset);
}

void ToMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept {
  ToMKSLoop(values, count, factor, offset);
}

#endif

}  // namespace ZAVFmtUnitsKernels
