#include "ZAVFmtStringServices.h"

namespace {

// Codes kept by ConvertToASCII: the space to 127.
constexpr int FirstKept = 32;
constexpr int LastKept = 127;

// The character's 16-bit code, widened to a signed 32-bit value.
int CodeAt(const ZAVUnicodeString& text, int position) {
  return static_cast<int>(text[static_cast<std::size_t>(position)].ConvertToUC2Bytes());
}

bool Kept(int code) { return code >= FirstKept && code <= LastKept; }

}  // namespace

HRESULT ZAVFmtStringServices::ConvertToASCII(ZAVUnicodeString& text, const char& replacement) {
  const int length = text.GetLengthInChar();
  if (length == 0) return E_INVALIDARG;
  const ZAVUnicodeChar replacementChar(replacement);
  if (!Kept(static_cast<int>(replacementChar.ConvertToUC2Bytes()))) return E_INVALIDARG;
  const ZAVUnicodeString replacementText(replacementChar, 1);
  // One character for one, in place: the length and every position stay
  // valid, and no other character moves, so the pass is linear in the length.
  for (int position = 0; position < length; ++position)
    if (!Kept(CodeAt(text, position))) text.Replace(position, 1, replacementText);
  return S_OK;
}

unsigned char ZAVFmtStringServices::IsASCII(const ZAVUnicodeString& text, short low, short high) {
  const int length = text.GetLengthInChar();
  const int lowBound = low;
  const int highBound = high;
  for (int position = 0; position < length; ++position) {
    const int code = CodeAt(text, position);
    if (code < lowBound || code > highBound) return 0;
  }
  return 1;
}

ZAVFmtStringServices& ZAVFmtStringServices::operator=(const ZAVFmtStringServices&) = default;
ZAVFmtStringServices& ZAVFmtStringServices::operator=(ZAVFmtStringServices&&) = default;
