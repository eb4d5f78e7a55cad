#pragma once

#include <QStringList>

#include "ui/Services.h"

namespace lumbrel::qt {

// Message boxes as QMessageBox: a plain message with the given caption and OK; a question with
// the desktop's caption for its type ("Confirm" for a confirmation), its icon and the buttons
// asked for.
class TQtMessageBoxes : public TMessageBoxService {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override;
  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
};

// The save and open dialogs as QFileDialog. The name the user confirms comes back as typed
// (with the default extension when none was typed). The open dialog takes only an existing
// file.
class TQtFileDialogs : public TFileDialogService {
 public:
  std::optional<std::string> Save(const TSaveDialogOptions& options) override;
  std::optional<std::string> Open(const TSaveDialogOptions& options) override;
};

// "Address Book Files|*.RIR|All|*.*;*" as Qt's name filters:
// {"Address Book Files (*.RIR)", "All (*.* *)"}.
QStringList NameFilters(const std::string& filter);

}  // namespace lumbrel::qt
