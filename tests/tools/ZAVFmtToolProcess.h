// Runs a program to its end with its standard streams on files, as a shell
// would with redirections, or talks to it through pipes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ZAVFmtToolProcess {

// The program, given its arguments (UTF-8), reading standard input from in
// and writing standard output and standard error to out and err (both
// replaced). Its exit code, 128 + the signal for a program killed by one,
// or -1 when it could not be started. When peakKiB is given, the most
// memory the program held at once, in KiB, or -1 where that is not known.
int Run(const std::filesystem::path& program, const std::vector<std::string>& args, const std::filesystem::path& in,
        const std::filesystem::path& out, const std::filesystem::path& err, long* peakKiB = nullptr);

// A program with its standard input and output on pipes of this process,
// and its standard error on a file.
class Session {
public:
  virtual ~Session() = default;
  // False when the pipe is broken.
  virtual bool Send(const std::string& text) = 0;
  // The bytes that came on its standard output up to the next newline, the
  // newline included, or what came before timeoutMs passed.
  virtual std::string ReadLine(int timeoutMs) = 0;
  // Closes its standard input and waits for its end: its exit code.
  virtual int Finish() = 0;
};

// nullptr where pipes are not supported, or the program did not start.
std::unique_ptr<Session> Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const std::filesystem::path& err);

// The bytes of a file, empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Replaces the file's bytes with text.
void WriteFile(const std::filesystem::path& path, const std::string& text);

// The directory of the running executable.
std::filesystem::path ExecutableDirectory();

// The id of the running process.
long ProcessId();

// An environment variable of this process, and so of the programs it runs,
// set to value (or unset, for nullptr) for as long as this lives.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  std::string _Name;
  bool _Had = false;
  std::string _Old;
};

}  // namespace ZAVFmtToolProcess
