// Memento factories and the memento manager, made by late type according to
// the environment kind, against the doubles of the late types.
#include "ZAVFmtManagersFixture.h"
#include "ZAVFmtTestMemento.h"

#include "ZAVDictionary.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>

namespace {

using namespace ZAVFmtTest;

// The late type that a kind asks for; none for FmtEnvirNoMemento.
struct KindRow {
  int kind;
  std::optional<LateType> lateType;
};
const KindRow KindTable[] = {
    {FmtEnvirStandard, MementoFactoryImpl}, {FmtEnvirServant, MementoFactoryServantUI},
    {FmtEnvirNoMemento, std::nullopt},      {5, MementoFactoryServantUI},
    {7, MementoFactoryServantUI},           {-1, MementoFactoryServantUI},
};

LateType OtherFactory(LateType type) {
  return type == MementoFactoryImpl ? MementoFactoryServantUI : MementoFactoryImpl;
}

class MementoServices : public ManagersFixture {
protected:
  void SetUp() override {
    ManagersFixture::SetUp();
    owner = new ZAVBaseUnknown;
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override {
    ManagersFixture::TearDown();  // the manager deletes the mementos it holds
    EXPECT_EQ(owner->GetReferenceCount(), 1u);
    owner->Release();
  }

  ZAVBaseUnknown* owner = nullptr;
};

TEST_F(MementoServices, BuildFactory_eachKind_instantiatesItsLateTypeAndInitialisesIt) {
  for (const KindRow& row : KindTable) {
    SCOPED_TRACE(testing::Message() << "kind " << row.kind);
    Clear();
    ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(row.kind));
    ZAVIFmtMementoFactory* factory = ZAVFmtMementoServices::BuildFactory(MakeMemento, owner);
    if (!row.lateType) {
      EXPECT_EQ(factory, nullptr);
      EXPECT_EQ(AllCreations(), 0);
      continue;
    }
    ASSERT_NE(factory, nullptr);
    const LateType type = *row.lateType;
    EXPECT_STREQ(factory->IsA(), Name(type));
    EXPECT_EQ(factory->GetReferenceCount(), 1u);
    EXPECT_EQ(Count(type).creations, 1);
    EXPECT_EQ(Count(OtherFactory(type)).creations, 0);
    EXPECT_EQ(Count(type).initFactoryCalls, 1);
    EXPECT_EQ(Count(type).lastCreate, &MakeMemento);
    EXPECT_EQ(Count(type).lastOwner, owner);
    EXPECT_EQ(owner->GetReferenceCount(), 1u);
    EXPECT_EQ(Count(type).addMementoCalls + Count(type).resetCalls, 0);
    factory->Release();
    EXPECT_EQ(Alive(type), 0) << "the caller held the only reference";
  }
}

TEST_F(MementoServices, BuildFactory_nullArgument_returnsNullUnderEveryKind) {
  for (const KindRow& row : KindTable) {
    ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(row.kind));
    EXPECT_EQ(ZAVFmtMementoServices::BuildFactory(nullptr, owner), nullptr) << "kind " << row.kind;
    EXPECT_EQ(ZAVFmtMementoServices::BuildFactory(MakeMemento, nullptr), nullptr) << "kind " << row.kind;
    EXPECT_EQ(ZAVFmtMementoServices::BuildFactory(nullptr, nullptr), nullptr) << "kind " << row.kind;
  }
  EXPECT_EQ(AllCreations(), 0);
  EXPECT_EQ(owner->GetReferenceCount(), 1u);
}

TEST_F(MementoServices, BuildFactory_twice_givesTwoFactoriesAndLeavesManagerAlone) {
  ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
  ZAVBaseUnknown* manager = Last(MementoFactoryImpl);
  ZAVIFmtMementoFactory* first = ZAVFmtMementoServices::BuildFactory(MakeMemento, owner);
  ZAVIFmtMementoFactory* second = ZAVFmtMementoServices::BuildFactory(MakeMemento, owner);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_NE(static_cast<ZAVBaseUnknown*>(first), manager);
  EXPECT_EQ(manager->GetReferenceCount(), 1u);
  first->Release();
  second->Release();
  EXPECT_EQ(Alive(MementoFactoryImpl), 1) << "only the manager is left";

  ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 4), S_OK);
  EXPECT_EQ(Count(MementoFactoryImpl).creations, 3);
  EXPECT_EQ(Count(MementoFactoryImpl).addMementoCalls, 2);
  EXPECT_EQ(Count(MementoFactoryImpl).heldMementos, 2);
}

TEST_F(MementoServices, BuildFactory_initFactoryThrows_returnsNullAndLeavesNothing) {
  for (LateType type : {MementoFactoryImpl, MementoFactoryServantUI}) {
    SCOPED_TRACE(Name(type));
    Clear();
    ZAVFmtEnvironment::SetEnvironment(type == MementoFactoryImpl ? FmtEnvirStandard : FmtEnvirServant);
    SetInitFactoryThrows(type, true);
    EXPECT_EQ(ZAVFmtMementoServices::BuildFactory(MakeMemento, owner), nullptr);
    EXPECT_EQ(Count(type).creations, 1);
    EXPECT_EQ(Count(type).initFactoryCalls, 1);
    EXPECT_EQ(Alive(type), 0) << "the factory that could not be initialised is released";
    EXPECT_EQ(owner->GetReferenceCount(), 1u);
    // The next call, with InitFactory working again, gets a factory.
    SetInitFactoryThrows(type, false);
    ZAVIFmtMementoFactory* factory = ZAVFmtMementoServices::BuildFactory(MakeMemento, owner);
    ASSERT_NE(factory, nullptr);
    factory->Release();
    EXPECT_EQ(Alive(type), 0);
  }
}

TEST_F(MementoServices, BuildFactory_withoutManager_makesNoManager) {
  ZAVIFmtMementoFactory* factory = ZAVFmtMementoServices::BuildFactory(MakeMemento, owner);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  ZAVFmtMementoServices::ResetManager();
  EXPECT_EQ(Count(MementoFactoryImpl).resetCalls, 0) << "there was no manager to reset";
  ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
  EXPECT_EQ(Count(MementoFactoryImpl).creations, 2);
  EXPECT_EQ(Alive(MementoFactoryImpl), 1);
}

TEST_F(MementoServices, RecordMemento_eachKind_handsToItsManagerOrDeletes) {
  for (const KindRow& row : KindTable) {
    SCOPED_TRACE(testing::Message() << "kind " << row.kind);
    ZAVFmtMementoServices::ResetManager();
    Clear();
    ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(row.kind));
    const int destroyed = ZAVFmtTestMemento::Destroyed();
    ZAVFmtMemento* memento = MakeMemento(owner);
    EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(memento, 3), S_OK);
    if (!row.lateType) {
      EXPECT_EQ(ZAVFmtTestMemento::Destroyed(), destroyed + 1);
      EXPECT_EQ(AllCreations(), 0);
      continue;
    }
    const LateType type = *row.lateType;
    EXPECT_EQ(ZAVFmtTestMemento::Destroyed(), destroyed) << "the manager holds it";
    EXPECT_EQ(Count(type).creations, 1);
    EXPECT_EQ(Count(OtherFactory(type)).creations, 0);
    EXPECT_EQ(Count(type).initFactoryCalls, 0) << "the manager is not a factory of one owner";
    EXPECT_EQ(Count(type).addMementoCalls, 1);
    EXPECT_EQ(Count(type).lastMemento, memento);
    EXPECT_EQ(Count(type).lastFlag, 3);
    EXPECT_STREQ(Last(type)->IsA(), Name(type));
    EXPECT_EQ(Last(type)->GetReferenceCount(), 1u);
  }
}

TEST_F(MementoServices, RecordMemento_withManager_returnsAddMementoResultUnchanged) {
  const HRESULT results[] = {S_OK, S_FALSE, E_FAIL, E_INVALIDARG, static_cast<HRESULT>(0x8000FFFFL), 7};
  const int destroyed = ZAVFmtTestMemento::Destroyed();
  for (HRESULT result : results) {
    SetAddMementoResult(MementoFactoryImpl, result);
    EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 255), result);
  }
  EXPECT_EQ(Count(MementoFactoryImpl).creations, 1);
  EXPECT_EQ(Count(MementoFactoryImpl).lastFlag, 255);
  EXPECT_EQ(Count(MementoFactoryImpl).heldMementos, 6) << "taken whatever the answer";
  EXPECT_EQ(ZAVFmtTestMemento::Destroyed(), destroyed);
}

TEST_F(MementoServices, RecordMemento_nullMemento_goesToManagerAsItIs) {
  EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(nullptr, 1), S_OK);
  EXPECT_EQ(Count(MementoFactoryImpl).addMementoCalls, 1);
  EXPECT_EQ(Count(MementoFactoryImpl).lastMemento, nullptr);
  EXPECT_EQ(Count(MementoFactoryImpl).lastFlag, 1);

  ZAVFmtMementoServices::ResetManager();
  ZAVFmtEnvironment::SetEnvironment(FmtEnvirNoMemento);
  Clear();
  EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(nullptr, 1), S_OK);
  EXPECT_EQ(AllCreations(), 0);
}

TEST_F(MementoServices, RecordMemento_afterChangeOfKind_keepsManagerUntilReset) {
  const int laterKinds[] = {FmtEnvirNoMemento, FmtEnvirServant, 7, FmtEnvirStandard};
  for (int later : laterKinds) {
    SCOPED_TRACE(testing::Message() << "later kind " << later);
    ZAVFmtMementoServices::ResetManager();
    ZAVFmtEnvironment::SetEnvironment(FmtEnvirStandard);
    Clear();
    ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
    ZAVBaseUnknown* manager = Last(MementoFactoryImpl);

    ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(later));
    const int destroyed = ZAVFmtTestMemento::Destroyed();
    ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 1), S_OK);
    EXPECT_EQ(ZAVFmtTestMemento::Destroyed(), destroyed);
    EXPECT_EQ(Count(MementoFactoryImpl).addMementoCalls, 2);
    EXPECT_EQ(AllCreations(), 1);
    EXPECT_EQ(Count(MementoFactoryImpl).resetCalls, 0);
    EXPECT_EQ(manager->GetReferenceCount(), 1u);

    // A factory built meanwhile is of the kind now in force, not the manager's.
    ZAVIFmtMementoFactory* factory = ZAVFmtMementoServices::BuildFactory(MakeMemento, owner);
    if (later == FmtEnvirNoMemento) {
      EXPECT_EQ(factory, nullptr);
    } else {
      ASSERT_NE(factory, nullptr);
      EXPECT_STREQ(factory->IsA(), Name(later == FmtEnvirStandard ? MementoFactoryImpl : MementoFactoryServantUI));
      EXPECT_NE(static_cast<ZAVBaseUnknown*>(factory), manager);
      factory->Release();
    }
    const int creations = AllCreations();

    // After the reset the kind now in force decides.
    ZAVFmtMementoServices::ResetManager();
    EXPECT_EQ(Count(MementoFactoryImpl).resetCalls, 1);
    EXPECT_EQ(Alive(MementoFactoryImpl), 0);
    ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 2), S_OK);
    if (later == FmtEnvirNoMemento) {
      EXPECT_EQ(ZAVFmtTestMemento::Destroyed(), destroyed + 3) << "two held by the manager, one deleted";
      EXPECT_EQ(AllCreations(), creations);
    } else {
      const LateType expected = later == FmtEnvirStandard ? MementoFactoryImpl : MementoFactoryServantUI;
      EXPECT_EQ(Alive(expected), 1);
      EXPECT_EQ(Count(expected).lastFlag, 2);
      EXPECT_EQ(AllCreations(), creations + 1);
    }
  }
}

// Ways a late type can fail to give a memento manager.
enum class Failure { Withdrawn, LacksInterface };

void Break(LateType type, Failure failure) {
  Withdraw(type);
  if (failure == Failure::LacksInterface)
    ZAVDictionary::Current().AddLateType(Name(type), CreationFunction(RepManagerServicesImpl));
}

TEST_F(MementoServices, RecordMemento_managerCannotBeMade_deletesEachAndRetries) {
  for (Failure failure : {Failure::Withdrawn, Failure::LacksInterface}) {
    for (LateType type : {MementoFactoryImpl, MementoFactoryServantUI}) {
      SCOPED_TRACE(testing::Message() << Name(type) << (failure == Failure::Withdrawn ? " withdrawn" : " wrong"));
      ZAVFmtMementoServices::ResetManager();
      ZAVFmtEnvironment::SetEnvironment(type == MementoFactoryImpl ? FmtEnvirStandard : FmtEnvirServant);
      Clear();
      Break(type, failure);
      const int destroyed = ZAVFmtTestMemento::Destroyed();
      for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
        EXPECT_EQ(ZAVFmtTestMemento::Destroyed(), destroyed + attempt);
      }
      if (failure == Failure::LacksInterface) {
        EXPECT_EQ(Count(RepManagerServicesImpl).creations, 3) << "one attempt per call";
        EXPECT_EQ(Alive(RepManagerServicesImpl), 0);
      }
      EXPECT_EQ(Count(type).creations, 0);

      // The next attempt, after a change of kind, asks for the late type of the kind now in force.
      ZAVFmtEnvironment::SetEnvironment(type == MementoFactoryImpl ? FmtEnvirServant : FmtEnvirStandard);
      EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
      EXPECT_EQ(Alive(OtherFactory(type)), 1);
      EXPECT_EQ(Count(OtherFactory(type)).heldMementos, 1);
      ZAVFmtMementoServices::ResetManager();
      ZAVFmtEnvironment::SetEnvironment(type == MementoFactoryImpl ? FmtEnvirStandard : FmtEnvirServant);

      Restore(type);
      EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
      EXPECT_EQ(ZAVFmtTestMemento::Destroyed(), destroyed + 4) << "the three refused and the one that the reset took";
      EXPECT_EQ(Alive(type), 1) << "no failure is remembered";
    }
  }
}

ZAVBaseUnknown* ThrowingCreation() { throw std::bad_alloc(); }

TEST_F(MementoServices, CreationOfManagerThrows_recordDeletesMementoAndFailsBuildGivesNull) {
  ZAVDictionary::Current().AddLateType(Name(MementoFactoryImpl), ThrowingCreation);
  const int destroyed = ZAVFmtTestMemento::Destroyed();
  EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 1), E_FAIL);
  EXPECT_EQ(ZAVFmtTestMemento::Destroyed(), destroyed + 1);
  EXPECT_EQ(owner->GetReferenceCount(), 1u);
  EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(nullptr, 1), E_FAIL);
  EXPECT_EQ(ZAVFmtMementoServices::BuildFactory(MakeMemento, owner), nullptr);

  Restore(MementoFactoryImpl);
  EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 1), S_OK);
  EXPECT_EQ(Alive(MementoFactoryImpl), 1);
  EXPECT_EQ(Count(MementoFactoryImpl).heldMementos, 1);
}

TEST_F(MementoServices, BuildFactory_lateTypeCannotBeMade_returnsNull) {
  for (Failure failure : {Failure::Withdrawn, Failure::LacksInterface}) {
    Clear();
    Break(MementoFactoryImpl, failure);
    EXPECT_EQ(ZAVFmtMementoServices::BuildFactory(MakeMemento, owner), nullptr);
    EXPECT_EQ(Alive(RepManagerServicesImpl), 0);
    Restore(MementoFactoryImpl);
    ZAVIFmtMementoFactory* factory = ZAVFmtMementoServices::BuildFactory(MakeMemento, owner);
    ASSERT_NE(factory, nullptr);
    factory->Release();
  }
}

TEST_F(MementoServices, ResetManager_withoutManager_doesNothing) {
  ZAVFmtMementoServices::ResetManager();
  ZAVFmtEnvironment::SetEnvironment(FmtEnvirNoMemento);
  ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
  ZAVFmtMementoServices::ResetManager();
  EXPECT_EQ(AllCreations(), 0);
  EXPECT_EQ(Count(MementoFactoryImpl).resetCalls + Count(MementoFactoryServantUI).resetCalls, 0);
}

int resetsSeenAtDestruction = -1;
void NoteResets() { resetsSeenAtDestruction = Count(MementoFactoryImpl).resetCalls; }

TEST_F(MementoServices, ResetManager_withManager_resetsThenReleasesOnceAndForgets) {
  ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
  ZAVBaseUnknown* manager = Last(MementoFactoryImpl);
  manager->AddRef();  // keeps it alive to count what the reset gives back
  const int releases = Count(MementoFactoryImpl).releases;

  ZAVFmtMementoServices::ResetManager();
  EXPECT_EQ(Count(MementoFactoryImpl).resetCalls, 1);
  EXPECT_EQ(Count(MementoFactoryImpl).releases, releases + 1);
  EXPECT_EQ(manager->GetReferenceCount(), 1u);
  EXPECT_EQ(Count(MementoFactoryImpl).heldMementos, 0) << "the double deletes them on Reset";

  ZAVFmtMementoServices::ResetManager();
  EXPECT_EQ(Count(MementoFactoryImpl).resetCalls, 1) << "forgotten after the first reset";
  EXPECT_EQ(Count(MementoFactoryImpl).releases, releases + 1);
  manager->Release();
  EXPECT_EQ(Alive(MementoFactoryImpl), 0);

  ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
  EXPECT_EQ(Count(MementoFactoryImpl).creations, 2);

  // Reset comes before the last reference goes.
  resetsSeenAtDestruction = -1;
  SetDestructionHook(MementoFactoryImpl, NoteResets);
  ZAVFmtMementoServices::ResetManager();
  EXPECT_EQ(resetsSeenAtDestruction, 2);
}

void ResetFromDestructor() { ZAVFmtMementoServices::ResetManager(); }

TEST_F(MementoServices, ResetManager_calledAgainWhileManagerGoes_resetsAndReleasesOnce) {
  ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(MakeMemento(owner), 0), S_OK);
  SetDestructionHook(MementoFactoryImpl, ResetFromDestructor);
  ZAVFmtMementoServices::ResetManager();
  EXPECT_EQ(Count(MementoFactoryImpl).resetCalls, 1);
  EXPECT_EQ(Count(MementoFactoryImpl).destructions, 1);
}

TEST_F(MementoServices, Assignment_copyOrMove_returnsTheObject) {
  ZAVFmtMementoServices a, b;
  EXPECT_EQ(&(a = b), &a);
  EXPECT_EQ(&(a = std::move(b)), &a);
}

}  // namespace
