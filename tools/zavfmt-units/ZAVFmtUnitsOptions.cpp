#include "ZAVFmtUnitsOptions.h"

#include "ZAVFmtValueStream.h"

#include <cctype>
#include <string_view>

namespace ZAVFmtUnitsTool {

const UnitSystem Systems[] = {
    {"SI", {{"LENGTH", "m"}, {"MASS", "kg"}, {"TIME", "s"}, {"TEMPRTRE", "K"}}},
    {"mm-t-s", {{"LENGTH", "mm"}, {"MASS", "t"}, {"TIME", "s"}, {"TEMPRTRE", "degC"}}},
    {"mm-kg-ms", {{"LENGTH", "mm"}, {"MASS", "kg"}, {"TIME", "ms"}, {"TEMPRTRE", "K"}}},
    {"in-lbf-s", {{"LENGTH", "in"}, {"MASS", "lbf.s2/in"}, {"TIME", "s"}, {"TEMPRTRE", "degF"}}},
    {"ft-slug-s", {{"LENGTH", "ft"}, {"MASS", "slug"}, {"TIME", "s"}, {"TEMPRTRE", "degR"}}},
};
const std::size_t SystemCount = sizeof Systems / sizeof Systems[0];

namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

class Parser;

// One option: its names, whether it takes an argument, and what it does.
// An option given an argument that it does not take is reported, and taken
// as given.
struct OptionSpec {
  const char* name;
  const char* alias;  // nullptr when it has one name only
  bool takesArgument;
  void (*apply)(Parser& parser, const std::string& name, const std::string& value);
};

class Parser {
public:
  Parser(Options& options, ZAVIFmtDiagnosticSet& diagnostics) : _Options(options), _Diagnostics(diagnostics) {}

  void Parse(int argc, const char* const* argv);

  void Error(const char* title, const std::string& message) { Report(_Diagnostics, LevelError, title, message); }

  void SetMode(Mode mode, const std::string& option) {
    if (_Options.mode != Mode::None) {
      Error(TitleUsage, option + " and " + _Options.modeOption + ": give one mode only");
      return;
    }
    _Options.mode = mode;
    _Options.modeOption = option;
  }

  void SetMagnitudeMode(Mode mode, const std::string& name, const std::string& magnitude) {
    SetMode(mode, name + " " + magnitude);
    _Options.magnitude = magnitude;
  }

  void SetSystem(const std::string& name) {
    if (_Options.systemGiven) {
      Error(TitleUsage, "--system given more than once");
      return;
    }
    _Options.systemGiven = true;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < SystemCount; ++i) {
      if (name == Systems[i].name) {
        _Options.system = &Systems[i];
        return;
      }
      names.emplace_back(Systems[i].name);
    }
    std::string known;
    for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
    Error(TitleUnknownSystem, "--system " + Quote(name) + ": the systems are " + known + Hint(name, names));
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

  Options& Given() { return _Options; }

private:
  Options& _Options;
  ZAVIFmtDiagnosticSet& _Diagnostics;
};

const OptionSpec OptionTable[] = {
    {"--help", "-h", false, [](Parser& p, const std::string&, const std::string&) { p.Given().help = true; }},
    {"--version", nullptr, false, [](Parser& p, const std::string&, const std::string&) { p.Given().version = true; }},
    {"--table", nullptr, false,
     [](Parser& p, const std::string& name, const std::string&) { p.SetMode(Mode::Table, name); }},
    {"--no-convert", nullptr, false,
     [](Parser& p, const std::string& name, const std::string&) { p.SetMode(Mode::NoConvert, name); }},
    {"--from-mks", nullptr, true,
     [](Parser& p, const std::string& name, const std::string& value) {
       p.SetMagnitudeMode(Mode::FromMKS, name, value);
     }},
    {"--to-mks", nullptr, true,
     [](Parser& p, const std::string& name, const std::string& value) {
       p.SetMagnitudeMode(Mode::ToMKS, name, value);
     }},
    {"--system", nullptr, true, [](Parser& p, const std::string&, const std::string& value) { p.SetSystem(value); }},
    {"--base", nullptr, true,
     [](Parser& p, const std::string&, const std::string& value) { p.Given().bases.push_back(value); }},
    {"--format", nullptr, true, [](Parser& p, const std::string&, const std::string& value) { p.SetFormat(value); }},
};

const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& spec : OptionTable)
    if (name == spec.name || (spec.alias && name == spec.alias)) return &spec;
  return nullptr;
}

void Parser::Parse(int argc, const char* const* argv) {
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
    // A long option may take its argument after '=' (--system=SI).
    std::string name = arg, value;
    bool inlineValue = false;
    std::size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inlineValue = true;
    }
    const OptionSpec* spec = FindOption(name);
    if (!spec) {
      Error(TitleUsage, "unknown option " + Quote(name) + "; see --help");
      continue;
    }
    if (!spec->takesArgument) {
      if (inlineValue) Error(TitleUsage, name + " takes no argument");
    } else if (!inlineValue) {
      if (i + 1 >= argc) {
        Error(TitleUsage, name + " needs an argument");
        continue;
      }
      value = argv[++i];
    }
    spec->apply(*this, name, value);
  }
}

}  // namespace

Options ParseOptions(int argc, const char* const* argv, ZAVIFmtDiagnosticSet& diagnostics) {
  Options options;
  Parser(options, diagnostics).Parse(argc, argv);
  return options;
}

bool IsOption(const std::string& arg) {
  if (arg.compare(0, 2, "--") == 0) return true;
  if (arg.size() < 2 || arg[0] != '-' || !std::isalpha(static_cast<unsigned char>(arg[1]))) return false;
  double value;
  return ParseValue(arg, value) == ParseResult::NotANumber;
}

std::string Hint(const std::string& name, const std::vector<std::string>& names) {
  const std::string* match = nullptr;
  std::string upper = Upper(name);
  for (const std::string& n : names)
    if (Upper(n) == upper) {
      if (match) return "";
      match = &n;
    }
  return match ? "; did you mean " + *match + "?" : "";
}

}  // namespace ZAVFmtUnitsTool
