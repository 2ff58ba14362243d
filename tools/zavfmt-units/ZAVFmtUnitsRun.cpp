// A run of zavfmt-units: the options checked against the dictionary and the
// converter before anything is written, then the table, the values of the
// command line or the stream of standard input. A client of the library's
// public headers and the platform's: every number it prints comes from
// ZAVFmtUnitsConverter, and every problem goes to a diagnostic set, printed
// as one report at the end.
#include "ZAVFmtUnitsRun.h"

#include "ZAVFmtUnitsMessages.h"
#include "ZAVFmtUnitsOptions.h"
#include "ZAVFmtUnitsTables.h"
#include "ZAVFmtValueStream.h"

#include "ZAVFmtInstantiate.h"
#include "ZAVFmtUnitsConverter.h"
#include "ZAVIFmtDiagnosticSet.h"

#include "ZAVKnowledge.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#ifndef ZAVFMT_VERSION
#define ZAVFMT_VERSION "unknown"
#endif

namespace ZAVFmtUnitsTool {

namespace {

const char* const HelpText = R"(Usage: zavfmt-units UNITS MODE [VALUE...]

Converts values between MKS units and the units of a finite-element model, or
prints the factor and offset of every magnitude in the model's units:
model value = factor * MKS value + offset.

Model units (one or both; --base replaces the system's unit of its base):
  --system NAME       a consistent system of units:
                        SI        m, kg, s, K
                        mm-t-s    mm, t, s, degC      (N, MPa, mJ)
                        mm-kg-ms  mm, kg, ms, K       (kN, GPa, J)
                        in-lbf-s  in, lbf.s2/in, s, degF  (lbf, psi, in.lbf)
                        ft-slug-s ft, slug, s, degR   (lbf, psf, ft.lbf)
  --base MAG=UNIT     the model's unit of a base magnitude, e.g. LENGTH=mm,
                      MASS=t, TIME=s, TEMPRTRE=degC; repeatable, one a base.
                      Bases given by neither stay in their MKS unit.

Mode (exactly one):
  --table             every magnitude of the dictionary with its factor and
                      offset from MKS in the model's units
  --from-mks MAG      convert the values of magnitude MAG from MKS
  --to-mks MAG        convert the values of magnitude MAG to MKS
  --no-convert        read and write the values unchanged (no units needed):
                      checks a file of numbers, and times reading and writing

Other options:
  --format FORMAT     layout of --table: text (aligned, the default), csv, json
  -h, --help          print this help and exit
  --version           print the version and exit
Options take their argument as the next word or after '=' (--system=SI);
"--" ends the options, so that the words after it are values.

Values: the VALUE words, converted and written one a line; without any,
standard input: numbers separated by blanks, any number of them a line. Each
line is written with its values converted, separated by one space; an empty
line stays empty. Numbers are written in the shortest form that reads back as
the same double. Output is streamed: on a value on standard input that is not
a number, the lines before it have been written, each whole, and nothing of
its line or after it is; the rest of the input is still read, so that every
bad line is reported (the first ten, then their count).

Problems are collected and reported at the end on standard error, as errors,
warnings and notes; on an error in the arguments nothing is written to
standard output.

Exit status:
  0  done; the report, if any, holds warnings and notes only
  1  a value on standard input is not a number (see above)
  2  bad arguments (unknown option, system, magnitude or unit, a unit that
     does not measure its magnitude, a base given twice, a value that is not
     a number, ...): nothing was written to standard output
  3  standard input or output failed, or the library did
)";

// Adopts the one reference of a component, given back when it goes.
template <class T>
class Owned {
public:
  explicit Owned(T* p = nullptr) : _P(p) {}
  ~Owned() {
    if (_P) _P->Release();
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  // Takes over p's reference, giving back the one held before.
  void Adopt(T* p) {
    if (_P) _P->Release();
    _P = p;
  }
  T* operator->() const { return _P; }
  T& operator*() const { return *_P; }
  explicit operator bool() const { return _P != nullptr; }

private:
  T* _P;
};

const char* const BaseNames[ZAVDimensionBaseCount] = {
    "length",
    "mass",
    "time",
    "electric current",
    "temperature",
    "amount of substance",
    "luminous intensity",
    "plane angle",
    "solid angle",
    "count",
};

class Tool {
public:
  explicit Tool(ZAVIFmtDiagnosticSet& diagnostics) : _Diagnostics(diagnostics) {}

  // False after --help and --version, which answer whatever else was given.
  bool WantsReport() const { return !_Options.help && !_Options.version; }

  int Run(int argc, const char* const* argv) {
    _Options = ParseOptions(argc, argv, _Diagnostics);
    if (_Options.help) return Print(HelpText) ? ExitDone : ExitFailure;
    if (_Options.version)
      return Print("zavfmt-units " ZAVFMT_VERSION " (ZAVFmtToolsBase " ZAVFMT_VERSION ")\n") ? ExitDone : ExitFailure;
    Check();
    if (_Failed) return ExitFailure;
    if (Errors()) return ExitBadArguments;

    switch (_Options.mode) {
      case Mode::Table: return Table();
      case Mode::FromMKS:
      case Mode::ToMKS:
      case Mode::NoConvert: return _Options.values.empty() ? Stream() : Values();
      case Mode::None: break;
    }
    return ExitBadArguments;
  }

private:
  void Error(const char* title, const std::string& message) {
    if (std::strcmp(title, TitleLibrary) == 0) _Failed = true;
    Report(_Diagnostics, LevelError, title, message);
  }
  bool Errors() const { return _Diagnostics.GetDiagnosticCount(LevelError) > 0; }

  int Fail() {
    Report(_Diagnostics, LevelError, TitleInputOutput,
           std::string("cannot write standard output: ") + std::strerror(errno));
    return ExitFailure;
  }

  // True when the whole of text reached standard output.
  bool Print(std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  }

  // ---- Everything the run needs, checked before anything is written ----

  void Check() {
    _Dictionary = GetParmDictionary();
    if (!_Dictionary.Get()) {
      Error(TitleLibrary, "the knowledge layer has no parameter dictionary");
      return;
    }
    if (_Options.mode == Mode::None)
      Error(TitleUsage, "nothing to do: give --table, --from-mks, --to-mks or --no-convert; see --help");
    if (_Options.mode == Mode::Table && !_Options.values.empty())
      Error(TitleUsage, "--table takes no values, but " + std::to_string(_Options.values.size()) + " were given");
    if (!_Options.formatOption.empty() && _Options.mode != Mode::Table && _Options.mode != Mode::None)
      Report(_Diagnostics, LevelWarning, TitleNoEffect, _Options.formatOption + ": only --table has a format");

    CheckUnits();
    if (_Options.mode == Mode::FromMKS || _Options.mode == Mode::ToMKS) CheckMagnitude();
    ParseValues();
    if (!Errors()) SetUnits();
  }

  void CheckUnits() {
    bool needed = _Options.mode == Mode::Table || _Options.mode == Mode::FromMKS || _Options.mode == Mode::ToMKS;
    if (needed && !_Options.system && _Options.bases.empty() && !_Options.systemGiven)
      Error(TitleUsage, "no model units: give --system, --base or both");

    if (_Options.system)
      for (const UnitPair& pair : _Options.system->bases)
        AddBase(pair.magnitude, pair.unit, std::string("--system ") + _Options.system->name, true);
    for (const std::string& base : _Options.bases) {
      std::size_t equals = base.find('=');
      std::string option = "--base " + base;
      if (equals == std::string::npos || equals == 0 || equals + 1 == base.size()) {
        Error(TitleUsage, Quote(option) + ": give a magnitude and its unit, as in --base LENGTH=mm");
        continue;
      }
      AddBase(base.substr(0, equals), base.substr(equals + 1), option, false);
    }
  }

  // Looks the magnitude up; reports what makes it unusable under option.
  ZAVIMagnitude_var FindMagnitude(const std::string& name, const std::string& option) {
    ZAVIMagnitude_var magnitude = _Dictionary->FindMagnitude(name.c_str());
    if (!magnitude.Get()) {
      Error(TitleUnknownMagnitude, option + ": the dictionary has no magnitude " + Quote(name) +
                                       Hint(name, MagnitudeNames()) + " (--table lists them)");
    }
    return magnitude;
  }

  void AddBase(const std::string& magnitudeName, const std::string& unitName, const std::string& option,
               bool fromSystem) {
    ZAVIMagnitude_var magnitude = FindMagnitude(magnitudeName, option);
    ZAVIUnit_var unit = _Dictionary->FindUnit(unitName.c_str());
    if (!unit.Get()) {
      Error(TitleUnknownUnit, option + ": the dictionary has no unit " + Quote(unitName) + Hint(unitName, UnitNames()));
    }
    if (!magnitude.Get() || !unit.Get()) return;

    ZAVIMagnitude_var measured = unit->GetMagnitude();
    if (!equal_to(measured, magnitude)) {
      std::string what = measured.Get() ? "measures " + measured->GetName().ConvertToUTF8() : "measures nothing";
      Error(TitleWrongUnit, option + ": " + unitName + " " + what + ", not " + magnitudeName);
      return;
    }
    int base = BaseOf(magnitude);
    if (base < 0) {
      Error(TitleNotABase, option + ": " + magnitudeName +
                               " is not one base to the power 1; give the units of base magnitudes such as "
                               "LENGTH, MASS, TIME and TEMPRTRE");
      return;
    }
    Base& slot = _Bases[static_cast<std::size_t>(base)];
    if (!slot.option.empty() && !slot.fromSystem) {
      Error(TitleBaseTwice, option + ": the " + BaseNames[base] + " base is already given by " + slot.option);
      return;
    }
    slot = Base{magnitudeName, unitName, option, fromSystem};
  }

  // The one base at which the magnitude's dimension has exponent 1 and all
  // others 0, or -1.
  static int BaseOf(const ZAVIMagnitude_var& magnitude) {
    ZAVIDimension_var dimension = magnitude->GetDimension();
    if (!dimension.Get()) return -1;
    int found = -1;
    for (int b = 0; b < ZAVDimensionBaseCount; ++b) {
      int e = dimension->GetExponent(b);
      if (e == 0) continue;
      if (e != 1 || found >= 0) return -1;
      found = b;
    }
    return found;
  }

  void CheckMagnitude() {
    FindMagnitude(_Options.magnitude, _Options.modeOption);
    _MagnitudeName = ZAVUnicodeString(_Options.magnitude.c_str());
  }

  void ParseValues() {
    _Values.reserve(_Options.values.size());
    for (std::size_t i = 0; i < _Options.values.size(); ++i) {
      double value = 0.0;
      ParseResult r = ParseValue(_Options.values[i], value);
      if (r != ParseResult::Number)
        Error(r == ParseResult::OutOfRange ? TitleOutOfRange : TitleNotANumber,
              "value " + std::to_string(i + 1) + " of the command line: " + Quote(_Options.values[i]));
      _Values.push_back(value);
    }
  }

  void SetUnits() {
    _Converter.Adopt(new ZAVFmtUnitsConverter);
    if (!_Converter) {
      Error(TitleLibrary, "cannot create the units converter: out of memory");
      return;
    }
    ZAVListValZAVUnicodeString magnitudes, units;
    for (const Base& base : _Bases)
      if (!base.option.empty()) {
        magnitudes.Append(base.magnitude.c_str());
        units.Append(base.unit.c_str());
      }
    if (magnitudes.Size() > 0 && FAILED(_Converter->SetBaseMagnitudesUnits(magnitudes, units)))
      Error(TitleLibrary, "the units converter does not take the model units");
    double factor, offset;
    if ((_Options.mode == Mode::FromMKS || _Options.mode == Mode::ToMKS) &&
        FAILED(_Converter->GetConversionFactorsFromMKS(_MagnitudeName, factor, offset)))
      Error(TitleLibrary, "the units converter cannot convert " + _Options.magnitude);
  }

  Direction GetDirection() const {
    return _Options.mode == Mode::FromMKS ? Direction::FromMKS
           : _Options.mode == Mode::ToMKS ? Direction::ToMKS
                                          : Direction::None;
  }

  // ---- The runs ----

  int Values() {
    if (FAILED(ConvertValues(*_Converter, GetDirection(), _MagnitudeName, _Values.data(), _Values.size()))) {
      Error(TitleLibrary, "the units converter failed");
      return ExitFailure;
    }
    std::string text;
    text.reserve(_Values.size() * (MaxValueChars + 1));
    for (double value : _Values) {
      AppendValue(text, value);
      text += '\n';
    }
    return Print(text) ? ExitDone : Fail();
  }

  int Stream() {
    StreamSummary summary = ConvertStream(stdin, stdout, *_Converter, GetDirection(), _MagnitudeName, _Diagnostics);
    if (summary.readFailed || summary.writeFailed || summary.convertFailed) return ExitFailure;
    return summary.firstBadLine ? ExitBadInput : ExitDone;
  }

  // The names of the dictionary's magnitudes and units, in its order.
  std::vector<std::string> MagnitudeNames() const {
    std::vector<std::string> names;
    for (int i = 1, n = _Dictionary->GetMagnitudeCount(); i <= n; ++i) {
      ZAVIMagnitude_var magnitude = _Dictionary->GetMagnitude(i);
      if (magnitude.Get()) names.push_back(magnitude->GetName().ConvertToUTF8());
    }
    return names;
  }
  std::vector<std::string> UnitNames() const {
    std::vector<std::string> names;
    for (int i = 1, n = _Dictionary->GetUnitCount(); i <= n; ++i) {
      ZAVIUnit_var unit = _Dictionary->GetUnit(i);
      if (unit.Get()) names.push_back(unit->GetName().ConvertToUTF8());
    }
    return names;
  }

  int Table() {
    std::vector<TableRow> rows;
    for (const std::string& name : MagnitudeNames()) {
      TableRow row{name, 1.0, 0.0};
      if (FAILED(_Converter->GetConversionFactorsFromMKS(row.name.c_str(), row.factor, row.offset))) {
        Error(TitleLibrary, "the units converter has no factors for " + row.name);
        return ExitFailure;
      }
      rows.push_back(row);
    }
    ZAVListValZAVUnicodeString magnitudes, units;
    _Converter->GetBaseMagnitudesUnits(magnitudes, units);
    TableHeader header;
    header.system = _Options.system ? _Options.system->name : nullptr;
    for (int i = 1; i <= magnitudes.Size(); ++i)
      header.bases.emplace_back(magnitudes[i].ConvertToUTF8(), units[i].ConvertToUTF8());
    return Print(WriteTable(_Options.format, header, rows)) ? ExitDone : Fail();
  }

  struct Base {
    std::string magnitude;
    std::string unit;
    std::string option;  // what gave it; empty for a base in its MKS unit
    bool fromSystem = false;
  };

  ZAVIFmtDiagnosticSet& _Diagnostics;
  Options _Options;
  bool _Failed = false;  // the library or the platform failed
  ZAVIParmDictionary_var _Dictionary;
  std::array<Base, ZAVDimensionBaseCount> _Bases;
  Owned<ZAVFmtUnitsConverter> _Converter;
  ZAVUnicodeString _MagnitudeName;
  std::vector<double> _Values;
};

const char* LevelName(int level) { return level == LevelError ? "error" : level == LevelWarning ? "warning" : "note"; }

std::string Count(int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// The whole report, errors first, on standard error.
void PrintReport(ZAVIFmtDiagnosticSet& diagnostics) {
  int errors = diagnostics.GetDiagnosticCount(LevelError);
  int warnings = diagnostics.GetDiagnosticCount(LevelWarning);
  int notes = diagnostics.GetDiagnosticCount(LevelNote);
  if (errors + warnings + notes == 0) return;
  ZAVListValZAVListValZAVUnicodeString entries;
  ZAVRawCollint levels(0);
  diagnostics.GetDiagnostics(entries, levels);
  std::string text;
  for (int i = 1; i <= entries.Size() && i <= levels.Size; ++i) {
    const ZAVListValZAVUnicodeString& entry = entries[i];
    const char* level = LevelName(levels[i]);
    std::string title = entry[1].ConvertToUTF8();
    if (!title.empty()) text += std::string("zavfmt-units: ") + level + ": " + title + "\n";
    for (int m = 2; m <= entry.Size(); ++m)
      text += title.empty() ? std::string("zavfmt-units: ") + level + ": " + entry[m].ConvertToUTF8() + "\n"
                            : "  " + entry[m].ConvertToUTF8() + "\n";
  }
  std::string summary;
  const std::pair<int, const char*> counts[] = {{errors, "error"}, {warnings, "warning"}, {notes, "note"}};
  for (const auto& count : counts)
    if (count.first) summary += (summary.empty() ? "" : ", ") + Count(count.first, count.second);
  text += "zavfmt-units: " + summary + "\n";
  std::fputs(text.c_str(), stderr);
}

}  // namespace

int RunCommand(int argc, const char* const* argv) {
  Owned<ZAVIFmtDiagnosticSet> diagnostics(static_cast<ZAVIFmtDiagnosticSet*>(
      ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet)));
  if (!diagnostics) {
    std::fputs("zavfmt-units: cannot create the diagnostic set \"ZAVFmtDiagnosticSet\"\n", stderr);
    return ExitFailure;
  }
  int exitCode = ExitFailure;
  bool report = true;
  try {
    Tool tool(*diagnostics);
    exitCode = tool.Run(argc, argv);
    report = tool.WantsReport();
  } catch (const std::exception& e) {
    // The platform's collections throw when memory runs out.
    Report(*diagnostics, LevelError, TitleLibrary, std::string("stopped: ") + e.what());
    exitCode = ExitFailure;
  }
  if (report) PrintReport(*diagnostics);
  return exitCode;
}

}  // namespace ZAVFmtUnitsTool
