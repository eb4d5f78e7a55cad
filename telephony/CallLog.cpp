/*
 * Turns raw line callback arguments into a CallReport and builds the log text for a connected or
 * disconnected call. ReadCallReport goes first: its call handle feeds ConnectedLine and its
 * disconnect mode feeds DisconnectedLine. An idle call's handle is already released when the
 * report comes back, so it then serves only to identify the call.
 */
#include "telephony/CallLog.h"

#include <cstring>

namespace lumbrel {

CallReport ReadCallReport(std::uint32_t device, std::uint32_t message, std::uint32_t param1,
                          std::uint32_t param2) {
  if (message == LINE_REPLY) {
    // param2 carries a signed result in an unsigned argument: 4294967291 reads back as -5, a
    // refusal.
    return {.kind = CallReport::kReply, .failed = static_cast<std::int32_t>(param2) < 0};
  }
  if (message != LINE_CALLSTATE) {
    return {};
  }
  // For LINE_CALLSTATE the device argument holds a call handle.
  const HCALL call = device;
  switch (param1) {
    case LINECALLSTATE_IDLE:
      if (call == 0) {
        return {};
      }
      lineDeallocateCall(call);
      return {.kind = CallReport::kIdle, .call = call};
    case LINECALLSTATE_DIALING:
      return {.kind = CallReport::kDialing, .call = call};
    case LINECALLSTATE_BUSY:
      return {.kind = CallReport::kBusy, .call = call};
    case LINECALLSTATE_CONNECTED:
      return call == 0 ? CallReport{} : CallReport{.kind = CallReport::kConnected, .call = call};
    case LINECALLSTATE_PROCEEDING:
      return {.kind = CallReport::kProceeding, .call = call};
    case LINECALLSTATE_DISCONNECTED:
      return {.kind = CallReport::kDisconnected, .call = call, .disconnectMode = param2};
  }
  return {};
}

std::string ConnectedLine(HCALL call, LINECALLINFO& info) {
  std::string line = "Connected: ";
  // lineGetCallInfo reads this size first to learn how much it may write.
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
