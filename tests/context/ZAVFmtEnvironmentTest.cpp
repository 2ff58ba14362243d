// The environment kind and the working directory.
#include "ZAVFmtManagersFixture.h"

#include "ZAVFmtMemento.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace ZAVFmtTest;

// Puts the managers and the kind back, and the directory back to empty, at the end.
class Environment : public ManagersFixture {
protected:
  void TearDown() override {
    ZAVUnicodeString empty("");
    ZAVFmtEnvironment::SetWorkingDirectory(empty);
    ManagersFixture::TearDown();
  }
};

TEST_F(Environment, SetEnvironment_anyValue_isStoredUnchanged) {
  const int kinds[] = {FmtEnvirServant, FmtEnvirNoMemento, 5, 7, -1, INT_MIN, INT_MAX, FmtEnvirStandard};
  for (int kind : kinds) {
    ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(kind));
    EXPECT_EQ(static_cast<int>(ZAVFmtEnvironment::GetEnvironment()), kind);
  }
  static_assert(sizeof(ZAVFmtEnvir) == 4, "the kind has the width of an int");
}

class TrivialMemento : public ZAVFmtMemento {
public:
  using ZAVFmtMemento::ZAVFmtMemento;
  HRESULT Undo() override { return S_OK; }
  HRESULT Redo() override { return S_OK; }
  int GetSize() const override { return 0; }
};

TEST_F(Environment, SetEnvironment_unnamedKind_choosesManagersOfServant) {
  ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(5));
  ZAVIFmtRepManagerServices* rep = ZAVFmtRepAccessServices::GetManager();
  ASSERT_NE(rep, nullptr);
  EXPECT_STREQ(rep->IsA(), "ZAVFmtRepManagerServicesMemoryImpl");
  EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(new TrivialMemento(nullptr), 0), S_OK);
  EXPECT_EQ(Alive(MementoFactoryServantUI), 1);
  EXPECT_EQ(AllCreations(), 2);
}

TEST_F(Environment, SetEnvironment_sameKind_dropsRepresentationManagerOnly) {
  ASSERT_EQ(ZAVFmtMementoServices::RecordMemento(new TrivialMemento(nullptr), 0), S_OK);
  ZAVIFmtRepManagerServices* before = ZAVFmtRepAccessServices::GetManager();
  ASSERT_NE(before, nullptr);
  before->AddRef();
  ZAVFmtEnvironment::SetEnvironment(FmtEnvirStandard);
  EXPECT_EQ(before->GetReferenceCount(), 1u);
  EXPECT_EQ(Count(MementoFactoryImpl).resetCalls, 0) << "the memento manager is kept";
  EXPECT_EQ(Alive(MementoFactoryImpl), 1);
  ZAVIFmtRepManagerServices* after = ZAVFmtRepAccessServices::GetManager();
  EXPECT_NE(after, before);
  EXPECT_EQ(Count(RepManagerServicesImpl).creations, 2);
  before->Release();
}

TEST_F(Environment, SetWorkingDirectory_anyText_isStoredUnchanged) {
  const char* const texts[] = {
      "C:\\models\\run 1\\", "/tmp/models", "/tmp/models/", "relative/../dir", "\xC3\xA9tude", " ", ""};
  for (const char* text : texts) {
    ZAVUnicodeString directory(text);
    ZAVFmtEnvironment::SetWorkingDirectory(directory);
    EXPECT_TRUE(ZAVFmtEnvironment::GetWorkingDirectory() == text) << text;
    EXPECT_TRUE(directory == text) << "the argument is only read";
  }
}

TEST_F(Environment, WorkingDirectory_copiesInAndOut_areIndependent) {
  ZAVUnicodeString directory("/data/a");
  ZAVFmtEnvironment::SetWorkingDirectory(directory);
  directory = ZAVUnicodeString("/data/b");
  EXPECT_TRUE(ZAVFmtEnvironment::GetWorkingDirectory() == "/data/a");

  ZAVUnicodeString copy = ZAVFmtEnvironment::GetWorkingDirectory();
  copy.Insert(0, ZAVUnicodeString("X"));
  EXPECT_TRUE(ZAVFmtEnvironment::GetWorkingDirectory() == "/data/a");
}

TEST_F(Environment, Assignment_copyOrMove_returnsTheObject) {
  ZAVFmtEnvironment a, b;
  EXPECT_EQ(&(a = b), &a);
  EXPECT_EQ(&(a = std::move(b)), &a);
}

}  // namespace
