#include "ZAVFmtRepAccessServices.h"

#include "ZAVFmtEnvironment.h"
#include "ZAVFmtInstantiate.h"

#include "context/ZAVFmtConstantInit.h"

ZAVFMT_CONSTINIT ZAVIFmtRepManagerServices* ZAVFmtRepAccessServices::_Manager = nullptr;

ZAVIFmtRepManagerServices* ZAVFmtRepAccessServices::GetManager() {
  if (_Manager) return _Manager;
  const char* lateType = ZAVFmtEnvironment::GetEnvironment() == FmtEnvirStandard ? "ZAVFmtRepManagerServicesImpl"
                                                                                 : "ZAVFmtRepManagerServicesMemoryImpl";
  try {
    _Manager = static_cast<ZAVIFmtRepManagerServices*>(
        ZAVFmtInstantiate::Instantiate(lateType, IID_ZAVIFmtRepManagerServices));
  } catch (...) {
    // The creation threw (memory ran out, or the late type's library failed):
    // no manager, as when it cannot be made; Instantiate left nothing behind.
    _Manager = nullptr;
  }
  return _Manager;
}

void ZAVFmtRepAccessServices::ResetManager() {
  // Forgotten before its reference is given back, so that whatever its
  // destruction does through these services never gets it back.
  ZAVIFmtRepManagerServices* manager = _Manager;
  _Manager = nullptr;
  if (manager) manager->Release();
}

ZAVFmtRepAccessServices& ZAVFmtRepAccessServices::operator=(const ZAVFmtRepAccessServices&) = default;
ZAVFmtRepAccessServices& ZAVFmtRepAccessServices::operator=(ZAVFmtRepAccessServices&&) = default;
