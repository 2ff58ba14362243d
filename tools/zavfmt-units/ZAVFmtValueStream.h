// Reading, converting and writing the values of zavfmt-units: lines of
// numbers in, the same lines with every value converted out, in big blocks.
#pragma once

#include "ZAVFmtUnitsMessages.h"

#include "ZAVFmtUnitsConverter.h"
#include "ZAVIFmtDiagnosticSet.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace ZAVFmtUnitsTool {

enum class Direction { FromMKS, ToMKS, None };

enum class ParseResult { Number, NotANumber, OutOfRange };

// One value, the whole of text: what std::from_chars reads in its general
// format (decimal or scientific notation, inf, infinity, nan, any case),
// after an optional '+'. OutOfRange for a number too large for a double, or
// one so small that it would read as zero.
ParseResult ParseValue(std::string_view text, double& value);

// The most characters that FormatValue writes.
constexpr std::size_t MaxValueChars = 24;
// Writes the shortest text that reads back as exactly value, and returns the
// end of what it wrote.
char* FormatValue(char* out, double value);
void AppendValue(std::string& out, double value);

// Converts count values in place with one converter call per block of up to
// INT_MAX values; Direction::None leaves them as they are. The first failed
// call's result, with the values of that call untouched.
HRESULT ConvertValues(const ZAVFmtUnitsConverter& converter, Direction direction, const ZAVUnicodeString& magnitude,
                      double* values, std::size_t count);

// Adds message to the group title at level. When the set cannot take it
// (memory ran out), prints it on standard error at once, so that nothing is
// lost.
void Report(ZAVIFmtDiagnosticSet& diagnostics, int level, const char* title, const std::string& message);

// text in double quotes as a message may show it: at most 40 characters,
// control characters and bytes outside ASCII as '?'.
std::string Quote(std::string_view text);

struct StreamSummary {
  long long lines = 0;         // lines read, a last one without a newline included
  long long linesWritten = 0;  // the first lines of the input, each written whole
  long long firstBadLine = 0;  // 1-based; 0 when every value was a number
  long long badLines = 0;
  bool readFailed = false;
  bool writeFailed = false;
  bool convertFailed = false;
};

// Converts the values of in, line by line, into out. Values are separated by
// blanks (space, tab, CR, VT, FF), any number of them a line; each line is
// written with its values converted, separated by one space, and a line
// without values as an empty line. Lines are read in blocks of about a
// megabyte and each block is converted with one call of the converter.
//
// At the first line that holds a value that is not a number, writing stops:
// out holds every line before it, whole, and nothing of that line or after
// it. The rest of in is still read, so that its bad lines are reported too:
// the first ten each as an error under TitleNotANumber or TitleOutOfRange,
// then notes of what out holds and of how many more bad lines there were. A failed read or
// write, or a failed conversion, is reported as an error and ends the run.
StreamSummary ConvertStream(std::FILE* in, std::FILE* out, const ZAVFmtUnitsConverter& converter, Direction direction,
                            const ZAVUnicodeString& magnitude, ZAVIFmtDiagnosticSet& diagnostics);

}  // namespace ZAVFmtUnitsTool
