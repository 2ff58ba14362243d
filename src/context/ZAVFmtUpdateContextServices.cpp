#include "ZAVFmtUpdateContextServices.h"

#include "context/ZAVFmtConstantInit.h"

#include <climits>

ZAVFMT_CONSTINIT unsigned char ZAVFmtUpdateContextServices::_EventsActive = 1;
ZAVFMT_CONSTINIT unsigned char ZAVFmtUpdateContextServices::_AutoSynchro = 1;
ZAVFMT_CONSTINIT unsigned char ZAVFmtUpdateContextServices::_ConnectionUpdate = 0;
ZAVFMT_CONSTINIT unsigned char ZAVFmtUpdateContextServices::_DiagnosisCollection = 0;
ZAVFMT_CONSTINIT unsigned char ZAVFmtUpdateContextServices::_DisableFEMUpdate = 0;
ZAVFMT_CONSTINIT unsigned char ZAVFmtUpdateContextServices::_IgnoreMatStatus = 0;
ZAVFMT_CONSTINIT unsigned char ZAVFmtUpdateContextServices::_MeshSetUpdate = 0;
ZAVFMT_CONSTINIT unsigned char ZAVFmtUpdateContextServices::_ShouldUseLinksStatus = 0;
ZAVFMT_CONSTINIT int ZAVFmtUpdateContextServices::_UnderUpdateCounter = 0;

unsigned char ZAVFmtUpdateContextServices::AreEventsActive() { return _EventsActive; }
unsigned char ZAVFmtUpdateContextServices::IsAutoSynchro() { return _AutoSynchro; }
unsigned char ZAVFmtUpdateContextServices::IsConnectionUpdate() { return _ConnectionUpdate; }
unsigned char ZAVFmtUpdateContextServices::IsUnderDiagnosisCollection() { return _DiagnosisCollection; }
unsigned char ZAVFmtUpdateContextServices::DisableFEMUpdate() { return _DisableFEMUpdate; }
unsigned char ZAVFmtUpdateContextServices::ShouldIgnoreMaterialStatus() { return _IgnoreMatStatus; }
unsigned char ZAVFmtUpdateContextServices::IsMeshSetUpdate() { return _MeshSetUpdate; }
unsigned char ZAVFmtUpdateContextServices::ShouldUseLinksStatus() { return _ShouldUseLinksStatus; }
unsigned char ZAVFmtUpdateContextServices::IsUnderUpdate() { return _UnderUpdateCounter != 0 ? 1 : 0; }

void ZAVFmtUpdateContextServices::SetEventsActivity(unsigned char active) { _EventsActive = active; }
void ZAVFmtUpdateContextServices::SetAutoSynchro(unsigned char autoSynchro) { _AutoSynchro = autoSynchro; }
void ZAVFmtUpdateContextServices::SetConnectionUpdate(unsigned char connectionUpdate) {
  _ConnectionUpdate = connectionUpdate;
}
void ZAVFmtUpdateContextServices::SetDiagnosisCollection(unsigned char diagnosisCollection) {
  _DiagnosisCollection = diagnosisCollection;
}
void ZAVFmtUpdateContextServices::SetDisableFEMUpdate(unsigned char disable) { _DisableFEMUpdate = disable; }
void ZAVFmtUpdateContextServices::SetMaterialStatusMode(unsigned char ignore) { _IgnoreMatStatus = ignore; }
void ZAVFmtUpdateContextServices::SetMeshSetUpdate(unsigned char meshSetUpdate) { _MeshSetUpdate = meshSetUpdate; }
void ZAVFmtUpdateContextServices::SetUseLinksStatus(unsigned char useLinksStatus) {
  _ShouldUseLinksStatus = useLinksStatus;
}

void ZAVFmtUpdateContextServices::SetUpdateMode(unsigned char mode) {
  if (mode == 1) {
    if (_UnderUpdateCounter < INT_MAX) ++_UnderUpdateCounter;
  } else if (mode == 0) {
    if (_UnderUpdateCounter > 0) --_UnderUpdateCounter;
  }
}

ZAVFmtUpdateContextServices& ZAVFmtUpdateContextServices::operator=(const ZAVFmtUpdateContextServices&) = default;
ZAVFmtUpdateContextServices& ZAVFmtUpdateContextServices::operator=(ZAVFmtUpdateContextServices&&) = default;
