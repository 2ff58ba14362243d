// zavfmt-units: converts values between MKS units and the units of a
// finite-element model, or prints the factor and offset of every magnitude
// in the model's units. A client of the library's public headers and the
// platform's: every number it prints comes from ZAVFmtUnitsConverter, and
// every problem goes to a diagnostic set, printed as one report at the end.
#include "ZAVFmtValueStream.h"

#include "ZAVFmtInstantiate.h"
#include "ZAVFmtUnitsConverter.h"
#include "ZAVIFmtDiagnosticSet.h"

#include "ZAVKnowledge.h"
#include "ZAVKnowledgeStandIn.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#ifndef ZAVFMT_VERSION
#define ZAVFMT_VERSION "unknown"
#endif

namespace {

using namespace ZAVFmtUnitsTool;

constexpr const char* TitleUsage = "usage";
constexpr const char* TitleUnknownSystem = "unknown system";
constexpr const char* TitleUnknownMagnitude = "unknown magnitude";
constexpr const char* TitleUnknownUnit = "unknown unit";
constexpr const char* TitleWrongUnit = "unit does not measure its magnitude";
constexpr const char* TitleNotABase = "not a base magnitude";
constexpr const char* TitleBaseTwice = "base given twice";
constexpr const char* TitleNoEffect = "option without effect";

// Exit codes.
constexpr int ExitDone = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitBadArguments = 2;
constexpr int ExitFailure = 3;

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

struct UnitPair {
  const char* magnitude;
  const char* unit;
};

struct UnitSystem {
  const char* name;
  UnitPair bases[4];
};

const UnitSystem Systems[] = {
    {"SI", {{"LENGTH", "m"}, {"MASS", "kg"}, {"TIME", "s"}, {"TEMPRTRE", "K"}}},
    {"mm-t-s", {{"LENGTH", "mm"}, {"MASS", "t"}, {"TIME", "s"}, {"TEMPRTRE", "degC"}}},
    {"mm-kg-ms", {{"LENGTH", "mm"}, {"MASS", "kg"}, {"TIME", "ms"}, {"TEMPRTRE", "K"}}},
    {"in-lbf-s", {{"LENGTH", "in"}, {"MASS", "lbf.s2/in"}, {"TIME", "s"}, {"TEMPRTRE", "degF"}}},
    {"ft-slug-s", {{"LENGTH", "ft"}, {"MASS", "slug"}, {"TIME", "s"}, {"TEMPRTRE", "degR"}}},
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

enum class Mode { None, Table, FromMKS, ToMKS, NoConvert };
enum class Format { Text, Csv, Json };

struct Options {
  bool help = false;
  bool version = false;
  Mode mode = Mode::None;
  std::string modeOption;  // as given, for messages
  std::string magnitude;
  const UnitSystem* system = nullptr;
  std::vector<std::string> bases;  // the arguments of --base, in order
  Format format = Format::Text;
  std::string formatOption;  // empty when not given
  std::vector<std::string> values;
};

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// "; did you mean X?" when exactly one name equals name but for case.
template <class Record>
std::string Hint(const std::string& name, const Record* records, std::size_t count) {
  const char* match = nullptr;
  for (std::size_t i = 0; i < count; ++i)
    if (Upper(records[i].name) == Upper(name)) {
      if (match) return "";
      match = records[i].name;
    }
  return match ? std::string("; did you mean ") + match + "?" : "";
}

class Tool {
public:
  explicit Tool(ZAVIFmtDiagnosticSet& diagnostics) : _Diagnostics(diagnostics) {}

  // False after --help and --version, which answer whatever else was given.
  bool WantsReport() const { return !_Options.help && !_Options.version; }

  int Run(int argc, char** argv) {
    Parse(argc, argv);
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

  // ---- The command line ----

  void Parse(int argc, char** argv) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
      std::string arg = argv[i];
      if (optionsEnd || !IsOption(arg)) {
        _Options.values.push_back(arg);
        continue;
      }
      if (arg == "--") {
        optionsEnd = true;
        continue;
      }
      std::string name = arg, value;
      bool inlineValue = false;
      std::size_t equals = arg.find('=');
      if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
        inlineValue = true;
      }
      auto argument = [&]() -> bool {
        if (inlineValue) return true;
        if (i + 1 < argc) {
          value = argv[++i];
          return true;
        }
        Error(TitleUsage, name + " needs an argument");
        return false;
      };
      // A flag given a value is reported, and taken as given.
      auto flag = [&]() {
        if (inlineValue) Error(TitleUsage, name + " takes no argument");
      };

      if (name == "-h" || name == "--help") {
        flag();
        _Options.help = true;
      } else if (name == "--version") {
        flag();
        _Options.version = true;
      } else if (name == "--table") {
        flag();
        SetMode(Mode::Table, name);
      } else if (name == "--no-convert") {
        flag();
        SetMode(Mode::NoConvert, name);
      } else if (name == "--from-mks" || name == "--to-mks") {
        if (argument()) {
          std::string option = name;
          option.append(" ").append(value);
          SetMode(name == "--from-mks" ? Mode::FromMKS : Mode::ToMKS, option);
          _Options.magnitude = value;
        }
      } else if (name == "--system") {
        if (argument()) SetSystem(value);
      } else if (name == "--base") {
        if (argument()) _Options.bases.push_back(value);
      } else if (name == "--format") {
        if (argument()) SetFormat(value);
      } else {
        Error(TitleUsage, "unknown option " + Quote(name) + "; see --help");
      }
    }
  }

  // Options start with "--", and -h; "-5", "-inf" and "-" are values.
  static bool IsOption(const std::string& arg) {
    if (arg.compare(0, 2, "--") == 0) return true;
    if (arg.size() < 2 || arg[0] != '-' || !std::isalpha(static_cast<unsigned char>(arg[1]))) return false;
    double value;
    return ParseValue(arg, value) == ParseResult::NotANumber;
  }

  void SetMode(Mode mode, const std::string& option) {
    if (_Options.mode != Mode::None) {
      Error(TitleUsage, option + " and " + _Options.modeOption + ": give one mode only");
      return;
    }
    _Options.mode = mode;
    _Options.modeOption = option;
  }

  void SetSystem(const std::string& name) {
    if (_SystemGiven) {
      Error(TitleUsage, "--system given more than once");
      return;
    }
    _SystemGiven = true;
    for (const UnitSystem& s : Systems)
      if (name == s.name) {
        _Options.system = &s;
        return;
      }
    std::string known;
    for (const UnitSystem& s : Systems) known += std::string(known.empty() ? "" : ", ") + s.name;
    Error(TitleUnknownSystem, "--system " + Quote(name) + ": the systems are " + known +
                                  Hint(name, Systems, sizeof Systems / sizeof Systems[0]));
  }

  void SetFormat(const std::string& name) {
    if (!_Options.formatOption.empty()) {
      Error(TitleUsage, "--format given more than once");
      return;
    }
    _Options.formatOption = "--format " + name;
    if (name == "text")
      _Options.format = Format::Text;
    else if (name == "csv")
      _Options.format = Format::Csv;
    else if (name == "json")
      _Options.format = Format::Json;
    else
      Error(TitleUsage, "--format " + Quote(name) + ": the formats are text, csv and json");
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
    if (needed && !_Options.system && _Options.bases.empty() && !_SystemGiven)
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
      ZAVKnowledgeStandIn::Catalogue catalogue = ZAVKnowledgeStandIn::GetCatalogue();
      Error(TitleUnknownMagnitude, option + ": the dictionary has no magnitude " + Quote(name) +
                                       Hint(name, catalogue.magnitudes, catalogue.magnitudeCount) +
                                       " (--table lists them)");
    }
    return magnitude;
  }

  void AddBase(const std::string& magnitudeName, const std::string& unitName, const std::string& option,
               bool fromSystem) {
    ZAVIMagnitude_var magnitude = FindMagnitude(magnitudeName, option);
    ZAVIUnit_var unit = _Dictionary->FindUnit(unitName.c_str());
    if (!unit.Get()) {
      ZAVKnowledgeStandIn::Catalogue catalogue = ZAVKnowledgeStandIn::GetCatalogue();
      Error(TitleUnknownUnit, option + ": the dictionary has no unit " + Quote(unitName) +
                                  Hint(unitName, catalogue.units, catalogue.unitCount));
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

  struct Row {
    std::string name;
    double factor;
    double offset;
  };

  int Table() {
    ZAVKnowledgeStandIn::Catalogue catalogue = ZAVKnowledgeStandIn::GetCatalogue();
    std::vector<Row> rows;
    for (std::size_t i = 0; i < catalogue.magnitudeCount; ++i) {
      Row row{catalogue.magnitudes[i].name, 1.0, 0.0};
      if (FAILED(_Converter->GetConversionFactorsFromMKS(row.name.c_str(), row.factor, row.offset))) {
        Error(TitleLibrary, "the units converter has no factors for " + row.name);
        return ExitFailure;
      }
      rows.push_back(row);
    }
    ZAVListValZAVUnicodeString magnitudes, units;
    _Converter->GetBaseMagnitudesUnits(magnitudes, units);
    std::vector<std::pair<std::string, std::string>> bases;
    for (int i = 1; i <= magnitudes.Size(); ++i)
      bases.emplace_back(magnitudes[i].ConvertToUTF8(), units[i].ConvertToUTF8());

    std::string text;
    switch (_Options.format) {
      case Format::Text: text = TextTable(rows, bases); break;
      case Format::Csv:
        text = "magnitude,factor,offset\n";
        for (const Row& row : rows) {
          text += row.name + ",";
          AppendValue(text, row.factor);
          text += ",";
          AppendValue(text, row.offset);
          text += "\n";
        }
        break;
      case Format::Json: text = JsonTable(rows, bases); break;
    }
    return Print(text) ? ExitDone : Fail();
  }

  std::string TextTable(const std::vector<Row>& rows, const std::vector<std::pair<std::string, std::string>>& bases) {
    std::string text = "# model units:";
    for (const auto& base : bases) text += " " + base.first + "=" + base.second;
    if (_Options.system) text += std::string(" (system ") + _Options.system->name + ")";
    text += "\n# model value = factor * MKS value + offset\n";

    std::vector<std::array<std::string, 3>> cells{{"magnitude", "factor", "offset"}};
    for (const Row& row : rows) {
      std::array<std::string, 3> cell{row.name, "", ""};
      AppendValue(cell[1], row.factor);
      AppendValue(cell[2], row.offset);
      cells.push_back(cell);
    }
    std::size_t width[3] = {};
    for (const auto& cell : cells)
      for (std::size_t c = 0; c < 3; ++c) width[c] = std::max(width[c], cell[c].size());
    for (const auto& cell : cells) {
      text += cell[0] + std::string(width[0] - cell[0].size(), ' ');
      for (std::size_t c = 1; c < 3; ++c) text += "  " + std::string(width[c] - cell[c].size(), ' ') + cell[c];
      text += '\n';
    }
    return text;
  }

  static std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
        out += escaped;
      } else {
        out += c;
      }
    }
    return out + "\"";
  }

  std::string JsonTable(const std::vector<Row>& rows, const std::vector<std::pair<std::string, std::string>>& bases) {
    std::string text = "{\n  \"system\": ";
    text += _Options.system ? JsonString(_Options.system->name) : "null";
    text += ",\n  \"units\": {";
    for (std::size_t i = 0; i < bases.size(); ++i)
      text += (i ? ", " : "") + JsonString(bases[i].first) + ": " + JsonString(bases[i].second);
    text += "},\n  \"magnitudes\": [\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      text += "    {\"name\": " + JsonString(rows[i].name) + ", \"factor\": ";
      AppendValue(text, rows[i].factor);
      text += ", \"offset\": ";
      AppendValue(text, rows[i].offset);
      text += i + 1 < rows.size() ? "},\n" : "}\n";
    }
    return text + "  ]\n}\n";
  }

  struct Base {
    std::string magnitude;
    std::string unit;
    std::string option;  // what gave it; empty for a base in its MKS unit
    bool fromSystem = false;
  };

  ZAVIFmtDiagnosticSet& _Diagnostics;
  Options _Options;
  bool _SystemGiven = false;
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

int main(int argc, char** argv) {
#if defined(_WIN32)
  // Bytes as they are: no CR added or taken away, and no end at a ^Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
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
