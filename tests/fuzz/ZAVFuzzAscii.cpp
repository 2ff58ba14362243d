// Fuzzes the ASCII services on arbitrary code units and bounds, against a
// plain model of their rules.
#include "ZAVFmtStringServices.h"

#include "ZAVFuzzInput.h"

#include <string>

namespace {

unsigned char ModelIsASCII(const std::u16string& text, short low, short high) {
  for (char16_t unit : text) {
    int code = unit;  // the comparison is on 32-bit signed values
    if (code < low || code > high) return 0;
  }
  return 1;
}

bool Printable(int code) { return code >= 32 && code <= 127; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zavfuzz::Input in(data, size);
  while (!in.Empty()) {
    // Mostly short texts, sometimes long ones.
    std::u16string units = in.Units(in.Byte() < 224 ? 24 : 250);
    ZAVUnicodeString text = ZAVUnicodeString::FromCodeUnits(units);
    if (in.Byte() & 1) {
      short low = static_cast<short>(in.Unit());
      short high = static_cast<short>(in.Unit());
      ZAVFUZZ_CHECK(ZAVFmtStringServices::IsASCII(text, low, high) == ModelIsASCII(units, low, high));
      ZAVFUZZ_CHECK(text.GetCodeUnits() == units);
    } else {
      char replacement = static_cast<char>(in.Byte());
      int code = static_cast<unsigned char>(replacement);
      std::u16string expected = units;
      HRESULT expectedResult = E_INVALIDARG;
      if (!units.empty() && Printable(code)) {
        expectedResult = S_OK;
        for (char16_t& unit : expected)
          if (!Printable(unit)) unit = static_cast<char16_t>(code);
      }
      ZAVFUZZ_CHECK(ZAVFmtStringServices::ConvertToASCII(text, replacement) == expectedResult);
      ZAVFUZZ_CHECK(text.GetCodeUnits() == expected);
      ZAVFUZZ_CHECK(ZAVFmtStringServices::IsASCII(text, 32, 127) == ModelIsASCII(expected, 32, 127));
    }
  }
  return 0;
}
