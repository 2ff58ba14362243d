// The values layout of the stream: any number of values a line, separated by
// blanks, written with one space between them; a line longer than the
// longest kept whole is converted and written in pieces.
#include "ZAVFmtValueStreamParts.h"

#include <charconv>
#include <system_error>

namespace ZAVFmtUnitsTool {

namespace {

const char* TokenEnd(const char* p, const char* end) {
  while (p < end && !IsBlank(*p)) ++p;
  return p;
}

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  return p;
}

}  // namespace

void ValueStream::Line(const char* begin, const char* end) {
  std::vector<double>& values = _Channels[0];
  if (values.capacity() < _Limits.groupValues * 2) values.reserve(_Limits.groupValues * 2);
  std::size_t mark = values.size();
  std::uint32_t count = 0;
  for (const char* p = SkipBlanks(begin, end); p < end; p = SkipBlanks(p, end)) {
    // The common case at the speed of from_chars, the rest by ParseValue.
    double value;
    std::from_chars_result r = std::from_chars(SkipPlus(p, end), end, value);
    const char* tokenEnd = r.ptr;
    ParseResult parsed = ParseResult::Number;
    if (r.ec != std::errc() || (r.ptr != end && !IsBlank(*r.ptr))) {
      tokenEnd = TokenEnd(p, end);
      parsed = ParseValue(std::string_view(p, static_cast<std::size_t>(tokenEnd - p)), value);
    }
    if (parsed != ParseResult::Number) {
      values.resize(mark);
      _Problems.push_back({_Pending.size(), Title(parsed), std::string_view(p, std::size_t(tokenEnd - p)), false});
      count = BadLine;
      break;
    }
    values.push_back(value);
    ++count;
    p = tokenEnd;
  }
  _Pending.push_back({begin, end, count, 0, 0});
}

// A line longer than the longest kept whole, in two passes of pieces: the
// first finds whether it is good, the second writes it, so that nothing of a
// bad line is written and memory stays that of a piece.
bool ValueStream::LongLine(const char* begin, const char* end) {
  _Pending.push_back({begin, end, 0, 0, 0});
  bool good = true;
  if (!LongLinePass(begin, end, false, good)) return false;
  if (good && !Stopped() && !LongLinePass(begin, end, true, good)) return false;
  ReportProblems();
  if (!good) Stop(0);
  _Pending.clear();
  _Channels[0].clear();
  return true;
}

// One pass over a long line, piece by piece; good turns false at its first
// bad value. False when the run must end.
bool ValueStream::LongLinePass(const char* begin, const char* end, bool write, bool& good) {
  bool first = true;
  for (const char* p = begin; good;) {
    p = ReadPiece(p, end, good);
    if (!good || _Channels[0].empty()) break;
    if (!ConvertChannels()) return false;
    if (!PieceConverts(_Channels[0].size(), end)) {
      good = false;
      break;
    }
    if (write && !WritePiece(first)) return false;
    first = false;
  }
  if (!write || !good) return true;
  if (!Emit("\n", 1) || !Flush()) return false;
  ++_Summary.linesWritten;
  return true;
}

// The values of the next piece of a long line from p, into channel 0, and
// where each starts; where the piece ends. good turns false, with the
// problem added, at a value that is not a number.
const char* ValueStream::ReadPiece(const char* p, const char* end, bool& good) {
  std::vector<double>& values = _Channels[0];
  values.clear();
  _Starts.clear();
  while (values.size() < _Limits.pieceValues) {
    p = SkipBlanks(p, end);
    if (p == end) break;
    const char* tokenEnd = TokenEnd(p, end);
    std::string_view token(p, static_cast<std::size_t>(tokenEnd - p));
    double value;
    ParseResult parsed = ParseValue(token, value);
    if (parsed != ParseResult::Number) {
      _Problems.push_back({0, Title(parsed), token, false});
      good = false;
      break;
    }
    values.push_back(value);
    _Starts.push_back(p);
    p = tokenEnd;
  }
  return p;
}

// True when none of the n values of a piece of a long line (read at
// _Starts, the line ending at end) overflowed; else false, with the
// problem added.
bool ValueStream::PieceConverts(std::size_t n, const char* end) {
  if (!_Conversion.Converts()) return true;
  for (std::size_t i = 0; i < n; ++i)
    if (Overflowed(0, i)) {
      const char* tokenEnd = TokenEnd(_Starts[i], end);
      _Problems.push_back(
          {0, TitleOutOfRange, std::string_view(_Starts[i], static_cast<std::size_t>(tokenEnd - _Starts[i])), true});
      return false;
    }
  return true;
}

bool ValueStream::WritePiece(bool first) {
  const std::vector<double>& values = _Channels[0];
  char* o = Room(1 + values.size() * (MaxValueChars + 1));
  char* start = o;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k || !first) *o++ = ' ';
    o = WriteValue(o, values[k], 0);
  }
  return Emit(start, static_cast<std::size_t>(o - start));
}

void ValueStream::FindValueOverflows() {
  std::size_t first = 0;  // the line's first value in the channel
  for (std::size_t line = 0; line < _Pending.size(); ++line) {
    std::uint32_t count = _Pending[line].count;
    if (count == BadLine) continue;
    for (std::uint32_t k = 0; k < count; ++k)
      if (Overflowed(0, first + k)) {
        _Pending[line].count = BadLine;
        _Problems.push_back({line, TitleOutOfRange, Word(_Pending[line], k), true});
        break;
      }
    first += count;
  }
}

// Word k of a line of values mode.
std::string_view ValueStream::Word(const PendingLine& line, std::size_t k) {
  const char* p = line.begin;
  for (;; --k) {
    p = SkipBlanks(p, line.end);
    const char* wordEnd = TokenEnd(p, line.end);
    if (k == 0) return {p, static_cast<std::size_t>(wordEnd - p)};
    p = wordEnd;
  }
}

char* ValueStream::WriteValues(std::size_t lines) {
  std::size_t values = 0;
  for (std::size_t i = 0; i < lines; ++i) values += _Pending[i].count;
  char* o = Room(values * (MaxValueChars + 1) + lines);
  const double* v = _Channels[0].data();
  for (std::size_t i = 0; i < lines; ++i) {
    std::uint32_t count = _Pending[i].count;
    for (std::uint32_t k = 0; k < count; ++k) {
      if (k) *o++ = ' ';
      o = WriteValue(o, *v++, 0);
    }
    *o++ = '\n';
  }
  return o;
}

}  // namespace ZAVFmtUnitsTool
