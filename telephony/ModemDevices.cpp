/*
 * Lists candidate modem devices by scanning two folders for name prefixes and joining the sorted
 * groups, without opening any device.
 */
#include "telephony/ModemDevices.h"

#include <algorithm>
#include <filesystem>

namespace lumbrel {
namespace {

// The entries of folder whose names begin with prefix, in name order.
std::vector<std::string> Entries(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::string> found;
  std::error_code error;
  // With the error code passed, a folder that cannot be opened, such as an absent serial/by-id,
  // yields no entries instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().filename().string().starts_with(prefix)) {
      found.push_back(entry.path().string());
    }
  }
  // Directory order is unspecified; the sort compares characters, so ttyUSB10 comes before
  // ttyUSB2.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<std::string> ModemDevices(const std::string& devFolder) {
  const std::filesystem::path dev(devFolder);
  std::vector<std::string> devices = Entries(dev / "serial" / "by-id", "");
  for (const char* prefix : {"ttyACM", "ttyUSB"}) {
    std::vector<std::string> group = Entries(dev, prefix);
    devices.insert(devices.end(), group.begin(), group.end());
  }
  return devices;
}

}  // namespace lumbrel
