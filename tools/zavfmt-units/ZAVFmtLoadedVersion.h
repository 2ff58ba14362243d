// The version of the ZAVFmtToolsBase that the process has loaded, as the
// library's file gives it, rather than the version of the headers that the
// tool was compiled with.
#pragma once

#include <cstddef>
#include <string>

namespace ZAVFmtUnitsTool {

// "major.minor.patch" of the loaded library: its VERSIONINFO resource on
// Windows, its "ZAVFmtToolsBase" note on ELF; "unknown" when the file does
// not say. May throw std::bad_alloc.
std::string LoadedLibraryVersion();

// The line that --version prints: the tool's version, then the library's.
std::string VersionLine();

#if !defined(_WIN32)
// The text of the library's version note among the ELF notes from at to end
// (each name and descriptor padded to alignment), or null when there is none
// or a note runs past end; length is the text's, up to its null. Reads only
// from at to end, allocates nothing and does not throw.
const char* FindVersionNote(const char* at, const char* end, std::size_t alignment, std::size_t& length);
#endif

}  // namespace ZAVFmtUnitsTool
