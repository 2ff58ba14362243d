// What a test reads from the images loaded in its own process: names they
// export, the code behind an import stub, the protection of a page.
#pragma once

namespace ZAVFmtLoadedImage {

// The address that the loaded image holding inside (any address within it)
// exports as name; null when it exports no such name.
const void* FindInImageOf(const void* inside, const char* name);

// The address of the function name as the loader binds references to it: the
// first definition in the process's global scope on ELF, the one export of
// that name among the loaded modules on PE. Null when there is none.
const void* FindFunction(const char* name);

// The code that runs when address is called: on PE a reference to an imported
// function may hold the address of an import stub in the referring image (an
// indirect jump through its import table), which is followed to its target;
// any other address is returned as it is.
const void* CodeBehind(const void* address);

enum class Protection { Unmapped, ReadOnly, Writable };
// Whether the page holding address is mapped, and whether it may be written.
Protection ProtectionOf(const void* address);

}  // namespace ZAVFmtLoadedImage
