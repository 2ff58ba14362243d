// Reads typed values off a fuzzer's bytes; past the end every read gives 0.
#pragma once

#include "ZAVInjectedFault.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zavfuzz {

class Input {
public:
  Input(const std::uint8_t* data, std::size_t size) : _Data(data), _Size(size) {}
  bool Empty() const { return _Pos >= _Size; }
  std::uint8_t Byte() { return _Pos < _Size ? _Data[_Pos++] : 0; }
  std::int8_t SignedByte() { return static_cast<std::int8_t>(Byte()); }
  std::uint16_t Unit() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return static_cast<std::int32_t>(v);
  }
  double Double() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // Up to max code units, each any of 0 to 0xFFFF.
  std::u16string Units(std::size_t max) {
    std::size_t n = Byte() % (max + 1);
    std::u16string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(Unit()));
    return s;
  }

private:
  const std::uint8_t* _Data;
  std::size_t _Size;
  std::size_t _Pos = 0;
};

// A fault that the input schedules for the next operation (the global
// operator new is a source only where the harness replaces it: Linux), at the
// nth such event from the arming on; nth 0 for none.
using FaultKind = ZAVFmtTest::FaultSource;

struct Fault {
  FaultKind kind = FaultKind::PlatformAllocator;
  int nth = 0;
};

// Reads a fault off the input: none most of the time, otherwise one of the
// kinds given (a bit set per FaultKind) at a point from 1 to 40.
inline Fault ReadFault(Input& in, unsigned kinds) {
  Fault fault;
  const std::uint8_t b = in.Byte();
  if (b < 128) return fault;
  FaultKind candidates[3];
  int n = 0;
  for (FaultKind k : {FaultKind::PlatformAllocator, FaultKind::OperatorNew, FaultKind::Knowledge})
    if (kinds & (1u << static_cast<unsigned>(k))) candidates[n++] = k;
  if (n == 0) return fault;
  fault.kind = candidates[b % n];
  fault.nth = 1 + in.Byte() % 40;
  return fault;
}

constexpr unsigned Kinds(FaultKind a) { return 1u << static_cast<unsigned>(a); }
constexpr unsigned Kinds(FaultKind a, FaultKind b) { return Kinds(a) | Kinds(b); }
constexpr unsigned Kinds(FaultKind a, FaultKind b, FaultKind c) { return Kinds(a) | Kinds(b) | Kinds(c); }

// Arms a fault for its lifetime, or until Disarm, which tells whether the
// fault was met.
class ArmedFault : public ZAVFmtTest::InjectedFault {
public:
  explicit ArmedFault(Fault fault) : InjectedFault(fault.kind, fault.nth) {}
};

// Aborts with a message when a harness finds the code and its model apart.
[[noreturn]] inline void Mismatch(const char* what) {
  std::fprintf(stderr, "mismatch: %s\n", what);
  std::abort();
}

#define ZAVFUZZ_CHECK(condition)                       \
  do {                                                 \
    if (!(condition)) ::zavfuzz::Mismatch(#condition); \
  } while (0)

}  // namespace zavfuzz
