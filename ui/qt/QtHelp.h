#pragma once

#include <QPointer>

#include "ui/Services.h"

class QTextBrowser;
class QWidget;

namespace lumbrel::qt {

// The program's help window: the help file (HTML) in a QTextBrowser, at its top for context 0
// and at the anchor "context<n>" for context n. A help file named "….hlp" is read from the
// ".html" file beside it. Links inside the help stay in the window; web and mail links go
// through ShellOpen, so the help can open nothing else.
class TQtHelp : public THelpService {
 public:
  ~TQtHelp() override;
  // Raises an Exception when the file cannot be found.
  void ShowHelp(const std::string& helpFile, int context) override;

 private:
  QPointer<QWidget> window_;
  QTextBrowser* browser_ = nullptr;
};

}  // namespace lumbrel::qt
