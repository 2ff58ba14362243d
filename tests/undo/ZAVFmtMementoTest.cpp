// The memento base: the reference it holds on its owner, and its state.
#include "ZAVFmtTestMemento.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using ZAVFmtTest::ZAVFmtLoggingOwner;
using ZAVFmtTest::ZAVFmtTestMemento;

// An owner whose reference count the test reads; released at the end.
class Memento : public testing::Test {
protected:
  void SetUp() override {
    owner = new ZAVBaseUnknown;
    other = new ZAVBaseUnknown;
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(other, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(owner->GetReferenceCount(), 1u);
    EXPECT_EQ(other->GetReferenceCount(), 1u);
    owner->Release();
    other->Release();
  }

  ZAVBaseUnknown* owner = nullptr;
  ZAVBaseUnknown* other = nullptr;
};

TEST_F(Memento, Constructor_withOwner_holdsOneReferenceUntilDestroyed) {
  auto* memento = new ZAVFmtTestMemento(owner);
  EXPECT_EQ(owner->GetReferenceCount(), 2u);
  EXPECT_EQ(memento->GetOwner(), owner);
  EXPECT_EQ(owner->GetReferenceCount(), 2u) << "GetOwner adds no reference";
  EXPECT_EQ(memento->IsUndone(), 0);
  delete memento;  // through the virtual destructor
  EXPECT_EQ(owner->GetReferenceCount(), 1u);
}

TEST_F(Memento, Constructor_nullOwner_holdsNothing) {
  ZAVFmtTestMemento memento(nullptr);
  EXPECT_EQ(memento.GetOwner(), nullptr);
  EXPECT_EQ(memento.IsUndone(), 0);
  ZAVFmtTestMemento copy(memento);
  EXPECT_EQ(copy.GetOwner(), nullptr);
  ZAVFmtTestMemento assigned(owner);
  assigned = memento;
  EXPECT_EQ(assigned.GetOwner(), nullptr);
}

TEST_F(Memento, CopyConstructor_withOwner_takesAReferenceOfItsOwnAndCopiesTheState) {
  {
    ZAVFmtTestMemento original(owner);
    original.SetState(-4);
    ZAVFmtTestMemento copy(original);
    EXPECT_EQ(owner->GetReferenceCount(), 3u);
    EXPECT_EQ(copy.GetOwner(), owner);
    EXPECT_EQ(copy.IsUndone(), 1);
  }
  EXPECT_EQ(owner->GetReferenceCount(), 1u);
}

TEST_F(Memento, CopyAssignment_ofAnotherOwner_movesTheReferenceToItAndCopiesTheState) {
  {
    ZAVFmtTestMemento target(owner);
    ZAVFmtTestMemento source(other);
    source.SetState(1);
    target = source;
    EXPECT_EQ(owner->GetReferenceCount(), 1u);
    EXPECT_EQ(other->GetReferenceCount(), 3u);
    EXPECT_EQ(target.GetOwner(), other);
    EXPECT_EQ(target.IsUndone(), 1);
    source.SetState(0);
    target = source;  // same owner: the count stays
    EXPECT_EQ(other->GetReferenceCount(), 3u);
    EXPECT_EQ(target.IsUndone(), 0);
  }
  EXPECT_EQ(other->GetReferenceCount(), 1u);
}

TEST_F(Memento, CopyAssignment_ofAnotherOwner_takesTheNewReferenceBeforeGivingBackTheOld) {
  std::vector<std::string> log;
  auto* first = new ZAVFmtLoggingOwner("first", log);
  auto* second = new ZAVFmtLoggingOwner("second", log);
  ASSERT_TRUE(first && second);
  {
    ZAVFmtTestMemento target(first);
    ZAVFmtTestMemento source(second);
    log.clear();
    target = source;
    EXPECT_EQ(log, (std::vector<std::string>{"AddRef second", "Release first"}));
  }
  first->Release();
  second->Release();
}

TEST_F(Memento, CopyAssignment_toItself_changesNothing) {
  std::vector<std::string> log;
  auto* logged = new ZAVFmtLoggingOwner("owner", log);
  ASSERT_NE(logged, nullptr);
  {
    ZAVFmtTestMemento memento(logged);
    memento.SetState(3);
    log.clear();
    ZAVFmtTestMemento& alias = memento;
    memento = alias;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(logged->GetReferenceCount(), 2u);
    EXPECT_EQ(memento.GetOwner(), logged);
    EXPECT_EQ(memento.IsUndone(), 1);
  }
  logged->Release();
}

// A component that owns a memento of its own, deleted with it.
class Holder : public ZAVBaseUnknown {
public:
  explicit Holder(ZAVBaseUnknown* innerOwner) : inner(new ZAVFmtTestMemento(innerOwner)) { inner->SetState(5); }
  ~Holder() override { delete inner; }
  ZAVFmtTestMemento* inner;
};

TEST_F(Memento, CopyAssignment_fromMementoInsideOwnerReleased_copiesBeforeRelease) {
  auto* holder = new Holder(other);
  ASSERT_NE(holder, nullptr);
  ZAVFmtTestMemento target(holder);
  holder->Release();        // target now holds the holder's only reference
  target = *holder->inner;  // releasing the holder destroys the source
  EXPECT_EQ(target.GetOwner(), other);
  EXPECT_EQ(target.IsUndone(), 1);
  EXPECT_EQ(other->GetReferenceCount(), 2u);
  target = ZAVFmtTestMemento(nullptr);
  EXPECT_EQ(other->GetReferenceCount(), 1u);
}

TEST_F(Memento, SetState_anyNonZero_isUndone) {
  struct Row {
    short state;
    unsigned char undone;
  };
  const Row rows[] = {{1, 1}, {-1, 1}, {0, 0}, {2, 1}, {SHRT_MAX, 1}, {SHRT_MIN, 1}, {0, 0}};
  ZAVFmtTestMemento memento(owner);
  for (const Row& row : rows) {
    memento.SetState(row.state);
    EXPECT_EQ(memento.IsUndone(), row.undone) << "state " << row.state;
    ZAVFmtTestMemento copy(memento);
    EXPECT_EQ(copy.IsUndone(), row.undone) << "copy of state " << row.state;
  }
}

}  // namespace
