// Hooks shared between parts of the stand-in; not for use outside it.
#pragma once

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

}  // namespace internal
}  // namespace ZAVStandIn
