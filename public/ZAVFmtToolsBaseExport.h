// Export macro of ZAVFmtToolsBase.
#pragma once

#if defined(_WIN32)
#if defined(ZAVFMT_BUILDING)
#define ZAVFMT_API __declspec(dllexport)
#else
#define ZAVFMT_API __declspec(dllimport)
#endif
#else
#define ZAVFMT_API __attribute__((visibility("default")))
#endif
