// Runs a program to its end with its standard streams on files, as a shell
// would with redirections.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ZAVFmtToolProcess {

// The program, given its arguments, reading standard input from in and
// writing standard output and standard error to out and err (both replaced).
// Its exit code, 128 + the signal for a program killed by one, or -1 when it
// could not be started.
int Run(const std::filesystem::path& program, const std::vector<std::string>& args, const std::filesystem::path& in,
        const std::filesystem::path& out, const std::filesystem::path& err);

// The directory of the running executable.
std::filesystem::path ExecutableDirectory();

// The id of the running process.
long ProcessId();

}  // namespace ZAVFmtToolProcess
