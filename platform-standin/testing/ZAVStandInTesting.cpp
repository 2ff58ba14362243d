// The scoped replacements of the testing part, built on what the stand-in
// lets its testing part steer.
#include "ZAVDictionary.h"
#include "ZAVKnowledgeStandIn.h"
#include "ZAVStandInInternal.h"

ZAVScopedDictionary::ZAVScopedDictionary() : _Own(new ZAVDictionary), _Previous(ZAVDictionary::Install(_Own)) {}

ZAVScopedDictionary::~ZAVScopedDictionary() {
  ZAVDictionary::Install(_Previous);
  delete _Own;
}

ZAVScopedParmDictionary::ZAVScopedParmDictionary(const ZAVIParmDictionary_var& dictionary)
    : _Dictionary(dictionary.Get()), _Previous(nullptr), _PreviousReplaced(false) {
  if (_Dictionary) _Dictionary->AddRef();
  ZAVStandIn::internal::ExchangeParmDictionary(_Dictionary, true, _Previous, _PreviousReplaced);
}

ZAVScopedParmDictionary::~ZAVScopedParmDictionary() {
  ZAVIParmDictionary* mine = nullptr;
  bool replaced = false;
  ZAVStandIn::internal::ExchangeParmDictionary(_Previous, _PreviousReplaced, mine, replaced);
  if (_Dictionary) _Dictionary->Release();
}
