// Hooks shared between parts of the stand-in, its testing part among them;
// not for use outside it, and not installed.
#pragma once

#include "ZAVPlatformExport.h"

class ZAVIParmDictionary;

namespace ZAVStandIn {
namespace internal {

// Takes n live components out of the count that LiveComponents reports:
// objects that the platform itself keeps for the whole process (the
// knowledge layer's catalogue), which no test case owns.
void ExcludeFromLiveCount(long n) noexcept;

// Called by ZAVFillDictionary once it has made a registration, so that the
// module records know that the registration function running on this thread,
// if any, has run.
void RegistrationMade() noexcept;

// Makes GetParmDictionary answer with dictionary (null: with none at all)
// when replace is true, with the process's own otherwise, and writes what was
// there before to previous and previouslyReplaced. References are the
// caller's to keep: none is added or released here.
ZAVPLATFORM_API void ExchangeParmDictionary(ZAVIParmDictionary* dictionary, bool replace, ZAVIParmDictionary*& previous,
                                            bool& previouslyReplaced);

}  // namespace internal
}  // namespace ZAVStandIn
