#pragma once

#include "ui/Services.h"

namespace lumbrel::qt {

// The desktop's clipboard; text from other programs loses the characters the code page lacks
// ("?" in their place).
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
