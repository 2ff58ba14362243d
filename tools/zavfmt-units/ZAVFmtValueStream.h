// Reading, converting and writing the values of zavfmt-units: lines of
// numbers in, the same lines with every value converted out, in big blocks.
// What allocates here throws std::bad_alloc when memory runs out; only
// Report catches it.
#pragma once

#include "ZAVFmtUnitsMessages.h"

#include "ZAVFmtUnitsConverter.h"
#include "ZAVIFmtDiagnosticSet.h"

#include "ZAVKnowledge.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ZAVFmtUnitsTool {

enum class ParseResult { Number, NotANumber, OutOfRange };

// One value, the whole of text: what std::from_chars reads in its general
// format (decimal or scientific notation, inf, infinity, nan, any case),
// after an optional '+', and a Fortran exponent (1.5D+03, 1.5d3) as an
// 'e'. OutOfRange for a number too large for a double, or one so small that
// it would read as zero.
ParseResult ParseValue(std::string_view text, double& value);

// The room that FormatValue needs: it writes at most 24 characters, and
// std::to_chars is fastest when given more than it can use.
constexpr std::size_t MaxValueChars = 32;
// The most significant digits that FormatValue is asked for; more add
// nothing to a double.
constexpr int MaxDigits = 17;
// Writes value, and returns the end of what it wrote: with digits 0 the
// shortest text that reads back as exactly value, else rounded to that many
// significant digits (1 to MaxDigits) in the shorter of fixed and
// scientific notation.
char* FormatValue(char* out, double value, int digits = 0);
void AppendValue(std::string& out, double value, int digits = 0);

// The units that values are in and the units they go to: each side is a
// converter set to a model's units, or nullptr for MKS; or, from unit to
// unit, the factor and offset of the unit values are in and the unit they go
// to.
struct Conversion {
  const ZAVFmtUnitsConverter* from = nullptr;  // values are in its units
  const ZAVFmtUnitsConverter* to = nullptr;    // values go to its units
  // Unit to unit: a value goes to MKS as the converter takes one to MKS,
  // (value - unitOffset) / unitFactor, then to toUnit by its own conversion.
  const ZAVIUnit* toUnit = nullptr;
  double unitFactor = 1.0;
  double unitOffset = 0.0;

  bool Converts() const { return from || to || toUnit; }
  // Converts count values of magnitude in place: to MKS with from, then from
  // MKS with to, one converter call per block of up to INT_MAX values (or
  // from unit to unit). The first failed call's result; its values are then
  // unspecified.
  HRESULT Convert(const ZAVUnicodeString& magnitude, double* values, std::size_t count) const;
};

// Adds message to the group title at level. When the set cannot take it
// (memory ran out), prints it on standard error at once, so that nothing is
// lost.
void Report(ZAVIFmtDiagnosticSet& diagnostics, int level, const char* title, const std::string& message);
// Reports, as Report does, that standard output could not be written, with
// the reason that errno holds.
void ReportWriteFailure(ZAVIFmtDiagnosticSet& diagnostics);

// text as a message may echo it: control characters written as \n, \t or
// \xHH, bytes that are not valid UTF-8 as \xHH, valid UTF-8 as it is, and at
// most MaxShownChars characters of it, then "...".
constexpr std::size_t MaxShownChars = 40;
std::string Shown(std::string_view text);
// Shown(text) in double quotes.
std::string Quote(std::string_view text);
// text with its ASCII letters in upper case: names that match in any case.
std::string Upper(std::string_view text);
// The names, separated by ", ".
std::string Join(const std::vector<std::string>& names);

// The magnitude of each field of a line by position, an empty name for a
// field that passes unchanged; for the data lines after a keyword line
// (a line that starts with '*' but not "**") whose first word is keyword,
// any case, or with no keyword for the lines that no keyword line selects.
struct ColumnList {
  std::string keyword;
  std::vector<ZAVUnicodeString> magnitudes;
};

// How the lines of standard input are read.
struct StreamLayout {
  // Empty: any number of values a line, separated by blanks, written with
  // one space between them. Else columns: fields are separated by blanks, or
  // by one comma or semicolon with blanks around it, and every character but
  // the converted numbers is written as it was read; fields after the last
  // that the list names pass unchanged. Lines that start with '#', "**" or
  // '$' pass unchanged, and so does the first other line when a field of a
  // converted column in it is not a number (a row of column names). With a
  // list for a keyword, keyword lines pass unchanged and choose the list of
  // the lines after them; the lines after a keyword without one pass
  // unchanged.
  std::vector<ColumnList> columns;
  // With columns: a field of a converted column that is not a number passes
  // unchanged instead of being an error.
  bool keepText = false;
  // Values mode: the magnitude of every value.
  ZAVUnicodeString magnitude;
  int digits = 0;  // as for FormatValue
};

struct StreamSummary {
  long long lines = 0;         // lines read, a last one without a newline included
  long long linesWritten = 0;  // the first lines of the input, each written whole and flushed
  long long firstBadLine = 0;  // 1-based; 0 when every value was a number
  long long badLines = 0;
  bool readFailed = false;
  bool writeFailed = false;
  bool convertFailed = false;
};

// Converts the values of in, line by line, into out. Reads what the input
// holds, up to about a megabyte at a time, converts each such block with
// one converter call a magnitude, writes it and flushes out before reading
// again: an answer to each line comes as soon as its line is read. A line
// longer than a block is read whole, but converted and written in pieces, so
// that memory stays a small multiple of the longest line. A UTF-8 byte-order
// mark at the start is accepted.
//
// At the first line that holds a value that is not a number, or one that
// converts past the range of a double, writing stops: out holds every line
// before it, whole, and nothing of that line or after it. The rest of in is
// still read, so that its bad lines are reported too: the first
// MaxReportedProblems each as an error under TitleNotANumber or
// TitleOutOfRange, then notes of what out holds and of how many more bad
// lines there were. A failed read or write, or a failed conversion, is
// reported as an error and ends the run. When memory runs out it throws
// std::bad_alloc, and out then holds whole lines only, some perhaps not yet
// flushed.
StreamSummary ConvertStream(std::FILE* in, std::FILE* out, const Conversion& conversion, const StreamLayout& layout,
                            ZAVIFmtDiagnosticSet& diagnostics);

}  // namespace ZAVFmtUnitsTool
