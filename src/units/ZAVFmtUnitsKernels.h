// The per-element loops of the units converter: a baseline path for every
// machine and, on x86-64, an AVX2 path chosen once at run time. Both give
// bit-identical results: each element is converted on its own, with the
// operations rounded one by one (no fused multiply-add).
#pragma once

#include <cstddef>

namespace ZAVFmtUnitsKernels {

// values[i] = factor * values[i] + offset (multiplication, then addition).
void FromMKS(double* values, std::size_t count, double factor, double offset) noexcept;
// values[i] = (values[i] - offset) / factor (subtraction, then division).
void ToMKS(double* values, std::size_t count, double factor, double offset) noexcept;

// The paths behind FromMKS and ToMKS, for tests and benchmarks.
void FromMKSBaseline(double* values, std::size_t count, double factor, double offset) noexcept;
void ToMKSBaseline(double* values, std::size_t count, double factor, double offset) noexcept;
// True when this machine can run the AVX2 path (and FromMKS and ToMKS run it).
bool HasAVX2() noexcept;
// Call only when HasAVX2(); elsewhere they run the baseline path.
void FromMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept;
void ToMKSAVX2(double* values, std::size_t count, double factor, double offset) noexcept;

}  // namespace ZAVFmtUnitsKernels
