#pragma once

#include <string>
#include <string_view>

namespace lumbrel {

// A serial device opened for the program alone in raw mode: no echo, no line editing, no
// translation of line ends, eight data bits, hang-up on close. Reads and writes do not block.
class TSerialPort {
 public:
  TSerialPort() = default;
  ~TSerialPort();
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // Opens path (closing what was open); false when it cannot be opened or is not a terminal.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The descriptor, for watching; -1 when closed.
  int Descriptor() const { return fd_; }

  // Writes all of text; false when the device took less.
  bool Write(std::string_view text);
  // Appends what has arrived to received; false when the device has gone (end of file or a
  // read error), true when it read something or nothing was there.
  bool Read(std::string& received);

 private:
  int fd_ = -1;
};

}  // namespace lumbrel
