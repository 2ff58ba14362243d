#include "ZAVFmtLoadedVersion.h"

#include "ZAVIFmtDiagnosticSet.h"

#if defined(_WIN32)
#include <windows.h>

#include <vector>
#else
#include <link.h>

#include <cstring>
#endif

#ifndef ZAVFMT_VERSION
#define ZAVFMT_VERSION "unknown"
#endif

namespace ZAVFmtUnitsTool {

namespace {

const char* const Unknown = "unknown";

#if defined(_WIN32)

// The file of the module that holds an exported variable of the library.
std::wstring LibraryFile() {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&IID_ZAVIFmtDiagnosticSet), &module)) return {};
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return {};
  return std::wstring(path.data(), length);
}

std::string FileVersion(const std::wstring& file) {
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
  if (size == 0) return Unknown;
  std::vector<char> data(size);
  void* fixed = nullptr;
  UINT fixedSize = 0;
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", &fixed, &fixedSize) || fixedSize < sizeof(VS_FIXEDFILEINFO))
    return Unknown;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(info->dwFileVersionLS));
}

#else

constexpr char Owner[] = "ZAVFmtToolsBase";
constexpr ElfW(Word) VersionType = 1;

int FromNotes(dl_phdr_info* object, std::size_t, void* found) {
  for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    // The loader gives the object's base as a number.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const char* at = reinterpret_cast<const char*>(object->dlpi_addr + segment.p_vaddr);
    std::size_t length = 0;
    const char* version = FindVersionNote(at, at + segment.p_memsz, segment.p_align == 8 ? 8 : 4, length);
    if (version) {
      static_cast<std::string*>(found)->assign(version, length);
      return 1;
    }
  }
  return 0;
}

#endif

}  // namespace

#if !defined(_WIN32)

const char* FindVersionNote(const char* at, const char* end, std::size_t alignment, std::size_t& length) {
  const auto padded = [alignment](std::size_t size) { return (size + alignment - 1) / alignment * alignment; };
  while (static_cast<std::size_t>(end - at) >= sizeof(ElfW(Nhdr))) {
    ElfW(Nhdr) header;
    std::memcpy(&header, at, sizeof header);
    // Sizes are compared before any pointer moves past end.
    const std::size_t room = static_cast<std::size_t>(end - at) - sizeof header;
    const std::size_t nameRoom = padded(header.n_namesz), descriptorRoom = padded(header.n_descsz);
    if (nameRoom > room || descriptorRoom > room - nameRoom) return nullptr;
    const char* name = at + sizeof header;
    const char* descriptor = name + nameRoom;
    const char* next = descriptor + descriptorRoom;
    if (header.n_type == VersionType && header.n_namesz == sizeof Owner &&
        std::memcmp(name, Owner, sizeof Owner) == 0) {
      length = strnlen(descriptor, header.n_descsz);
      return descriptor;
    }
    at = next;
  }
  return nullptr;
}

#endif

std::string LoadedLibraryVersion() {
#if defined(_WIN32)
  const std::wstring file = LibraryFile();
  return file.empty() ? Unknown : FileVersion(file);
#else
  std::string version;
  return dl_iterate_phdr(FromNotes, &version) ? version : Unknown;
#endif
}

std::string VersionLine() {
  return "zavfmt-units " ZAVFMT_VERSION " (ZAVFmtToolsBase " + LoadedLibraryVersion() + ")\n";
}

}  // namespace ZAVFmtUnitsTool
