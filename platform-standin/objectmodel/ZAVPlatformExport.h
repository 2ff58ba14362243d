// Export macro of the platform stand-in library.
#pragma once

#if defined(_WIN32)
#if defined(ZAVPLATFORM_BUILDING)
#define ZAVPLATFORM_API __declspec(dllexport)
#else
#define ZAVPLATFORM_API __declspec(dllimport)
#endif
#else
#define ZAVPLATFORM_API __attribute__((visibility("default")))
#endif
