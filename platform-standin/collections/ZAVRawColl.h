// Growable arrays of plain values, 1-based: ZAVRawCollint and ZAVRawColldouble.
#pragma once

#include "ZAVCollec.h"

#include <vector>

template <class T>
class ZAVRawColl : public ZAVCollec {
public:
  // The argument is a capacity to reserve; the array starts empty.
  explicit ZAVRawColl(int initialCapacity = 0) : Size(0) {
    if (initialCapacity > 0) _Values.reserve(static_cast<std::size_t>(initialCapacity));
  }
  ZAVRawColl(const ZAVRawColl&) = default;
  ZAVRawColl& operator=(const ZAVRawColl&) = default;

  // Both Append forms return the new size.
  int Append(T value) {
    _Values.push_back(value);
    return Size = static_cast<int>(_Values.size());
  }
  int Append(const ZAVRawColl& other) {
    if (&other == this) {
      std::vector<T> copy(_Values);
      _Values.insert(_Values.end(), copy.begin(), copy.end());
    } else {
      _Values.insert(_Values.end(), other._Values.begin(), other._Values.end());
    }
    return Size = static_cast<int>(_Values.size());
  }

  // The element at position 1 to Size; any other throws ZAVPositionError.
  T& operator[](int position) { return _Values[Index(position)]; }
  const T& operator[](int position) const { return _Values[Index(position)]; }

  void RemoveAll(MemoryHandling handling = ReleaseStorage) {
    _Values.clear();
    if (handling == ReleaseStorage) _Values.shrink_to_fit();
    Size = 0;
  }

  // The number of values, kept up to date by every operation. Read it; a
  // write to it is not seen by the array, whose checks use its own count.
  int Size;

private:
  std::size_t Index(int position) const {
    int size = static_cast<int>(_Values.size());
    if (position < 1 || position > size) ThrowBadPosition("ZAVRawColl::operator[]", position, size);
    return static_cast<std::size_t>(position) - 1;
  }

  std::vector<T> _Values;
};

class ZAVRawCollint : public ZAVRawColl<int> {
public:
  using ZAVRawColl<int>::ZAVRawColl;
};

class ZAVRawColldouble : public ZAVRawColl<double> {
public:
  using ZAVRawColl<double>::ZAVRawColl;
};
