#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lumbrel {

// A line device as its provider drives it. It carries one call at a time; the line API decides
// who may place and drop it. A device reports only from the message loop, never from inside
// Dial or HangUp.
class TLineDevice {
 public:
  virtual ~TLineDevice() = default;

  // Starts a call to dialString (dial characters only, not empty) with mediaMode
  // (LINEMEDIAMODE_INTERACTIVEVOICE or LINEMEDIAMODE_DATAMODEM). Before: no call is in progress.
  // Returns 0 when the dial is under way (the call is dialling), or a negative LINEERR_* value
  // when it could not be started; then nothing more is reported.
  virtual std::int32_t Dial(const std::string& dialString, std::uint32_t mediaMode) = 0;
  // Ends the call in progress, at whatever stage it is. Before: a Dial succeeded and no HangUp
  // has been asked for since. OnHangUpDone follows once, when the device is free again.
  virtual void HangUp() = 0;
  // Returns once a hang-up asked for is done, running what is left of it (a data call's escape,
  // the hang-up command and the device's answers) on a loop of its own: the line API calls it
  // before the devices go, when the program's loop may no longer run. OnHangUpDone follows as
  // usual. Without a hang-up under way it returns at once.
  virtual void WaitForHangUp() = 0;

  // The call's later states (LINECALLSTATE_*) with their detail, in order, until it is
  // disconnected; nothing is reported after LINECALLSTATE_DISCONNECTED or after HangUp.
  std::function<void(std::uint32_t state, std::uint32_t detail)> OnCallState;
  // The hang-up is done: 0, or a negative LINEERR_* value when the device did not confirm it.
  // The call is over either way.
  std::function<void(std::int32_t result)> OnHangUpDone;
};

}  // namespace lumbrel
