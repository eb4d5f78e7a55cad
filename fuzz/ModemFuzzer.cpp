// What a modem answers, as arbitrary bytes, to a call placed through the modem line on a
// pseudo-terminal: the line must keep the device's promises whatever arrives (no call state
// after the disconnection or after the hang-up was asked for, one end of the hang-up at most).
//
// Input: the first byte's low bit chooses a data call over a voice call; the rest is written to
// the line in pieces separated by 0xff bytes, and a piece that begins with 0xfe first hangs up.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/MessageLoop.h"
#include "telephony/ModemLine.h"
#include "telephony/Tapi.h"

namespace lumbrel::fuzzing {
namespace {

// The modem's side of the pseudo-terminal, open for the whole run.
struct ModemSide {
  int master = -1;
  std::string device;

  ModemSide() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    FUZZ_CHECK(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
    device = ::ptsname(master);
  }
  // Drops what the line wrote (its commands), so the terminal never fills up.
  void Drain() const {
    char buffer[4096];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
  }
  void Write(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t written = ::write(master, bytes.data(), bytes.size());
      if (written < 0 && errno == EAGAIN) {
        pollfd ready{master, POLLOUT, 0};
        ::poll(&ready, 1, 10);
        Drain();
        continue;
      }
      if (written <= 0) {
        return;  // the line has let go of the terminal
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
};

ModemSide& Modem() {
  static ModemSide side;
  return side;
}

// Lets the line handle what has arrived: written bytes reach it within a few milliseconds.
void Pump(TPollLoop& loop, bool written) {
  if (written) {
    loop.RunOnce(5);
  }
  while (loop.RunOnce(0)) {
  }
}

}  // namespace
}  // namespace lumbrel::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lumbrel;
  if (size == 0) {
    return 0;
  }
  const fuzzing::ModemSide& modem = fuzzing::Modem();
  TPollLoop loop;
  ScopedMessageLoop installed(loop);
  TModemLine line(modem.device);
  bool disconnected = false;
  bool hungUp = false;
  int hangUpsDone = 0;
  line.OnCallState = [&](std::uint32_t state, std::uint32_t) {
    FUZZ_CHECK(!disconnected && !hungUp);
    disconnected = state == LINECALLSTATE_DISCONNECTED;
  };
  line.OnHangUpDone = [&](std::int32_t) {
    FUZZ_CHECK(hungUp);
    ++hangUpsDone;
  };
  const bool data = (bytes[0] & 1) != 0;
  if (line.Dial("5551234", data ? LINEMEDIAMODE_DATAMODEM : LINEMEDIAMODE_INTERACTIVEVOICE) != 0) {
    return 0;
  }
  std::string_view rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  while (!rest.empty() && hangUpsDone == 0) {
    std::string_view piece = rest.substr(0, rest.find('\xff'));
    rest.remove_prefix(std::min(rest.size(), piece.size() + 1));
    if (!piece.empty() && piece[0] == '\xfe') {
      piece.remove_prefix(1);
      if (!hungUp) {
        hungUp = true;
        line.HangUp();
      }
    }
    modem.Write(piece);
    fuzzing::Pump(loop, !piece.empty());
    modem.Drain();
  }
  FUZZ_CHECK(hangUpsDone <= 1);
  return 0;
}
