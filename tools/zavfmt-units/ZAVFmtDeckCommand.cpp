#include "ZAVFmtDeckCommand.h"

#include "ZAVFmtDeckUnits.h"
#include "ZAVFmtUnitsMessages.h"
#include "ZAVFmtUnitsText.h"

#include <cstdio>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ZAVFmtUnitsTool {

namespace {

constexpr const char* TitleMap = "deck map";

std::string ToolFolder() {
  std::string path;
#if defined(_WIN32)
  char buffer[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  if (n > 0 && n < MAX_PATH) path.assign(buffer, n);
#else
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) path.assign(buffer, static_cast<std::size_t>(n));
#endif
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A deck named by its path may still be a pipe (a FIFO, /dev/stdin, a
// shell's <(...)): only a file on disk is read again from its start, any
// other is kept in a copy for its second pass.
bool Seekable(std::FILE* file) {
  if (!file) return false;
#if defined(_WIN32)
  return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) == FILE_TYPE_DISK;
#else
  struct stat status {};
  return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
#endif
}

bool Exists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// The whole file, or false with errno's reason.
bool ReadWhole(const std::string& path, std::string& text, std::string& reason) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    reason = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  bool failed = std::ferror(f) != 0;
  if (failed) reason = std::strerror(errno);
  std::fclose(f);
  return !failed;
}

bool LoadOne(const std::string& path, const DeckMagnitudeCheck& known, DeckMap& map, bool first, Report& report) {
  std::string text, reason;
  if (!ReadWhole(path, text, reason)) {
    report.Error(TitleMap, Quote(path) + " cannot be read: " + reason);
    return false;
  }
  try {
    ReadDeckMap(text, path, known, map, first);
  } catch (const DeckMapError& e) {
    report.Error(TitleMap, e.what());
    return false;
  }
  return true;
}

// Standard input, as the run reads it; kept in a temporary file as it is
// read when the deck is to be read twice.
class StreamDeckInput : public DeckInput {
public:
  explicit StreamDeckInput(Input& in) : _In(in) {}
  ~StreamDeckInput() override {
    if (_Copy) std::fclose(_Copy);
  }
  StreamDeckInput(const StreamDeckInput&) = delete;
  StreamDeckInput& operator=(const StreamDeckInput&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override {
    if (_Failed) return 0;
    if (_Replaying) {
      std::size_t n = std::fread(buffer, 1, size, _Copy);
      _Failed = n < size && std::ferror(_Copy);
      return _Failed ? 0 : n;
    }
    long n = _In.Read(buffer, size);
    _Failed = n < 0 || (_Copy && n > 0 &&
                        std::fwrite(buffer, 1, static_cast<std::size_t>(n), _Copy) != static_cast<std::size_t>(n));
    return _Failed ? 0 : static_cast<std::size_t>(n);
  }
  bool Failed() const override { return _Failed; }
  void Keep() override {
    if (!_Copy) _Copy = std::tmpfile();
    _Failed = _Failed || !_Copy;
  }
  bool Rewind() override {
    _Replaying = true;
    return !_Failed && _Copy && std::fflush(_Copy) == 0 && std::fseek(_Copy, 0, SEEK_SET) == 0;
  }

private:
  Input& _In;
  std::FILE* _Copy = nullptr;
  bool _Failed = false;
  bool _Replaying = false;
};

class StreamDeckOutput : public DeckOutput {
public:
  explicit StreamDeckOutput(Output& out) : _Out(out) {}
  bool Write(const char* data, std::size_t size) override { return _Out.Write(data, size) && _Out.Flush(); }

private:
  Output& _Out;
};

void ReportSummary(const DeckSummary& summary, const DeckCommand& command, Output& err, Report& report) {
  for (const DeckProblem& p : summary.problems) {
    if (p.level == LevelError)
      report.Error(p.title, p.message);
    else if (p.level == LevelWarning)
      report.Warning(p.title, p.message);
    else
      report.Note(p.title, p.message);
  }
  std::string text = "zavfmt-units: deck " +
                     (command.file.empty() ? std::string("(standard input)") : Quote(command.file)) + ", " +
                     std::to_string(summary.lines) + " lines:\n" + DeckSummaryText(summary);
  err.Write(text);
  err.Flush();
  if (summary.badLines > 0)
    report.Note(TitleOutput, "the output holds the first " + std::to_string(summary.linesWritten) +
                                 " lines of the deck, each whole");
}

}  // namespace

std::string DeckMapFolder(DeckStyle style) {
  std::string name = std::string("/") + DeckStyleName(style) + ".toml";
  if (const char* env = std::getenv("ZAVFMT_UNITS_MAPS"); env && *env) return env;
  std::string tool = ToolFolder();
  for (const std::string& folder : {tool + "/maps", tool + "/../share/zavfmt-units/maps"})
    if (Exists(folder + name)) return folder;
  return std::string();
}

bool LoadDeckMaps(const DeckCommand& command, const DeckMagnitudeCheck& known, DeckMap& map, Report& report) {
  DeckStyle style{};
  if (!DeckStyleFromName(command.style, style)) {
    report.Error(TitleUsage, "--deck " + Quote(command.style) + ": the styles are keyword, bulk and keyword-fixed");
    return false;
  }
  std::string folder = DeckMapFolder(style);
  if (folder.empty()) {
    report.Error(TitleMap, std::string("the map of the ") + DeckStyleName(style) +
                               " style is not installed beside the tool (set ZAVFMT_UNITS_MAPS to its folder)");
    return false;
  }
  bool good = LoadOne(folder + "/" + DeckStyleName(style) + ".toml", known, map, true, report);
  if (good && map.style != style) {
    report.Error(TitleMap, "the installed map of " + command.style + " names another style");
    return false;
  }
  for (const std::string& path : command.maps) good = LoadOne(path, known, map, false, report) && good;
  return good;
}

int RunDeck(const DeckCommand& command, const DeckMap& map, const Conversion& conversion, const RunStreams& streams,
            Report& report) {
  // Closed however the run ends, when memory runs out too.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
  if (!command.file.empty()) {
    opened.reset(std::fopen(command.file.c_str(), "rb"));
    if (!opened) {
      report.Error(TitleInputOutput, Quote(command.file) + " cannot be read: " + std::strerror(errno));
      return ExitFailure;
    }
  }
  std::FILE* file = opened.get();
  DeckFileInput fileInput(file, Seekable(file));
  StreamDeckInput streamInput(streams.in);
  DeckInput& input = file ? static_cast<DeckInput&>(fileInput) : streamInput;
  StreamDeckOutput output(streams.out);
  DeckConversionUnits units(conversion);
  DeckSummary summary = ConvertDeck(map, units, input, output, command.options);
  ReportSummary(summary, command, streams.err, report);
  if (summary.readFailed || summary.writeFailed || summary.convertFailed) return ExitFailure;
  return summary.badLines > 0 ? ExitBadInput : ExitDone;
}

bool DeckMagnitudeKnown(const std::string& magnitude, const std::function<bool(const std::string&)>& inDictionary) {
  std::vector<std::pair<std::string, int>> parts;
  if (!SplitCompositeMagnitude(magnitude, parts)) return !magnitude.empty() && inDictionary(magnitude);
  for (const auto& part : parts)
    if (part.first == "TEMPRTRE" || !inDictionary(part.first)) return false;
  return true;
}

}  // namespace ZAVFmtUnitsTool
