// The process-wide representation manager, made by late type according to
// the environment kind, against the doubles of the late types.
#include "ZAVFmtManagersFixture.h"

#include "ZAVDictionary.h"

#include <gtest/gtest.h>

#include <new>

namespace {

using namespace ZAVFmtTest;

using RepAccessServices = ManagersFixture;

struct KindRow {
  int kind;
  LateType lateType;
};
const KindRow KindTable[] = {
    {FmtEnvirStandard, RepManagerServicesImpl},
    {FmtEnvirServant, RepManagerServicesMemoryImpl},
    {FmtEnvirNoMemento, RepManagerServicesMemoryImpl},
    {5, RepManagerServicesMemoryImpl},
    {-3, RepManagerServicesMemoryImpl},
};

LateType OtherManager(LateType type) {
  return type == RepManagerServicesImpl ? RepManagerServicesMemoryImpl : RepManagerServicesImpl;
}

TEST_F(RepAccessServices, GetManager_eachKind_instantiatesItsLateTypeOnce) {
  for (const KindRow& row : KindTable) {
    SCOPED_TRACE(testing::Message() << "kind " << row.kind);
    ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(row.kind));
    Clear();
    ZAVIFmtRepManagerServices* manager = ZAVFmtRepAccessServices::GetManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(manager->IsA(), Name(row.lateType));
    EXPECT_EQ(ZAVFmtRepAccessServices::GetManager(), manager);
    EXPECT_EQ(ZAVFmtRepAccessServices::GetManager(), manager);
    EXPECT_EQ(Count(row.lateType).creations, 1);
    EXPECT_EQ(Count(OtherManager(row.lateType)).creations, 0);
    EXPECT_EQ(manager->GetReferenceCount(), 1u) << "no reference is added for the caller";
    EXPECT_EQ(manager->GetRepresentationCount(), 0);
  }
}

TEST_F(RepAccessServices, ResetManager_withoutManager_doesNothing) {
  ZAVFmtRepAccessServices::ResetManager();
  ZAVFmtRepAccessServices::ResetManager();
  EXPECT_EQ(AllCreations(), 0);
}

TEST_F(RepAccessServices, ResetManager_withManager_releasesOnceAndNextGetMakesNew) {
  ZAVIFmtRepManagerServices* first = ZAVFmtRepAccessServices::GetManager();
  ASSERT_NE(first, nullptr);
  first->AddRef();  // kept alive, so that the new manager cannot take its address
  ZAVFmtRepAccessServices::ResetManager();
  EXPECT_EQ(first->GetReferenceCount(), 1u) << "exactly one Release";
  ZAVFmtRepAccessServices::ResetManager();
  EXPECT_EQ(first->GetReferenceCount(), 1u);

  ZAVIFmtRepManagerServices* second = ZAVFmtRepAccessServices::GetManager();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(Count(RepManagerServicesImpl).creations, 2);
  first->Release();
  EXPECT_EQ(Alive(RepManagerServicesImpl), 1);
}

TEST_F(RepAccessServices, SetEnvironment_anyKind_dropsManager) {
  for (const KindRow& row : KindTable) {
    SCOPED_TRACE(testing::Message() << "kind " << row.kind);
    ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(row.kind));
    Clear();
    ZAVIFmtRepManagerServices* before = ZAVFmtRepAccessServices::GetManager();
    ASSERT_NE(before, nullptr);
    before->AddRef();
    ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(row.kind));  // the same kind
    EXPECT_EQ(before->GetReferenceCount(), 1u);
    ZAVIFmtRepManagerServices* after = ZAVFmtRepAccessServices::GetManager();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(Count(row.lateType).creations, 2);
    before->Release();
  }
}

TEST_F(RepAccessServices, SetEnvironment_otherKind_nextGetMakesManagerOfNewKind) {
  ASSERT_NE(ZAVFmtRepAccessServices::GetManager(), nullptr);
  ZAVFmtEnvironment::SetEnvironment(FmtEnvirServant);
  EXPECT_EQ(Alive(RepManagerServicesImpl), 0);
  ZAVIFmtRepManagerServices* manager = ZAVFmtRepAccessServices::GetManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_STREQ(manager->IsA(), Name(RepManagerServicesMemoryImpl));
  ZAVFmtEnvironment::SetEnvironment(FmtEnvirStandard);
  EXPECT_EQ(Alive(RepManagerServicesMemoryImpl), 0);
  EXPECT_STREQ(ZAVFmtRepAccessServices::GetManager()->IsA(), Name(RepManagerServicesImpl));
}

TEST_F(RepAccessServices, GetManager_lateTypeCannotBeMade_returnsNullAndRetries) {
  enum class Failure { Withdrawn, LacksInterface, CreationThrows };
  for (Failure failure : {Failure::Withdrawn, Failure::LacksInterface, Failure::CreationThrows}) {
    for (const KindRow& row : {KindTable[0], KindTable[1]}) {
      SCOPED_TRACE(testing::Message() << Name(row.lateType) << " failure " << static_cast<int>(failure));
      ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(row.kind));
      Clear();
      Withdraw(row.lateType);
      if (failure == Failure::LacksInterface)
        ZAVDictionary::Current().AddLateType(Name(row.lateType), CreationFunction(MementoFactoryImpl));
      if (failure == Failure::CreationThrows)
        ZAVDictionary::Current().AddLateType(Name(row.lateType), []() -> ZAVBaseUnknown* { throw std::bad_alloc(); });
      for (int attempt = 1; attempt <= 3; ++attempt) EXPECT_EQ(ZAVFmtRepAccessServices::GetManager(), nullptr);
      if (failure == Failure::LacksInterface) {
        EXPECT_EQ(Count(MementoFactoryImpl).creations, 3) << "one attempt per call";
        EXPECT_EQ(Alive(MementoFactoryImpl), 0);
      }
      Restore(row.lateType);
      ZAVIFmtRepManagerServices* manager = ZAVFmtRepAccessServices::GetManager();
      ASSERT_NE(manager, nullptr) << "no failure is remembered";
      EXPECT_STREQ(manager->IsA(), Name(row.lateType));
    }
  }
}

ZAVIFmtRepManagerServices* dying = nullptr;
ZAVIFmtRepManagerServices* handedOutWhileDying = nullptr;
void AskForManager() { handedOutWhileDying = ZAVFmtRepAccessServices::GetManager(); }

TEST_F(RepAccessServices, ResetManager_managerAsksForManagerWhileGoing_neverGetsItself) {
  dying = ZAVFmtRepAccessServices::GetManager();
  ASSERT_NE(dying, nullptr);
  SetDestructionHook(RepManagerServicesImpl, AskForManager);
  ZAVFmtRepAccessServices::ResetManager();
  SetDestructionHook(RepManagerServicesImpl, nullptr);
  EXPECT_NE(handedOutWhileDying, dying);
  EXPECT_EQ(Count(RepManagerServicesImpl).destructions, 1);
  EXPECT_EQ(ZAVFmtRepAccessServices::GetManager(), handedOutWhileDying) << "the one made meanwhile is kept";
}

TEST_F(RepAccessServices, Assignment_copyOrMove_returnsTheObject) {
  ZAVFmtRepAccessServices a, b;
  EXPECT_EQ(&(a = b), &a);
  EXPECT_EQ(&(a = std::move(b)), &a);
}

}  // namespace
