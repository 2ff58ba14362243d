// The per-element loops of the units converter: a baseline path for every
// machine and, on x86-64, an AVX2 path chosen once at run time. Both give
// bit-identical results: each element is converted on its own, with the
// operations rounded one by one (no fused multiply-add).
#pragma once

#include <cstddef>

namespace ZAVFmtUnitsKernels {

// The dispatched loops: the AVX2 path where the machine has it.
void FromMKSDispatched(double* values, std::size_t count, double factor, double offset) noexcept;
void ToMKSDispatched(double* values, std::size_t count, double factor, double offset) noexcept;

// Arrays shorter than one AVX2 vector are converted in line, where a call to
// a vector loop would cost more than the conversion. (Callers are built with
// -ffp-contract=off as well.)
constexpr std::size_t kShortArray = 4;

// values[i] = factor * values[i] + offset (multiplication, then addition).
inline void FromMKS(double* values, std::size_t count, double factor, double offset) noexcept {
  if (count >= kShortArray) return FromMKSDispatched(values, count, factor, offset);
  for (std::size_t i = 0; i < count; ++i) {
    double scaled = factor * values[i];
    values[i] = scaled + offset;
  }
}

// values[i] = (values[i] - offset) / factor (subtraction, then division).
inline void ToMKS(double* values, std::size_t count, double factor, double offset) noexcept {
  if (count >= kShortArray) return ToMKSDispatched(values, count, factor, offset);
  for (std::size_t i = 0; i < count; ++i) {
    double shifted = values[i] - offset;
    values[i] = shifted / factor;
  }
}

// The paths behind FromMKS and ToMKS, for tests and benchmarks.
void FromMKSBaseline(double* values, std::size_t count, double factor, double offset) noexcept;
void ToMKSBaseline(double* values, std::size_t count, double factor, double offset) noexcept;
// True when this machine can run the AVX2 path (and the dispatched loops run it).
bool HasAVX2() noexcept;
// Call only when HasAVX2(); elsewhere they run the baseline path.
void FromMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept;
void ToMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept;

}  // namespace ZAVFmtUnitsKernels
