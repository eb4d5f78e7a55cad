#pragma once

#include <memory>

namespace lumbrel::qt {

// Starts Qt, installs the realizer, the message loop and every service until destroyed.
// With it alive, Application().Run() runs the Qt event loop and Application().Terminate()
// quits it. SIGTERM, SIGINT and the end of the desktop session close the main form, as its
// "Quit" would, so the program ends the ordinary way. The program frees its forms
// (Application().DestroyForms()) while the platform still lives.
class TQtPlatform {
 public:
  TQtPlatform(int& argc, char** argv);
  ~TQtPlatform();
  TQtPlatform(const TQtPlatform&) = delete;
  TQtPlatform& operator=(const TQtPlatform&) = delete;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace lumbrel::qt
