// Private working object of ZAVFmtUnitsConverter: the model's scale and offset
// for each of the ten bases, and a growing cache of factors and offsets per
// magnitude, all derived from the knowledge layer's dictionary.
#pragma once

#include "ZAVKnowledge.h"
#include "ZAVListValZAVUnicodeString.h"
#include "ZAVRawColl.h"
#include "ZAVTypes.h"
#include "ZAVUnicodeString.h"

#include <cstdint>
#include <cstring>
#include <string>

// Model value = factor * MKS value + offset. Only the magnitude "TEMPRTRE"
// gets an offset (that of base 4, temperature); every other magnitude has
// offset 0. Not thread-safe: lookups add to the cache. Throws nothing: what
// the knowledge layer or the collections throw becomes a failure result.
class ZAVFmtUnitConversionTable {
public:
  ZAVFmtUnitConversionTable();
  virtual ~ZAVFmtUnitConversionTable();
  ZAVFmtUnitConversionTable(const ZAVFmtUnitConversionTable&) = delete;
  ZAVFmtUnitConversionTable& operator=(const ZAVFmtUnitConversionTable&) = delete;

  // Sets the scale and offset of each base from parallel lists of base
  // magnitude names and unit names. Called once, right after construction;
  // on E_FAIL the table is left half-written and must be deleted.
  HRESULT Initialize(const ZAVListValZAVUnicodeString& magnitudes, const ZAVListValZAVUnicodeString& units);
  // The magnitude's factor and offset, from the cache or computed and cached.
  // E_FAIL, with both left as they were and the cache unchanged, for a
  // magnitude the dictionary does not resolve. E_FAIL too, with both left as
  // they were, when memory runs out or the knowledge layer throws; the cache
  // may then have been emptied, never left with a name beside another's
  // factor or offset.
  // In line in the converter's conversions: a request for the magnitude found
  // last costs one comparison of names; any other is looked up in the cache
  // from its first entry, and only then in the dictionary.
  __attribute__((always_inline)) HRESULT FindFactors(const ZAVUnicodeString& magnitude, double& factor,
                                                     double& offset) {
    if (!IsLast(magnitude)) {
      int p = Locate(magnitude);
      if (p == 0) p = ComputeFactors(magnitude);
      if (p == 0) return E_FAIL;
      _Last = Entry{p, _CachedFactors[p], _CachedOffsets[p]};
    }
    factor = _Last.factor;
    offset = _Last.offset;
    return S_OK;
  }
  // Computes and caches the magnitude's factor and offset; the 1-based
  // position of the new cache entry, or 0 when nothing was cached.
  int ComputeFactors(const ZAVUnicodeString& magnitude);
  // Replaces the contents of both lists with the lists given to Initialize.
  // S_OK; E_FAIL only when an allocation fails.
  HRESULT GetBaseLists(ZAVListValZAVUnicodeString& magnitudes, ZAVListValZAVUnicodeString& units) const;

private:
  // Equality of two names without a loop for names of four to eight code
  // units (most magnitude names): the first four and the last four, which
  // overlap when shorter.
  __attribute__((always_inline)) static bool SameName(const ZAVUnicodeString& a, const ZAVUnicodeString& b) {
    const std::u16string& x = a.GetCodeUnits();
    const std::u16string& y = b.GetCodeUnits();
    const std::size_t n = x.size();
    if (n != y.size()) return false;
    if (n < 4 || n > 8) return x == y;
    std::uint64_t x0, y0, x1, y1;
    std::memcpy(&x0, x.data(), sizeof x0);
    std::memcpy(&y0, y.data(), sizeof y0);
    std::memcpy(&x1, x.data() + n - 4, sizeof x1);
    std::memcpy(&y1, y.data() + n - 4, sizeof y1);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  // Whether the magnitude is that of the entry found last. The test of the
  // position makes the list's own check of it redundant.
  __attribute__((always_inline)) bool IsLast(const ZAVUnicodeString& magnitude) const {
    const int p = _Last.position;
    return p >= 1 && p <= _CachedMagnitudes.Size() && SameName(_CachedMagnitudes[p], magnitude);
  }
  // The list's Locate from position 1: the first position of the name, or 0.
  __attribute__((always_inline)) int Locate(const ZAVUnicodeString& magnitude) const {
    int p = 0;
    for (int i = 1, n = _CachedMagnitudes.Size(); i <= n && p == 0; ++i)
      if (SameName(_CachedMagnitudes[i], magnitude)) p = i;
    return p;
  }
  int AppendToCache(const ZAVUnicodeString& magnitude, double factor, double offset);

  double _Scales[ZAVDimensionBaseCount];
  double _Offsets[ZAVDimensionBaseCount];
  ZAVListValZAVUnicodeString _CachedMagnitudes;
  ZAVRawColldouble _CachedFactors;
  ZAVRawColldouble _CachedOffsets;
  ZAVListValZAVUnicodeString _BaseMagnitudes;
  ZAVListValZAVUnicodeString _BaseUnits;
  // The cache entry found last: its position, with its factor and offset
  // side by side. Position 0 before the first request and whenever the cache
  // has been emptied, which would give the position to another name.
  struct Entry {
    int position;
    double factor;
    double offset;
  };
  Entry _Last;
};
