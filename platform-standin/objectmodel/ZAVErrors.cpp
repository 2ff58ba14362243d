#include "ZAVErrors.h"

#include <string>

ZAVNullVarError::ZAVNullVarError() : std::logic_error("ZAV: access through an empty handle") {}
ZAVNullVarError::~ZAVNullVarError() = default;

ZAVPositionError::ZAVPositionError(const char* operation, long long position, long long size)
    : std::out_of_range(std::string("ZAV: ") + operation + ": position " + std::to_string(position) +
                        " is out of range for size " + std::to_string(size)),
      _Position(position) {}
ZAVPositionError::~ZAVPositionError() = default;

ZAVLengthError::ZAVLengthError(const char* operation, unsigned long long length, unsigned long long limit)
    : std::length_error(std::string("ZAV: ") + operation + ": a text of " + std::to_string(length) +
                        " code units is longer than a string can hold (" + std::to_string(limit) + ")"),
      _Length(length) {}
ZAVLengthError::~ZAVLengthError() = default;
