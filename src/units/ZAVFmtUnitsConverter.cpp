#include "ZAVFmtUnitsConverter.h"

#include "ZAVFmtUnitConversionTable.h"
#include "ZAVFmtUnitsKernels.h"

#include <cstddef>
#include <new>

ZAVFmtUnitsConverter::ZAVFmtUnitsConverter() : _Table(nullptr) {}

ZAVFmtUnitsConverter::~ZAVFmtUnitsConverter() {
  if (_Table) {
    delete _Table;
    _Table = nullptr;
  }
}

HRESULT ZAVFmtUnitsConverter::SetBaseMagnitudesUnits(const ZAVListValZAVUnicodeString& magnitudes,
                                                     const ZAVListValZAVUnicodeString& units) {
  if (_Table) return E_FAIL;
  _Table = new (std::nothrow) ZAVFmtUnitConversionTable;
  if (!_Table) return E_FAIL;
  if (SUCCEEDED(_Table->Initialize(magnitudes, units))) return S_OK;
  delete _Table;
  _Table = nullptr;
  return E_FAIL;
}

HRESULT ZAVFmtUnitsConverter::GetBaseMagnitudesUnits(ZAVListValZAVUnicodeString& magnitudes,
                                                     ZAVListValZAVUnicodeString& units) const {
  if (!_Table) {
    magnitudes.RemoveAll(ZAVCollec::ReleaseStorage);
    units.RemoveAll(ZAVCollec::ReleaseStorage);
    return S_OK;
  }
  return _Table->GetBaseLists(magnitudes, units);
}

HRESULT ZAVFmtUnitsConverter::GetConversionFactorsFromMKS(const ZAVUnicodeString& magnitude, double& factor,
                                                          double& offset) const {
  if (!_Table) {
    factor = 1.0;
    offset = 0.0;
    return S_OK;
  }
  return _Table->FindFactors(magnitude, factor, offset);
}

HRESULT ZAVFmtUnitsConverter::ConvertFromMKS(double* values, int count, const ZAVUnicodeString& magnitude) const {
  if (count < 0) return S_OK;
  if (!_Table) return S_OK;
  if (!values) return E_FAIL;
  double factor, offset;
  if (FAILED(_Table->FindFactors(magnitude, factor, offset))) return E_FAIL;
  ZAVFmtUnitsKernels::FromMKS(values, static_cast<std::size_t>(count), factor, offset);
  return S_OK;
}

HRESULT ZAVFmtUnitsConverter::ConvertToMKS(double* values, int count, const ZAVUnicodeString& magnitude) const {
  if (count < 0) return S_OK;
  if (!_Table) return S_OK;
  if (!values) return E_FAIL;
  double factor, offset;
  if (FAILED(_Table->FindFactors(magnitude, factor, offset))) return E_FAIL;
  ZAVFmtUnitsKernels::ToMKS(values, static_cast<std::size_t>(count), factor, offset);
  return S_OK;
}
