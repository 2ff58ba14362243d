#include "ZAVFmtLoadedImage.h"

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
// after windows.h
#include <tlhelp32.h>
#else
#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>
#endif

namespace ZAVFmtLoadedImage {

#if defined(_WIN32)

const void* FindInImageOf(const void* inside, const char* name) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<const char*>(inside), &module))
    return nullptr;
  return reinterpret_cast<const void*>(GetProcAddress(module, name));
}

const void* FindFunction(const char* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
  if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
  const void* found = nullptr;
  MODULEENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32First(snapshot, &entry); more && !found; more = Module32Next(snapshot, &entry))
    found = reinterpret_cast<const void*>(GetProcAddress(entry.hModule, name));
  CloseHandle(snapshot);
  return found;
}

const void* CodeBehind(const void* address) {
  // jmp *disp32(%rip): FF 25 and a 32-bit displacement from the next instruction.
  const auto* code = static_cast<const unsigned char*>(address);
  if (!code || code[0] != 0xFF || code[1] != 0x25) return address;
  std::int32_t displacement;
  std::memcpy(&displacement, code + 2, sizeof displacement);
  const void* target;
  std::memcpy(&target, code + 6 + displacement, sizeof target);
  return target;
}

Protection ProtectionOf(const void* address) {
  MEMORY_BASIC_INFORMATION page;
  if (VirtualQuery(address, &page, sizeof page) != sizeof page || page.State != MEM_COMMIT) return Protection::Unmapped;
  const DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  return (page.Protect & writable) ? Protection::Writable : Protection::ReadOnly;
}

#else

const void* FindInImageOf(const void* inside, const char* name) {
  Dl_info in;
  if (!dladdr(inside, &in) || !in.dli_fname) return nullptr;
  void* image = dlopen(in.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (!image) return nullptr;
  // The image's own definition, not one that the executable may have copied.
  const void* symbol = dlsym(image, name);
  dlclose(image);  // gives back the reference that RTLD_NOLOAD took
  return symbol;
}

const void* FindFunction(const char* name) { return dlsym(RTLD_DEFAULT, name); }

const void* CodeBehind(const void* address) { return address; }

Protection ProtectionOf(const void* address) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return Protection::Unmapped;
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  Protection result = Protection::Unmapped;
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char mode[5] = {};
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s", &start, &end, mode) != 3) continue;
    if (at >= start && at < end) {
      result = mode[1] == 'w' ? Protection::Writable : Protection::ReadOnly;
      break;
    }
  }
  std::fclose(maps);
  return result;
}

#endif

}  // namespace ZAVFmtLoadedImage
