#pragma once

#include "ui/Forms.h"

namespace lumbrel::qt {

// Builds each form's widgets when the application realizes it, and runs the Qt event loop.
class TQtRealizer : public TFormRealizer {
 public:
  void Realize(TForm& form) override;
  // Runs the Qt event loop until Quit(); returns at once when Quit() came first.
  void Run() override;
  void Quit() override;

 private:
  bool running_ = false;
  bool quitPending_ = false;
};

}  // namespace lumbrel::qt
