#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lumbrel {

// A fakemodem process on a pseudo-terminal of its own, linked from a fresh folder, logging the
// commands it receives. Stopped when the object goes.
class TFakeModemProcess {
 public:
  // Starts fakemodem with options (such as "--outcome", "busy") and waits until its link exists.
  explicit TFakeModemProcess(std::vector<std::string> options = {});
  ~TFakeModemProcess();
  TFakeModemProcess(const TFakeModemProcess&) = delete;
  TFakeModemProcess& operator=(const TFakeModemProcess&) = delete;

  // The symbolic link to the modem's terminal, for ModemDevice.
  const std::string& Link() const { return link_; }
  // The command lines the modem has received, in order.
  std::vector<std::string> Commands() const;
  // Ends the process as SIGTERM does; returns its exit status (-1 when it did not exit).
  int Stop();
  // Ends the process at once, as a modem pulled out.
  void Kill();

 private:
  std::string folder_;
  std::string link_;
  std::string log_;
  pid_t pid_ = -1;
};

}  // namespace lumbrel
