#include "ZAVFmtValueStream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ZAVFmtUnitsTool {

namespace {

// Space, tab, CR, VT and FF, by one test of a bit.
constexpr std::uint64_t BlankBits = (std::uint64_t(1) << ' ') | (std::uint64_t(1) << '\t') |
                                    (std::uint64_t(1) << '\r') | (std::uint64_t(1) << '\v') |
                                    (std::uint64_t(1) << '\f');
inline bool IsBlank(char c) {
  auto u = static_cast<unsigned char>(c);
  return u <= ' ' && ((BlankBits >> u) & 1) != 0;
}
inline bool IsSeparator(char c) { return c == ',' || c == ';'; }

// from_chars takes no '+'; a lone sign in front of another sign is no number.
inline const char* SkipPlus(const char* p, const char* end) {
  if (p < end && *p == '+' && p + 1 < end && p[1] != '+' && p[1] != '-') return p + 1;
  return p;
}

constexpr std::size_t BlockBytes = std::size_t(1) << 20;
// Lines longer than a block are converted and written in pieces of this many
// values.
constexpr std::size_t PieceValues = std::size_t(1) << 14;
// The lines of a block are converted and written in groups of about this
// many lines or values.
constexpr std::size_t GroupLines = 4096;
constexpr std::size_t GroupValues = 8192;
constexpr std::uint32_t BadLine = UINT32_MAX;
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// What the input holds now, at most size bytes, waiting only when it holds
// nothing yet: 0 at its end, -1 when the read failed (errno says why).
long ReadSome(std::FILE* in, char* data, std::size_t size) {
  for (;;) {
#if defined(_WIN32)
    long got = _read(_fileno(in), data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
#else
    long got = static_cast<long>(read(fileno(in), data, size));
#endif
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool IsComment(const char* p, const char* end) {
  if (p == end) return false;
  return *p == '#' || *p == '$' || (*p == '*' && p + 1 < end && p[1] == '*');
}

std::string Lines(long long n) { return n == 1 ? "1 line" : std::to_string(n) + " lines"; }

class Stream {
public:
  Stream(std::FILE* in, std::FILE* out, const Conversion& conversion, const StreamLayout& layout,
         ZAVIFmtDiagnosticSet& diagnostics)
      : _In(in), _Out(out), _Conversion(conversion), _Layout(layout), _Diagnostics(diagnostics) {
    // Columns of one magnitude share a channel: one converter call each.
    for (const ColumnList& list : layout.columns) {
      List mapped{Upper(list.keyword), {}};
      for (const ZAVUnicodeString& magnitude : list.magnitudes) {
        if (magnitude.GetLengthInChar() == 0) {
          mapped.channels.push_back(-1);
          continue;
        }
        auto same = std::find(_ChannelMagnitudes.begin(), _ChannelMagnitudes.end(), magnitude);
        mapped.channels.push_back(static_cast<int>(same - _ChannelMagnitudes.begin()));
        if (same == _ChannelMagnitudes.end()) _ChannelMagnitudes.push_back(magnitude);
      }
      if (!list.keyword.empty()) _Keyed = true;
      if (list.keyword.empty()) _Default = static_cast<int>(_Lists.size());
      _Lists.push_back(std::move(mapped));
    }
    _Current = _Default;
    if (_ChannelMagnitudes.empty()) _ChannelMagnitudes.push_back(layout.magnitude);
    _Channels.resize(_ChannelMagnitudes.size());
    _Columns = !layout.columns.empty();
  }

  StreamSummary Run() {
    std::vector<char> buffer(BlockBytes);
    std::size_t held = 0;  // bytes in buffer, a partial last line at most
    bool first = true;
    for (;;) {
      if (held == buffer.size()) buffer.resize(buffer.size() * 2);  // a line longer than a block
      long got = ReadSome(_In, buffer.data() + held, buffer.size() - held);
      if (got < 0) {
        _Summary.readFailed = true;
        _ReadError = errno;
      }
      bool end = got <= 0;
      if (got > 0) held += static_cast<std::size_t>(got);
      // The byte-order mark once its three bytes are in, or as soon as the
      // input cannot start with one; values mode drops it.
      if (first && (held >= 3 || end || std::memcmp(buffer.data(), ByteOrderMark, held) != 0)) {
        first = false;
        _MarkBytes = held >= 3 && std::memcmp(buffer.data(), ByteOrderMark, 3) == 0 ? 3 : 0;
        if (!_Columns && _MarkBytes) {
          std::memmove(buffer.data(), buffer.data() + 3, held - 3);
          held -= 3;
          _MarkBytes = 0;
        }
      }
      if (first) continue;
      // Whole lines only; at the end of the input its last line, also
      // without a newline, but not the partial line of a failed read.
      std::size_t complete = held;
      if (!end || _Summary.readFailed) {
        complete = std::string_view(buffer.data(), held).rfind('\n');
        complete = complete == std::string_view::npos ? 0 : complete + 1;
        if (!end && complete == 0) continue;
      }
      if (complete > 0 && !Block(buffer.data(), buffer.data() + complete)) break;
      held -= complete;
      std::memmove(buffer.data(), buffer.data() + complete, held);
      if (end) break;
    }
    Finish();
    return _Summary;
  }

private:
  struct Problem {
    std::size_t line;  // index among the pending lines
    const char* title;
    std::string_view token;
    bool converted;  // the value overflowed in the conversion
  };
  struct Field {
    const char* begin;
    const char* end;
    int channel;
  };
  struct List {
    std::string keyword;        // in upper case; empty for the default list
    std::vector<int> channels;  // the channel of each column, -1 for one that passes
  };
  struct PendingLine {
    const char* begin;
    const char* end;
    std::uint32_t count;     // values mode: its values; BadLine for a bad line
    std::size_t firstField;  // columns mode: its first field in _Fields
    std::size_t fieldCount;
  };

  // Parses the whole lines of [p, end) (the last one may lack its newline),
  // then converts and writes those before the first bad line. False when
  // the run must end.
  bool Block(const char* p, const char* end) {
    while (p < end) {
      const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (!lineEnd) lineEnd = end;
      bool longLine = !_Columns && static_cast<std::size_t>(lineEnd - p) > BlockBytes;
      if (longLine && !Drain(true)) return false;
      ++_Summary.lines;
      if (_Columns)
        ColumnsLine(p, lineEnd);
      else if (longLine) {
        if (!LongLine(p, lineEnd)) return false;
      } else
        Line(p, lineEnd);
      p = lineEnd + 1;
      // Lines go on in groups small enough to stay in the caches, and the
      // block is flushed whole.
      if (_Pending.size() >= GroupLines || _Channels[0].size() >= GroupValues) {
        if (!Drain(false)) return false;
      }
    }
    return Drain(true);
  }

  // ---- Values mode ----

  void Line(const char* begin, const char* end) {
    std::vector<double>& values = _Channels[0];
    if (values.capacity() < GroupValues * 2) values.reserve(GroupValues * 2);
    std::size_t mark = values.size();
    std::uint32_t count = 0;
    const char* p = begin;
    for (;;) {
      while (p < end && IsBlank(*p)) ++p;
      if (p == end) break;
      double value;
      std::from_chars_result r = std::from_chars(SkipPlus(p, end), end, value);
      if (r.ec == std::errc() && (r.ptr == end || IsBlank(*r.ptr))) {
        values.push_back(value);
        ++count;
        p = r.ptr;
        continue;
      }
      const char* tokenEnd = p;
      while (tokenEnd < end && !IsBlank(*tokenEnd)) ++tokenEnd;
      std::string_view token(p, static_cast<std::size_t>(tokenEnd - p));
      ParseResult parsed = ParseValue(token, value);
      if (parsed == ParseResult::Number) {
        values.push_back(value);
        ++count;
        p = tokenEnd;
        continue;
      }
      values.resize(mark);
      _Problems.push_back({_Pending.size(), Title(parsed), token, false});
      count = BadLine;
      break;
    }
    _Pending.push_back({begin, end, count, 0, 0});
  }

  static const char* Title(ParseResult parsed) {
    return parsed == ParseResult::OutOfRange ? TitleOutOfRange : TitleNotANumber;
  }

  // A line longer than a block, in two passes of pieces: the first finds
  // whether it is good, the second writes it, so that nothing of a bad line
  // is written and memory stays that of a piece.
  bool LongLine(const char* begin, const char* end) {
    _Pending.push_back({begin, end, 0, 0, 0});
    bool good = true;
    for (int pass = 0; pass < 2 && good; ++pass) {
      bool write = pass == 1;
      if (write && Stopped()) break;
      const char* p = begin;
      bool firstPiece = true;
      while (good) {
        std::vector<double>& values = _Channels[0];
        values.clear();
        _Starts.clear();
        while (values.size() < PieceValues) {
          while (p < end && IsBlank(*p)) ++p;
          if (p == end) break;
          const char* tokenEnd = p;
          while (tokenEnd < end && !IsBlank(*tokenEnd)) ++tokenEnd;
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
        if (!good || values.empty()) break;
        if (!ConvertChannels()) return false;
        if (!PieceConverts(values.size(), end)) {
          good = false;
          break;
        }
        if (write) {
          char* o = Room(1 + values.size() * (MaxValueChars + 1));
          char* start = o;
          for (std::size_t k = 0; k < values.size(); ++k) {
            if (k || !firstPiece) *o++ = ' ';
            o = FormatValue(o, values[k], _Layout.digits);
          }
          firstPiece = false;
          if (!Emit(start, static_cast<std::size_t>(o - start))) return false;
        }
      }
      if (write && good) {
        if (!Emit("\n", 1) || !Flush()) return false;
        ++_Summary.linesWritten;
      }
    }
    if (!good) _Pending.back().count = BadLine;
    ReportProblems();
    if (!good) Stop(0);
    _Pending.clear();
    _Channels[0].clear();
    return true;
  }

  // True when none of the n values of a piece of a long line (read at
  // _Starts, the line ending at end) overflowed; else false, with the
  // problem added.
  bool PieceConverts(std::size_t n, const char* end) {
    if (!_Conversion.Converts()) return true;
    for (std::size_t i = 0; i < n; ++i)
      if (Overflowed(0, i)) {
        const char* tokenEnd = _Starts[i];
        while (tokenEnd < end && !IsBlank(*tokenEnd)) ++tokenEnd;
        _Problems.push_back(
            {0, TitleOutOfRange, std::string_view(_Starts[i], static_cast<std::size_t>(tokenEnd - _Starts[i])), true});
        return false;
      }
    return true;
  }

  // The output buffer, with room for size bytes.
  char* Room(std::size_t size) {
    if (_Text.size() < size) _Text.resize(size);
    return _Text.data();
  }

  // ---- Columns mode ----

  void ColumnsLine(const char* begin, const char* end) {
    const char* p = begin;
    if (_Summary.lines == 1) p += _MarkBytes;
    PendingLine line{begin, end, 0, _Fields.size(), 0};
    if (IsComment(p, end)) {
      _Pending.push_back(line);
      return;
    }
    if (_Keyed && *p == '*') {
      // A keyword line: it chooses the list of the lines after it.
      const char* wordEnd = p;
      while (wordEnd < end && !IsBlank(*wordEnd) && !IsSeparator(*wordEnd)) ++wordEnd;
      std::string keyword = Upper(std::string_view(p, static_cast<std::size_t>(wordEnd - p)));
      _Current = -1;
      for (std::size_t l = 0; l < _Lists.size(); ++l)
        if (_Lists[l].keyword == keyword) _Current = static_cast<int>(l);
      _Pending.push_back(line);
      return;
    }
    if (_Current < 0) {
      _Pending.push_back(line);
      return;
    }
    const std::vector<int>& channels = _Lists[static_cast<std::size_t>(_Current)].channels;
    bool header = !_DataSeen && !_Keyed;
    _DataSeen = true;
    _Marks.resize(_Channels.size());
    for (std::size_t c = 0; c < _Channels.size(); ++c) _Marks[c] = _Channels[c].size();
    std::size_t column = 0;
    while (p < end && IsBlank(*p)) ++p;
    for (;;) {
      const char* fieldEnd = p;
      while (fieldEnd < end && !IsBlank(*fieldEnd) && !IsSeparator(*fieldEnd)) ++fieldEnd;
      int channel = column < channels.size() ? channels[column] : -1;
      if (channel >= 0 && fieldEnd > p) {
        std::string_view token(p, static_cast<std::size_t>(fieldEnd - p));
        double value;
        ParseResult parsed = ParseValue(token, value);
        if (parsed == ParseResult::Number) {
          _Fields.push_back({p, fieldEnd, channel});
          _Channels[static_cast<std::size_t>(channel)].push_back(value);
        } else if (header && parsed == ParseResult::NotANumber) {
          Unwind(line);
          _Pending.push_back(line);  // a row of column names
          return;
        } else if (!(_Layout.keepText && parsed == ParseResult::NotANumber)) {
          Unwind(line);
          line.count = BadLine;
          _Problems.push_back({_Pending.size(), Title(parsed), token, false});
          _Pending.push_back(line);
          return;
        }
      }
      p = fieldEnd;
      while (p < end && IsBlank(*p)) ++p;
      if (p == end) break;
      if (IsSeparator(*p)) {
        ++p;
        while (p < end && IsBlank(*p)) ++p;
      }
      ++column;
      if (p == end) {
        // A separator at the end: an empty last field.
        break;
      }
    }
    line.fieldCount = _Fields.size() - line.firstField;
    _Pending.push_back(line);
  }

  // Takes back the fields and values of a line that passes whole or is bad.
  void Unwind(const PendingLine& line) {
    _Fields.resize(line.firstField);
    for (std::size_t c = 0; c < _Channels.size(); ++c) _Channels[c].resize(_Marks[c]);
  }

  // ---- Conversion, problems and writing of the pending lines ----

  bool ConvertChannels() {
    if (!_Conversion.Converts()) return true;
    _Inputs.resize(_Channels.size());
    for (std::size_t c = 0; c < _Channels.size(); ++c) {
      _Inputs[c] = _Channels[c];
      if (FAILED(_Conversion.Convert(_ChannelMagnitudes[c], _Channels[c].data(), _Channels[c].size()))) {
        _Summary.convertFailed = true;
        Report(_Diagnostics, LevelError, TitleLibrary,
               "the converter failed on the values of lines " + std::to_string(_Summary.linesWritten + 1) + " to " +
                   std::to_string(_Summary.lines));
        return false;
      }
    }
    return true;
  }

  // Marks the lines whose values overflowed in the conversion as bad, each
  // with its first such value, in one pass over the lines' values. A line
  // already bad by its text holds no values.
  void FindOverflows() {
    if (!_Conversion.Converts()) return;
    if (_Columns) {
      _Cursor.assign(_Channels.size(), 0);
      std::size_t line = 0;
      for (std::size_t f = 0; f < _Fields.size(); ++f) {
        const Field& field = _Fields[f];
        auto c = static_cast<std::size_t>(field.channel);
        if (!Overflowed(c, _Cursor[c]++)) continue;
        while (_Pending[line].firstField + _Pending[line].fieldCount <= f) ++line;
        if (_Pending[line].count == BadLine) continue;
        _Pending[line].count = BadLine;
        _Problems.push_back({line, TitleOutOfRange,
                             std::string_view(field.begin, static_cast<std::size_t>(field.end - field.begin)), true});
      }
      return;
    }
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

  // True when value i of channel c was finite as read and is not converted.
  bool Overflowed(std::size_t c, std::size_t i) const {
    return !std::isfinite(_Channels[c][i]) && std::isfinite(_Inputs[c][i]);
  }

  // Word k of a line of values mode.
  static std::string_view Word(const PendingLine& line, std::size_t k) {
    const char* p = line.begin;
    for (;; --k) {
      while (p < line.end && IsBlank(*p)) ++p;
      const char* wordEnd = p;
      while (wordEnd < line.end && !IsBlank(*wordEnd)) ++wordEnd;
      if (k == 0) return {p, static_cast<std::size_t>(wordEnd - p)};
      p = wordEnd;
    }
  }

  void ReportProblems() {
    std::stable_sort(_Problems.begin(), _Problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    long long firstLine = _Summary.lines - static_cast<long long>(_Pending.size()) + 1;
    for (const Problem& problem : _Problems) {
      if (++_Summary.badLines > MaxReportedProblems) continue;
      std::string message = "standard input, line " + std::to_string(firstLine + static_cast<long long>(problem.line)) +
                            ": " + Quote(problem.token);
      if (problem.converted) message += " converts past the range of a double";
      Report(_Diagnostics, LevelError, problem.title, message);
    }
    _Problems.clear();
  }

  // A bad line was met: nothing more is written.
  bool Stopped() const { return _Summary.firstBadLine != 0; }

  // Line of the pending lines is bad: the first, unless one came before it.
  void Stop(std::size_t line) {
    if (Stopped()) return;
    _Summary.firstBadLine = _Summary.lines - static_cast<long long>(_Pending.size()) + 1 + static_cast<long long>(line);
  }

  // Converts the pending lines, reports their problems and writes those
  // before the first bad line. False when the run must end.
  bool Drain(bool flush) {
    if (_Pending.empty()) return !flush || FlushEmitted();
    bool ok = ConvertChannels();
    if (ok) FindOverflows();
    ReportProblems();
    std::size_t good = _Pending.size();
    for (std::size_t i = 0; i < _Pending.size(); ++i)
      if (_Pending[i].count == BadLine) {
        good = i;
        break;
      }
    if (ok && !Stopped() && good > 0) ok = Write(good);
    if (good < _Pending.size()) Stop(good);
    _Pending.clear();
    _Fields.clear();
    for (std::vector<double>& values : _Channels) values.clear();
    return ok && (!flush || FlushEmitted());
  }

  // Flushes the lines written since the last flush: only then are they
  // counted as written.
  bool FlushEmitted() {
    if (_EmittedLines == 0) return true;
    if (!Flush()) return false;
    _Summary.linesWritten += _EmittedLines;
    _EmittedLines = 0;
    return true;
  }

  bool Write(std::size_t lines) {
    char* o = nullptr;
    if (_Columns) {
      std::size_t room = 0;
      for (std::size_t i = 0; i < lines; ++i)
        room +=
            static_cast<std::size_t>(_Pending[i].end - _Pending[i].begin) + 1 + _Pending[i].fieldCount * MaxValueChars;
      o = Room(room);
      _Cursor.assign(_Channels.size(), 0);
      for (std::size_t i = 0; i < lines; ++i) {
        const PendingLine& line = _Pending[i];
        const char* p = line.begin;
        for (std::size_t f = line.firstField; f < line.firstField + line.fieldCount; ++f) {
          const Field& field = _Fields[f];
          o = std::copy(p, field.begin, o);
          std::size_t c = static_cast<std::size_t>(field.channel);
          o = FormatValue(o, _Channels[c][_Cursor[c]++], _Layout.digits);
          p = field.end;
        }
        o = std::copy(p, line.end, o);
        *o++ = '\n';
      }
    } else {
      std::size_t values = 0;
      for (std::size_t i = 0; i < lines; ++i) values += _Pending[i].count;
      o = Room(values * (MaxValueChars + 1) + lines);
      const double* v = _Channels[0].data();
      for (std::size_t i = 0; i < lines; ++i) {
        std::uint32_t count = _Pending[i].count;
        if (count) {
          o = FormatValue(o, *v++, _Layout.digits);
          for (std::uint32_t k = 1; k < count; ++k) {
            *o++ = ' ';
            o = FormatValue(o, *v++, _Layout.digits);
          }
        }
        *o++ = '\n';
      }
    }
    if (!Emit(_Text.data(), static_cast<std::size_t>(o - _Text.data()))) return false;
    _EmittedLines += static_cast<long long>(lines);
    return true;
  }

  bool Emit(const char* data, std::size_t size) {
    if (std::fwrite(data, 1, size, _Out) == size) return true;
    WriteFailed();
    return false;
  }

  bool Flush() {
    if (std::fflush(_Out) == 0) return true;
    WriteFailed();
    return false;
  }

  void WriteFailed() {
    _Summary.writeFailed = true;
    ReportWriteFailure(_Diagnostics);
  }

  void Finish() {
    if (_Summary.readFailed)
      Report(
          _Diagnostics, LevelError, TitleInputOutput,
          "cannot read standard input after line " + std::to_string(_Summary.lines) + ": " + std::strerror(_ReadError));
    if (!_Summary.firstBadLine) return;
    std::string held = _Summary.linesWritten == 0 ? std::string("standard output holds nothing")
                                                  : "standard output holds the first " + Lines(_Summary.linesWritten);
    if (_Summary.writeFailed) held += " whole (a write failed)";
    Report(_Diagnostics, LevelNote, TitleOutput,
           held + "; nothing of line " + std::to_string(_Summary.firstBadLine) + " or after it was written (" +
               Lines(_Summary.lines) + " read)");
    if (_Summary.badLines > MaxReportedProblems)
      Report(_Diagnostics, LevelNote, TitleOutput,
             std::to_string(_Summary.badLines - MaxReportedProblems) + " more lines with bad values not shown");
  }

  std::FILE* _In;
  std::FILE* _Out;
  const Conversion& _Conversion;
  const StreamLayout& _Layout;
  ZAVIFmtDiagnosticSet& _Diagnostics;

  bool _Columns = false;
  std::vector<List> _Lists;
  bool _Keyed = false;  // a list has a keyword: lines that start with '*' choose the list
  int _Default = -1;    // the list without a keyword, -1 when none
  int _Current = -1;    // the list of the lines now read, -1 for lines that pass
  std::vector<ZAVUnicodeString> _ChannelMagnitudes;

  StreamSummary _Summary;
  bool _DataSeen = false;  // columns mode: a line other than a comment was read
  std::size_t _MarkBytes = 0;
  int _ReadError = 0;
  long long _EmittedLines = 0;                 // written since the last flush
  std::vector<PendingLine> _Pending;           // the block's lines not yet written
  std::vector<Problem> _Problems;              // theirs, in the order found
  std::vector<std::vector<double>> _Channels;  // their values of each magnitude, in order
  std::vector<std::vector<double>> _Inputs;    // the same as read, before the conversion
  std::vector<Field> _Fields;                  // columns mode: their converted fields
  std::vector<std::size_t> _Marks;             // columns mode: channel sizes at the start of a line
  std::vector<std::size_t> _Cursor;            // columns mode: the next value of each channel to write
  std::vector<const char*> _Starts;            // a long line: where each value of a piece starts
  std::vector<char> _Text;                     // the output of the block
};

// Valid UTF-8 sequence at p (at most n bytes): its length, or 0.
std::size_t Utf8Length(const unsigned char* p, std::size_t n) {
  unsigned char c = p[0];
  std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || n < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  // No overlong forms, surrogates or code points past U+10FFFF.
  if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F) || (c == 0xF0 && p[1] < 0x90) ||
      (c == 0xF4 && p[1] > 0x8F))
    return 0;
  // C1 control characters are escaped as their bytes.
  if (c == 0xC2 && p[1] < 0xA0) return 0;
  return length;
}

void AppendEscaped(std::string& out, unsigned char c) {
  static const char hex[] = "0123456789abcdef";
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    default:
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
  }
}

}  // namespace

ParseResult ParseValue(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  std::from_chars_result r = std::from_chars(SkipPlus(text.data(), end), end, value);
  if (r.ptr != end && r.ptr < end && (*r.ptr == 'D' || *r.ptr == 'd') && r.ptr > text.data() && text.size() < 64) {
    // A Fortran exponent: read it as an 'e'.
    char copy[64];
    std::memcpy(copy, text.data(), text.size());
    copy[r.ptr - text.data()] = 'e';
    return ParseValue(std::string_view(copy, text.size()), value);
  }
  if (r.ptr != end) return ParseResult::NotANumber;
  if (r.ec == std::errc::result_out_of_range) return ParseResult::OutOfRange;
  return r.ec == std::errc() ? ParseResult::Number : ParseResult::NotANumber;
}

char* FormatValue(char* out, double value, int digits) {
  if (digits <= 0) return std::to_chars(out, out + MaxValueChars, value).ptr;
  return std::to_chars(out, out + MaxValueChars, value, std::chars_format::general, std::min(digits, MaxDigits)).ptr;
}

void AppendValue(std::string& out, double value, int digits) {
  char text[MaxValueChars];
  out.append(text, FormatValue(text, value, digits));
}

HRESULT Conversion::Convert(const ZAVUnicodeString& magnitude, double* values, std::size_t count) const {
  // The converter takes no null array, not even of no values.
  if (count == 0) return S_OK;
  if (toUnit) {
    for (std::size_t i = 0; i < count; ++i) values[i] = toUnit->ConvertFromMKS((values[i] - unitOffset) / unitFactor);
    return S_OK;
  }
  for (int side = 0; side < 2; ++side) {
    const ZAVFmtUnitsConverter* converter = side == 0 ? from : to;
    if (!converter) continue;
    for (std::size_t done = 0; done < count;) {
      int n = static_cast<int>(std::min<std::size_t>(count - done, INT_MAX));
      HRESULT hr = side == 0 ? converter->ConvertToMKS(values + done, n, magnitude)
                             : converter->ConvertFromMKS(values + done, n, magnitude);
      if (FAILED(hr)) return hr;
      done += static_cast<std::size_t>(n);
    }
  }
  return S_OK;
}

void Report(ZAVIFmtDiagnosticSet& diagnostics, int level, const char* title, const std::string& message) {
  HRESULT hr = E_FAIL;
  try {
    hr = diagnostics.AddGroupedDiagnostic(ZAVUnicodeString(message.c_str()), ZAVUnicodeString(title), nullptr, level);
  } catch (const std::exception&) {
  }
  if (FAILED(hr)) std::fprintf(stderr, "zavfmt-units: %s: %s\n", title, message.c_str());
}

void ReportWriteFailure(ZAVIFmtDiagnosticSet& diagnostics) {
  Report(diagnostics, LevelError, TitleInputOutput,
         std::string("cannot write standard output: ") + std::strerror(errno));
}

std::string Shown(std::string_view text) {
  std::string shown;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size(), i = 0;
  for (std::size_t chars = 0; i < n && chars < MaxShownChars; ++chars) {
    unsigned char c = p[i];
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
      ++i;
    } else if (std::size_t length = c >= 0x80 ? Utf8Length(p + i, n - i) : 0) {
      shown.append(text.data() + i, length);
      i += length;
    } else {
      AppendEscaped(shown, c);
      ++i;
    }
  }
  if (i < n) shown += "...";
  return shown;
}

std::string Quote(std::string_view text) { return "\"" + Shown(text) + "\""; }

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

StreamSummary ConvertStream(std::FILE* in, std::FILE* out, const Conversion& conversion, const StreamLayout& layout,
                            ZAVIFmtDiagnosticSet& diagnostics) {
  return Stream(in, out, conversion, layout, diagnostics).Run();
}

}  // namespace ZAVFmtUnitsTool
