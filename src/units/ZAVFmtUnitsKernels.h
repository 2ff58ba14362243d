// The per-element loops of the units converter: a baseline path for every
// machine and, on x86-64, AVX2 and AVX-512F paths, one of them chosen once at
// run time. All give bit-identical results: each element is converted on its
// own, with the operations rounded one by one (no fused multiply-add).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ZAVFmtUnitsKernels {

// The dispatched loops: the widest path that the machine and the operating
// system support, unless ForcePath chose another.
void FromMKSDispatched(double* values, std::size_t count, double factor, double offset) noexcept;
void ToMKSDispatched(double* values, std::size_t count, double factor, double offset) noexcept;

// A reciprocal that dividing by factor may be replaced with: multiplying by
// it gives the same bits for every value, also with denormals flushed to zero
// or read as zero. That holds when factor and its reciprocal are both normal
// powers of two (1 among them), from 2^-1022 to 2^1022: the product and the
// quotient are then the same real number, rounded the same way. (2^1023's
// reciprocal is subnormal: flushed to zero, it would give 0 where the
// division gives a normal quotient.) Zero otherwise. Worked out on the bits,
// without a division.
inline double ExactReciprocal(double factor) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &factor, sizeof bits);
  const std::uint64_t sign = bits & 0x8000000000000000ull;
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  if ((bits & 0xFFFFFFFFFFFFFull) != 0 || exponent == 0 || exponent > 2045) return 0.0;
  const std::uint64_t reciprocalBits = sign | (2046 - exponent) << 52;
  double reciprocal;
  std::memcpy(&reciprocal, &reciprocalBits, sizeof reciprocal);
  return reciprocal;
}

// Arrays shorter than one AVX2 vector are converted in line, where a call to
// a vector loop would cost more than the conversion. (Callers are built with
// -ffp-contract=off as well.)
constexpr std::size_t kShortArray = 4;

// The plain loops, which the compiler vectorises for the baseline instruction
// set: the baseline path, and the one for short arrays.
// values[i] = factor * values[i] + offset (multiplication, then addition).
// A factor of 1 takes no shortcut: with denormals flushed to zero, 1 * x is
// not always x.
inline void FromMKSPlain(double* values, std::size_t count, double factor, double offset) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    double scaled = factor * values[i];
    values[i] = scaled + offset;
  }
}

// values[i] = (values[i] - offset) / factor (subtraction, then division, or
// a multiplication by the ExactReciprocal where there is one: a division is
// many times dearer than a multiplication).
inline void ToMKSPlain(double* values, std::size_t count, double factor, double offset) noexcept {
  if (double reciprocal = ExactReciprocal(factor); reciprocal != 0.0) {
    for (std::size_t i = 0; i < count; ++i) {
      double shifted = values[i] - offset;
      values[i] = shifted * reciprocal;
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    double shifted = values[i] - offset;
    values[i] = shifted / factor;
  }
}

inline void FromMKS(double* values, std::size_t count, double factor, double offset) noexcept {
  if (count >= kShortArray) return FromMKSDispatched(values, count, factor, offset);
  FromMKSPlain(values, count, factor, offset);
}

inline void ToMKS(double* values, std::size_t count, double factor, double offset) noexcept {
  if (count >= kShortArray) return ToMKSDispatched(values, count, factor, offset);
  ToMKSPlain(values, count, factor, offset);
}

// The paths, for tests and benchmarks.
enum class Path { Baseline, AVX2, AVX512 };
constexpr Path kPaths[] = {Path::Baseline, Path::AVX2, Path::AVX512};

// "baseline", "avx2" or "avx512".
const char* PathName(Path path) noexcept;
// True when this machine and its operating system can run the path: AVX2
// with the YMM state enabled, AVX-512F with the opmask and ZMM state enabled.
// The baseline path is always available.
bool Available(Path path) noexcept;

typedef void (*Loop)(double* values, std::size_t count, double factor, double offset) noexcept;
struct Loops {
  Loop fromMKS;
  Loop toMKS;
};
// The path's two loops. Call them only when Available(path).
Loops LoopsOf(Path path) noexcept;

// Makes the dispatched loops run the path from now on. False, with nothing
// changed, when the path is not Available.
bool ForcePath(Path path) noexcept;
// The path that the dispatched loops run (choosing it if no call has yet).
Path DispatchedPath() noexcept;

}  // namespace ZAVFmtUnitsKernels
