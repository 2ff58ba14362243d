// Virtual slot order of the root class and of the library's interfaces. A
// pointer to a virtual member holds 1 + the byte offset of its slot (the
// Itanium rules, followed by g++ on Linux and by mingw-w64 on Windows).
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtMementoFactory.h"
#include "ZAVIFmtParameterSet.h"
#include "ZAVIFmtRepManagerServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

template <class F>
long SlotOf(F f) {
  static_assert(sizeof(F) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t words[2];
  std::memcpy(words, &f, sizeof f);
  EXPECT_EQ(words[0] % sizeof(void*), 1u) << "not a virtual member";
  return static_cast<long>((words[0] - 1) / sizeof(void*));
}

// ZAVBaseUnknown's slots 0 to 16, the destructor taking 8 and 9.
constexpr long kFirstOwnSlot = 17;

TEST(SlotOrder, BaseUnknown_everyOperation_takesItsSlotInOrder) {
  using B = ZAVBaseUnknown;
  EXPECT_EQ(SlotOf(static_cast<HRESULT (B::*)(const GUID&, void**)>(&B::QueryInterface)), 0);
  EXPECT_EQ(SlotOf(&B::AddRef), 1);
  EXPECT_EQ(SlotOf(&B::Release), 2);
  EXPECT_EQ(SlotOf(&B::GetTypeInfoCount), 3);
  EXPECT_EQ(SlotOf(&B::GetTypeInfo), 4);
  EXPECT_EQ(SlotOf(&B::GetIDsOfNames), 5);
  EXPECT_EQ(SlotOf(&B::Invoke), 6);
  EXPECT_EQ(SlotOf(static_cast<HRESULT (B::*)(const char*, void**)>(&B::QueryInterface)), 7);
  EXPECT_EQ(SlotOf(&B::GetMetaObject), 10);
  EXPECT_EQ(SlotOf(&B::IsA), 11);
  EXPECT_EQ(SlotOf(&B::IsAKindOf), 12);
  EXPECT_EQ(SlotOf(&B::GetImpl), 13);
  EXPECT_EQ(SlotOf(&B::IsNull), 14);
  EXPECT_EQ(SlotOf(&B::IsEqual), 15);
  EXPECT_EQ(SlotOf(&B::ChangeComponentState), 16);
}

TEST(SlotOrder, Interfaces_baseOperations_keepTheBaseSlots) {
  EXPECT_EQ(SlotOf(&ZAVIFmtDiagnosticSet::Release), 2);
  EXPECT_EQ(SlotOf(&ZAVIFmtParameterSet::GetMetaObject), 10);
  EXPECT_EQ(SlotOf(&ZAVIFmtMementoFactory::ChangeComponentState), 16);
  EXPECT_EQ(SlotOf(&ZAVIFmtRepManagerServices::IsA), 11);
}

TEST(SlotOrder, MementoFactory_ownOperations_followTheBaseInOrder) {
  using I = ZAVIFmtMementoFactory;
  EXPECT_EQ(SlotOf(&I::InitFactory), kFirstOwnSlot + 0);
  EXPECT_EQ(SlotOf(&I::CreateMemento), kFirstOwnSlot + 1);
  EXPECT_EQ(SlotOf(&I::AddMemento), kFirstOwnSlot + 2);
  EXPECT_EQ(SlotOf(&I::Reset), kFirstOwnSlot + 3);
  EXPECT_EQ(SlotOf(&I::UndoLast), kFirstOwnSlot + 4);
}

TEST(SlotOrder, RepManagerServices_ownOperations_followTheBaseInOrder) {
  using I = ZAVIFmtRepManagerServices;
  EXPECT_EQ(SlotOf(&I::AddRepresentation), kFirstOwnSlot + 0);
  EXPECT_EQ(SlotOf(&I::RemoveRepresentation), kFirstOwnSlot + 1);
  EXPECT_EQ(SlotOf(&I::UpdateRepresentations), kFirstOwnSlot + 2);
  EXPECT_EQ(SlotOf(&I::GetRepresentationCount), kFirstOwnSlot + 3);
}

}  // namespace
