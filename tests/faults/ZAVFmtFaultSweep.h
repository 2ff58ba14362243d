// A whole typical client sequence, run with one fault injected at a chosen
// point: both components by late type, a units converter with base units and
// conversions, mementos under each environment kind, the representation
// manager and the ASCII services. Every result is checked against what the
// headers allow, and every stored datum against a model of what the results
// allowed.
#pragma once

#include "ZAVInjectedFault.h"

#include <string>
#include <vector>

namespace ZAVFmtTest::Sweep {

// Operator new is a source only where the sweep is built with its
// replacement (Linux).
using Source = FaultSource;

const char* Name(Source source);

struct Run {
  bool hit = false;                   // the fault was met
  std::vector<std::string> failures;  // what the checks found, empty when all held
};

// Makes the objects that a run leans on and that are not under test (the
// knowledge layer's own dictionary), without consulting the object
// dictionary: the library's registrations stay pending until the run.
void Prepare();

// Runs the sequence once with the fault of source at point nth (counted from
// the start of the run; 0 for none), then checks that live components and the
// platform's live allocations are back where they were.
Run RunOnce(Source source, int nth);

}  // namespace ZAVFmtTest::Sweep
