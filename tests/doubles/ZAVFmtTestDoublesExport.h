// Export macro of the test doubles library.
#pragma once

#if defined(_WIN32)
#if defined(ZAVFMT_TESTDOUBLES_BUILDING)
#define ZAVFMT_TESTDOUBLES_API __declspec(dllexport)
#else
#define ZAVFMT_TESTDOUBLES_API __declspec(dllimport)
#endif
#else
#define ZAVFMT_TESTDOUBLES_API __attribute__((visibility("default")))
#endif
