// Fuzzes random sequences of the sixteen parameter-set operations, of all four
// kinds and with allocations made to fail, against a model made of standard
// containers, comparing every result and every out value. The input may
// schedule a fault for each operation (the platform's allocator or operator
// new failing at a chosen point); after a store that failed, the name must
// hold one of the states the header allows, and every other name stays as
// it was.
#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtParameterSet.h"

#include "ZAVStandIn.h"

#include "ZAVFuzzInput.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

enum Kind { Integer = 1, Real = 2, String = 3, Object = 4 };

// Stored values of one name: one list per kind, only that of its kind used.
struct Values {
  std::vector<int> ints;
  std::vector<double> reals;
  std::vector<std::u16string> strings;
  std::vector<ZAVBaseUnknown*> objects;
};

struct Entry {
  std::u16string name;
  int kind;
  Values values;
};

constexpr int kPool = 3;
ZAVBaseUnknown* pool[kPool];  // objects to store; each created with one reference

class Model {
public:
  Entry* Find(const std::u16string& name) {
    for (Entry& e : _Entries)
      if (e.name == name) return &e;
    return nullptr;
  }
  void Store(int kind, const std::u16string& name, const Values& values) {
    Entry* e = Find(name);
    if (!e) {
      _Entries.push_back({name, kind, {}});
      e = &_Entries.back();
    }
    e->values = values;
  }
  void Forget(const std::u16string& name) {
    for (auto e = _Entries.begin(); e != _Entries.end(); ++e)
      if (e->name == name) {
        _Entries.erase(e);
        return;
      }
  }

private:
  std::vector<Entry> _Entries;
};

constexpr unsigned kFaults = zavfuzz::Kinds(zavfuzz::FaultKind::PlatformAllocator, zavfuzz::FaultKind::OperatorNew);

std::u16string Name(zavfuzz::Input& in) {
  static const char16_t* const names[] = {u"", u"a", u"b", u"thickness"};
  return names[in.Byte() % 4];
}

Values RandomValues(int kind, zavfuzz::Input& in, bool single) {
  Values v;
  int n = single ? 1 : in.Byte() % 4;
  for (int i = 0; i < n; ++i) switch (kind) {
      case Integer: v.ints.push_back(in.Int()); break;
      case Real: v.reals.push_back(in.Double()); break;
      case String: v.strings.push_back(in.Units(3)); break;
      default: v.objects.push_back(in.Byte() % 5 == 0 ? nullptr : pool[in.Byte() % kPool]);
    }
  return v;
}

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The list types and their conversions to and from the model.
ZAVRawCollint ToList(const std::vector<int>& v) {
  ZAVRawCollint l(0);
  for (int x : v) l.Append(x);
  return l;
}
ZAVRawColldouble ToList(const std::vector<double>& v) {
  ZAVRawColldouble l(0);
  for (double x : v) l.Append(x);
  return l;
}
ZAVListValZAVUnicodeString ToList(const std::vector<std::u16string>& v) {
  ZAVListValZAVUnicodeString l;
  for (const auto& x : v) l.Append(ZAVUnicodeString::FromCodeUnits(x));
  return l;
}
ZAVListValZAVBaseUnknown_var ToList(const std::vector<ZAVBaseUnknown*>& v) {
  ZAVListValZAVBaseUnknown_var l;
  for (ZAVBaseUnknown* x : v) l.Append(ZAVBaseUnknown_var(x));
  return l;
}

bool Equal(const ZAVRawCollint& l, const std::vector<int>& v) {
  if (l.Size != static_cast<int>(v.size())) return false;
  for (int i = 1; i <= l.Size; ++i)
    if (l[i] != v[static_cast<std::size_t>(i) - 1]) return false;
  return true;
}
bool Equal(const ZAVRawColldouble& l, const std::vector<double>& v) {
  if (l.Size != static_cast<int>(v.size())) return false;
  for (int i = 1; i <= l.Size; ++i)
    if (!Same(l[i], v[static_cast<std::size_t>(i) - 1])) return false;
  return true;
}
bool Equal(const ZAVListValZAVUnicodeString& l, const std::vector<std::u16string>& v) {
  if (l.Size() != static_cast<int>(v.size())) return false;
  for (int i = 1; i <= l.Size(); ++i)
    if (l[i].GetCodeUnits() != v[static_cast<std::size_t>(i) - 1]) return false;
  return true;
}
bool Equal(const ZAVListValZAVBaseUnknown_var& l, const std::vector<ZAVBaseUnknown*>& v) {
  if (l.Size() != static_cast<int>(v.size())) return false;
  for (int i = 1; i <= l.Size(); ++i)
    if (l[i].Get() != v[static_cast<std::size_t>(i) - 1]) return false;
  return true;
}

// What a read of kind under name must give: the result, and the stored
// values when it is S_OK.
HRESULT ExpectedRead(Model& model, int kind, const std::u16string& name, const Values*& values) {
  Entry* e = model.Find(name);
  values = nullptr;
  if (!e) return S_FALSE;
  if (e->kind != kind) return E_FAIL;
  values = &e->values;
  return S_OK;
}

bool Empty(int kind, const Values& v) {
  switch (kind) {
    case Integer: return v.ints.empty();
    case Real: return v.reals.empty();
    case String: return v.strings.empty();
    default: return v.objects.empty();
  }
}

bool SameValues(int kind, const Values& a, const Values& b) {
  switch (kind) {
    case Integer: return a.ints == b.ints;
    case Real:
      if (a.reals.size() != b.reals.size()) return false;
      for (std::size_t i = 0; i < a.reals.size(); ++i)
        if (!Same(a.reals[i], b.reals[i])) return false;
      return true;
    case String: return a.strings == b.strings;
    default: return a.objects == b.objects;
  }
}

// What the set holds under name for kind, read with no fault pending.
HRESULT Observe(ZAVIFmtParameterSet* set, int kind, const ZAVUnicodeString& n, Values& out) {
  switch (kind) {
    case Integer: {
      ZAVRawCollint l(0);
      HRESULT hr = set->GetIntegerValues(n, l);
      for (int i = 1; i <= l.Size; ++i) out.ints.push_back(l[i]);
      return hr;
    }
    case Real: {
      ZAVRawColldouble l(0);
      HRESULT hr = set->GetRealValues(n, l);
      for (int i = 1; i <= l.Size; ++i) out.reals.push_back(l[i]);
      return hr;
    }
    case String: {
      ZAVListValZAVUnicodeString l;
      HRESULT hr = set->GetStringValues(n, l);
      for (int i = 1; i <= l.Size(); ++i) out.strings.push_back(l[i].GetCodeUnits());
      return hr;
    }
    default: {
      ZAVListValZAVBaseUnknown_var l;
      HRESULT hr = set->GetObjectValues(n, l);
      for (int i = 1; i <= l.Size(); ++i) out.objects.push_back(l[i].Get());
      return hr;
    }
  }
}

void SetOp(ZAVIFmtParameterSet* set, Model& model, int kind, bool single, zavfuzz::Input& in) {
  std::u16string name = Name(in);
  Values values = RandomValues(kind, in, single);
  const zavfuzz::Fault fault = zavfuzz::ReadFault(in, kFaults);
  Entry* e = model.Find(name);
  const bool mismatch = e && e->kind != kind;
  ZAVUnicodeString n = ZAVUnicodeString::FromCodeUnits(name);
  // The arguments are made before the fault is armed: they are the harness's.
  ZAVRawCollint ints = ToList(values.ints);
  ZAVRawColldouble reals = ToList(values.reals);
  ZAVListValZAVUnicodeString strings = ToList(values.strings);
  ZAVListValZAVBaseUnknown_var objects = ToList(values.objects);
  ZAVUnicodeString firstString =
      single && kind == String ? ZAVUnicodeString::FromCodeUnits(values.strings[0]) : ZAVUnicodeString();
  ZAVBaseUnknown_var firstObject(single && kind == Object ? values.objects[0] : nullptr);
  HRESULT got;
  bool hit;
  {
    zavfuzz::ArmedFault armed(fault);
    switch (kind) {
      case Integer: got = single ? set->SetIntegerValue(n, values.ints[0]) : set->SetIntegerValues(n, ints); break;
      case Real: got = single ? set->SetRealValue(n, values.reals[0]) : set->SetRealValues(n, reals); break;
      case String: got = single ? set->SetStringValue(n, firstString) : set->SetStringValues(n, strings); break;
      default: got = single ? set->SetObjectValue(n, firstObject) : set->SetObjectValues(n, objects);
    }
    hit = armed.Disarm();
  }
  if (mismatch) {
    ZAVFUZZ_CHECK(got == E_FAIL);  // nothing changes, fault or not
    return;
  }
  if (got == S_OK) {
    model.Store(kind, name, values);
    return;
  }
  ZAVFUZZ_CHECK(got == E_FAIL && hit);
  // The name holds nothing (absent, or bound to the kind with no values),
  // or, when it was there, what it held before.
  Values observed;
  const HRESULT hr = Observe(set, kind, n, observed);
  if (hr == S_FALSE) {
    ZAVFUZZ_CHECK(!e);
    return;
  }
  ZAVFUZZ_CHECK(hr == S_OK);
  ZAVFUZZ_CHECK(Empty(kind, observed) || (e && SameValues(kind, observed, e->values)));
  model.Store(kind, name, observed);
}

void GetListOp(ZAVIFmtParameterSet* set, Model& model, int kind, zavfuzz::Input& in) {
  std::u16string name = Name(in);
  const Values* stored;
  HRESULT expected = ExpectedRead(model, kind, name, stored);
  ZAVUnicodeString n = ZAVUnicodeString::FromCodeUnits(name);
  // The out list holds something first: a read replaces it, a failed one keeps it.
  Values before = RandomValues(kind, in, false);
  const Values& after = expected == S_OK ? *stored : before;
  const zavfuzz::Fault fault = zavfuzz::ReadFault(in, kFaults);
  // When memory runs out on the read: E_FAIL with the out list empty.
  auto check = [&](HRESULT got, bool hit, bool asStored, bool empty) {
    ZAVFUZZ_CHECK((got == expected && asStored) || (hit && got == E_FAIL && empty));
  };
  // Each read is disarmed before its check, which is the harness's own work.
  switch (kind) {
    case Integer: {
      ZAVRawCollint out = ToList(before.ints);
      zavfuzz::ArmedFault armed(fault);
      const HRESULT got = set->GetIntegerValues(n, out);
      const bool hit = armed.Disarm();
      check(got, hit, Equal(out, after.ints), out.Size == 0);
      break;
    }
    case Real: {
      ZAVRawColldouble out = ToList(before.reals);
      zavfuzz::ArmedFault armed(fault);
      const HRESULT got = set->GetRealValues(n, out);
      const bool hit = armed.Disarm();
      check(got, hit, Equal(out, after.reals), out.Size == 0);
      break;
    }
    case String: {
      ZAVListValZAVUnicodeString out = ToList(before.strings);
      zavfuzz::ArmedFault armed(fault);
      const HRESULT got = set->GetStringValues(n, out);
      const bool hit = armed.Disarm();
      check(got, hit, Equal(out, after.strings), out.Size() == 0);
      break;
    }
    default: {
      ZAVListValZAVBaseUnknown_var out = ToList(before.objects);
      zavfuzz::ArmedFault armed(fault);
      const HRESULT got = set->GetObjectValues(n, out);
      const bool hit = armed.Disarm();
      check(got, hit, Equal(out, after.objects), out.Size() == 0);
    }
  }
}

void GetOneOp(ZAVIFmtParameterSet* set, Model& model, int kind, zavfuzz::Input& in) {
  std::u16string name = Name(in);
  const Values* stored;
  HRESULT expected = ExpectedRead(model, kind, name, stored);
  ZAVUnicodeString n = ZAVUnicodeString::FromCodeUnits(name);
  switch (kind) {
    case Integer: {
      int out = 12345;
      bool any = stored && !stored->ints.empty();
      ZAVFUZZ_CHECK(set->GetIntegerValue(n, out) == (any ? S_OK : expected));
      ZAVFUZZ_CHECK(out == (any ? stored->ints[0] : 0));
      break;
    }
    case Real: {
      double out = 1.5;
      bool any = stored && !stored->reals.empty();
      ZAVFUZZ_CHECK(set->GetRealValue(n, out) == (any ? S_OK : expected));
      ZAVFUZZ_CHECK(Same(out, any ? stored->reals[0] : 0.0));
      break;
    }
    case String: {
      // The out string is not reset.
      ZAVUnicodeString out("kept");
      bool any = stored && !stored->strings.empty();
      ZAVFUZZ_CHECK(set->GetStringValue(n, out) == (any ? S_OK : expected));
      ZAVFUZZ_CHECK(out.GetCodeUnits() == (any ? stored->strings[0] : std::u16string(u"kept")));
      break;
    }
    default: {
      ZAVBaseUnknown_var out(pool[0]);
      bool any = stored && !stored->objects.empty();
      ZAVFUZZ_CHECK(set->GetObjectValue(n, out) == (any ? S_OK : expected));
      ZAVFUZZ_CHECK(out.Get() == (any ? stored->objects[0] : nullptr));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zavfuzz::Input in(data, size);
  for (ZAVBaseUnknown*& p : pool) p = ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet);
  auto* set =
      static_cast<ZAVIFmtParameterSet*>(ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet));
  ZAVFUZZ_CHECK(set != nullptr);
  Model model;
  while (!in.Empty()) {
    // The operations in their slot order: per kind, set one, set a list, get one, get the list.
    int op = in.Byte() % 16;
    int kind = op / 4 + 1;
    switch (op % 4) {
      case 0: SetOp(set, model, kind, true, in); break;
      case 1: SetOp(set, model, kind, false, in); break;
      case 2: GetOneOp(set, model, kind, in); break;
      default: GetListOp(set, model, kind, in);
    }
  }
  set->Release();
  // The set gave back every reference it took on the stored objects.
  for (ZAVBaseUnknown* p : pool) {
    ZAVFUZZ_CHECK(p->GetReferenceCount() == 1);
    p->Release();
  }
  return 0;
}
