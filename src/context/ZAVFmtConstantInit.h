// Marks the definition of process-wide data whose initial value must be in
// place from the moment the library is loaded, before any of its code runs:
// the build fails if the initialiser would need dynamic initialisation.
#pragma once

#if defined(__clang__)
#define ZAVFMT_CONSTINIT [[clang::require_constant_initialization]]
#elif defined(__GNUC__) && __GNUC__ >= 10
#define ZAVFMT_CONSTINIT __constinit
#else
#define ZAVFMT_CONSTINIT
#endif
