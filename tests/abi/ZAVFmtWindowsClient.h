// The body of a Windows client of the library, included after the system's
// and the library's headers in the order that the including file chooses:
// the platform's basic types are the system's, and the library works through
// them.
#pragma once

#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtDiagnosticSet.h"

#include <gtest/gtest.h>

#include <type_traits>

static_assert(std::is_same_v<GUID, ::_GUID>);
static_assert(std::is_same_v<HRESULT, LONG>);
static_assert(std::is_base_of_v<::IUnknown, ZAVBaseUnknown>);

namespace {

TEST(WindowsClient, Identifier_formattedByTheSystem_readsAsRegistered) {
  wchar_t text[40] = {};
  ASSERT_EQ(StringFromGUID2(ZAVIFmtDiagnosticSet::ClassId(), text, 40), 39);
  EXPECT_STREQ(text, L"{E28D0772-DBE8-45ED-8314-F4A8C9569AEE}");
  EXPECT_TRUE(IsEqualGUID(ZAVIFmtDiagnosticSet::ClassId(), IID_ZAVIFmtDiagnosticSet));
}

TEST(WindowsClient, Component_throughTheSystemsIUnknown_answersAndCounts) {
  auto* set = static_cast<ZAVIFmtDiagnosticSet*>(
      ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet));
  ASSERT_NE(set, nullptr);
  ::IUnknown* unknown = set;

  void* same = nullptr;
  HRESULT hr = unknown->QueryInterface(IID_IUnknown, &same);
  EXPECT_TRUE(SUCCEEDED(hr));
  EXPECT_EQ(same, static_cast<void*>(unknown));
  EXPECT_EQ(unknown->AddRef(), 3u);
  EXPECT_EQ(unknown->Release(), 2u);
  if (same) static_cast<::IUnknown*>(same)->Release();

  EXPECT_EQ(set->AddDiagnostic(ZAVUnicodeString("loose"), 2), S_OK);
  EXPECT_EQ(set->InsertDiagnostic(ZAVUnicodeString("too far"), 2, 3), E_INVALIDARG);
  EXPECT_EQ(set->GetDiagnosticCount(2), 1);
  EXPECT_EQ(unknown->Release(), 0u);
}

}  // namespace
