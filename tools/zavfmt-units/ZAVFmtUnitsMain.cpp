// zavfmt-units: converts values between MKS units and the units of a
// finite-element model, or prints the factor and offset of every magnitude
// in the model's units.
#include "ZAVFmtUnitsRun.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
  // Bytes as they are: no CR added or taken away, and no end at a ^Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  return ZAVFmtUnitsTool::RunCommand(argc, argv);
}
