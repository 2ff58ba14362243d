#include "ZAVFmtFaultSweep.h"

#include "../undo/ZAVFmtTestMemento.h"
#include "ZAVFmtTestDoubles.h"

#include "ZAVFmtEnvironment.h"
#include "ZAVFmtInstantiate.h"
#include "ZAVFmtMementoServices.h"
#include "ZAVFmtRepAccessServices.h"
#include "ZAVFmtStringServices.h"
#include "ZAVFmtUnitsConverter.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtParameterSet.h"

#include "ZAVKnowledgeStandIn.h"
#include "ZAVStandIn.h"
#include "ZAVThrowingNew.h"

#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace ZAVFmtTest::Sweep {

const char* Name(Source source) {
  switch (source) {
    case Source::PlatformAllocator: return "platform allocator";
    case Source::OperatorNew: return "operator new";
    default: return "knowledge layer";
  }
}

namespace {

// Keeps the test's own allocations out of an operator-new fault: they are
// not the code under test.
using Quiet = ZAVFmtTest::QuietNew;

template <class Make>
auto Quietly(Make make) {
  Quiet quiet;
  return make();
}

ZAVUnicodeString Text(const char* text) {
  return Quietly([text] { return ZAVUnicodeString(text); });
}

class Checks {
public:
  explicit Checks(Run& run) : _Run(run) {}
  void Fail(int line, const char* what) {
    Quiet quiet;
    std::ostringstream s;
    s << "line " << line << ": " << what;
    _Run.failures.push_back(s.str());
  }
  // A call's result: S_OK or E_FAIL; an E_FAIL is remembered, since a run
  // that meets no fault must have none.
  bool Result(int line, HRESULT hr) {
    if (hr != S_OK && hr != E_FAIL) Fail(line, "a result other than S_OK or E_FAIL");
    if (hr != S_OK) _Failed = true;
    return hr == S_OK;
  }
  void Failed() { _Failed = true; }
  bool AnyFailed() const { return _Failed; }

private:
  Run& _Run;
  bool _Failed = false;
};

#define SWEEP_CHECK(condition)                           \
  do {                                                   \
    if (!(condition)) checks.Fail(__LINE__, #condition); \
  } while (0)
#define SWEEP_RESULT(hr) checks.Result(__LINE__, (hr))

// Runs a call that the headers say throws nothing.
template <class Call>
HRESULT NoThrow(Checks& checks, int line, Call call) {
  try {
    return call();
  } catch (...) {
    checks.Fail(line, "an exception left a call that throws nothing");
    return E_FAIL;
  }
}
#define SWEEP_CALL(expression) NoThrow(checks, __LINE__, [&] { return (expression); })

// Instantiate passes exceptions on (its header says so); the sweep takes one
// as a failed creation.
ZAVBaseUnknown* Make(Checks& checks, const char* lateType, const GUID& iid) {
  try {
    ZAVBaseUnknown* made = ZAVFmtInstantiate::Instantiate(lateType, iid);
    if (!made) checks.Failed();
    return made;
  } catch (...) {
    checks.Failed();
    return nullptr;
  }
}

// ---- Diagnostic set

// Its changes and its report are the sweep's own bookkeeping: each keeps out
// of an operator-new fault.
struct DiagnosticModel {
  std::vector<std::string> loose[3];
  std::vector<std::pair<std::string, std::vector<std::string>>> groups[3];

  int Count(int level) const {
    int n = static_cast<int>(loose[level - 1].size());
    for (const auto& g : groups[level - 1]) n += static_cast<int>(g.second.size());
    return n;
  }
  void Add(const char* message, int level) {
    Quiet quiet;
    loose[level - 1].push_back(message);
  }
  void InsertFirst(const char* message, int level) {
    Quiet quiet;
    loose[level - 1].insert(loose[level - 1].begin(), message);
  }
  void Group(const char* message, const char* title, int level) {
    Quiet quiet;
    auto& list = groups[level - 1];
    auto g = list.begin();
    while (g != list.end() && g->first != title) ++g;
    if (g == list.end()) g = list.insert(list.end(), {title, {}});
    g->second.push_back(message);
  }
  std::vector<std::pair<int, std::vector<std::string>>> Report() const {
    Quiet quiet;
    std::vector<std::pair<int, std::vector<std::string>>> report;
    for (int level = 3; level >= 1; --level)
      if (!loose[level - 1].empty()) {
        std::vector<std::string> entry{""};
        entry.insert(entry.end(), loose[level - 1].begin(), loose[level - 1].end());
        report.emplace_back(level, entry);
      }
    for (int level = 3; level >= 1; --level)
      for (const auto& g : groups[level - 1]) {
        std::vector<std::string> entry{g.first};
        entry.insert(entry.end(), g.second.begin(), g.second.end());
        report.emplace_back(level, entry);
      }
    return report;
  }
};

void Diagnostics(Checks& checks) {
  auto* set = static_cast<ZAVIFmtDiagnosticSet*>(Make(checks, "ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet));
  if (!set) return;
  const ZAVUnicodeString first = Text("first"), zeroth = Text("zeroth"), third = Text("third"),
                         one = Text("grouped one"), two = Text("grouped two"), other = Text("other"),
                         title = Text("Title"), otherTitle = Text("Other");
  DiagnosticModel model;
  if (SWEEP_RESULT(SWEEP_CALL(set->AddDiagnostic(first, 1)))) model.Add("first", 1);
  if (SWEEP_RESULT(SWEEP_CALL(set->AddGroupedDiagnostic(one, title, nullptr, 2))))
    model.Group("grouped one", "Title", 2);
  if (SWEEP_RESULT(SWEEP_CALL(set->InsertDiagnostic(zeroth, 1, 1)))) model.InsertFirst("zeroth", 1);
  if (SWEEP_RESULT(SWEEP_CALL(set->AddGroupedDiagnostic(two, title, nullptr, 2))))
    model.Group("grouped two", "Title", 2);
  if (SWEEP_RESULT(SWEEP_CALL(set->AddDiagnostic(third, 3)))) model.Add("third", 3);
  if (SWEEP_RESULT(SWEEP_CALL(set->AddGroupedDiagnostic(other, otherTitle, nullptr, 3))))
    model.Group("other", "Other", 3);
  for (int level = 1; level <= 3; ++level) SWEEP_CHECK(set->GetDiagnosticCount(level) == model.Count(level));

  // Twice: a report that failed leaves the set as it was, so the next one is whole.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ZAVListValZAVListValZAVUnicodeString entries;
    ZAVRawCollint levels(0);
    const bool whole = SWEEP_RESULT(SWEEP_CALL(set->GetDiagnostics(entries, levels)));
    const std::vector<std::pair<int, std::vector<std::string>>> report = model.Report();
    SWEEP_CHECK(entries.Size() == levels.Size);
    SWEEP_CHECK(whole ? entries.Size() == static_cast<int>(report.size())
                      : entries.Size() <= static_cast<int>(report.size()));
    const int shown = std::min(entries.Size(), std::min(levels.Size, static_cast<int>(report.size())));
    for (int i = 1; i <= shown; ++i) {
      const auto& want = report[static_cast<std::size_t>(i) - 1];
      SWEEP_CHECK(levels[i] == want.first);
      SWEEP_CHECK(entries[i].Size() == static_cast<int>(want.second.size()));
      for (int j = 1; j <= std::min(entries[i].Size(), static_cast<int>(want.second.size())); ++j)
        SWEEP_CHECK(entries[i][j] == want.second[static_cast<std::size_t>(j) - 1].c_str());
    }
  }
  set->Release();
}

// ---- Parameter set

// What a name may hold after the stores made so far: the values of the last
// store that succeeded, and, after one that failed, also nothing at all
// (absent or with an empty list) or what the name held before.
template <class T>
struct Allowed {
  std::vector<std::optional<std::vector<T>>> states{std::nullopt};  // nullopt: absent

  void Stored(bool ok, std::initializer_list<T> values) {
    Quiet quiet;
    if (ok) {
      states = {std::vector<T>(values)};
      return;
    }
    states.push_back(std::vector<T>{});
  }
};

template <class List, class T, class Same>
bool Matches(HRESULT hr, const List& out, int size, const Allowed<T>& allowed, Same same) {
  if (hr == E_FAIL) return size == 0;  // memory ran out on the read: the out list is empty
  for (const auto& state : allowed.states) {
    if (!state) {
      if (hr == S_FALSE) return true;
      continue;
    }
    if (hr != S_OK || size != static_cast<int>(state->size())) continue;
    bool equal = true;
    for (int i = 1; i <= size; ++i) equal = equal && same(out[i], (*state)[static_cast<std::size_t>(i) - 1]);
    if (equal) return true;
  }
  return false;
}

void Parameters(Checks& checks, ZAVBaseUnknown* object) {
  auto* set = static_cast<ZAVIFmtParameterSet*>(Make(checks, "ZAVFmtParameterSet", IID_ZAVIFmtParameterSet));
  if (!set) return;
  const ZAVUnicodeString count = Text("count"), lengths = Text("lengths"), names = Text("names"), part = Text("part"),
                         alpha = Text("alpha");
  ZAVRawColldouble reals(0);
  ZAVRawCollint ints(0);
  ZAVListValZAVUnicodeString texts;
  {
    Quiet quiet;
    for (double d : {1.5, 2.5, 4.0}) reals.Append(d);
    for (int i : {1, 2, 3}) ints.Append(i);
    texts.Append(alpha);
    texts.Append(ZAVUnicodeString("beta"));
  }
  auto countAllowed = Quietly([] { return Allowed<int>(); });
  auto lengthsAllowed = Quietly([] { return Allowed<double>(); });
  auto namesAllowed = Quietly([] { return Allowed<std::string>(); });
  auto partAllowed = Quietly([] { return Allowed<ZAVBaseUnknown*>(); });

  countAllowed.Stored(SWEEP_RESULT(SWEEP_CALL(set->SetIntegerValue(count, 7))), {7});
  lengthsAllowed.Stored(SWEEP_RESULT(SWEEP_CALL(set->SetRealValues(lengths, reals))), {1.5, 2.5, 4.0});
  namesAllowed.Stored(SWEEP_RESULT(SWEEP_CALL(set->SetStringValues(names, texts))), {"alpha", "beta"});
  partAllowed.Stored(SWEEP_RESULT(SWEEP_CALL(set->SetObjectValue(part, ZAVBaseUnknown_var(object)))), {object});
  countAllowed.Stored(SWEEP_RESULT(SWEEP_CALL(set->SetIntegerValues(count, ints))), {1, 2, 3});

  {
    ZAVRawCollint out(0);
    const HRESULT hr = SWEEP_CALL(set->GetIntegerValues(count, out));
    if (hr == E_FAIL) checks.Failed();
    SWEEP_CHECK(Matches(hr, out, out.Size, countAllowed, [](int a, int b) { return a == b; }));
  }
  {
    ZAVRawColldouble out(0);
    const HRESULT hr = SWEEP_CALL(set->GetRealValues(lengths, out));
    if (hr == E_FAIL) checks.Failed();
    SWEEP_CHECK(Matches(hr, out, out.Size, lengthsAllowed, [](double a, double b) { return a == b; }));
  }
  {
    ZAVListValZAVUnicodeString out;
    const HRESULT hr = SWEEP_CALL(set->GetStringValues(names, out));
    if (hr == E_FAIL) checks.Failed();
    SWEEP_CHECK(Matches(hr, out, out.Size(), namesAllowed,
                        [](const ZAVUnicodeString& a, const std::string& b) { return a == b.c_str(); }));
  }
  {
    ZAVListValZAVBaseUnknown_var out;
    const HRESULT hr = SWEEP_CALL(set->GetObjectValues(part, out));
    if (hr == E_FAIL) checks.Failed();
    SWEEP_CHECK(Matches(hr, out, out.Size(), partAllowed,
                        [](const ZAVBaseUnknown_var& a, ZAVBaseUnknown* b) { return a.Get() == b; }));
  }
  // A name bound to one kind refuses another, whatever happened to it.
  SWEEP_CHECK(SWEEP_CALL(set->SetRealValue(names, 1.0)) == E_FAIL || namesAllowed.states.size() > 1);
  set->Release();
}

// ---- Units converter

const char* const Magnitudes[] = {"LENGTH", "MASS", "TIME", "TEMPRTRE"};
const char* const Units[] = {"mm", "t", "s", "degC"};
// Asked twice each, so that a cache left wrong by a failure shows in the second.
const char* const Converted[] = {"LENGTH", "DENSITY", "TEMPRTRE", "FORCE", "LENGTH", "DENSITY", "TEMPRTRE"};
constexpr int ValueCount = 3;
const double Original[ValueCount] = {1.0, -2.5, 300.0};

struct UnitsReference {
  std::map<std::string, std::vector<double>> fromMKS, toMKS;
  std::map<std::string, std::pair<double, double>> factors;
};

struct UnitsLists {
  ZAVListValZAVUnicodeString magnitudes, units;
  UnitsLists() {
    for (const char* m : Magnitudes) magnitudes.Append(ZAVUnicodeString(m));
    for (const char* u : Units) units.Append(ZAVUnicodeString(u));
  }
};

// Worked out once, with no fault, on a converter of its own.
const UnitsReference& Reference() {
  static const UnitsReference reference = [] {
    UnitsReference r;
    UnitsLists lists;
    ZAVFmtUnitsConverter* converter = new ZAVFmtUnitsConverter;
    converter->SetBaseMagnitudesUnits(lists.magnitudes, lists.units);
    for (const char* m : Converted) {
      std::vector<double> from(Original, Original + ValueCount), to(Original, Original + ValueCount);
      converter->ConvertFromMKS(from.data(), ValueCount, m);
      converter->ConvertToMKS(to.data(), ValueCount, m);
      double factor = 0, offset = 0;
      converter->GetConversionFactorsFromMKS(m, factor, offset);
      r.fromMKS[m] = from;
      r.toMKS[m] = to;
      r.factors[m] = {factor, offset};
    }
    converter->Release();
    return r;
  }();
  return reference;
}

bool SameValues(const double* a, const std::vector<double>& b) {
  return std::memcmp(a, b.data(), sizeof(double) * ValueCount) == 0;
}

void UnitsConversion(Checks& checks, const UnitsLists& lists) {
  const UnitsReference& reference = Reference();
  ZAVFmtUnitsConverter* converter = new ZAVFmtUnitsConverter;
  if (!converter) {
    checks.Failed();
    return;
  }
  bool based = SWEEP_RESULT(SWEEP_CALL(converter->SetBaseMagnitudesUnits(lists.magnitudes, lists.units)));
  // A converter whose lists were refused may be given others.
  if (!based) based = SWEEP_RESULT(SWEEP_CALL(converter->SetBaseMagnitudesUnits(lists.magnitudes, lists.units)));
  {
    ZAVListValZAVUnicodeString magnitudes, units;
    if (SWEEP_RESULT(SWEEP_CALL(converter->GetBaseMagnitudesUnits(magnitudes, units)))) {
      SWEEP_CHECK(magnitudes.Size() == (based ? lists.magnitudes.Size() : 0));
      SWEEP_CHECK(units.Size() == (based ? lists.units.Size() : 0));
      for (int i = 1; based && i <= std::min(magnitudes.Size(), lists.magnitudes.Size()); ++i)
        SWEEP_CHECK(magnitudes[i] == lists.magnitudes[i] && units[i] == lists.units[i]);
    }
  }
  for (const char* m : Converted) {
    const ZAVUnicodeString magnitude = Text(m);
    std::vector<double> unchanged, from, to;
    {
      Quiet quiet;
      unchanged.assign(Original, Original + ValueCount);
      from = unchanged;
      to = unchanged;
    }
    if (SWEEP_RESULT(SWEEP_CALL(converter->ConvertFromMKS(from.data(), ValueCount, magnitude))))
      SWEEP_CHECK(SameValues(from.data(), based ? reference.fromMKS.at(m) : unchanged));
    else
      SWEEP_CHECK(SameValues(from.data(), unchanged));
    if (SWEEP_RESULT(SWEEP_CALL(converter->ConvertToMKS(to.data(), ValueCount, magnitude))))
      SWEEP_CHECK(SameValues(to.data(), based ? reference.toMKS.at(m) : unchanged));
    else
      SWEEP_CHECK(SameValues(to.data(), unchanged));
    double factor = -7, offset = -7;
    if (SWEEP_RESULT(SWEEP_CALL(converter->GetConversionFactorsFromMKS(magnitude, factor, offset)))) {
      const std::pair<double, double> want = based ? reference.factors.at(m) : std::pair<double, double>(1.0, 0.0);
      SWEEP_CHECK(factor == want.first && offset == want.second);
    } else {
      SWEEP_CHECK(factor == -7 && offset == -7);
    }
  }
  converter->Release();
}

// ---- Mementos and the managers

void Mementos(Checks& checks, ZAVBaseUnknown* owner) {
  using namespace ZAVFmtTest;
  const int destroyed = ZAVFmtTest::ZAVFmtTestMemento::Destroyed();
  int made = 0;
  for (ZAVFmtEnvir kind : {FmtEnvirStandard, FmtEnvirServant, FmtEnvirNoMemento}) {
    ZAVFmtEnvironment::SetEnvironment(kind);
    ZAVIFmtMementoFactory* factory = nullptr;
    SWEEP_CALL((factory = ZAVFmtMementoServices::BuildFactory(MakeMemento, owner), S_OK));
    if (kind == FmtEnvirNoMemento) SWEEP_CHECK(factory == nullptr);
    if (factory) {
      factory->Release();
    } else if (kind != FmtEnvirNoMemento) {
      checks.Failed();
    }
    for (unsigned char flag = 0; flag < 2; ++flag) {
      ZAVFmtMemento* memento;
      {
        Quiet quiet;
        memento = MakeMemento(owner);
        ++made;
      }
      SWEEP_RESULT(SWEEP_CALL(ZAVFmtMementoServices::RecordMemento(memento, flag)));
    }
    ZAVFmtMementoServices::ResetManager();
  }
  // Every memento went to a manager, which deleted it on its reset, or was deleted at once.
  SWEEP_CHECK(ZAVFmtTest::ZAVFmtTestMemento::Destroyed() - destroyed == made);
  SWEEP_CHECK(Count(MementoFactoryImpl).heldMementos == 0 && Count(MementoFactoryServantUI).heldMementos == 0);

  for (ZAVFmtEnvir kind : {FmtEnvirStandard, FmtEnvirServant}) {
    ZAVFmtEnvironment::SetEnvironment(kind);
    ZAVIFmtRepManagerServices* manager = nullptr;
    SWEEP_CALL((manager = ZAVFmtRepAccessServices::GetManager(), S_OK));
    if (!manager) {
      checks.Failed();
      continue;
    }
    SWEEP_CHECK(std::strcmp(manager->IsA(), kind == FmtEnvirStandard ? Name(RepManagerServicesImpl)
                                                                     : Name(RepManagerServicesMemoryImpl)) == 0);
    SWEEP_CHECK(ZAVFmtRepAccessServices::GetManager() == manager);
  }
  ZAVFmtRepAccessServices::ResetManager();
  ZAVFmtEnvironment::SetEnvironment(FmtEnvirStandard);
}

// ---- ASCII services

void Ascii(Checks& checks, const ZAVUnicodeString& text) {
  ZAVUnicodeString copy;
  {
    Quiet quiet;
    copy = text;
  }
  SWEEP_CHECK(SWEEP_CALL(ZAVFmtStringServices::ConvertToASCII(copy, '?')) == S_OK);
  SWEEP_CHECK(copy == "caf??ok");
  SWEEP_CHECK(ZAVFmtStringServices::IsASCII(copy, 32, 127) == 1);
  SWEEP_CHECK(ZAVFmtStringServices::IsASCII(text) == 0);
}

}  // namespace

void Prepare() {
  GetParmDictionary();
  (void)Reference();
}

Run RunOnce(Source source, int nth) {
  Run run;
  Checks checks(run);
  const long components = ZAVStandIn::LiveComponents();
  const long allocations = ZAVStandIn::LiveAllocations();
  {
    // What the run leans on, made before the fault is armed.
    const UnitsLists lists;
    const ZAVUnicodeString text = ZAVUnicodeString::FromCodeUnits(u"caf\u00e9\tok");
    ZAVBaseUnknown* owner = new ZAVBaseUnknown;
    ZAVBaseUnknown* object = new ZAVBaseUnknown;
    ZAVFmtTest::Clear();

    InjectedFault fault(source, nth);
    const char* step = "the diagnostic set";
    try {
      Diagnostics(checks);
      step = "the parameter set";
      Parameters(checks, object);
      step = "the units converter";
      UnitsConversion(checks, lists);
      step = "the mementos and the managers";
      Mementos(checks, owner);
      step = "the ASCII services";
      Ascii(checks, text);
    } catch (const std::exception& e) {
      run.hit = fault.Disarm();
      std::string what = std::string("an exception left ") + step + ": " + e.what();
      checks.Fail(__LINE__, what.c_str());
    }
    run.hit = fault.Disarm() || run.hit;

    SWEEP_CHECK(object->GetReferenceCount() == 1);
    SWEEP_CHECK(owner->GetReferenceCount() == 1);
    object->Release();
    owner->Release();
  }
  SWEEP_CHECK(ZAVStandIn::LiveComponents() == components);
  SWEEP_CHECK(ZAVStandIn::LiveAllocations() == allocations);
  if (!run.hit && checks.AnyFailed()) checks.Fail(__LINE__, "a call failed with no fault met");
  return run;
}

}  // namespace ZAVFmtTest::Sweep
