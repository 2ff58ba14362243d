// ASCII checks and replacement.
#include "ZAVFmtStringServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ZAVUnicodeString Units(std::u16string units) { return ZAVUnicodeString::FromCodeUnits(std::move(units)); }

std::string Show(const ZAVUnicodeString& s) {
  std::string out;
  for (char16_t unit : s.GetCodeUnits())
    if (unit >= 32 && unit < 127)
      out += static_cast<char>(unit);
    else
      out += "\\u" + std::to_string(static_cast<int>(unit));
  return out;
}

TEST(StringServices, ConvertToASCII_charactersOutsidePrintableRange_areReplacedOneForOne) {
  struct Row {
    std::u16string text;
    char replacement;
    std::u16string expected;
  };
  const Row rows[] = {
      {u"a\tb", '?', u"a?b"},
      {u" ~\x7F", '?', u" ~\x7F"},    // 32 and 127 are kept
      {u"x\x1F\x80y", '_', u"x__y"},  // 31 and 128 are not
      {u"caf\u00E9", '?', u"caf?"},   // e with acute accent, 233
      {u"Plain text, 100% ASCII!", '?', u"Plain text, 100% ASCII!"},
      {u"a\tb", '\x7F',
       u"a\x7F"
       u"b"},  // 127 is an allowed replacement
      {u"a\tb", ' ', u"a b"},
      {u"\x01"
       u"ab\x02",
       '*', u"*ab*"},  // first and last position
      {u"\n\r\t", '.', u"..."},
      {std::u16string(1, u'\0') + u"z", '#', u"#z"},
      {u"\U0001F600", '?', u"??"},  // each half of a surrogate pair
      {u"\x7FFF\x8000\xFFFF", '-', u"---"},
  };
  for (const Row& row : rows) {
    ZAVUnicodeString text = Units(row.text);
    EXPECT_EQ(ZAVFmtStringServices::ConvertToASCII(text, row.replacement), S_OK) << Show(Units(row.text));
    EXPECT_EQ(Show(text), Show(Units(row.expected)));
  }
}

TEST(StringServices, ConvertToASCII_replacementOutsidePrintableRange_isRejectedLeavingTheText) {
  const char replacements[] = {
      '\t', '\0', '\x1F', '\n', static_cast<char>(0x80), static_cast<char>(0xE9), static_cast<char>(0xFF)};
  for (char replacement : replacements) {
    ZAVUnicodeString text = Units(u"a\tb\u00E9");
    EXPECT_EQ(ZAVFmtStringServices::ConvertToASCII(text, replacement), E_INVALIDARG)
        << "replacement " << static_cast<int>(static_cast<unsigned char>(replacement));
    EXPECT_EQ(Show(text), Show(Units(u"a\tb\u00E9")));
  }
}

TEST(StringServices, ConvertToASCII_emptyText_isRejectedWhateverTheReplacement) {
  for (char replacement : {'?', '\t', static_cast<char>(0x80)}) {
    ZAVUnicodeString text("");
    EXPECT_EQ(ZAVFmtStringServices::ConvertToASCII(text, replacement), E_INVALIDARG);
    EXPECT_EQ(text.GetLengthInChar(), 0);
  }
}

// Every code, one character at a time, against the rule written out plainly.
TEST(StringServices, ConvertToASCII_everyCode_isKeptExactlyFrom32To127) {
  for (int code = 0; code <= 0xFFFF; ++code) {
    const bool kept = code >= 32 && code <= 127;
    ZAVUnicodeString text = Units(std::u16string(1, static_cast<char16_t>(code)));
    ASSERT_EQ(ZAVFmtStringServices::ConvertToASCII(text, '?'), S_OK) << code;
    ASSERT_EQ(text.GetLengthInChar(), 1) << code;
    ASSERT_EQ(text[0].ConvertToUC2Bytes(), kept ? code : '?') << code;
    const ZAVUnicodeString original = Units(std::u16string(1, static_cast<char16_t>(code)));
    ASSERT_EQ(ZAVFmtStringServices::IsASCII(original, 32, 127), kept ? 1 : 0) << code;
  }
}

TEST(StringServices, IsASCII_everyCode_isWithinTheBoundsInclusive) {
  struct Row {
    std::u16string text;
    short low, high;
    unsigned char expected;
  };
  const Row rows[] = {
      {u"", 32, 127, 1},
      {u"", 100, 10, 1},  // empty passes even with the bounds reversed
      {u"", -1, -1, 1},
      {u"a\tb", 32, 127, 0},
      {u"Hello, world~", 32, 127, 1},
      {u"ABC", 65, 90, 1},
      {u"AbC", 65, 90, 0},
      {u"A", 65, 65, 1},
      {u"@", 65, 90, 0},
      {u"[", 65, 90, 0},
      {u"Z", 65, 90, 1},
      {u"a", 0, -1, 0},  // a high bound of -1 fails every character
      {std::u16string(1, u'\0'), -32768, -1, 0},
      {u"\x7FFF", 0, 32767, 1},
      {u"\x8000", 0, 32767, 0},  // codes from 0x8000 up are above any high bound
      {u"\xFFFF", -32768, 32767, 0},
      {std::u16string(1, u'\0') + u"\u00E9", -32768, 233, 1},  // a negative low bound passes every code
      {u"A", 90, 65, 0},                                       // low above high
      {u"\u00E9t\u00E9", 0, 255, 1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ZAVFmtStringServices::IsASCII(Units(row.text), row.low, row.high), row.expected)
        << Show(Units(row.text)) << " in " << row.low << ".." << row.high;
}

TEST(StringServices, IsASCII_defaultBounds_areTheAsciiRange) {
  EXPECT_EQ(ZAVFmtStringServices::IsASCII(Units(std::u16string(1, u'\0') + u"\t~\x7F")), 1);
  EXPECT_EQ(ZAVFmtStringServices::IsASCII(Units(u"\x80")), 0);
  EXPECT_EQ(ZAVFmtStringServices::IsASCII(Units(u"caf\u00E9")), 0);
}

TEST(StringServices, Assignment_copyOrMove_returnsTheObject) {
  ZAVFmtStringServices a, b;
  EXPECT_EQ(&(a = b), &a);
  EXPECT_EQ(&(a = std::move(b)), &a);
}

}  // namespace
