// Exceptions of the platform stand-in. The platform throws them where a
// caller broke a precondition that it can check, rather than corrupt memory.
#pragma once

#include "ZAVPlatformExport.h"

#include <stdexcept>

// Access through an empty handle.
class ZAVPLATFORM_API ZAVNullVarError : public std::logic_error {
public:
  ZAVNullVarError();
  ~ZAVNullVarError() override;
};

// A position that a string, list or array cannot take.
class ZAVPLATFORM_API ZAVPositionError : public std::out_of_range {
public:
  ZAVPositionError(const char* operation, long long position, long long size);
  ~ZAVPositionError() override;
  long long GetPosition() const noexcept { return _Position; }

private:
  long long _Position;
};

// A string that would hold more code units than a string can (its length
// must fit the int that GetLengthInChar gives). Thrown before anything is
// allocated or changed.
class ZAVPLATFORM_API ZAVLengthError : public std::length_error {
public:
  ZAVLengthError(const char* operation, unsigned long long length, unsigned long long limit);
  ~ZAVLengthError() override;
  unsigned long long GetLength() const noexcept { return _Length; }

private:
  unsigned long long _Length;
};
