#include "ZAVFmtUnitsKernels.h"

#include <atomic>

// Built with -ffp-contract=off, so that no multiplication and addition is
// ever fused; the vector paths are AVX2 alone and AVX-512F alone, without FMA
// instructions, each enabled per function so that the rest of the library
// keeps the baseline instruction set.
#if defined(__x86_64__) || defined(_M_X64)
#include <cpuid.h>
#include <immintrin.h>
#define ZAVFMT_UNITS_X86 1
#define ZAVFMT_TARGET_AVX2 __attribute__((target("avx2")))
#define ZAVFMT_TARGET_AVX512 __attribute__((target("avx512f")))
#else
#define ZAVFMT_UNITS_X86 0
#endif

namespace ZAVFmtUnitsKernels {
namespace {

// The baseline path: the plain loops of the header.
void FromMKSBaseline(double* values, std::size_t count, double factor, double offset) noexcept {
  FromMKSPlain(values, count, factor, offset);
}

void ToMKSBaseline(double* values, std::size_t count, double factor, double offset) noexcept {
  ToMKSPlain(values, count, factor, offset);
}

#if ZAVFMT_UNITS_X86

// What the processor and the operating system offer, read once. XGETBV may
// be executed only where CPUID reports OSXSAVE; XCR0 then shows which
// register states the operating system saves: bits 1-2 for XMM and YMM,
// bits 5-7 for the opmask registers and the two halves of the ZMM state.
struct Features {
  bool avx2;
  bool avx512f;
};

Features ReadFeatures() noexcept {
  Features features{false, false};
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
  const bool osxsave = (ecx >> 27) & 1u, avx = (ecx >> 28) & 1u;
  if (!osxsave || !avx) return features;
  unsigned xcr0, xcr0High;
  __asm__ __volatile__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0u));
  static_cast<void>(xcr0High);
  const bool ymmState = (xcr0 & 0x6u) == 0x6u;
  const bool zmmState = ymmState && (xcr0 & 0xE0u) == 0xE0u;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
  features.avx2 = ymmState && ((ebx >> 5) & 1u);
  // The AVX-512F loop uses AVX2 vectors for its first and last elements.
  features.avx512f = features.avx2 && zmmState && ((ebx >> 16) & 1u);
  return features;
}

const Features& MachineFeatures() noexcept {
  static const Features features = ReadFeatures();
  return features;
}

// The element operations of the vector paths, each in a scalar form (for the
// elements before the first aligned vector and after the last full
// vector), an AVX2 and an AVX-512F form. Every operation is rounded on its
// own.
struct FromMKSOp {
  static double Scalar(double x, double factor, double offset) {
    double scaled = factor * x;
    return scaled + offset;
  }
  ZAVFMT_TARGET_AVX2 static __m256d Vector(__m256d x, __m256d factor, __m256d offset) {
    return _mm256_add_pd(_mm256_mul_pd(factor, x), offset);
  }
  ZAVFMT_TARGET_AVX512 static __m512d Vector(__m512d x, __m512d factor, __m512d offset) {
    return _mm512_add_pd(_mm512_mul_pd(factor, x), offset);
  }
};

struct ScaleOp {  // by an exact reciprocal
  static double Scalar(double x, double reciprocal, double offset) {
    double shifted = x - offset;
    return shifted * reciprocal;
  }
  ZAVFMT_TARGET_AVX2 static __m256d Vector(__m256d x, __m256d reciprocal, __m256d offset) {
    return _mm256_mul_pd(_mm256_sub_pd(x, offset), reciprocal);
  }
  ZAVFMT_TARGET_AVX512 static __m512d Vector(__m512d x, __m512d reciprocal, __m512d offset) {
    return _mm512_mul_pd(_mm512_sub_pd(x, offset), reciprocal);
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
  ZAVFMT_TARGET_AVX512 static __m512d Vector(__m512d x, __m512d factor, __m512d offset) {
    return _mm512_div_pd(_mm512_sub_pd(x, offset), factor);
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
  const __m256d va = _mm256_set1_pd(a), vb = _mm256_set1_pd(b);
  std::size_t i = 0;
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(values);
  if (address % alignof(double) == 0) {
    std::size_t head = (32 - address % 32) % 32 / sizeof(double);
    if (head > count) head = count;
    for (; i < head; ++i) values[i] = Op::Scalar(values[i], a, b);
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
    for (; i + 4 <= count; i += 4) _mm256_storeu_pd(values + i, Op::Vector(_mm256_loadu_pd(values + i), va, vb));
  }
  for (; i < count; ++i) values[i] = Op::Scalar(values[i], a, b);
}

// The two entry points of a vector path, FromMKS<PATH> and ToMKS<PATH>, each
// compiled for the path's instructions around its loop LOOP<Op>. To MKS, a
// factor with an exact reciprocal multiplies by it; any other divides.
#define ZAVFMT_PATH_ENTRY_POINTS(PATH, TARGET, LOOP)                                                    \
  TARGET void FromMKS##PATH(double* values, std::size_t count, double factor, double offset) noexcept { \
    LOOP<FromMKSOp>(values, count, factor, offset);                                                     \
  }                                                                                                     \
  TARGET void ToMKS##PATH(double* values, std::size_t count, double factor, double offset) noexcept {   \
    if (double reciprocal = ExactReciprocal(factor); reciprocal != 0.0)                                 \
      LOOP<ScaleOp>(values, count, reciprocal, offset);                                                 \
    else                                                                                                \
      LOOP<DivideOp>(values, count, factor, offset);                                                    \
  }

ZAVFMT_PATH_ENTRY_POINTS(AVX2, ZAVFMT_TARGET_AVX2, AVX2Loop)

// The AVX-512F loop. The elements before the first 64-byte boundary, one by
// one up to a 32-byte boundary and then as one AVX2 vector, so that the body
// loads whole cache lines; then four vectors at a time, then one; the last
// elements as an AVX2 vector and one by one. No masked operation: a
// load from a masked store is not forwarded from the store buffer, and an
// array converted twice in a row would wait for it. As in the AVX2 loop,
// nothing is spilled: 64-bit Windows would not align a 64-byte slot either.
template <class Op>
ZAVFMT_TARGET_AVX512 inline __attribute__((always_inline)) void AVX512Loop(double* values, std::size_t count, double a,
                                                                           double b) noexcept {
  const __m256d ya = _mm256_set1_pd(a), yb = _mm256_set1_pd(b);
  std::size_t i = 0;
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(values);
  if (address % alignof(double) == 0) {
    std::size_t head = (64 - address % 64) % 64 / sizeof(double);
    if (head > count) head = count;
    for (; i < head % 4; ++i) values[i] = Op::Scalar(values[i], a, b);
    if (head - i >= 4) {
      _mm256_storeu_pd(values + i, Op::Vector(_mm256_loadu_pd(values + i), ya, yb));
      i += 4;
    }
  }
  const __m512d za = _mm512_set1_pd(a), zb = _mm512_set1_pd(b);
  for (; i + 32 <= count; i += 32) {
    __m512d x0 = _mm512_loadu_pd(values + i);
    __m512d x1 = _mm512_loadu_pd(values + i + 8);
    __m512d x2 = _mm512_loadu_pd(values + i + 16);
    __m512d x3 = _mm512_loadu_pd(values + i + 24);
    _mm512_storeu_pd(values + i, Op::Vector(x0, za, zb));
    _mm512_storeu_pd(values + i + 8, Op::Vector(x1, za, zb));
    _mm512_storeu_pd(values + i + 16, Op::Vector(x2, za, zb));
    _mm512_storeu_pd(values + i + 24, Op::Vector(x3, za, zb));
  }
  for (; i + 8 <= count; i += 8) _mm512_storeu_pd(values + i, Op::Vector(_mm512_loadu_pd(values + i), za, zb));
  if (count - i >= 4) {
    _mm256_storeu_pd(values + i, Op::Vector(_mm256_loadu_pd(values + i), ya, yb));
    i += 4;
  }
  for (; i < count; ++i) values[i] = Op::Scalar(values[i], a, b);
}

ZAVFMT_PATH_ENTRY_POINTS(AVX512, ZAVFMT_TARGET_AVX512, AVX512Loop)

#endif

// The first call picks the path for the machine and keeps it for all later
// calls; no static initialisation is needed.
void FromMKSFirst(double* values, std::size_t count, double factor, double offset) noexcept;
void ToMKSFirst(double* values, std::size_t count, double factor, double offset) noexcept;
std::atomic<Loop> fromMKS{FromMKSFirst};
std::atomic<Loop> toMKS{ToMKSFirst};

Path WidestPath() noexcept {
  if (Available(Path::AVX512)) return Path::AVX512;
  if (Available(Path::AVX2)) return Path::AVX2;
  return Path::Baseline;
}

void Choose(Path path) noexcept {
  Loops loops = LoopsOf(path);
  fromMKS.store(loops.fromMKS, std::memory_order_relaxed);
  toMKS.store(loops.toMKS, std::memory_order_relaxed);
}

void FromMKSFirst(double* values, std::size_t count, double factor, double offset) noexcept {
  Choose(WidestPath());
  FromMKSDispatched(values, count, factor, offset);
}

void ToMKSFirst(double* values, std::size_t count, double factor, double offset) noexcept {
  Choose(WidestPath());
  ToMKSDispatched(values, count, factor, offset);
}

}  // namespace

void FromMKSDispatched(double* values, std::size_t count, double factor, double offset) noexcept {
  fromMKS.load(std::memory_order_relaxed)(values, count, factor, offset);
}

void ToMKSDispatched(double* values, std::size_t count, double factor, double offset) noexcept {
  toMKS.load(std::memory_order_relaxed)(values, count, factor, offset);
}

const char* PathName(Path path) noexcept {
  switch (path) {
    case Path::Baseline: return "baseline";
    case Path::AVX2: return "avx2";
    case Path::AVX512: return "avx512";
  }
  return "?";
}

bool Available(Path path) noexcept {
  switch (path) {
    case Path::Baseline: return true;
#if ZAVFMT_UNITS_X86
    case Path::AVX2: return MachineFeatures().avx2;
    case Path::AVX512: return MachineFeatures().avx512f;
#else
    case Path::AVX2:
    case Path::AVX512: return false;
#endif
  }
  return false;
}

Loops LoopsOf(Path path) noexcept {
  switch (path) {
    case Path::Baseline: break;
#if ZAVFMT_UNITS_X86
    case Path::AVX2: return {FromMKSAVX2, ToMKSAVX2};
    case Path::AVX512: return {FromMKSAVX512, ToMKSAVX512};
#else
    case Path::AVX2:
    case Path::AVX512: break;
#endif
  }
  return {FromMKSBaseline, ToMKSBaseline};
}

bool ForcePath(Path path) noexcept {
  if (!Available(path)) return false;
  Choose(path);
  return true;
}

Path DispatchedPath() noexcept {
  Loop current = fromMKS.load(std::memory_order_relaxed);
  if (current == FromMKSFirst) {
    Choose(WidestPath());
    current = fromMKS.load(std::memory_order_relaxed);
  }
  for (Path path : kPaths)
    if (Available(path) && LoopsOf(path).fromMKS == current) return path;
  return Path::Baseline;
}

}  // namespace ZAVFmtUnitsKernels
