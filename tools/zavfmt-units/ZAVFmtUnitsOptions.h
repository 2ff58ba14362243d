// The command line of zavfmt-units: its options, described in one table, and
// what they ask for.
#pragma once

#include "ZAVFmtUnitsTables.h"

#include "ZAVIFmtDiagnosticSet.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZAVFmtUnitsTool {

struct UnitPair {
  const char* magnitude;
  const char* unit;
};

// The bases that a named system sets: length, mass, time and temperature.
constexpr std::size_t SystemBaseCount = 4;

struct UnitSystem {
  const char* name;
  UnitPair bases[SystemBaseCount];
};

// The named systems, in the order the help and the messages list them.
extern const UnitSystem Systems[];
extern const std::size_t SystemCount;

enum class Mode { None, Table, FromMKS, ToMKS, NoConvert };

struct Options {
  bool help = false;
  bool version = false;
  Mode mode = Mode::None;
  std::string modeOption;  // as given, for messages
  std::string magnitude;
  bool systemGiven = false;            // also when the name was unknown
  const UnitSystem* system = nullptr;  // the system named, when known
  std::vector<std::string> bases;      // the arguments of --base, in order
  Format format = Format::Text;
  std::string formatOption;  // empty when not given
  std::vector<std::string> values;
};

// The options of argv[1..argc-1], and the values among them. Every problem
// is reported to diagnostics as an error, in the order of the words.
Options ParseOptions(int argc, const char* const* argv, ZAVIFmtDiagnosticSet& diagnostics);

// Options start with "--", and -h; "-5", "-inf" and "-" are values.
bool IsOption(const std::string& arg);

// "; did you mean X?" when exactly one of names equals name but for case.
std::string Hint(const std::string& name, const std::vector<std::string>& names);

}  // namespace ZAVFmtUnitsTool
