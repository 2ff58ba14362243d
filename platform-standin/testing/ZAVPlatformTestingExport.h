// Export macro of the stand-in's testing part (ZAVPlatformStandIn::Testing).
// What its headers declare with ZAVPLATFORM_API is defined by the stand-in
// itself, which keeps the state that the hooks read and steer; what they
// declare with ZAVPLATFORM_TESTING_API is built on that, in the testing part.
#pragma once

#if defined(_WIN32)
#if defined(ZAVPLATFORM_TESTING_BUILDING)
#define ZAVPLATFORM_TESTING_API __declspec(dllexport)
#else
#define ZAVPLATFORM_TESTING_API __declspec(dllimport)
#endif
#else
#define ZAVPLATFORM_TESTING_API __attribute__((visibility("default")))
#endif
