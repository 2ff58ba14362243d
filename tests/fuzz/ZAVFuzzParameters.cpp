// Fuzzes random sequences of the sixteen parameter-set operations, of all four
// kinds and with allocations made to fail, against a model made of standard
// containers, comparing every result and every out value.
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

  // A store of kind with values; failNth is the platform allocation made to
  // fail (1: the first one the store makes, the holder of a new name or the
  // collection of an existing one; 2: the collection of a new name).
  HRESULT Set(int kind, const std::u16string& name, const Values& values, int failNth) {
    Entry* e = Find(name);
    if (e && e->kind != kind) return E_FAIL;
    if (!e) {
      if (failNth == 1) return E_FAIL;
      _Entries.push_back({name, kind, {}});
      e = &_Entries.back();
      if (failNth == 2) return E_FAIL;  // the name stays, with its kind and no values
    } else if (failNth == 1) {
      e->values = {};
      return E_FAIL;
    }
    e->values = values;
    return S_OK;
  }

private:
  std::vector<Entry> _Entries;
};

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

void SetOp(ZAVIFmtParameterSet* set, Model& model, int kind, bool single, zavfuzz::Input& in) {
  std::u16string name = Name(in);
  Values values = RandomValues(kind, in, single);
  std::uint8_t control = in.Byte();
  int failNth = control >= 240 ? 1 + (control & 1) : 0;
  HRESULT expected = model.Set(kind, name, values, failNth);
  ZAVUnicodeString n = ZAVUnicodeString::FromCodeUnits(name);
  if (failNth) ZAVStandIn::FailAllocation(failNth);
  HRESULT got;
  switch (kind) {
    case Integer:
      got = single ? set->SetIntegerValue(n, values.ints[0]) : set->SetIntegerValues(n, ToList(values.ints));
      break;
    case Real:
      got = single ? set->SetRealValue(n, values.reals[0]) : set->SetRealValues(n, ToList(values.reals));
      break;
    case String:
      got = single ? set->SetStringValue(n, ZAVUnicodeString::FromCodeUnits(values.strings[0]))
                   : set->SetStringValues(n, ToList(values.strings));
      break;
    default:
      got = single ? set->SetObjectValue(n, ZAVBaseUnknown_var(values.objects[0]))
                   : set->SetObjectValues(n, ToList(values.objects));
  }
  ZAVStandIn::FailAllocation(0);  // a failure no allocation met is not left pending
  ZAVFUZZ_CHECK(got == expected);
}

void GetListOp(ZAVIFmtParameterSet* set, Model& model, int kind, zavfuzz::Input& in) {
  std::u16string name = Name(in);
  const Values* stored;
  HRESULT expected = ExpectedRead(model, kind, name, stored);
  ZAVUnicodeString n = ZAVUnicodeString::FromCodeUnits(name);
  // The out list holds something first: a read replaces it, a failed one keeps it.
  Values before = RandomValues(kind, in, false);
  const Values& after = expected == S_OK ? *stored : before;
  switch (kind) {
    case Integer: {
      ZAVRawCollint out = ToList(before.ints);
      ZAVFUZZ_CHECK(set->GetIntegerValues(n, out) == expected);
      ZAVFUZZ_CHECK(Equal(out, after.ints));
      break;
    }
    case Real: {
      ZAVRawColldouble out = ToList(before.reals);
      ZAVFUZZ_CHECK(set->GetRealValues(n, out) == expected);
      ZAVFUZZ_CHECK(Equal(out, after.reals));
      break;
    }
    case String: {
      ZAVListValZAVUnicodeString out = ToList(before.strings);
      ZAVFUZZ_CHECK(set->GetStringValues(n, out) == expected);
      ZAVFUZZ_CHECK(Equal(out, after.strings));
      break;
    }
    default: {
      ZAVListValZAVBaseUnknown_var out = ToList(before.objects);
      ZAVFUZZ_CHECK(set->GetObjectValues(n, out) == expected);
      ZAVFUZZ_CHECK(Equal(out, after.objects));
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
