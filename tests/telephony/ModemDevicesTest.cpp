/*
 * Checks which entries of a device folder are listed as modems, and in what order, using ordinary
 * empty files in a temporary folder.
 */
#include "telephony/ModemDevices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/TestFiles.h"

namespace lumbrel::testing {
namespace {

TEST(ModemDevices, StableNamesComeFirstThenAcmAndUsbDevicesAndNothingElse) {
  ScopedTempFolder dev;
  std::filesystem::create_directories(dev / "serial/by-id");
  // Created out of order, with ttyS0, tty1 and null to be left out; names are sorted within each
  // group, so ttyUSB0 precedes ttyUSB1.
  for (const char* name : {"ttyUSB1", "ttyACM0", "ttyS0", "tty1", "ttyUSB0", "null",
                           "serial/by-id/usb-Modem_X-if00", "serial/by-id/usb-Phone-if02"}) {
    std::ofstream(dev / name);
  }
  EXPECT_EQ(ModemDevices(dev.Path()),
            (std::vector<std::string>{dev / "serial/by-id/usb-Modem_X-if00",
                                      dev / "serial/by-id/usb-Phone-if02", dev / "ttyACM0",
                                      dev / "ttyUSB0", dev / "ttyUSB1"}));
}

TEST(ModemDevices, AFolderWithoutDevicesListsNone) {
  ScopedTempFolder dev;
  // A missing folder gives an empty list, not an exception.
  EXPECT_TRUE(ModemDevices(dev / "missing").empty());
}

}  // namespace
}  // namespace lumbrel::testing
