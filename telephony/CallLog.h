#pragma once

#include <cstdint>
#include <string>

#include "telephony/Tapi.h"

namespace lumbrel {

// The status lines the telephony windows share.

// "Connected: " followed by the name of the application that placed call, when
// lineGetCallInfo fills info (its dwTotalSize is set to the whole buffer first) and names one;
// otherwise "Connected: " alone.
std::string ConnectedLine(HCALL call, LINECALLINFO& info);

// "Disconnected: " followed by "normal" or "busy" for those disconnect modes, and by nothing
// for any other.
std::string DisconnectedLine(std::uint32_t disconnectMode);

}  // namespace lumbrel
