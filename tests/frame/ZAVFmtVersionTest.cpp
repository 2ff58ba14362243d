// The version where integrators look for it: the macros of the header made
// from the project's version, and what the loaded libraries' files say (the
// note on ELF, the VERSIONINFO resource of both DLLs on Windows), which
// zavfmt-units --version reads.
#include "ZAVFmtLoadedVersion.h"
#include "ZAVFmtToolsBaseVersion.h"

#include "ZAVIFmtDiagnosticSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#if defined(_WIN32)
#include <windows.h>

#include <vector>
#endif

namespace {

TEST(Version, Macros_agreeWithEachOtherAndWithTheProject) {
  const std::string parts = std::to_string(ZAVFMT_VERSION_MAJOR) + "." + std::to_string(ZAVFMT_VERSION_MINOR) + "." +
                            std::to_string(ZAVFMT_VERSION_PATCH);
  EXPECT_EQ(parts, ZAVFMT_VERSION_STRING);
  EXPECT_STREQ(ZAVFMT_VERSION_STRING, ZAVFMT_TEST_PROJECT_VERSION);
  EXPECT_EQ(ZAVFMT_VERSION_NUMBER, ZAVFMT_VERSION_MAJOR * 10000 + ZAVFMT_VERSION_MINOR * 100 + ZAVFMT_VERSION_PATCH);
  static_assert(ZAVFMT_VERSION_NUMBER >= 10000, "usable in #if and constant expressions");
}

TEST(Version, LoadedLibrary_saysItsVersionInItsFile) {
  // A call into the library, so that the test loads it as the tool does.
  ASSERT_STREQ(ZAVIFmtDiagnosticSet::ClassName(), "ZAVIFmtDiagnosticSet");
  EXPECT_EQ(ZAVFmtUnitsTool::LoadedLibraryVersion(), ZAVFMT_VERSION_STRING);
  EXPECT_EQ(ZAVFmtUnitsTool::VersionLine(),
            "zavfmt-units " ZAVFMT_TEST_PROJECT_VERSION " (ZAVFmtToolsBase " ZAVFMT_VERSION_STRING ")\n");
}

#if !defined(_WIN32)

// Notes as a segment holds them: header, name and descriptor, each padded to
// the segment's alignment.
void AppendNote(std::string& notes, std::uint32_t type, std::string_view name, std::string_view descriptor,
                std::size_t alignment) {
  const std::uint32_t header[3] = {static_cast<std::uint32_t>(name.size()),
                                   static_cast<std::uint32_t>(descriptor.size()), type};
  notes.append(reinterpret_cast<const char*>(header), sizeof header);
  for (std::string_view part : {name, descriptor}) {
    notes.append(part);
    notes.append((alignment - part.size() % alignment) % alignment, '\0');
  }
}

// The library's note found past notes of other owners, whatever their
// names' lengths; none of another type, nor one that runs past the end.
TEST(Version, FindVersionNote_amongOtherNotes_isFoundByOwnerAndType) {
  const std::string_view owner("ZAVFmtToolsBase\0", 16);
  for (std::size_t alignment : {std::size_t{4}, std::size_t{8}}) {
    SCOPED_TRACE(alignment);
    std::string notes;
    AppendNote(notes, 1, std::string_view("CORE\0", 5), "abc", alignment);
    AppendNote(notes, 1, std::string_view("GNU\0", 4), std::string(20, 'x'), alignment);
    AppendNote(notes, 2, owner, std::string_view("9.9.9\0", 6), alignment);
    AppendNote(notes, 1, owner, std::string_view("1.20.3\0", 7), alignment);
    std::size_t length = 0;
    const char* found = ZAVFmtUnitsTool::FindVersionNote(notes.data(), notes.data() + notes.size(), alignment, length);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found, length), "1.20.3");
    EXPECT_EQ(ZAVFmtUnitsTool::FindVersionNote(notes.data(), notes.data() + notes.size() - 1, alignment, length),
              nullptr);
  }
  // A note that claims far more than the segment holds ends the search.
  const std::uint32_t huge[3] = {0xFFFFFFFFu, 8, 1};
  const char* at = reinterpret_cast<const char*>(huge);
  std::size_t length = 0;
  EXPECT_EQ(ZAVFmtUnitsTool::FindVersionNote(at, at + sizeof huge, 4, length), nullptr);
}

#endif

#if defined(_WIN32)

std::wstring ModuleFile(const void* inside) {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, static_cast<LPCWSTR>(inside), &module)) return {};
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  return std::wstring(path, length < MAX_PATH ? length : 0);
}

std::wstring StringValue(std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return {};
  return static_cast<const wchar_t*>(value);
}

TEST(Version, BothDlls_carryAVersionInfoResource) {
  const std::wstring version = L"" ZAVFMT_VERSION_STRING;
  const struct {
    const void* inside;  // an exported variable of the DLL
    const wchar_t* file;
  } dlls[] = {{&IID_ZAVIFmtDiagnosticSet, L"ZAVFmtToolsBase"}, {&IID_ZAVBaseUnknown, L"ZAVPlatformStandIn"}};
  for (const auto& dll : dlls) {
    const std::wstring path = ModuleFile(dll.inside);
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    ASSERT_FALSE(path.empty());
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
    void* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &fixed, &fixedSize));
    ASSERT_GE(fixedSize, sizeof(VS_FIXEDFILEINFO));
    const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    EXPECT_EQ(numbers->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(numbers->dwFileVersionMS, static_cast<DWORD>(MAKELONG(ZAVFMT_VERSION_MINOR, ZAVFMT_VERSION_MAJOR)));
    EXPECT_EQ(numbers->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, ZAVFMT_VERSION_PATCH)));
    EXPECT_EQ(numbers->dwProductVersionMS, numbers->dwFileVersionMS);
    EXPECT_EQ(numbers->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(StringValue(info, L"FileVersion"), version);
    EXPECT_EQ(StringValue(info, L"ProductVersion"), version);
    EXPECT_EQ(StringValue(info, L"InternalName"), dll.file);
    const std::wstring original = StringValue(info, L"OriginalFilename");
    EXPECT_EQ(path.substr(path.size() - original.size()), original);
    EXPECT_EQ(original.rfind(dll.file, 0), 0u);
  }
}

#endif

}  // namespace
