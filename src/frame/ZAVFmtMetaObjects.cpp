#include "ZAVFmtMetaObjects.h"

namespace ZAVFmtFrame {

const char* const ModuleName = "ZAVFmtToolsBase";

}  // namespace ZAVFmtFrame
