// A component of the library made as a client makes it: by late type name,
// through Instantiate, with the handle taking over the one reference.
#pragma once

#include "ZAVFmtInstantiate.h"

namespace ZAVFmtTest {

// A new component of lateType, asked for its interface iid; the handle holds
// its only reference, or nothing when the creation failed. An exception from
// Instantiate passes on, with nothing made or held.
template <class Handle>
Handle NewComponent(const char* lateType, const GUID& iid) {
  ZAVBaseUnknown* created = ZAVFmtInstantiate::Instantiate(lateType, iid);
  Handle handle(static_cast<decltype(Handle().Get())>(created));
  if (created) created->Release();
  return handle;
}

}  // namespace ZAVFmtTest
