#include "diagnostics/ZAVFmtDiagnosticSet.h"

#include "frame/ZAVFmtMetaObjects.h"

#include "ZAVFillDictionary.h"
#include "ZAVMetaClass.h"

namespace {

// Appends an entry that fill makes, and its level: both or, when either
// fails, neither, so that the two lists stay in step.
template <class Fill>
void AppendEntry(ZAVListValZAVListValZAVUnicodeString& entries, ZAVRawCollint& levels, int level, Fill fill) {
  entries.Append(ZAVListValZAVUnicodeString());  // filled in place, not copied in
  try {
    fill(entries[entries.Size()]);
    levels.Append(level);
  } catch (...) {
    entries.RemovePosition(entries.Size());
    throw;
  }
}

}  // namespace

ZAVFMT_IMPLEMENT_COMPONENT(ZAVFmtDiagnosticSet, ZAVIFmtDiagnosticSet)

ZAVFmtDiagnosticSet::ZAVFmtDiagnosticSet() = default;

ZAVFmtDiagnosticSet::~ZAVFmtDiagnosticSet() = default;

ZAVListValZAVUnicodeString* ZAVFmtDiagnosticSet::LooseMessages(int level) {
  switch (level) {
    case 1: return &_Level1Messages;
    case 2: return &_Level2Messages;
    case 3: return &_Level3Messages;
    default: return nullptr;
  }
}

ZAVListValZAVListValZAVUnicodeString* ZAVFmtDiagnosticSet::Groups(int level) {
  switch (level) {
    case 1: return &_Level1Groups;
    case 2: return &_Level2Groups;
    case 3: return &_Level3Groups;
    default: return nullptr;
  }
}

HRESULT ZAVFmtDiagnosticSet::AddGroupedDiagnostic(const ZAVUnicodeString& message, const ZAVUnicodeString& title,
                                                  const ZAVBaseUnknown*, int level) {
  ZAVListValZAVListValZAVUnicodeString* groups = Groups(level);
  if (!groups) return E_INVALIDARG;
  return ZAVFmtFrame::Guarded([&] {
    const int count = groups->Size();
    for (int i = 1; i <= count; ++i) {
      ZAVListValZAVUnicodeString& group = (*groups)[i];
      if (group.Size() > 0 && group[1] == title) {
        group.Append(message);
        return S_OK;
      }
    }
    // The new group goes in whole, title and first message, so that a
    // failure leaves no group without a message.
    ZAVListValZAVUnicodeString group;
    group.Append(title);
    group.Append(message);
    groups->Append(group);
    return S_OK;
  });
}

HRESULT ZAVFmtDiagnosticSet::AddDiagnostic(const ZAVUnicodeString& message, int level) {
  ZAVListValZAVUnicodeString* loose = LooseMessages(level);
  if (!loose) return S_OK;
  return ZAVFmtFrame::Guarded([&] {
    loose->Append(message);
    return S_OK;
  });
}

HRESULT ZAVFmtDiagnosticSet::GetDiagnostics(ZAVListValZAVListValZAVUnicodeString& entries, ZAVRawCollint& levels) {
  return ZAVFmtFrame::Guarded([&] {
    for (int level = 3; level >= 1; --level) {
      const ZAVListValZAVUnicodeString& loose = *LooseMessages(level);
      if (loose.Size() == 0) continue;
      AppendEntry(entries, levels, level, [&](ZAVListValZAVUnicodeString& entry) {
        entry.Append(ZAVUnicodeString());
        entry.Append(loose);
      });
    }
    for (int level = 3; level >= 1; --level) {
      const ZAVListValZAVListValZAVUnicodeString& groups = *Groups(level);
      const int count = groups.Size();
      for (int i = 1; i <= count; ++i) {
        const ZAVListValZAVUnicodeString& group = groups[i];
        if (group.Size() < 2) continue;
        AppendEntry(entries, levels, level, [&](ZAVListValZAVUnicodeString& entry) { entry.Append(group); });
      }
    }
    return S_OK;
  });
}

HRESULT ZAVFmtDiagnosticSet::InsertDiagnostic(const ZAVUnicodeString& message, int level, int position) {
  ZAVListValZAVUnicodeString* loose = LooseMessages(level);
  if (!loose) return S_OK;
  if (position < 1 || position > loose->Size() + 1) return E_INVALIDARG;
  return ZAVFmtFrame::Guarded([&] {
    loose->InsertBefore(position, message);
    return S_OK;
  });
}

int ZAVFmtDiagnosticSet::GetDiagnosticCount(int level) {
  const ZAVListValZAVUnicodeString* loose = LooseMessages(level);
  if (!loose) return 0;
  int count = loose->Size();
  const ZAVListValZAVListValZAVUnicodeString& groups = *Groups(level);
  const int groupCount = groups.Size();
  for (int i = 1; i <= groupCount; ++i) count += groups[i].Size() - 1;
  return count;
}
