// zavfmt-units without its main: a whole run of the command line, from the
// words given to the exit code, with the report printed on standard error.
#pragma once

namespace ZAVFmtUnitsTool {

// Runs the command argv[1..argc-1] on the process's standard streams and
// returns its exit code (ZAVFmtUnitsMessages.h). Throws nothing: when memory
// runs out or the platform throws, the run stops, the report says so and
// the exit code is ExitFailure; standard output then holds the start of what
// the run would have written, in whole lines. A report that memory is too
// short to print whole is left out, one line on standard error says so, and
// the exit code is ExitFailure.
int RunCommand(int argc, const char* const* argv);

}  // namespace ZAVFmtUnitsTool
