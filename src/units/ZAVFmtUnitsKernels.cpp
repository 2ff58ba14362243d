#include "ZAVFmtUnitsKernels.h"

#include <atomic>
#include <cmath>

// Built with -ffp-contract=off, so that no multiplication and addition is
// fused in either path: AVX2 without FMA is what the second path asks for.
#if defined(__x86_64__) || defined(_M_X64)
#  define ZAVFMT_UNITS_AVX2 1
#  define ZAVFMT_TARGET_AVX2 __attribute__((target("avx2")))
#else
#  define ZAVFMT_UNITS_AVX2 0
#endif

namespace ZAVFmtUnitsKernels {
namespace {

// One body for both paths, inlined into each, so that the compiler
// vectorises it once for the baseline instruction set and once for AVX2.
__attribute__((always_inline)) inline void FromMKSLoop(double* values, std::size_t count, double factor,
                                                      double offset) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    double scaled = factor * values[i];
    values[i] = scaled + offset;
  }
}

// The reciprocal of factor when multiplying by it gives, for every value,
// exactly what dividing by factor gives: when factor is a power of two whose
// reciprocal is finite. Zero otherwise.
inline double ExactReciprocal(double factor) noexcept {
  int exponent;
  double mantissa = std::frexp(factor, &exponent);
  double reciprocal = 1.0 / factor;
  return (mantissa == 0.5 || mantissa == -0.5) && std::isfinite(reciprocal) ? reciprocal : 0.0;
}

// A division is many times dearer than a multiplication. Where the quotient
// is exact either way (a factor of 1, or a power of two), the loop takes the
// cheaper operation, with the same result bit for bit; otherwise it divides.
__attribute__((always_inline)) inline void ToMKSLoop(double* values, std::size_t count, double factor,
                                                    double offset) noexcept {
  if (factor == 1.0) {
    for (std::size_t i = 0; i < count; ++i) values[i] = values[i] - offset;
  } else if (double reciprocal = ExactReciprocal(factor)) {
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

ZAVFMT_TARGET_AVX2 void FromMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept {
  FromMKSLoop(values, count, factor, offset);
}

ZAVFMT_TARGET_AVX2 void ToMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept {
  ToMKSLoop(values, count, factor, offset);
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
