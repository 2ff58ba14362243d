#include "ZAVFmtUnitsPlan.h"

#include "ZAVFmtUnitsNumbers.h"
#include "ZAVFmtUnitsText.h"

#include <algorithm>
#include <initializer_list>
#include <set>

namespace ZAVFmtUnitsTool {

BaseUnits Side::GivenUnits() const {
  BaseUnits units;
  std::transform(bases.begin(), bases.end(), units.begin(),
                 [](const Base& base) { return base.option.empty() ? std::string() : base.unit; });
  return units;
}

namespace {

class Planner {
public:
  Planner(Plan& plan, Report& report) : _Plan(plan), _Options(plan.options), _Report(report) {}

  void Resolve() {
    if (!_Plan.catalogue.Read()) {
      _Report.Failure("the knowledge layer has no parameter dictionary");
      return;
    }
    CheckMode();
    CheckSides();
    CheckSide(_Plan.model, _Options.model);
    CheckSide(_Plan.source, _Options.source);
    if (ModeIs({Mode::FromMKS, Mode::ToMKS, Mode::Convert}) ||
        (_Options.mode == Mode::ListUnits && !_Options.magnitude.empty()))
      FindMagnitude(_Options.magnitude, _Options.modeOption);
    if (_Options.mode == Mode::Columns) CheckColumns();
    if (_Options.mode == Mode::Unit) CheckUnitPair();
    if (_Options.mode == Mode::Deck) CheckDeck();
    if (_Options.mode != Mode::Deck && (!_Options.maps.empty() || _Options.strict || _Options.explain))
      Warning("--map, --strict and --explain: only --deck reads a deck");
    if (_Options.mode != Mode::Deck) ReadValues();
    if (!_Report.Errors()) SetUnits();
  }

private:
  bool ModeIs(std::initializer_list<Mode> modes) const {
    return std::find(modes.begin(), modes.end(), _Options.mode) != modes.end();
  }

  void Error(const char* title, const std::string& message) { _Report.Error(title, message); }
  void Warning(const std::string& message) { _Report.Warning(TitleNoEffect, message); }

  // After an unknown option, what it meant to give is not known: nothing is
  // reported missing.
  bool ReportMissing() const { return !_Options.unknownOption; }

  // A mode, the values it takes, and the options it has no use for.
  void CheckMode() {
    if (_Options.mode == Mode::None && ReportMissing())
      Error(TitleUsage,
            "nothing to do: give --table, --list-units, --from-mks, --to-mks, --convert, --unit, --columns, --deck or "
            "--no-convert; see --help");
    if (ModeIs({Mode::Table, Mode::ListUnits, Mode::Columns}) && !_Options.values.empty())
      Error(TitleUsage, Shown(_Options.modeOption) + " takes no values, but " + std::to_string(_Options.values.size()) +
                            " were given");
    if (!_Options.formatOption.empty() && !ModeIs({Mode::Table, Mode::ListUnits, Mode::None}))
      Warning(_Options.formatOption + ": only --table and --list-units have a format");
    if (_Options.keepText && !ModeIs({Mode::Columns, Mode::None})) Warning("--keep-text: only --columns keeps text");
  }

  // Which sides the mode takes, and whether it has the units it needs.
  void CheckSides() {
    const SideOptions& model = _Options.model;
    const SideOptions& source = _Options.source;
    bool missing = ReportMissing();
    if (ModeIs({Mode::Table, Mode::FromMKS, Mode::ToMKS}) && !model.Given() && missing)
      Error(TitleUsage, "no model units: give --system, --base or both");
    if (ModeIs({Mode::Convert, Mode::Columns, Mode::Deck}) && !model.Given() && !source.Given() && missing)
      Error(TitleUsage,
            "no units: give those values are in (--from-system, --from-base), those they go to (--system, "
            "--base), or both");
    if (ModeIs({Mode::Table, Mode::FromMKS, Mode::ToMKS}) && source.Given())
      Error(TitleUsage, std::string(source.Option()) + " with " + Shown(_Options.modeOption) +
                            ": only --convert and --columns convert from units other than MKS");
    if (ModeIs({Mode::Unit, Mode::ListUnits}))
      for (const SideOptions* side : {&model, &source})
        if (side->Given())
          Warning(std::string(side->Option()) + ": " + Shown(_Options.modeOption) + " takes no system of units");
  }

  void CheckSide(Side& side, const SideOptions& options) {
    if (options.system)
      for (const UnitPair& pair : options.system->bases)
        AddBase(side, pair.magnitude, pair.unit, std::string(options.systemOption) + " " + options.system->name, true);
    for (const std::string& base : options.bases) {
      std::size_t equals = base.find('=');
      std::string option = std::string(options.baseOption) + " " + Shown(base);
      if (equals == std::string::npos || equals == 0 || equals + 1 == base.size()) {
        Error(TitleUsage,
              "\"" + option + "\": give a magnitude and its unit, as in " + options.baseOption + " LENGTH=mm");
        continue;
      }
      AddBase(side, base.substr(0, equals), base.substr(equals + 1), option, false);
    }
  }

  // Looks the magnitude up; reports what makes it unusable under option.
  ZAVIMagnitude_var FindMagnitude(const std::string& name, const std::string& option) {
    ZAVIMagnitude_var magnitude = _Plan.catalogue.FindMagnitude(name);
    if (!magnitude.Get())
      Error(TitleUnknownMagnitude, Shown(option) + ": the dictionary has no magnitude " + Quote(name) +
                                       Hint(name, _Plan.catalogue.MagnitudeNames()) +
                                       " (--system SI --table lists them)");
    return magnitude;
  }

  // Looks the unit up; when it is unknown, reports it with the units it may
  // have meant: those of magnitude, when it is known.
  ZAVIUnit_var FindUnit(const std::string& name, const std::string& option, const std::string& magnitude) {
    ZAVIUnit_var unit = _Plan.catalogue.FindUnit(name);
    if (unit.Get()) return unit;
    std::string message = Shown(option) + ": the dictionary has no unit " + Quote(name);
    if (magnitude.empty()) {
      message += Hint(name, _Plan.catalogue.UnitNamesOf(""), true) + " (--list-units lists them)";
    } else {
      std::vector<std::string> names = _Plan.catalogue.UnitNamesOf(magnitude);
      message += Hint(name, names, true) + "; the units of " + magnitude + " are " + Join(names);
    }
    Error(TitleUnknownUnit, message);
    return unit;
  }

  void AddBase(Side& side, const std::string& magnitudeName, const std::string& unitName, const std::string& option,
               bool fromSystem) {
    ZAVIMagnitude_var magnitude = FindMagnitude(magnitudeName, option);
    ZAVIUnit_var unit = FindUnit(unitName, option, magnitude.Get() ? magnitudeName : "");
    if (!magnitude.Get() || !unit.Get()) return;
    int base = BaseMeasured(magnitude, unit, magnitudeName, unitName, option);
    if (base < 0) return;
    Base& slot = side.bases[static_cast<std::size_t>(base)];
    if (!slot.option.empty() && !slot.fromSystem) {
      Error(TitleBaseTwice, Shown(option) + ": the " + BaseNames[base] + " base is already given by " + slot.option);
      return;
    }
    if (slot.fromSystem && (slot.unit != unitName || slot.magnitude != magnitudeName))
      side.replaced.push_back(magnitudeName + "=" + unitName);
    slot = Base{magnitudeName, unitName, option, fromSystem};
  }

  // The base that the unit of magnitude gives, or -1 with the problem
  // reported: a unit of another magnitude, or a magnitude that is no base.
  int BaseMeasured(const ZAVIMagnitude_var& magnitude, const ZAVIUnit_var& unit, const std::string& magnitudeName,
                   const std::string& unitName, const std::string& option) {
    ZAVIMagnitude_var measured = unit->GetMagnitude();
    if (!equal_to(measured, magnitude)) {
      std::string what = measured.Get() ? "measures " + measured->GetName().ConvertToUTF8() : "measures nothing";
      Error(TitleWrongUnit, Shown(option) + ": " + Shown(unitName) + " " + what + ", not " + Shown(magnitudeName));
      return -1;
    }
    int base = Catalogue::BaseOf(magnitude);
    if (base < 0)
      Error(TitleNotABase, Shown(option) + ": " + Shown(magnitudeName) +
                               " is not one base to the power 1; give the units of base magnitudes such as "
                               "LENGTH, MASS, TIME and TEMPRTRE");
    return base;
  }

  void CheckColumns() {
    for (const std::string& argument : _Options.columns) {
      std::string option = "--columns " + Shown(argument);
      ColumnList list;
      std::string names = argument;
      std::size_t colon = argument.find(':');
      if (colon != std::string::npos) {
        list.keyword = argument.substr(0, colon);
        names = argument.substr(colon + 1);
        if (!KeywordGood(list.keyword, option)) continue;
      }
      if (ListGivenBefore(list, option)) continue;
      ReadColumnNames(list, names, option);
      _Plan.columns.push_back(std::move(list));
    }
  }

  // A keyword names a card, as its keyword lines do up to their first comma.
  bool KeywordGood(const std::string& keyword, const std::string& option) {
    std::string name = KeywordName(keyword);
    if (keyword.empty() || keyword[0] != '*' || name.empty() || name[0] == '*') {
      Error(TitleUsage, option + ": a keyword starts with one '*', as in *NODE:-,LENGTH,LENGTH,LENGTH");
      return false;
    }
    if (keyword.find(',') != std::string::npos) {
      Error(TitleUsage, option + ": a keyword is a name without parameters, as in *NODE; lists go by the name");
      return false;
    }
    return true;
  }

  // True, with the problem reported, when a list of the same keyword name
  // came before.
  bool ListGivenBefore(const ColumnList& list, const std::string& option) {
    bool twice = !_Keywords.insert(KeywordName(list.keyword)).second;
    if (twice)
      Error(TitleUsage,
            option + (list.keyword.empty() ? ": a list without a keyword is given more than once"
                                           : ": the keyword " + Shown(list.keyword) + " is given more than once"));
    return twice;
  }

  // The magnitudes of a list's fields, from names separated by commas.
  void ReadColumnNames(ColumnList& list, const std::string& names, const std::string& option) {
    std::size_t start = 0;
    bool converts = false, bad = false;
    for (std::size_t field = 1;; ++field) {
      std::size_t comma = names.find(',', start);
      std::string item = names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (item == "-") {
        list.magnitudes.emplace_back("");
      } else if (item.empty()) {
        Error(TitleUsage, option + ": field " + std::to_string(field) + " is named by nothing; give a magnitude or -");
        bad = true;
      } else {
        converts = true;
        if (!FindMagnitude(item, option).Get()) bad = true;
        list.magnitudes.emplace_back(item.c_str());
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (!converts && !bad)
      Error(TitleUsage, option + ": no field names a magnitude; give one at least, as in -,LENGTH");
  }

  // The deck's file and maps: every map read and checked now, so that a bad
  // one stops the run before anything is written.
  void CheckDeck() {
    DeckCommand& deck = _Plan.deck;
    if (_Options.values.size() > 1)
      Error(TitleUsage, Shown(_Options.modeOption) + " takes one deck file (or standard input), but " +
                            std::to_string(_Options.values.size()) + " were given");
    deck.style = _Options.deckStyle;
    deck.maps = _Options.maps;
    if (!_Options.values.empty()) deck.file = _Options.values[0];
    deck.options.strict = _Options.strict;
    deck.options.explain = _Options.explain;
    if (!_Options.digitsOption.empty()) deck.options.digits = _Options.digits;
    const Catalogue& catalogue = _Plan.catalogue;
    auto inDictionary = [&catalogue](const std::string& name) {
      return catalogue.FindMagnitude(name).Get() != nullptr;
    };
    auto known = [&inDictionary](const std::string& name) { return DeckMagnitudeKnown(name, inDictionary); };
    LoadDeckMaps(deck, known, _Plan.deckMap, _Report);
  }

  void CheckUnitPair() {
    const Catalogue& catalogue = _Plan.catalogue;
    std::string option = _Options.modeOption;
    // Each unit's magnitude, when known, narrows the hints for the other.
    ZAVIUnit_var from = catalogue.FindUnit(_Options.fromUnit);
    ZAVIUnit_var to = catalogue.FindUnit(_Options.toUnit);
    std::string fromMagnitude = Catalogue::MagnitudeOf(from), toMagnitude = Catalogue::MagnitudeOf(to);
    if (!from.Get()) FindUnit(_Options.fromUnit, option, toMagnitude);
    if (!to.Get()) FindUnit(_Options.toUnit, option, fromMagnitude);
    if (!from.Get() || !to.Get()) return;
    if (fromMagnitude != toMagnitude) {
      Error(TitleUnitsDiffer, Shown(option) + ": " + Shown(_Options.fromUnit) + " measures " + fromMagnitude + ", " +
                                  Shown(_Options.toUnit) + " measures " + toMagnitude);
      return;
    }
    _Plan.toUnit = to;
    const UnitInfo* fromInfo = catalogue.FindUnitInfo(_Options.fromUnit);
    const UnitInfo* toInfo = catalogue.FindUnitInfo(_Options.toUnit);
    if (!fromInfo || !toInfo) {
      _Report.Failure("the dictionary does not list the units of " + Shown(option));
      return;
    }
    _Plan.conversion.SetUnits(to.Get(), fromInfo->factor, fromInfo->offset, toInfo->factor, toInfo->offset);
  }

  void ReadValues() {
    const std::vector<std::string>& words = _Options.values;
    _Plan.values.reserve(words.size());
    long long bad = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      double value = 0.0;
      ParseResult r = ParseValue(words[i], value);
      if (r != ParseResult::Number && ++bad <= MaxReportedProblems)
        Error(r == ParseResult::OutOfRange ? TitleOutOfRange : TitleNotANumber,
              "value " + std::to_string(i + 1) + " of the command line: " + Quote(words[i]));
      _Plan.values.push_back(value);
    }
    if (bad > MaxReportedProblems)
      _Report.Note(TitleOutput, std::to_string(bad - MaxReportedProblems) +
                                    " more values of the command line that are not numbers not shown");
  }

  bool SetSide(Side& side, const char* what) {
    side.converter = ZAVPtr<ZAVFmtUnitsConverter>(new ZAVFmtUnitsConverter, ZAVAdopt);
    if (!side.converter) {
      _Report.Failure("cannot create the units converter: out of memory");
      return false;
    }
    ZAVListValZAVUnicodeString magnitudes, units;
    for (const Base& base : side.bases)
      if (!base.option.empty()) {
        magnitudes.Append(base.magnitude.c_str());
        units.Append(base.unit.c_str());
      }
    if (magnitudes.Size() > 0 && FAILED(side.converter->SetBaseMagnitudesUnits(magnitudes, units))) {
      _Report.Failure(std::string("the units converter does not take the ") + what);
      return false;
    }
    return true;
  }

  void SetUnits() {
    if (!SetSide(_Plan.model, "model units")) return;
    if (_Options.source.Given() && !SetSide(_Plan.source, "units values are in")) return;
    SetConversion();
    CheckConversions();
  }

  void SetConversion() {
    Conversion& conversion = _Plan.conversion;
    switch (_Options.mode) {
      case Mode::FromMKS: conversion.to = _Plan.model.converter.Get(); break;
      case Mode::ToMKS: conversion.from = _Plan.model.converter.Get(); break;
      case Mode::Convert:
      case Mode::Columns:
      case Mode::Deck:
        if (_Options.source.Given()) conversion.from = _Plan.source.converter.Get();
        if (_Options.model.Given()) conversion.to = _Plan.model.converter.Get();
        break;
      default: break;  // --unit: set with the units
    }
  }

  // Every magnitude that values are converted in, resolved by the
  // converters before anything is converted.
  void CheckConversions() {
    std::vector<std::string> magnitudes;
    if (ModeIs({Mode::FromMKS, Mode::ToMKS, Mode::Convert})) magnitudes.push_back(_Options.magnitude);
    for (const ColumnList& list : _Plan.columns)
      for (const ZAVUnicodeString& column : list.magnitudes)
        if (column.GetLengthInChar() > 0) magnitudes.push_back(column.ConvertToUTF8());
    double factor, offset;
    for (const std::string& magnitude : magnitudes)
      for (const ZAVFmtUnitsConverter* converter : {_Plan.conversion.from, _Plan.conversion.to})
        if (converter && FAILED(converter->GetConversionFactorsFromMKS(magnitude.c_str(), factor, offset)))
          _Report.Failure("the units converter cannot convert " + magnitude);
  }

  Plan& _Plan;
  const Options& _Options;
  Report& _Report;
  std::set<std::string> _Keywords;  // the keyword names (KeywordName) of the lists of --columns
};

}  // namespace

Plan MakePlan(const Options& options, Report& report) {
  Plan plan(options);
  if (!options.help && !options.version) Planner(plan, report).Resolve();
  if (report.Failed())
    plan.status = PlanStatus::Failed;
  else if (report.Errors())
    plan.status = PlanStatus::BadArguments;
  return plan;
}

}  // namespace ZAVFmtUnitsTool
