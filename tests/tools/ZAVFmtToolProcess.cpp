// Apart from the tests, since the system's headers and the platform's
// declare GUID and IUnknown each their own way.
#include "ZAVFmtToolProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
// Both posix_spawn calls pass this on, so a variable changed through ScopedEnvironment reaches the
// programs started afterwards.
extern char** environ;
#endif

namespace ZAVFmtToolProcess {

#if defined(_WIN32)

namespace {

// Windows passes a single command line, which the program splits again. An empty argument has to
// become "" or it would vanish, and one with a blank, tab or quote is wrapped, each inner quote
// escaped: a "b" becomes "a \"b\"".
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  for (wchar_t c : arg) {
    if (c == L'"') q += L'\\';
    q += c;
  }
  return q + L"\"";
}

std::wstring Wide(const std::string& text) {
  // The first call only measures, the second fills. The length is passed explicitly, so no
  // terminating zero is counted, and empty text gives 0 and an empty string.
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

int RunOnce(const std::filesystem::path& program, const std::vector<std::string>& args, const std::filesystem::path& in,
            const std::filesystem::path& out, const std::filesystem::path& err, long* peakKiB, std::string& why) {
  // The peak is not measured on Windows and stays -1, the value for not known.
  if (peakKiB) *peakKiB = -1;
  // The handles must be inheritable, or the child could not use them as its standard streams.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // What could not be done first, and the system's error for it.
  const char* failed = nullptr;
  DWORD error = 0;
  // Only the first failure is kept, and GetLastError is read at once, before another call can
  // replace its value.
  auto open = [&](const std::filesystem::path& path, DWORD access, DWORD disposition, const char* what) {
    HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ, &inherit, disposition, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE && !failed) {
      failed = what;
      error = GetLastError();
    }
    return h;
  };
  HANDLE hIn = open(in, GENERIC_READ, OPEN_EXISTING, "opening standard input");
  HANDLE hOut = open(out, GENERIC_WRITE, CREATE_ALWAYS, "creating standard output");
  HANDLE hErr = open(err, GENERIC_WRITE, CREATE_ALWAYS, "creating standard error");
  // The program's path is repeated as the first word, since the child takes that word as its
  // argv[0].
  std::wstring command = Quoted(program.wstring());
  for (const std::string& a : args) command += L" " + Quoted(Wide(a));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = hIn;
  startup.hStdOutput = hOut;
  startup.hStdError = hErr;
  PROCESS_INFORMATION process{};
  int exitCode = -1;
  // Nothing is started when a file could not be opened. The command goes in as a writable buffer
  // because CreateProcessW may change it.
  if (!failed && !CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                 &process)) {
    failed = "CreateProcessW";
    error = GetLastError();
  }
  if (failed) {
    // Setting why is what marks the run as not started and makes Run try again.
    why = std::string(failed) + " failed, error " + std::to_string(error);
  } else {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // This process's copies are closed on failure too. While one were open for writing, the next
  // attempt or run could not create the same file again.
  for (HANDLE h : {hIn, hOut, hErr})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return exitCode;
}

void Pause(int ms) { Sleep(static_cast<DWORD>(ms)); }

}  // namespace

// Callers must expect nullptr here and do without a session.
std::unique_ptr<Session> Start(const std::filesystem::path&, const std::vector<std::string>&,
                               const std::filesystem::path&) {
  return nullptr;
}

std::filesystem::path ExecutableDirectory() {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(std::wstring(self, n)).parent_path();
}

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

#else

namespace {

// The program's path and arguments as posix_spawn takes them: pointers into
// copies this holds.
class ArgumentVector {
public:
  ArgumentVector(const std::filesystem::path& program, const std::vector<std::string>& args)
      : _Words{program.string()} {
    _Words.insert(_Words.end(), args.begin(), args.end());
    // The pointers are taken only after the last word is in, since a growing _Words would move its
    // strings. For the same reason nothing may be added later, and the object must outlive the
    // posix_spawn call.
    for (std::string& w : _Words) _Pointers.push_back(w.data());
    // The null pointer ends the list, as argv requires.
    _Pointers.push_back(nullptr);
  }
  const char* Path() const { return _Words[0].c_str(); }
  char* const* Argv() { return _Pointers.data(); }

private:
  std::vector<std::string> _Words;
  std::vector<char*> _Pointers;
};

int RunOnce(const std::filesystem::path& program, const std::vector<std::string>& args, const std::filesystem::path& in,
            const std::filesystem::path& out, const std::filesystem::path& err, long* peakKiB, std::string& why) {
  if (peakKiB) *peakKiB = -1;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // These actions take place in the child, so the standard streams of the test process stay as
  // they are.
  posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ArgumentVector argv(program, args);
  int exitCode = -1;
  pid_t pid;
  int spawned = posix_spawn(&pid, argv.Path(), &files, nullptr, argv.Argv(), environ);
  // posix_spawn returns the error number itself, so strerror gets that value and not errno.
  if (spawned != 0) {
    why = std::string("posix_spawn failed: ") + std::strerror(spawned);
  } else {
    int status = 0;
    // wait4 gives the usage of this one child, where getrusage would merge all children waited for
    // so far.
    struct rusage usage {};
    pid_t waited;
    // A signal handled by this process can interrupt the wait while the child still runs, so only
    // EINTR repeats it.
    while ((waited = wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    if (waited == pid) {
      // A program killed by signal 11 gives 139, as in a shell.
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      if (peakKiB) *peakKiB = usage.ru_maxrss;
    }
  }
  posix_spawn_file_actions_destroy(&files);
  return exitCode;
}

void Pause(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// Owns the child and this process's two pipe ends. A -1 marks what has already been released, so
// Finish and then the destructor do not release anything twice.
class PipeSession : public Session {
public:
  PipeSession(pid_t pid, int in, int out) : _Pid(pid), _In(in), _Out(out) {}
  ~PipeSession() override {
    if (_Pid > 0) {
      // The kill comes before the wait in Finish, which could otherwise last forever on a child
      // that does not end by itself. After an earlier Finish, _Pid is -1 and nothing is killed.
      kill(_Pid, SIGKILL);
      Finish();
    }
  }
  PipeSession(const PipeSession&) = delete;
  PipeSession& operator=(const PipeSession&) = delete;

  bool Send(const std::string& text) override {
    std::size_t done = 0;
    while (done < text.size()) {
      // A pipe may take only part of the text, so the loop goes on from the first byte not yet
      // written.
      ssize_t n = write(_In, text.data() + done, text.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::string ReadLine(int timeoutMs) override {
    std::string line;
    while (line.empty() || line.back() != '\n') {
      // One byte is read at a time so that nothing after the newline is taken from the pipe; it
      // stays there for the next call. Each byte gets a fresh timeoutMs. At a timeout or the end
      // of the output, the part read so far is returned without a newline.
      struct pollfd ready {
        _Out, POLLIN, 0
      };
      if (poll(&ready, 1, timeoutMs) <= 0) break;
      char c;
      if (read(_Out, &c, 1) != 1) break;
      line += c;
    }
    return line;
  }

  int Finish() override {
    // The input is closed before the wait, because a child that reads to the end of its input ends
    // only once it sees that end. A second call finds everything at -1 and returns -1.
    if (_In >= 0) close(_In);
    _In = -1;
    int status = 0, exitCode = -1;
    if (_Pid > 0 && waitpid(_Pid, &status, 0) == _Pid)
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    _Pid = -1;
    if (_Out >= 0) close(_Out);
    _Out = -1;
    return exitCode;
  }

private:
  pid_t _Pid;
  int _In;
  int _Out;
};

}  // namespace

std::unique_ptr<Session> Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const std::filesystem::path& err) {
  // A child that ends early must fail a Send, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0) return nullptr;
  if (pipe(fromChild) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return nullptr;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&files, fromChild[1], 1);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Once duplicated onto 0 and 1, the original descriptors are closed in the child. If it kept
  // toChild[1], it would hold its own input open and never see the end of it.
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) posix_spawn_file_actions_addclose(&files, fd);
  ArgumentVector argv(program, args);
  pid_t pid;
  bool started = posix_spawn(&pid, argv.Path(), &files, nullptr, argv.Argv(), environ) == 0;
  posix_spawn_file_actions_destroy(&files);
  // The child's ends are closed here as well. With fromChild[1] still open in this process,
  // ReadLine would run into its timeout instead of seeing that the child has gone.
  close(toChild[0]);
  close(fromChild[1]);
  if (!started) {
    close(toChild[1]);
    close(fromChild[0]);
    return nullptr;
  }
  // From here on the session owns both remaining descriptors and the child.
  return std::make_unique<PipeSession>(pid, toChild[1], fromChild[0]);
}

std::filesystem::path ExecutableDirectory() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

long ProcessId() { return static_cast<long>(getpid()); }

#endif

// A program that could not be started (a busy machine, or under Wine a
// handle of the last run not yet closed) is tried again a few times; one
// that ran is never run twice. RunOnce, above for each system, leaves why
// empty when the program ran, and says there why it could not start.
int Run(const std::filesystem::path& program, const std::vector<std::string>& args, const std::filesystem::path& in,
        const std::filesystem::path& out, const std::filesystem::path& err, long* peakKiB) {
  constexpr int Attempts = 5;
  for (int attempt = 1;; ++attempt) {
    std::string why;
    int exitCode = RunOnce(program, args, in, out, err, peakKiB, why);
    // An empty why decides, not the exit code: on Windows a program that ran and ended with
    // 0xFFFFFFFF also gives -1.
    if (why.empty()) return exitCode;
    std::fprintf(stderr, "could not start %s (attempt %d of %d): %s\n", program.string().c_str(), attempt, Attempts,
                 why.c_str());
    if (attempt == Attempts) return -1;
    // The waits grow by 100 ms, so the four between five attempts last 100, 200, 300 and 400 ms,
    // one second in all.
    Pause(100 * attempt);
  }
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps carriage returns, so a caller that wants plain newlines removes them itself.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode writes each newline as it stands on every system. The stream closes on return, so
  // a program started afterwards finds the whole text.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

// A null value removes the variable.
void SetVariable(const std::string& name, const char* value) {
#if defined(_WIN32)
  // The C library's copy and the process's block alike; "NAME=" removes it.
  _putenv((name + "=" + (value ? value : "")).c_str());
#else
  if (value)
    setenv(name.c_str(), value, 1);
  else
    unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : _Name(name) {
  const char* old = std::getenv(name);
  // Kept apart from _Old, so that a variable that was not set is removed again later, not left
  // behind with an empty value.
  _Had = old != nullptr;
  // The old value is copied before the change, since the pointer from getenv may not survive it.
  if (old) _Old = old;
  SetVariable(_Name, value);
}

// Nested scopes for one name restore it correctly when they end in reverse order, as local objects
// do.
ScopedEnvironment::~ScopedEnvironment() { SetVariable(_Name, _Had ? _Old.c_str() : nullptr); }

}  // namespace ZAVFmtToolProcess
