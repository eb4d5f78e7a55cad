#pragma once

#include <string>
#include <vector>

namespace lumbrel {

// The serial devices a modem may be on, as a person would pick one: the stable names under
// serial/by-id/ first, then ttyACM* and ttyUSB* (each group in name order), all in devFolder.
std::vector<std::string> ModemDevices(const std::string& devFolder = "/dev");

}  // namespace lumbrel
