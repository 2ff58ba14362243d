// The knowledge layer of the stand-in: the process dictionary, dictionaries
// made by tests, the scoped replacement, call counting and injected throws.
#include "ZAVKnowledge.h"
#include "ZAVKnowledgeStandIn.h"

#include "ZAVErrors.h"
#include "ZAVInjectedFault.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

TEST(Knowledge, GetParmDictionary_processDictionary_isOneLastingObjectNotCountedAlive) {
  long live = ZAVStandIn::LiveComponents();
  ZAVIParmDictionary_var first = GetParmDictionary();
  ZAVIParmDictionary_var second = GetParmDictionary();
  ASSERT_TRUE(first.Get());
  EXPECT_TRUE(equal_to(first, second));
  EXPECT_EQ(ZAVStandIn::LiveComponents(), live);
  EXPECT_THROW(ZAVKnowledgeStandIn::AddMagnitude(first, "NEWMAG", nullptr), std::invalid_argument);
}

TEST(Knowledge, FindUnit_catalogueUnit_measuresTheDictionarysOwnMagnitude) {
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  ZAVIUnit_var mm = dictionary->FindUnit("mm");
  ASSERT_TRUE(mm.Get());
  EXPECT_TRUE(equal_to(mm->GetMagnitude(), dictionary->FindMagnitude("LENGTH")));
  EXPECT_EQ(mm->ConvertFromMKS(1.5), 1500.0);
  EXPECT_EQ(dictionary->FindUnit("degC")->ConvertFromMKS(300.0), 300.0 - 273.15);
  EXPECT_FALSE(dictionary->FindUnit("MM").Get());  // names are case-sensitive
  EXPECT_FALSE(dictionary->FindMagnitude("mm").Get());

  ZAVIDimension_var dimension = dictionary->FindMagnitude("PRESSURE")->GetDimension();
  EXPECT_EQ(dimension->GetExponent(ZAVBaseLength), -1);
  EXPECT_EQ(dimension->GetExponent(ZAVBaseMass), 1);
  EXPECT_EQ(dimension->GetExponent(ZAVBaseTime), -2);
  EXPECT_THROW(dimension->GetExponent(10), ZAVPositionError);
  EXPECT_THROW(dimension->GetExponent(-1), ZAVPositionError);
}

TEST(Knowledge, TypedHandles_fromAnyHandle_castThroughQueryInterface) {
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  ZAVBaseUnknown_var plain = dictionary->FindUnit("kN");
  ZAVIUnit_var unit = plain;
  ZAVIMagnitude_var notAMagnitude = plain;
  EXPECT_TRUE(unit.Get());
  EXPECT_FALSE(notAMagnitude.Get());
}

TEST(Knowledge, NewDictionary_madeUpEntries_answerAsAdded) {
  using namespace ZAVKnowledgeStandIn;
  ZAVIParmDictionary_var d = NewDictionary();
  const int len[10] = {1};
  AddMagnitude(d, "LEN", len);
  AddMagnitude(d, "NODIM", nullptr);
  AddUnit(d, "y", "LEN", 1000.0, 0.0);
  AddUnit(d, "loose", nullptr, 2.0, 1.0);
  AddUnitOfForeignMagnitude(d, "foreign", "LEN", 1.0, 0.0);
  EXPECT_THROW(AddMagnitude(d, "LEN", len), std::invalid_argument);
  EXPECT_THROW(AddUnit(d, "y", "LEN", 1.0, 0.0), std::invalid_argument);
  EXPECT_THROW(AddUnit(d, "z", "NOSUCHMAG", 1.0, 0.0), std::invalid_argument);
  EXPECT_THROW(AddUnit(d, nullptr, "LEN", 1.0, 0.0), std::invalid_argument);
  EXPECT_THROW(AddMagnitude(ZAVIParmDictionary_var(), "X", len), std::invalid_argument);

  EXPECT_EQ(d->FindUnit("y")->ConvertFromMKS(2.0), 2000.0);
  EXPECT_TRUE(equal_to(d->FindUnit("y")->GetMagnitude(), d->FindMagnitude("LEN")));
  EXPECT_FALSE(d->FindUnit("loose")->GetMagnitude().Get());
  EXPECT_EQ(d->FindUnit("loose")->ConvertFromMKS(3.0), 7.0);
  EXPECT_FALSE(d->FindMagnitude("NODIM")->GetDimension().Get());
  ZAVIMagnitude_var foreign = d->FindUnit("foreign")->GetMagnitude();
  ASSERT_TRUE(foreign.Get());
  EXPECT_TRUE(foreign->GetName() == "LEN");
  EXPECT_FALSE(equal_to(foreign, d->FindMagnitude("LEN")));
  EXPECT_EQ(foreign->GetDimension()->GetExponent(0), 1);
}

TEST(Knowledge, GetMagnitudeAndGetUnit_byPosition_listInTheOrderAdded) {
  using namespace ZAVKnowledgeStandIn;
  ZAVIParmDictionary_var d = NewDictionary();
  EXPECT_EQ(d->GetMagnitudeCount(), 0);
  EXPECT_THROW(d->GetUnit(1), ZAVPositionError);
  AddMagnitude(d, "ZETA", nullptr);
  AddMagnitude(d, "ALPHA", nullptr);
  AddUnit(d, "z1", "ZETA", 1.0, 0.0);
  ASSERT_EQ(d->GetMagnitudeCount(), 2);
  EXPECT_TRUE(equal_to(d->GetMagnitude(1), d->FindMagnitude("ZETA")));
  EXPECT_TRUE(equal_to(d->GetMagnitude(2), d->FindMagnitude("ALPHA")));
  ASSERT_EQ(d->GetUnitCount(), 1);
  EXPECT_TRUE(equal_to(d->GetUnit(1), d->FindUnit("z1")));
  for (int bad : {0, -1, 3}) EXPECT_THROW(d->GetMagnitude(bad), ZAVPositionError) << bad;

  // The process dictionary lists the catalogue in its own order.
  ZAVIParmDictionary_var process = GetParmDictionary();
  Catalogue catalogue = GetCatalogue();
  ASSERT_EQ(process->GetMagnitudeCount(), static_cast<int>(catalogue.magnitudeCount));
  ASSERT_EQ(process->GetUnitCount(), static_cast<int>(catalogue.unitCount));
  EXPECT_TRUE(process->GetMagnitude(1)->GetName() == catalogue.magnitudes[0].name);
  EXPECT_TRUE(process->GetUnit(process->GetUnitCount())->GetName() == catalogue.units[catalogue.unitCount - 1].name);
}

TEST(Knowledge, Additions_platformAllocatorYieldsNothing_throwBadAllocAndLeaveTheDictionaryAsItWas) {
  using namespace ZAVKnowledgeStandIn;
  const long live = ZAVStandIn::LiveComponents();
  {
    ZAVFmtTest::InjectedFault fault(ZAVFmtTest::FaultSource::PlatformAllocator, 1);
    EXPECT_THROW(NewDictionary(), std::bad_alloc);
  }
  EXPECT_EQ(ZAVStandIn::LiveComponents(), live);

  ZAVIParmDictionary_var d = NewDictionary();
  // Each makes two components but the plain unit, and the second failing
  // leaves the first to be given back.
  const struct {
    const char* name;
    void (*add)(const ZAVIParmDictionary_var& to);
  } additions[] = {
      {"magnitude with a dimension",
       [](const ZAVIParmDictionary_var& to) {
         const int exponents[ZAVDimensionBaseCount] = {1};
         AddMagnitude(to, "LEN", exponents);
       }},
      {"unit", [](const ZAVIParmDictionary_var& to) { AddUnit(to, "m", "LEN", 1.0, 0.0); }},
      {"unit of a foreign magnitude",
       [](const ZAVIParmDictionary_var& to) { AddUnitOfForeignMagnitude(to, "foreign", "LEN", 1.0, 0.0); }},
  };
  for (const auto& addition : additions) {
    const int entries = d->GetMagnitudeCount() + d->GetUnitCount();
    const long alive = ZAVStandIn::LiveComponents();
    int failures = 0;
    for (int nth = 1;; ++nth) {
      ZAVFmtTest::InjectedFault fault(ZAVFmtTest::FaultSource::PlatformAllocator, nth);
      bool threw = false;
      try {
        addition.add(d);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      const bool met = fault.Disarm();
      EXPECT_EQ(threw, met) << addition.name << ", allocation " << nth;
      if (!met) break;
      ++failures;
      EXPECT_EQ(d->GetMagnitudeCount() + d->GetUnitCount(), entries) << addition.name << ", allocation " << nth;
      EXPECT_EQ(ZAVStandIn::LiveComponents(), alive) << addition.name << ", allocation " << nth;
    }
    EXPECT_GE(failures, 1) << addition.name;
    EXPECT_EQ(d->GetMagnitudeCount() + d->GetUnitCount(), entries + 1) << addition.name;
  }
}

TEST(Knowledge, ScopedParmDictionary_nested_putsBackWhatWasThere) {
  ZAVIParmDictionary_var process = GetParmDictionary();
  ZAVIParmDictionary_var own = ZAVKnowledgeStandIn::NewDictionary();
  ULONG references = own->GetReferenceCount();
  {
    ZAVScopedParmDictionary outer{own};
    EXPECT_EQ(own->GetReferenceCount(), references + 1);
    EXPECT_TRUE(equal_to(GetParmDictionary(), own));
    {
      ZAVScopedParmDictionary none{ZAVIParmDictionary_var()};
      EXPECT_FALSE(GetParmDictionary().Get());
    }
    EXPECT_TRUE(equal_to(GetParmDictionary(), own));
  }
  EXPECT_EQ(own->GetReferenceCount(), references);
  EXPECT_TRUE(equal_to(GetParmDictionary(), process));
}

TEST(Knowledge, Calls_everyOperationWithThrowOnCall_areCountedAndTheChosenOneThrows) {
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  long before = ZAVKnowledgeStandIn::Calls();
  ZAVIUnit_var unit = dictionary->FindUnit("mm");
  unit->ConvertFromMKS(1.0);
  unit->GetMagnitude()->GetDimension()->GetExponent(0);
  EXPECT_EQ(ZAVKnowledgeStandIn::Calls() - before, 5);

  ZAVKnowledgeStandIn::ThrowOnCall(2);
  EXPECT_NO_THROW(unit->ConvertFromMKS(1.0));
  EXPECT_THROW(unit->ConvertFromMKS(1.0), std::runtime_error);
  EXPECT_NO_THROW(unit->ConvertFromMKS(1.0));
  ZAVKnowledgeStandIn::ThrowOnCall(1);
  ZAVKnowledgeStandIn::ThrowOnCall(0);
  EXPECT_NO_THROW(GetParmDictionary());
}

}  // namespace
