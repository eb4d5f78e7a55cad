#pragma once

#include <cstdint>
#include <string>

#include "telephony/Tapi.h"

namespace lumbrel {

// How the telephony windows read their line's reports, and the status lines they share.

// One report from a line, as a window following calls sees it.
struct CallReport {
  enum Kind { kIgnored, kReply, kIdle, kDialing, kBusy, kConnected, kProceeding, kDisconnected };
  Kind kind = kIgnored;
  HCALL call = 0;
  bool failed = false;               // kReply: the request was refused
  std::uint32_t disconnectMode = 0;  // kDisconnected
};

// Reads the arguments of a line callback. A call that went idle is deallocated here; an idle or
// connected state without a call is ignored, as is every message besides replies and call states.
CallReport ReadCallReport(std::uint32_t device, std::uint32_t message, std::uint32_t param1,
                          std::uint32_t param2);

// "Connected: " followed by the name of the application that placed call, when
// lineGetCallInfo fills info (its dwTotalSize is set to the whole buffer first) and names one;
// otherwise "Connected: " alone.
std::string ConnectedLine(HCALL call, LINECALLINFO& info);

// "Disconnected: " followed by "normal" or "busy" for those disconnect modes, and by nothing
// for any other.
std::string DisconnectedLine(std::uint32_t disconnectMode);

}  // namespace lumbrel
