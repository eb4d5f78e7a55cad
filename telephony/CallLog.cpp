#include "telephony/CallLog.h"

#include <cstring>

namespace lumbrel {

std::string ConnectedLine(HCALL call, LINECALLINFO& info) {
  std::string line = "Connected: ";
  info.dwTotalSize = sizeof info;
  if (lineGetCallInfo(call, &info) != 0 || info.dwAppNameSize == 0 ||
      info.dwAppNameOffset >= sizeof info) {
    return line;
  }
  // The name is read only inside the buffer, even when its NUL is missing.
  const char* name = reinterpret_cast<const char*>(&info) + info.dwAppNameOffset;
  return line.append(name, strnlen(name, sizeof info - info.dwAppNameOffset));
}

std::string DisconnectedLine(std::uint32_t disconnectMode) {
  std::string line = "Disconnected: ";
  if (disconnectMode == LINEDISCONNECTMODE_NORMAL) {
    line += "normal";
  } else if (disconnectMode == LINEDISCONNECTMODE_BUSY) {
    line += "busy";
  }
  return line;
}

}  // namespace lumbrel
