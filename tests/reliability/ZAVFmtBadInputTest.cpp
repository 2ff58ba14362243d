// Every caller-supplied input that can be wrong, with the result it gets: each
// row a test case, none a crash, none losing what was stored before.
#include "ZAVFmtEnvironment.h"
#include "ZAVFmtInstantiate.h"
#include "ZAVFmtMemento.h"
#include "ZAVFmtMementoServices.h"
#include "ZAVFmtRegenerationContextServices.h"
#include "ZAVFmtRepAccessServices.h"
#include "ZAVFmtStringServices.h"
#include "ZAVFmtUnitsConverter.h"
#include "ZAVFmtUpdateContextServices.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtParameterSet.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

// The application's update code reaches the private setters through this
// class; the tests do the same.
class ZAVFmtUpdateContextSetter {
public:
  static void SetUpdateMode(unsigned char mode) { ZAVFmtUpdateContextServices::SetUpdateMode(mode); }
};

namespace {

// A diagnostic set holding one loose message and one group at level 2: what a
// rejected call must leave as it was.
struct FilledDiagnosticSet {
  FilledDiagnosticSet() {
    set->AddDiagnostic("kept", 2);
    set->AddGroupedDiagnostic("grouped", "T", nullptr, 2);
  }
  void ExpectUnchanged() const {
    EXPECT_EQ(set->GetDiagnosticCount(2), 2);
    ZAVListValZAVListValZAVUnicodeString entries;
    ZAVRawCollint levels(0);
    set->GetDiagnostics(entries, levels);
    ASSERT_EQ(entries.Size(), 2);
    EXPECT_EQ(entries[1][2], "kept");
    EXPECT_EQ(entries[2][1], "T");
    EXPECT_EQ(entries[2][2], "grouped");
  }
  ZAVIFmtDiagnosticSet_var set{static_cast<ZAVIFmtDiagnosticSet*>(
                                   ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet)),
                               ZAVAdopt};
};

// A parameter set holding the integers 1, 2, 3 under "n".
struct FilledParameterSet {
  FilledParameterSet() {
    ZAVRawCollint values(0);
    for (int v : {1, 2, 3}) values.Append(v);
    set->SetIntegerValues("n", values);
  }
  void ExpectUnchanged() const {
    ZAVRawCollint values(0);
    EXPECT_EQ(set->GetIntegerValues("n", values), S_OK);
    ASSERT_EQ(values.Size, 3);
    EXPECT_EQ(values[3], 3);
  }
  ZAVIFmtParameterSet_var set{
      static_cast<ZAVIFmtParameterSet*>(ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet)),
      ZAVAdopt};
};

// A converter whose model works in millimetres and degrees Celsius.
struct MillimetreConverter {
  MillimetreConverter() {
    ZAVListValZAVUnicodeString magnitudes, units;
    magnitudes.Append("LENGTH");
    units.Append("mm");
    magnitudes.Append("TEMPRTRE");
    units.Append("degC");
    EXPECT_EQ(converter->SetBaseMagnitudesUnits(magnitudes, units), S_OK);
  }
  ZAVPtr<ZAVFmtUnitsConverter> converter{new ZAVFmtUnitsConverter, ZAVAdopt};
};

ZAVListValZAVUnicodeString Names(std::initializer_list<const char*> names) {
  ZAVListValZAVUnicodeString list;
  for (const char* name : names) list.Append(name);
  return list;
}

class Memento : public ZAVFmtMemento {
public:
  explicit Memento(ZAVBaseUnknown* owner) : ZAVFmtMemento(owner) {}
  HRESULT Undo() override { return S_OK; }
  HRESULT Redo() override { return S_OK; }
  int GetSize() const override { return 0; }
};

struct Row {
  const char* name;  // what is wrong, and what it gets
  std::function<void()> check;
};

const Row kRows[] = {
    // Diagnostic set
    {"AddDiagnostic_levelOutOfRange_isOkAndStoresNothing",
     [] {
       FilledDiagnosticSet d;
       for (int level : {0, -1, 4, INT_MIN, INT_MAX}) EXPECT_EQ(d.set->AddDiagnostic("x", level), S_OK);
       d.ExpectUnchanged();
     }},
    {"InsertDiagnostic_positionTheListCannotTake_isInvalidArgAndStoresNothing",
     [] {
       FilledDiagnosticSet d;
       for (int position : {0, -1, 3, INT_MAX, INT_MIN})
         EXPECT_EQ(d.set->InsertDiagnostic("x", 2, position), E_INVALIDARG);
       d.ExpectUnchanged();
     }},
    {"InsertDiagnostic_levelOutOfRange_isOkWhateverThePosition",
     [] {
       FilledDiagnosticSet d;
       EXPECT_EQ(d.set->InsertDiagnostic("x", 9, -5), S_OK);
       d.ExpectUnchanged();
     }},
    {"AddGroupedDiagnostic_levelOutOfRange_isInvalidArg",
     [] {
       FilledDiagnosticSet d;
       for (int level : {0, 4, -3, INT_MAX})
         EXPECT_EQ(d.set->AddGroupedDiagnostic("x", "T", nullptr, level), E_INVALIDARG);
       d.ExpectUnchanged();
     }},
    {"GetDiagnosticCount_levelOutOfRange_isZero",
     [] {
       FilledDiagnosticSet d;
       for (int level : {0, 4, INT_MIN}) EXPECT_EQ(d.set->GetDiagnosticCount(level), 0);
     }},
    {"AddGroupedDiagnostic_emptyMessageAndTitle_areStored",
     [] {
       FilledDiagnosticSet d;
       EXPECT_EQ(d.set->AddGroupedDiagnostic("", "", nullptr, 1), S_OK);
       EXPECT_EQ(d.set->GetDiagnosticCount(1), 1);
     }},
    // Parameter set
    {"SetValues_nameOfAnotherKind_isFailAndKeepsTheStoredValues",
     [] {
       FilledParameterSet p;
       EXPECT_EQ(p.set->SetRealValue("n", 1.0), E_FAIL);
       EXPECT_EQ(p.set->SetStringValue("n", "s"), E_FAIL);
       EXPECT_EQ(p.set->SetObjectValues("n", ZAVListValZAVBaseUnknown_var()), E_FAIL);
       p.ExpectUnchanged();
     }},
    {"GetValues_nameOfAnotherKind_isFailAndLeavesTheOutList",
     [] {
       FilledParameterSet p;
       ZAVRawColldouble out(0);
       out.Append(9.0);
       EXPECT_EQ(p.set->GetRealValues("n", out), E_FAIL);
       ASSERT_EQ(out.Size, 1);
       EXPECT_EQ(out[1], 9.0);
     }},
    {"Parameters_emptyName_isAName",
     [] {
       FilledParameterSet p;
       EXPECT_EQ(p.set->SetStringValue("", "empty"), S_OK);
       ZAVUnicodeString out;
       EXPECT_EQ(p.set->GetStringValue("", out), S_OK);
       EXPECT_EQ(out, "empty");
       p.ExpectUnchanged();
     }},
    {"SetRealValues_nanAndInfinities_areStoredBitForBit",
     [] {
       FilledParameterSet p;
       const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), -0.0,
                                std::numeric_limits<double>::denorm_min()};
       ZAVRawColldouble in(0);
       for (double v : values) in.Append(v);
       EXPECT_EQ(p.set->SetRealValues("r", in), S_OK);
       ZAVRawColldouble out(0);
       EXPECT_EQ(p.set->GetRealValues("r", out), S_OK);
       ASSERT_EQ(out.Size, 5);
       for (int i = 1; i <= 5; ++i) EXPECT_EQ(std::memcmp(&out[i], &values[i - 1], sizeof(double)), 0) << i;
     }},
    {"SetObjectValue_emptyHandle_isStoredAndReadBackEmpty",
     [] {
       FilledParameterSet p;
       EXPECT_EQ(p.set->SetObjectValue("o", ZAVBaseUnknown_var()), S_OK);
       ZAVBaseUnknown_var out(p.set);
       EXPECT_EQ(p.set->GetObjectValue("o", out), S_OK);
       EXPECT_FALSE(out);
     }},
    // Units
    {"ConvertFromMKS_negativeCount_isOkAndTouchesNothing",
     [] {
       MillimetreConverter c;
       double values[] = {1.0, 2.0};
       for (int count : {-1, INT_MIN}) {
         EXPECT_EQ(c.converter->ConvertFromMKS(values, count, "LENGTH"), S_OK);
         EXPECT_EQ(c.converter->ConvertToMKS(nullptr, count, "NOSUCHMAG"), S_OK);
       }
       EXPECT_EQ(values[0], 1.0);
       EXPECT_EQ(values[1], 2.0);
     }},
    {"ConvertFromMKS_nullValues_isFail",
     [] {
       MillimetreConverter c;
       EXPECT_EQ(c.converter->ConvertFromMKS(nullptr, 0, "LENGTH"), E_FAIL);
       EXPECT_EQ(c.converter->ConvertToMKS(nullptr, 3, "LENGTH"), E_FAIL);
     }},
    {"ConvertFromMKS_unknownOrEmptyMagnitude_isFailAndTouchesNothing",
     [] {
       MillimetreConverter c;
       double values[] = {1.5};
       for (const char* name : {"NOSUCHMAG", "", "length"}) {
         EXPECT_EQ(c.converter->ConvertFromMKS(values, 1, name), E_FAIL) << name;
         double factor = 7.0, offset = 8.0;
         EXPECT_EQ(c.converter->GetConversionFactorsFromMKS(name, factor, offset), E_FAIL);
         EXPECT_EQ(factor, 7.0);
         EXPECT_EQ(offset, 8.0);
       }
       EXPECT_EQ(values[0], 1.5);
     }},
    {"ConvertFromMKS_nanAndInfiniteValues_areConvertedAsNumbers",
     [] {
       MillimetreConverter c;
       double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
       EXPECT_EQ(c.converter->ConvertFromMKS(values, 3, "LENGTH"), S_OK);
       EXPECT_TRUE(std::isnan(values[0]));
       EXPECT_EQ(values[1], std::numeric_limits<double>::infinity());
       EXPECT_EQ(values[2], -std::numeric_limits<double>::infinity());
     }},
    {"SetBaseMagnitudesUnits_listsOfDifferentSizes_isFailAndLeavesNoBaseUnits",
     [] {
       ZAVFmtUnitsConverter* converter = new ZAVFmtUnitsConverter;
       EXPECT_EQ(converter->SetBaseMagnitudesUnits(Names({"LENGTH", "MASS"}), Names({"mm"})), E_FAIL);
       ZAVListValZAVUnicodeString magnitudes = Names({"x"}), units = Names({"y"});
       EXPECT_EQ(converter->GetBaseMagnitudesUnits(magnitudes, units), S_OK);
       EXPECT_EQ(magnitudes.Size(), 0);
       EXPECT_EQ(units.Size(), 0);
       converter->Release();
     }},
    {"SetBaseMagnitudesUnits_unknownUnitOrMagnitude_isFail",
     [] {
       ZAVFmtUnitsConverter* converter = new ZAVFmtUnitsConverter;
       EXPECT_EQ(converter->SetBaseMagnitudesUnits(Names({"LENGTH"}), Names({"furlongs"})), E_FAIL);
       EXPECT_EQ(converter->SetBaseMagnitudesUnits(Names({"NOSUCHMAG"}), Names({"mm"})), E_FAIL);
       EXPECT_EQ(converter->SetBaseMagnitudesUnits(Names({""}), Names({""})), E_FAIL);
       converter->Release();
     }},
    {"SetBaseMagnitudesUnits_unitOfAnotherMagnitude_isFail",
     [] {
       ZAVFmtUnitsConverter* converter = new ZAVFmtUnitsConverter;
       EXPECT_EQ(converter->SetBaseMagnitudesUnits(Names({"LENGTH"}), Names({"kg"})), E_FAIL);
       EXPECT_EQ(converter->SetBaseMagnitudesUnits(Names({"PRESSURE"}), Names({"MPa"})), E_FAIL);  // not a base
       converter->Release();
     }},
    {"SetBaseMagnitudesUnits_secondCall_isFailAndKeepsTheFirstUnits",
     [] {
       MillimetreConverter c;
       EXPECT_EQ(c.converter->SetBaseMagnitudesUnits(Names({"LENGTH"}), Names({"m"})), E_FAIL);
       double values[] = {1.0};
       EXPECT_EQ(c.converter->ConvertFromMKS(values, 1, "LENGTH"), S_OK);
       EXPECT_EQ(values[0], 1000.0);
     }},
    // Instantiation
    {"Instantiate_nullEmptyOrUnknownLateType_isNull",
     [] {
       for (const char* lateType : {static_cast<const char*>(nullptr), "", "NoSuchType", "zavfmtdiagnosticset"}) {
         EXPECT_EQ(ZAVFmtInstantiate::Instantiate(lateType, IID_ZAVIFmtDiagnosticSet), nullptr);
         EXPECT_EQ(ZAVFmtInstantiate::Instantiate(lateType, nullptr, IID_ZAVIFmtDiagnosticSet), nullptr);
       }
     }},
    {"Instantiate_interfaceTheLateTypeLacks_isNull",
     [] { EXPECT_EQ(ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtParameterSet), nullptr); }},
    {"Instantiate_unknownClassIdentifier_isNull",
     [] { EXPECT_EQ(ZAVFmtInstantiate::Instantiate(IID_ZAVIFmtParameterSet, IID_ZAVIFmtParameterSet), nullptr); }},
    // ASCII services
    {"ConvertToASCII_emptyText_isInvalidArg",
     [] {
       ZAVUnicodeString text;
       EXPECT_EQ(ZAVFmtStringServices::ConvertToASCII(text, '?'), E_INVALIDARG);
       EXPECT_EQ(text.GetLengthInChar(), 0);
     }},
    {"ConvertToASCII_replacementOutsidePrintable_isInvalidArgAndLeavesTheText",
     [] {
       for (char replacement : {'\t', '\0', '\x1F', '\x80', '\xE9', '\xFF'}) {
         ZAVUnicodeString text("a\tb\xC3\xA9");
         EXPECT_EQ(ZAVFmtStringServices::ConvertToASCII(text, replacement), E_INVALIDARG);
         EXPECT_EQ(text, "a\tb\xC3\xA9");
       }
     }},
    {"IsASCII_codesAbove0x7FFF_neverLieWithinTheBounds",
     [] {
       for (char16_t code : {u'\x8000', u'\xFFFD', u'\xFFFF'})
         EXPECT_EQ(ZAVFmtStringServices::IsASCII(ZAVUnicodeString::FromCodeUnits(&code, 1), 0, 32767), 0);
     }},
    {"IsASCII_negativeOrCrossedBounds_areComparedAsGiven",
     [] {
       ZAVUnicodeString text("AbC");
       EXPECT_EQ(ZAVFmtStringServices::IsASCII(text, -32768, 127), 1);
       EXPECT_EQ(ZAVFmtStringServices::IsASCII(text, 100, 50), 0);
       EXPECT_EQ(ZAVFmtStringServices::IsASCII(text, 0, -1), 0);
       EXPECT_EQ(ZAVFmtStringServices::IsASCII(ZAVUnicodeString(), 100, 50), 1);
     }},
    // Context
    {"SetEnvironment_kindOutsideTheNamedValues_isStoredUnchanged",
     [] {
       for (int kind : {5, -1, INT_MAX}) {
         ZAVFmtEnvironment::SetEnvironment(static_cast<ZAVFmtEnvir>(kind));
         EXPECT_EQ(static_cast<int>(ZAVFmtEnvironment::GetEnvironment()), kind);
       }
       ZAVFmtEnvironment::SetEnvironment(FmtEnvirStandard);
     }},
    {"SetUpdateMode_modeOtherThanZeroOrOne_changesNothing",
     [] {
       ZAVFmtUpdateContextSetter::SetUpdateMode(0);  // a close with nothing open stays at 0
       EXPECT_EQ(ZAVFmtUpdateContextServices::IsUnderUpdate(), 0);
       for (int mode : {2, 7, 255}) ZAVFmtUpdateContextSetter::SetUpdateMode(static_cast<unsigned char>(mode));
       EXPECT_EQ(ZAVFmtUpdateContextServices::IsUnderUpdate(), 0);
     }},
    {"SetWorkingDirectory_emptyText_isStored",
     [] {
       ZAVUnicodeString empty;
       ZAVFmtEnvironment::SetWorkingDirectory(empty);
       EXPECT_EQ(ZAVFmtEnvironment::GetWorkingDirectory().GetLengthInChar(), 0);
     }},
    // Mementos
    {"BuildFactory_nullFunctionOrOwner_isNull",
     [] {
       ZAVBaseUnknown* owner = ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet);
       auto create = [](ZAVBaseUnknown* o) -> ZAVFmtMemento* { return new Memento(o); };
       EXPECT_EQ(ZAVFmtMementoServices::BuildFactory(nullptr, owner), nullptr);
       EXPECT_EQ(ZAVFmtMementoServices::BuildFactory(create, nullptr), nullptr);
       EXPECT_EQ(owner->GetReferenceCount(), 1u);
       owner->Release();
     }},
    {"RecordMemento_nullMementoWithoutManager_isOk",
     [] {
       ZAVFmtEnvironment::SetEnvironment(FmtEnvirNoMemento);
       EXPECT_EQ(ZAVFmtMementoServices::RecordMemento(nullptr, 0), S_OK);
       ZAVFmtEnvironment::SetEnvironment(FmtEnvirStandard);
     }},
    {"RepAccessServices_managerLateTypeMissing_isNullEveryTime",
     [] {
       // No library of this process registers the representation managers.
       EXPECT_EQ(ZAVFmtRepAccessServices::GetManager(), nullptr);
       EXPECT_EQ(ZAVFmtRepAccessServices::GetManager(), nullptr);
       ZAVFmtRepAccessServices::ResetManager();
     }},
};

class BadInput : public testing::TestWithParam<Row> {};

TEST_P(BadInput, Operation_badArgument_getsItsDocumentedResult) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(Table, BadInput, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

}  // namespace
