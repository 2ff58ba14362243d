#include "ZAVFmtRegenerationContextServices.h"

#include "context/ZAVFmtConstantInit.h"

ZAVFMT_CONSTINIT unsigned char ZAVFmtRegenerationContextServices::_isRegenerationBlocked = 0;

unsigned char ZAVFmtRegenerationContextServices::IsRegenerationBlocked() { return _isRegenerationBlocked; }

void ZAVFmtRegenerationContextServices::SetRegenerationStatus(unsigned char& blocked) {
  _isRegenerationBlocked = blocked;
}

ZAVFmtRegenerationContextServices& ZAVFmtRegenerationContextServices::operator=(
    const ZAVFmtRegenerationContextServices&) = default;
ZAVFmtRegenerationContextServices& ZAVFmtRegenerationContextServices::operator=(ZAVFmtRegenerationContextServices&&) =
    default;
