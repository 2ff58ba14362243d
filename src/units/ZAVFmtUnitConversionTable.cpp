#include "ZAVFmtUnitConversionTable.h"

#include "ZAVKnowledge.h"

#include <cmath>

namespace {

constexpr int kTemperatureBase = ZAVBaseTemperature;

bool IsEmpty(const ZAVBaseUnknown_var& handle) { return equal_to(handle.Get(), nullptr) != 0; }

}  // namespace

ZAVFmtUnitConversionTable::ZAVFmtUnitConversionTable() : _CachedFactors(0), _CachedOffsets(0), _Last{0, 1.0, 0.0} {
  for (int b = 0; b < ZAVDimensionBaseCount; ++b) {
    _Scales[b] = 1.0;
    _Offsets[b] = 0.0;
  }
}

ZAVFmtUnitConversionTable::~ZAVFmtUnitConversionTable() = default;

// Every handle lives in a scope of the try block, so that an exception from
// the knowledge layer or the collections releases it on the way to E_FAIL.
HRESULT ZAVFmtUnitConversionTable::Initialize(const ZAVListValZAVUnicodeString& magnitudes,
                                              const ZAVListValZAVUnicodeString& units) {
  try {
    ZAVIParmDictionary_var dictionary = GetParmDictionary();
    if (IsEmpty(dictionary)) return E_FAIL;

    _BaseUnits.Append(units);
    _BaseMagnitudes.Append(magnitudes);
    if (magnitudes.Size() != units.Size()) return E_FAIL;

    for (int i = 1; i <= magnitudes.Size(); ++i) {
      ZAVIUnit_var unit = dictionary->FindUnit(units[i]);
      ZAVIMagnitude_var magnitude = dictionary->FindMagnitude(magnitudes[i]);
      if (IsEmpty(magnitude) || IsEmpty(unit)) return E_FAIL;
      ZAVIMagnitude_var measured = unit->GetMagnitude();
      if (!equal_to(measured, magnitude)) return E_FAIL;
      ZAVIDimension_var dimension = magnitude->GetDimension();
      if (IsEmpty(dimension)) return E_FAIL;

      // Two points of the affine conversion give its scale and offset.
      double y1 = unit->ConvertFromMKS(1.0);
      double y2 = unit->ConvertFromMKS(2.0);
      double scale = y2 - y1;
      double offset = y1 - scale;

      // A base magnitude has exponent 1 at one base and 0 at all others; one
      // of all zeros passes and sets nothing.
      bool found = false;
      for (int b = 0; b < ZAVDimensionBaseCount; ++b) {
        int e = dimension->GetExponent(b);
        if (e == 0) continue;
        if (found || e != 1) return E_FAIL;
        _Scales[b] = scale;
        _Offsets[b] = offset;
        found = true;
      }
    }
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

int ZAVFmtUnitConversionTable::ComputeFactors(const ZAVUnicodeString& magnitude) {
  double factor = 1.0;
  double offset = 0.0;
  try {
    ZAVIParmDictionary_var dictionary = GetParmDictionary();
    if (IsEmpty(dictionary)) return 0;
    ZAVIMagnitude_var found = dictionary->FindMagnitude(magnitude);
    if (IsEmpty(found)) return 0;
    ZAVIDimension_var dimension = found->GetDimension();
    if (IsEmpty(dimension)) return 0;

    if (magnitude == "TEMPRTRE") offset = _Offsets[kTemperatureBase];
    for (int b = 0; b < ZAVDimensionBaseCount; ++b) {
      int e = dimension->GetExponent(b);
      if (e != 0) factor *= std::pow(_Scales[b], static_cast<double>(e));
    }
  } catch (...) {
    return 0;
  }
  return AppendToCache(magnitude, factor, offset);
}

// The three cache columns must stay aligned: should an append fail part way,
// the cache is emptied rather than left with a name whose factor or offset
// belongs to another; it is filled again on demand, and the entry found last
// is forgotten with the rest.
int ZAVFmtUnitConversionTable::AppendToCache(const ZAVUnicodeString& magnitude, double factor, double offset) {
  try {
    _CachedMagnitudes.Append(magnitude);
    _CachedFactors.Append(factor);
    _CachedOffsets.Append(offset);
    return _CachedMagnitudes.Size();
  } catch (...) {
    if (_CachedFactors.Size != _CachedMagnitudes.Size() || _CachedOffsets.Size != _CachedMagnitudes.Size()) {
      _CachedMagnitudes.RemoveAll(ZAVCollec::KeepStorage);
      _CachedFactors.RemoveAll(ZAVCollec::KeepStorage);
      _CachedOffsets.RemoveAll(ZAVCollec::KeepStorage);
      _Last.position = 0;
    }
    return 0;
  }
}

HRESULT ZAVFmtUnitConversionTable::GetBaseLists(ZAVListValZAVUnicodeString& magnitudes,
                                                ZAVListValZAVUnicodeString& units) const {
  try {
    magnitudes.RemoveAll(ZAVCollec::ReleaseStorage);
    units.RemoveAll(ZAVCollec::ReleaseStorage);
    units.Append(_BaseUnits);
    magnitudes.Append(_BaseMagnitudes);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}
