#pragma once

#include "ui/Services.h"

namespace lumbrel::qt {

// The desktop's clipboard.
class TQtClipboard : public TClipboardService {
 public:
  void SetText(const std::string& text) override;
  std::string Text() override;
};

// Hands a web or mail address (UTF-8, already checked by ShellOpenTarget) to the desktop's
// URL handler.
class TQtShell : public TShellService {
 public:
  void OpenUrl(const std::string& url) override;
};

}  // namespace lumbrel::qt
