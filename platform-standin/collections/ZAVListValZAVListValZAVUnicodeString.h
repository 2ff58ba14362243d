// List of string lists, 1-based.
#pragma once

#include "ZAVListValZAVUnicodeString.h"

class ZAVListValZAVListValZAVUnicodeString : public ZAVListVal<ZAVListValZAVUnicodeString> {};
