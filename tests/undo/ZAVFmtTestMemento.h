// A concrete memento that counts its destructions, its creation function, and
// an owner component that logs the reference calls it receives.
#pragma once

#include "ZAVFmtMemento.h"

#include <string>
#include <vector>

namespace ZAVFmtTest {

class ZAVFmtTestMemento : public ZAVFmtMemento {
public:
  explicit ZAVFmtTestMemento(ZAVBaseUnknown* owner) : ZAVFmtMemento(owner) {}
  ZAVFmtTestMemento(const ZAVFmtTestMemento&) = default;
  ZAVFmtTestMemento& operator=(const ZAVFmtTestMemento&) = default;
  ~ZAVFmtTestMemento() override { ++Destroyed(); }

  HRESULT Undo() override { return S_OK; }
  HRESULT Redo() override { return S_OK; }
  int GetSize() const override { return static_cast<int>(sizeof(*this)); }

  // Mementos of this class destroyed since the process started.
  static int& Destroyed() {
    static int destroyed = 0;
    return destroyed;
  }
};

// A creation function for the memento factories: a new ZAVFmtTestMemento.
inline ZAVFmtMemento* MakeMemento(ZAVBaseUnknown* owner) { return new ZAVFmtTestMemento(owner); }

// Appends "AddRef <name>" and "Release <name>" to a shared log.
class ZAVFmtLoggingOwner : public ZAVBaseUnknown {
public:
  ZAVFmtLoggingOwner(const char* name, std::vector<std::string>& log) : _Name(name), _Log(log) {}
  ULONG AddRef() override {
    _Log.push_back("AddRef " + _Name);
    return ZAVBaseUnknown::AddRef();
  }
  ULONG Release() override {
    _Log.push_back("Release " + _Name);
    return ZAVBaseUnknown::Release();
  }

private:
  std::string _Name;
  std::vector<std::string>& _Log;
};

}  // namespace ZAVFmtTest
