#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "telephony/LineDevice.h"

namespace lumbrel {

// Where the modem provider finds its serial device: source returns the device's path (the
// settings value ModemDevice), or an empty text when there is no modem. It is asked whenever
// the line devices are enumerated, that is when an application starts using the line API while
// no other does. Until a source is set there is no modem. A null source removes it.
void SetModemDeviceSource(std::function<std::string()> source);

// The line devices every provider offers now, numbered by their place: the modem, when a
// modem device is named.
std::vector<std::unique_ptr<TLineDevice>> MakeLineDevices();

}  // namespace lumbrel
