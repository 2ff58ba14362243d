#include "ZAVFmtEnvironment.h"

#include "ZAVFmtRepAccessServices.h"

#include "context/ZAVFmtConstantInit.h"

ZAVFMT_CONSTINIT ZAVFmtEnvir ZAVFmtEnvironment::_Envir = FmtEnvirStandard;

// The module record (src/frame) is built at priority 101, the library's first
// dynamic initialisation; the directory comes right after it, whatever the
// order in which the sources are linked.
__attribute__((init_priority(102))) ZAVUnicodeString ZAVFmtEnvironment::_WorkingDir("");

ZAVFmtEnvir ZAVFmtEnvironment::GetEnvironment() { return _Envir; }

void ZAVFmtEnvironment::SetEnvironment(ZAVFmtEnvir kind) {
  _Envir = kind;
  ZAVFmtRepAccessServices::ResetManager();
}

ZAVUnicodeString ZAVFmtEnvironment::GetWorkingDirectory() { return _WorkingDir; }

void ZAVFmtEnvironment::SetWorkingDirectory(ZAVUnicodeString& directory) { _WorkingDir = directory; }

ZAVFmtEnvironment& ZAVFmtEnvironment::operator=(const ZAVFmtEnvironment&) = default;
ZAVFmtEnvironment& ZAVFmtEnvironment::operator=(ZAVFmtEnvironment&&) = default;
