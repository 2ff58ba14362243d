#include "ZAVFmtValueStream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

namespace ZAVFmtUnitsTool {

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// from_chars takes no '+'; a lone sign in front of another sign is no number.
inline const char* SkipPlus(const char* p, const char* end) {
  if (p < end && *p == '+' && p + 1 < end && p[1] != '+' && p[1] != '-') return p + 1;
  return p;
}

constexpr std::size_t BlockBytes = std::size_t(1) << 20;
constexpr long long ReportedBadLines = 10;

class Stream {
public:
  Stream(std::FILE* in, std::FILE* out, const ZAVFmtUnitsConverter& converter, Direction direction,
         const ZAVUnicodeString& magnitude, ZAVIFmtDiagnosticSet& diagnostics)
      : _In(in),
        _Out(out),
        _Converter(converter),
        _Direction(direction),
        _Magnitude(magnitude),
        _Diagnostics(diagnostics) {}

  StreamSummary Run() {
    std::vector<char> buffer(BlockBytes);
    std::size_t held = 0;  // bytes in buffer, a partial last line at most
    for (;;) {
      if (held == buffer.size()) buffer.resize(buffer.size() * 2);  // a line longer than a block
      std::size_t got = std::fread(buffer.data() + held, 1, buffer.size() - held, _In);
      held += got;
      bool end = got == 0 || std::feof(_In) || std::ferror(_In);
      if (std::ferror(_In)) {
        _Summary.readFailed = true;
        _ReadError = errno;
      }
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
  // Parses the whole lines of [p, end) (the last one may lack its newline),
  // then converts and writes those before the first bad line. False when
  // the run must end.
  bool Block(const char* p, const char* end) {
    _Values.clear();
    _Counts.clear();
    while (p < end) {
      const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (!lineEnd) lineEnd = end;
      ++_Summary.lines;
      Line(p, lineEnd);
      p = lineEnd + 1;
    }
    if (_Counts.empty()) return true;
    if (FAILED(ConvertValues(_Converter, _Direction, _Magnitude, _Values.data(), _Values.size()))) {
      _Summary.convertFailed = true;
      Report(_Diagnostics, LevelError, TitleLibrary,
             "the converter failed on the values of lines " + std::to_string(_Summary.linesWritten + 1) + " to " +
                 std::to_string(_Summary.linesWritten + static_cast<long long>(_Counts.size())));
      return false;
    }
    return Write();
  }

  void Line(const char* p, const char* end) {
    std::uint32_t count = 0;
    for (;;) {
      while (p < end && IsBlank(*p)) ++p;
      if (p == end) break;
      double value;
      std::from_chars_result r = std::from_chars(SkipPlus(p, end), end, value);
      if (r.ec == std::errc() && (r.ptr == end || IsBlank(*r.ptr))) {
        if (!_Stopped) _Values.push_back(value);
        ++count;
        p = r.ptr;
        continue;
      }
      const char* tokenEnd = p;
      while (tokenEnd < end && !IsBlank(*tokenEnd)) ++tokenEnd;
      bool outOfRange = r.ec == std::errc::result_out_of_range && r.ptr == tokenEnd;
      Bad(std::string_view(p, static_cast<std::size_t>(tokenEnd - p)), outOfRange);
      return;
    }
    if (!_Stopped) _Counts.push_back(count);
  }

  void Bad(std::string_view token, bool outOfRange) {
    if (!_Stopped) {
      // The values of the line read so far are not written.
      std::size_t kept = 0;
      for (std::uint32_t c : _Counts) kept += c;
      _Values.resize(kept);
      _Stopped = true;
      _Summary.firstBadLine = _Summary.lines;
    }
    if (++_Summary.badLines > ReportedBadLines) return;
    Report(_Diagnostics, LevelError, outOfRange ? TitleOutOfRange : TitleNotANumber,
           "standard input, line " + std::to_string(_Summary.lines) + ": " + Quote(token));
  }

  bool Write() {
    std::size_t room = _Values.size() * (MaxValueChars + 1) + _Counts.size();
    if (_Text.size() < room) _Text.resize(room);
    char* o = _Text.data();
    const double* v = _Values.data();
    for (std::uint32_t count : _Counts) {
      for (std::uint32_t i = 0; i < count; ++i) {
        if (i) *o++ = ' ';
        o = FormatValue(o, *v++);
      }
      *o++ = '\n';
    }
    std::size_t size = static_cast<std::size_t>(o - _Text.data());
    if (std::fwrite(_Text.data(), 1, size, _Out) != size) {
      WriteFailed();
      return false;
    }
    _Summary.linesWritten += static_cast<long long>(_Counts.size());
    return true;
  }

  void WriteFailed() {
    _Summary.writeFailed = true;
    Report(_Diagnostics, LevelError, TitleInputOutput,
           std::string("cannot write standard output: ") + std::strerror(errno));
  }

  void Finish() {
    if (!_Summary.writeFailed && std::fflush(_Out) != 0) WriteFailed();
    if (_Summary.readFailed)
      Report(
          _Diagnostics, LevelError, TitleInputOutput,
          "cannot read standard input after line " + std::to_string(_Summary.lines) + ": " + std::strerror(_ReadError));
    if (!_Summary.firstBadLine) return;
    std::string held = _Summary.linesWritten == 0 ? std::string("standard output holds nothing")
                                                  : "standard output holds the first " + Lines(_Summary.linesWritten);
    Report(_Diagnostics, LevelNote, TitleOutput,
           held + "; nothing of line " + std::to_string(_Summary.firstBadLine) + " or after it was written (" +
               Lines(_Summary.lines) + " read)");
    if (_Summary.badLines > ReportedBadLines)
      Report(_Diagnostics, LevelNote, TitleOutput,
             std::to_string(_Summary.badLines - ReportedBadLines) + " more lines with bad values not shown");
  }

  static std::string Lines(long long n) { return n == 1 ? "1 line" : std::to_string(n) + " lines"; }

  std::FILE* _In;
  std::FILE* _Out;
  const ZAVFmtUnitsConverter& _Converter;
  Direction _Direction;
  const ZAVUnicodeString& _Magnitude;
  ZAVIFmtDiagnosticSet& _Diagnostics;

  StreamSummary _Summary;
  bool _Stopped = false;  // a bad line was met: nothing more is written
  int _ReadError = 0;
  std::vector<double> _Values;         // the block's values, in order
  std::vector<std::uint32_t> _Counts;  // values on each of the block's lines to write
  std::vector<char> _Text;             // the block's output
};

}  // namespace

ParseResult ParseValue(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  std::from_chars_result r = std::from_chars(SkipPlus(text.data(), end), end, value);
  if (r.ptr != end) return ParseResult::NotANumber;
  if (r.ec == std::errc::result_out_of_range) return ParseResult::OutOfRange;
  return r.ec == std::errc() ? ParseResult::Number : ParseResult::NotANumber;
}

char* FormatValue(char* out, double value) { return std::to_chars(out, out + MaxValueChars, value).ptr; }

void AppendValue(std::string& out, double value) {
  char text[MaxValueChars];
  out.append(text, FormatValue(text, value));
}

HRESULT ConvertValues(const ZAVFmtUnitsConverter& converter, Direction direction, const ZAVUnicodeString& magnitude,
                      double* values, std::size_t count) {
  // The converter takes no null array, not even of no values.
  if (direction == Direction::None || count == 0) return S_OK;
  do {
    int n = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    HRESULT hr = direction == Direction::FromMKS ? converter.ConvertFromMKS(values, n, magnitude)
                                                 : converter.ConvertToMKS(values, n, magnitude);
    if (FAILED(hr)) return hr;
    values += n;
    count -= static_cast<std::size_t>(n);
  } while (count > 0);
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

std::string Quote(std::string_view text) {
  constexpr std::size_t Shown = 40;
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size() && i < Shown; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    quoted += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  if (text.size() > Shown) quoted += "...";
  return quoted + "\"";
}

StreamSummary ConvertStream(std::FILE* in, std::FILE* out, const ZAVFmtUnitsConverter& converter, Direction direction,
                            const ZAVUnicodeString& magnitude, ZAVIFmtDiagnosticSet& diagnostics) {
  return Stream(in, out, converter, direction, magnitude, diagnostics).Run();
}

}  // namespace ZAVFmtUnitsTool
