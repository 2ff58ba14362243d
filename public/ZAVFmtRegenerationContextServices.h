// Process-wide flag telling the application's libraries whether model
// regeneration is blocked.
#pragma once

#include "ZAVFmtToolsBaseExport.h"

// Static service. The flag is 0 at load and stored and returned exactly as
// set. Nothing is locked: one thread at a time.
class ZAVFMT_API ZAVFmtRegenerationContextServices {
public:
  static unsigned char IsRegenerationBlocked();
  // Copies the byte that blocked designates; blocked is only read.
  static void SetRegenerationStatus(unsigned char& blocked);

  ZAVFmtRegenerationContextServices& operator=(const ZAVFmtRegenerationContextServices&);
  ZAVFmtRegenerationContextServices& operator=(ZAVFmtRegenerationContextServices&&);

private:
  static unsigned char _isRegenerationBlocked;
};
