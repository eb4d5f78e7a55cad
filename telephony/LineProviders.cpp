/*
 * Builds the list of line devices from one process-wide source function, asked afresh for the
 * modem's path on each call.
 */
#include "telephony/LineProviders.h"

#include "telephony/ModemLine.h"

namespace lumbrel {
namespace {

std::function<std::string()>& ModemDeviceSource() {
  static std::function<std::string()> source;
  return source;
}

}  // namespace

void SetModemDeviceSource(std::function<std::string()> source) {
  ModemDeviceSource() = std::move(source);
}

std::vector<std::unique_ptr<TLineDevice>> MakeLineDevices() {
  std::vector<std::unique_ptr<TLineDevice>> devices;
  // Calling an empty std::function would throw, so an unset source counts as no modem.
  std::string modemDevice = ModemDeviceSource() ? ModemDeviceSource()() : std::string();
  if (!modemDevice.empty()) {
    devices.push_back(std::make_unique<TModemLine>(modemDevice));
  }
  return devices;
}

}  // namespace lumbrel
