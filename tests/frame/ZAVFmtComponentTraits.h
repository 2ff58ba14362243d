// What a test of the library's components needs to know of each: its names,
// interface, handle, rows of the registration table and interface-creation
// function, the virtual slots of its operations, and what marks one as usable
// or as new. One traits type per component; the typed component suite and the
// first-use test run over them.
#pragma once

#include "ZAVFmtComponentClient.h"

#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtParameterSet.h"

#include "ZAVMetaClass.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" ZAVFMT_API IUnknown* CreateBOAZAVIFmtDiagnosticSetZAVFmtDiagnosticSet(ZAVBaseUnknown* object,
                                                                                 ZAVBaseUnknown* requester);
extern "C" ZAVFMT_API IUnknown* CreateBOAZAVIFmtParameterSetZAVFmtParameterSet(ZAVBaseUnknown* object,
                                                                               ZAVBaseUnknown* requester);

namespace ZAVFmtTest {

// The virtual slot that a pointer to a virtual member function designates
// (Itanium rules, used by g++, clang and mingw: 1 + 8 * slot, no adjustment);
// -1 for anything else.
template <class Member>
long Slot(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t words[2];
  std::memcpy(words, &member, sizeof words);
  if (words[1] != 0 || words[0] % sizeof(void*) != 1) return -1;
  return static_cast<long>(words[0] / sizeof(void*));
}

struct DiagnosticSetTraits;
struct ParameterSetTraits;

typedef IUnknown* (*CreateBOAFunction)(ZAVBaseUnknown* object, ZAVBaseUnknown* requester);

struct DiagnosticSetTraits {
  typedef ZAVIFmtDiagnosticSet Interface;
  typedef ZAVIFmtDiagnosticSet_var Handle;
  typedef ParameterSetTraits Other;  // the library's other component
  static constexpr const char* LateType = "ZAVFmtDiagnosticSet";
  static constexpr const char* InterfaceName = "ZAVIFmtDiagnosticSet";
  static const GUID& Iid() { return IID_ZAVIFmtDiagnosticSet; }
  static constexpr int ClassRow = 1;  // positions in the registration table
  static constexpr int LateTypeRow = 2;
  // The interface-creation function; taken at run time, so that on Windows it
  // is the library's own address and not the executable's import stub.
  static CreateBOAFunction CreateBOA() { return &CreateBOAZAVIFmtDiagnosticSetZAVFmtDiagnosticSet; }
  // The slots of the interface's own operations, in their declaration order.
  static std::vector<long> OperationSlots() {
    return {Slot(&Interface::AddGroupedDiagnostic), Slot(&Interface::AddDiagnostic), Slot(&Interface::GetDiagnostics),
            Slot(&Interface::InsertDiagnostic), Slot(&Interface::GetDiagnosticCount)};
  }
  // The least instance size: the interface and the set's three lists of
  // strings and three lists of lists of strings.
  static std::size_t MinimumInstanceSize() {
    return sizeof(Interface) + 3 * sizeof(ZAVListValZAVUnicodeString) +
           3 * sizeof(ZAVListValZAVListValZAVUnicodeString);
  }
  static constexpr const char* UnrelatedName = "zavfmtdiagnosticset";  // names compare exactly
  static void ExpectUsable(Interface& set) {
    EXPECT_EQ(set.AddDiagnostic("m", 1), S_OK);
    EXPECT_EQ(set.GetDiagnosticCount(1), 1);
  }
  static void ExpectNew(Interface& set) {
    ZAVListValZAVListValZAVUnicodeString entries;
    ZAVRawCollint levels(0);
    set.GetDiagnostics(entries, levels);
    EXPECT_EQ(entries.Size(), 0);
    EXPECT_EQ(levels.Size, 0);
  }
};

struct ParameterSetTraits {
  typedef ZAVIFmtParameterSet Interface;
  typedef ZAVIFmtParameterSet_var Handle;
  typedef DiagnosticSetTraits Other;
  static constexpr const char* LateType = "ZAVFmtParameterSet";
  static constexpr const char* InterfaceName = "ZAVIFmtParameterSet";
  static const GUID& Iid() { return IID_ZAVIFmtParameterSet; }
  static constexpr int ClassRow = 3;
  static constexpr int LateTypeRow = 4;
  static CreateBOAFunction CreateBOA() { return &CreateBOAZAVIFmtParameterSetZAVFmtParameterSet; }
  static std::vector<long> OperationSlots() {
    typedef Interface I;
    return {
        Slot(&I::SetIntegerValue), Slot(&I::SetIntegerValues), Slot(&I::GetIntegerValue), Slot(&I::GetIntegerValues),
        Slot(&I::SetRealValue),    Slot(&I::SetRealValues),    Slot(&I::GetRealValue),    Slot(&I::GetRealValues),
        Slot(&I::SetStringValue),  Slot(&I::SetStringValues),  Slot(&I::GetStringValue),  Slot(&I::GetStringValues),
        Slot(&I::SetObjectValue),  Slot(&I::SetObjectValues),  Slot(&I::GetObjectValue),  Slot(&I::GetObjectValues)};
  }
  // The interface, the names and the objects.
  static std::size_t MinimumInstanceSize() {
    return sizeof(Interface) + sizeof(ZAVListValZAVUnicodeString) + sizeof(ZAVListValZAVBaseUnknown_var);
  }
  static constexpr const char* UnrelatedName = "ZAVFmtParameterValue";
  static void ExpectUsable(Interface& set) {
    int value = 0;
    EXPECT_EQ(set.SetIntegerValue("p", 3), S_OK);
    EXPECT_EQ(set.GetIntegerValue("p", value), S_OK);
    EXPECT_EQ(value, 3);
  }
  static void ExpectNew(Interface& set) {
    int value = 7;
    EXPECT_EQ(set.GetIntegerValue("p", value), S_FALSE);
  }
};

template <class Traits>
typename Traits::Handle NewComponent() {
  return NewComponent<typename Traits::Handle>(Traits::LateType, Traits::Iid());
}

}  // namespace ZAVFmtTest
