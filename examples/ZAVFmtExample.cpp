// A short client of ZAVFmtToolsBase, doing what another library of the
// application does: it creates the library's two components by late type
// name, converts material values into a model's units, records an undo
// memento under each environment kind, and gives back everything it took.
//
// The memento managers are late types that other libraries provide; here the
// example plays such a library too, registering two small managers through a
// module record of its own.
#include "ZAVFmtEnvironment.h"
#include "ZAVFmtInstantiate.h"
#include "ZAVFmtMemento.h"
#include "ZAVFmtMementoServices.h"
#include "ZAVFmtUnitsConverter.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtMementoFactory.h"
#include "ZAVIFmtParameterSet.h"

#include "ZAVComponentImpl.h"
#include "ZAVFillDictionary.h"
#include "ZAVOMModule.h"
#include "ZAVObjectModel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// ---- The part another library would provide: two memento managers ----

const char* const ManagerNames[] = {"ZAVFmtMementoFactoryImpl", "ZAVFmtMementoFactoryServantUI"};

// Keeps the mementos it is given until Reset or its destruction, and undoes
// the last one on request.
// Managers alive, counted by the example itself.
int LiveManagers = 0;

template <int Kind>
class ExampleManager : public ZAVIFmtMementoFactory {
public:
  ExampleManager() { ++LiveManagers; }
  ~ExampleManager() override {
    Reset();
    --LiveManagers;
  }

  HRESULT InitFactory(ZAVFmtMementoCreationFunction create, ZAVBaseUnknown* owner) override {
    _Create = create;
    _Owner = owner;
    return S_OK;
  }
  ZAVFmtMemento* CreateMemento() override { return _Create ? _Create(_Owner) : nullptr; }
  HRESULT AddMemento(ZAVFmtMemento* memento, unsigned char) override {
    if (memento) _History.push_back(memento);
    std::printf("    %s keeps it (%zu held)\n", ManagerNames[Kind], _History.size());
    return S_OK;
  }
  HRESULT Reset() override {
    for (ZAVFmtMemento* memento : _History) delete memento;
    _History.clear();
    return S_OK;
  }
  HRESULT UndoLast() override {
    if (_History.empty()) return S_FALSE;
    HRESULT hr = _History.back()->Undo();
    _History.back()->SetState(1);
    return hr;
  }

private:
  ZAVFmtMementoCreationFunction _Create = nullptr;
  ZAVBaseUnknown* _Owner = nullptr;
  std::vector<ZAVFmtMemento*> _History;  // owned
};

// The two components: their creation functions, metaclasses (named after
// their late types) and interface-creation functions, written by the
// platform's component macros.
class StandardManager final : public ExampleManager<0> {
  ZAV_DECLARE_COMPONENT(StandardManager);
};
class ServantManager final : public ExampleManager<1> {
  ZAV_DECLARE_COMPONENT(ServantManager);
};
ZAV_IMPLEMENT_COMPONENT(StandardManager, ZAVIFmtMementoFactory, ManagerNames[0], "ZAVFmtExample")
ZAV_IMPLEMENT_COMPONENT(ServantManager, ZAVIFmtMementoFactory, ManagerNames[1], "ZAVFmtExample")

template <class Manager>
ZAVOMModule* RegisterClass();
template <class Manager, int Kind>
ZAVOMModule* RegisterLateType();

// The registration table, between a null start and a null end marker; the
// platform runs it before its dictionary is next consulted.
__attribute__((used, section("qelom"))) ZAVOMRegistrationFunction const RegistrationTable[] = {
    nullptr,
    RegisterClass<StandardManager>,
    RegisterLateType<StandardManager, 0>,
    RegisterClass<ServantManager>,
    RegisterLateType<ServantManager, 1>,
    nullptr,
};
ZAVOMModule ModuleRecord(ZAVOMModuleInfo{&RegistrationTable[0], &RegistrationTable[5]});

template <class Manager>
ZAVOMModule* RegisterClass() {
  ZAVFillDictionary::Register(Manager::MetaObject(), ZAVIFmtMementoFactory::MetaObject(), Manager::CreateBOA, nullptr,
                              1);
  return &ModuleRecord;
}
template <class Manager, int Kind>
ZAVOMModule* RegisterLateType() {
  ZAVFillDictionary::RegisterFunctionCreation(ManagerNames[Kind], Manager::Create);
  return &ModuleRecord;
}

// ---- The client ----

int LiveMementos = 0;

// Undo of a change of a real parameter. Holds a reference on the parameter
// set, its owner, for as long as it lives.
class RealValueMemento final : public ZAVFmtMemento {
public:
  RealValueMemento(ZAVIFmtParameterSet* set, const char* name, double before, double after)
      : ZAVFmtMemento(set), _Name(name), _Before(before), _After(after) {
    ++LiveMementos;
  }
  ~RealValueMemento() override { --LiveMementos; }
  HRESULT Undo() override { return Set()->SetRealValue(_Name, _Before); }
  HRESULT Redo() override { return Set()->SetRealValue(_Name, _After); }
  int GetSize() const override { return static_cast<int>(sizeof *this); }

private:
  ZAVIFmtParameterSet* Set() const { return static_cast<ZAVIFmtParameterSet*>(GetOwner()); }
  ZAVUnicodeString _Name;
  double _Before, _After;
};

// The client's work; false when a component cannot be had.
bool Run() {
  // 1. Both components by late type name. Each pointer carries one reference,
  //    ours, that the handles adopt rather than adding one of their own.
  ZAVPtr<ZAVIFmtDiagnosticSet> diagnostics(static_cast<ZAVIFmtDiagnosticSet*>(ZAVFmtInstantiate::Instantiate(
                                               "ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet)),
                                           ZAVAdopt);
  ZAVPtr<ZAVIFmtParameterSet> parameters(
      static_cast<ZAVIFmtParameterSet*>(ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet)),
      ZAVAdopt);
  if (!diagnostics || !parameters) return false;

  // 2. Steel in MKS, converted into a model in mm, t, s.
  ZAVPtr<ZAVFmtUnitsConverter> converter(new ZAVFmtUnitsConverter, ZAVAdopt);
  ZAVListValZAVUnicodeString magnitudes, units;
  for (const char* m : {"LENGTH", "MASS", "TIME"}) magnitudes.Append(m);
  for (const char* u : {"mm", "t", "s"}) units.Append(u);
  if (!converter || FAILED(converter->SetBaseMagnitudesUnits(magnitudes, units))) return false;
  double modulus = 2.1e11, density = 7850.0;  // Pa, kg/m3
  converter->ConvertFromMKS(&modulus, 1, "PRESSURE");
  converter->ConvertFromMKS(&density, 1, "DENSITY");
  parameters->SetRealValue("E", modulus);
  parameters->SetRealValue("RHO", density);
  std::printf("steel in mm-t-s: E = %g MPa, rho = %g t/mm3\n", modulus, density);
  diagnostics->AddGroupedDiagnostic("E and RHO converted from MKS to mm-t-s", "units", nullptr, 1);

  // 3. A change of E under each environment kind, with its undo memento
  //    handed to the memento manager of the kind. The manager stays until
  //    ResetManager, whatever the kind, so it is reset at each change.
  const struct {
    ZAVFmtEnvir kind;
    const char* name;
  } kinds[] = {{FmtEnvirStandard, "standard"}, {FmtEnvirServant, "servant"}, {FmtEnvirNoMemento, "no memento"}};
  for (const auto& k : kinds) {
    ZAVFmtEnvironment::SetEnvironment(k.kind);
    ZAVFmtMementoServices::ResetManager();
    double before = 0.0;
    parameters->GetRealValue("E", before);
    parameters->SetRealValue("E", before * 1.01);
    std::printf("  kind %d (%s): E changed, memento recorded\n", static_cast<int>(k.kind), k.name);
    // The memento is no longer ours once handed over.
    ZAVFmtMementoServices::RecordMemento(new RealValueMemento(parameters.Get(), "E", before, before * 1.01), 0);
    if (LiveMementos == 0) std::printf("    no manager: the library deleted it\n");
    if (k.kind == FmtEnvirNoMemento)
      diagnostics->AddGroupedDiagnostic("a change was recorded without a memento manager", "undo", nullptr, 2);
  }

  // 4. The report of the diagnostic set.
  ZAVListValZAVListValZAVUnicodeString entries;
  ZAVRawCollint levels(0);
  diagnostics->GetDiagnostics(entries, levels);
  for (int i = 1; i <= entries.Size(); ++i)
    for (int m = 2; m <= entries[i].Size(); ++m)
      std::printf("level %d, %s: %s\n", levels[i], entries[i][1].ConvertToUTF8().c_str(),
                  entries[i][m].ConvertToUTF8().c_str());

  // 5. Everything given back: the manager with the mementos it holds (and
  //    their references on the parameter set), then our own references.
  //    Each of ours is the last one: its Release destroys the object and
  //    answers that no reference is left.
  ZAVFmtMementoServices::ResetManager();
  ZAVFmtEnvironment::SetEnvironment(FmtEnvirStandard);
  ULONG left = diagnostics.Detach()->Release() + parameters.Detach()->Release() + converter.Detach()->Release();
  std::printf("components alive at the end: %d\n", static_cast<int>(left) + LiveManagers);
  return left == 0 && LiveManagers == 0 && LiveMementos == 0;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
