#include "ZAVErrors.h"
#include "ZAVListValZAVBaseUnknown_var.h"
#include "ZAVListValZAVListValZAVUnicodeString.h"
#include "ZAVListValZAVUnicodeString.h"
#include "ZAVRawColl.h"
#include "ZAVStandIn.h"
#include "ZAVTestComponents.h"
#include "ZAVUnicodeString.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

TEST(UnicodeString, FromUTF8_validOrInvalidBytes_decodesAndReplacesTheInvalid) {
  struct Case {
    const char* text;
    std::u16string units;
  } cases[] = {
      {nullptr, u""},
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},                  // two bytes
      {"\xE2\x82\xAC", u"\u20AC"},              // three bytes
      {"\xF0\x9F\x98\x80", u"\U0001F600"},      // four bytes: a surrogate pair
      {"a\xFFz", u"a\uFFFDz"},                  // byte that starts nothing
      {"\xC3", u"\uFFFD"},                      // truncated sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE2\x28\xA1", u"\uFFFD(\uFFFD"},       // bad continuation
  };
  for (const Case& c : cases) {
    ZAVUnicodeString s(c.text);
    EXPECT_EQ(s.GetCodeUnits(), c.units) << (c.text ? c.text : "(null)");
    EXPECT_EQ(s.GetLengthInChar(), static_cast<int>(c.units.size()));
  }
}

TEST(UnicodeString, Equality_withStringOrText_comparesTheCharacters) {
  ZAVUnicodeString temperature("TEMPRTRE");
  EXPECT_TRUE(temperature == "TEMPRTRE");
  EXPECT_FALSE(temperature == "TEMPRTR");
  EXPECT_FALSE(temperature == "TEMPRTREX");
  EXPECT_TRUE(ZAVUnicodeString("caf\xC3\xA9") == "caf\xC3\xA9");
  EXPECT_FALSE(ZAVUnicodeString("cafe") == "caf\xC3\xA9");
  EXPECT_TRUE(ZAVUnicodeString() == nullptr);
  EXPECT_TRUE(ZAVUnicodeString("x") == ZAVUnicodeString("x"));
  EXPECT_TRUE(ZAVUnicodeString("x") != ZAVUnicodeString("y"));
}

TEST(UnicodeString, Characters_byPosition_carryTheirCodes) {
  ZAVUnicodeString s = ZAVUnicodeString::FromCodeUnits(u"A\u00E9\u8000\uFFFF", 4);
  const unsigned short codes[] = {0x41, 0xE9, 0x8000, 0xFFFF};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s[static_cast<std::size_t>(i)].ConvertToUC2Bytes(), codes[i]);
  EXPECT_THROW(s[4], ZAVPositionError);
  EXPECT_EQ(ZAVUnicodeChar('\xE9').ConvertToUC2Bytes(), 233);  // a char is taken as an unsigned byte
  EXPECT_EQ(ZAVUnicodeChar('?').ConvertToUC2Bytes(), 63);
  EXPECT_EQ(ZAVUnicodeString(ZAVUnicodeChar('?'), 3), "???");
  EXPECT_EQ(ZAVUnicodeString(ZAVUnicodeChar('?'), 0).GetLengthInChar(), 0);
  EXPECT_EQ(ZAVUnicodeString::FromCodeUnits(nullptr, 3).GetLengthInChar(), 0);
}

TEST(UnicodeString, RemoveAndInsert_validAndInvalidPositions_checkThem) {
  ZAVUnicodeString s("abcd");
  s.Remove(1, 2);
  EXPECT_EQ(s, "ad");
  s.Insert(1, "XY");
  EXPECT_EQ(s, "aXYd");
  s.Insert(4, "!");
  EXPECT_EQ(s, "aXYd!");
  s.Remove(5, 0);
  EXPECT_EQ(s, "aXYd!");
  EXPECT_THROW(s.Remove(-1, 1), ZAVPositionError);
  EXPECT_THROW(s.Remove(4, 2), ZAVPositionError);
  EXPECT_THROW(s.Remove(0, -1), ZAVPositionError);
  EXPECT_THROW(s.Insert(6, "z"), ZAVPositionError);
  EXPECT_THROW(s.Insert(-1, "z"), ZAVPositionError);
  EXPECT_EQ(s, "aXYd!");
}

TEST(UnicodeString, Replace_actsAsRemoveThenInsertWithTheirChecks) {
  const struct {
    int pos, count;
    const char* with;
    const char* result;
  } cases[] = {
      {1, 1, "X", "aXcd"}, {0, 4, "", ""}, {1, 2, "XYZ", "aXYZd"}, {4, 0, "!", "abcd!"}, {0, 0, "", "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos << "," << c.count << "," << c.with);
    ZAVUnicodeString s("abcd");
    ZAVUnicodeString model("abcd");
    s.Replace(c.pos, c.count, c.with);
    model.Remove(c.pos, c.count);
    model.Insert(c.pos, c.with);
    EXPECT_EQ(s, c.result);
    EXPECT_EQ(s, model);
  }
  ZAVUnicodeString s("abcd");
  EXPECT_THROW(s.Replace(-1, 1, "z"), ZAVPositionError);
  EXPECT_THROW(s.Replace(5, 0, "z"), ZAVPositionError);
  EXPECT_THROW(s.Replace(3, 2, "z"), ZAVPositionError);
  EXPECT_THROW(s.Replace(0, -1, "z"), ZAVPositionError);
  EXPECT_EQ(s, "abcd");
}

// A text of 2^31 code units is refused before a unit is read: units points at
// far fewer.
TEST(UnicodeString, FromCodeUnits_ofTwoToThe31Units_refusedBeforeReading) {
  const char16_t units[4] = {u'a', u'b', u'c', u'd'};
  for (std::size_t count : {std::size_t(1) << 31, std::size_t(1) << 32, std::size_t(-1)}) {
    SCOPED_TRACE(count);
    try {
      (void)ZAVUnicodeString::FromCodeUnits(units, count);
      ADD_FAILURE() << "a text too long was made";
    } catch (const ZAVLengthError& error) {
      EXPECT_EQ(error.GetLength(), count);
      EXPECT_NE(std::string(error.what()).find("longer than a string can hold"), std::string::npos);
    }
  }
}

// Values that clients compile into their own code, as the platform has them.
TEST(PlatformSurface, ConstantsCompiledIntoClients_haveThePlatformsValues) {
  // Read as values: a DLL exports no static member that is a constant.
  EXPECT_EQ(std::size_t{ZAVUnicodeString::MaxLength}, static_cast<std::size_t>(std::numeric_limits<int>::max()));
  EXPECT_EQ(ULONG{ZAVBaseUnknown::SaturatedCount}, std::numeric_limits<ULONG>::max());
  EXPECT_EQ(static_cast<int>(ZAVCollec::KeepStorage), 0);
  EXPECT_EQ(static_cast<int>(ZAVCollec::ReleaseStorage), 1);
}

// Every way to make or grow a string, against a limit lowered to 8 code units:
// 8 is made, 9 refused with the string unchanged.
TEST(UnicodeString, Growth_pastTheLengthLimit_refusedAndStringUnchanged) {
  struct Limit {
    Limit() : previous(ZAVStandIn::SetStringLengthLimit(8)) {}
    ~Limit() { ZAVStandIn::SetStringLengthLimit(previous); }
    std::size_t previous;
  } limit;
  const struct {
    const char* name;
    void (*make)(ZAVUnicodeString& s, int length);  // s holds "abcd" before
  } ways[] = {
      {"from text", [](ZAVUnicodeString& s, int n) { s = ZAVUnicodeString(std::string(std::size_t(n), 'x').c_str()); }},
      {"from text, four-byte sequences",
       [](ZAVUnicodeString& s, int n) {
         std::string text;
         for (int i = 0; i < n / 2; ++i) text += "\xF0\x9F\x98\x80";  // two code units each
         if (n % 2) text += "x";
         s = ZAVUnicodeString(text.c_str());
       }},
      {"repeated character", [](ZAVUnicodeString& s, int n) { s = ZAVUnicodeString(ZAVUnicodeChar('x'), n); }},
      {"code units",
       [](ZAVUnicodeString& s, int n) {
         const std::u16string units(std::size_t(n), u'x');
         s = ZAVUnicodeString::FromCodeUnits(units.data(), units.size());
       }},
      {"code units, moved",
       [](ZAVUnicodeString& s, int n) { s = ZAVUnicodeString::FromCodeUnits(std::u16string(std::size_t(n), u'x')); }},
      {"insert", [](ZAVUnicodeString& s, int n) { s.Insert(2, ZAVUnicodeString(ZAVUnicodeChar('x'), n - 4)); }},
      {"replace", [](ZAVUnicodeString& s, int n) { s.Replace(1, 2, ZAVUnicodeString(ZAVUnicodeChar('x'), n - 2)); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ZAVUnicodeString s("abcd");
    way.make(s, 8);
    EXPECT_EQ(s.GetLengthInChar(), 8);
    ZAVUnicodeString t("abcd");
    EXPECT_THROW(way.make(t, 9), ZAVLengthError);
    EXPECT_EQ(t, "abcd");
  }
}

TEST(UnicodeString, ConvertToUTF8_anyText_roundTrips) {
  for (const char* text : {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"})
    EXPECT_EQ(ZAVUnicodeString(text).ConvertToUTF8(), text);
  EXPECT_EQ(ZAVUnicodeString::FromCodeUnits(u"\xD800", 1).ConvertToUTF8(), "\xEF\xBF\xBD");
}

TEST(StringList, Positions_anyAccess_areOneBasedAndChecked) {
  ZAVListValZAVUnicodeString list;
  list.Append("a");
  list.Append("c");
  list.InsertBefore(2, "b");
  list.InsertBefore(4, "d");  // size + 1 appends
  list.InsertBefore(1, "0");
  ASSERT_EQ(list.Size(), 5);
  const char* expected[] = {"0", "a", "b", "c", "d"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(list[i], expected[i - 1]);
  for (int bad : {0, -1, 6}) EXPECT_THROW(list[bad], ZAVPositionError) << bad;
  for (int bad : {0, -3, 7}) EXPECT_THROW(list.InsertBefore(bad, "x"), ZAVPositionError) << bad;
  EXPECT_EQ(list.Size(), 5);
}

TEST(StringList, LocateAppendAndRemoveAll_repeatedStrings_findAddAndRemoveEveryOne) {
  ZAVListValZAVUnicodeString list;
  list.Append("x");
  list.Append("y");
  list.Append("x");
  EXPECT_EQ(list.Locate("x", 1), 1);
  EXPECT_EQ(list.Locate("x", 2), 3);
  EXPECT_EQ(list.Locate("z", 1), 0);
  list.Append(list);  // appending a list to itself doubles it
  EXPECT_EQ(list.Size(), 6);
  list.Append(list[1]);
  EXPECT_EQ(list[7], "x");
  ZAVListValZAVListValZAVUnicodeString lists;
  lists.Append(list);
  list.RemoveAll(ZAVCollec::ReleaseStorage);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(lists[1].Size(), 7);  // elements are copies
}

TEST(HandleList, Elements_copiedOrRemoved_holdTheirOwnReferences) {
  ZAVBaseUnknown* object = ZAVFmtTest::CounterImpl::Create();
  {
    ZAVListValZAVBaseUnknown_var list;
    list.Append(ZAVBaseUnknown_var(object));
    list.Append(list[1]);
    EXPECT_EQ(object->GetReferenceCount(), 3u);
    ZAVListValZAVBaseUnknown_var copy(list);
    EXPECT_EQ(object->GetReferenceCount(), 5u);
    list.RemoveAll();
    EXPECT_EQ(object->GetReferenceCount(), 3u);
  }
  EXPECT_EQ(object->GetReferenceCount(), 1u);
  object->Release();
}

TEST(RawArrays, Size_afterEveryOperation_followsIt) {
  ZAVRawCollint ints(0);
  EXPECT_EQ(ints.Size, 0);
  EXPECT_EQ(ints.Append(4), 1);
  ints.Append(5);
  ints.Append(ints);
  EXPECT_EQ(ints.Size, 4);
  EXPECT_EQ(ints[3], 4);
  ints[3] = 9;
  EXPECT_EQ(ints[3], 9);
  for (int bad : {0, -1, 5}) EXPECT_THROW(ints[bad], ZAVPositionError) << bad;
  ints.Size = 100;  // a stray write is not trusted by the array
  EXPECT_THROW(ints[5], ZAVPositionError);
  ints.RemoveAll(ZAVCollec::ReleaseStorage);
  EXPECT_EQ(ints.Size, 0);
  ZAVRawColldouble reals(16);
  EXPECT_EQ(reals.Size, 0);
  reals.Append(2.5);
  EXPECT_EQ(reals[1], 2.5);
}

TEST(Collections, New_whenTheAllocatorFails_yieldsNull) {
  ZAVStandIn::FailAllocation(1);
  ZAVRawColldouble* reals = new ZAVRawColldouble(0);
  EXPECT_EQ(reals, nullptr);
  std::unique_ptr<ZAVListValZAVUnicodeString> list(new ZAVListValZAVUnicodeString);
  EXPECT_NE(list, nullptr);
}

}  // namespace
