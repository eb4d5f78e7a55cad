/*
 * Shows the model's message boxes and file dialogs as modal Qt dialogs and turns the outcome back
 * into model values. Each call builds its dialog on the stack, over the active window, and blocks
 * in exec() until the user answers. Message boxes end in a model result code; file dialogs share
 * one routine that gives a file name, or nothing when cancelled.
 */
#include "ui/qt/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>

#include "ui/StdCtrls.h"
#include "ui/qt/ModelText.h"

namespace lumbrel::qt {
namespace {

struct TDialogKind {
  const char* caption;
  QMessageBox::Icon icon;
};

// Information leaves the switch for the final return, which also covers a value outside the
// enumeration.
TDialogKind KindOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return {"Warning", QMessageBox::Warning};
    case TMsgDlgType::mtError:
      return {"Error", QMessageBox::Critical};
    case TMsgDlgType::mtConfirmation:
      return {"Confirm", QMessageBox::Question};
    case TMsgDlgType::mtInformation:
      break;
  }
  return {"Information", QMessageBox::Information};
}

// Widens the box so its title shows whole beside the title bar's buttons.
void FitTitle(QMessageBox& box) {
  constexpr int kTitleBarButtons = 120;
  const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
  // A QMessageBox sets its own size from its layout, so a resize would not last. An empty spacer
  // in a new last row, across all columns, makes the layout itself demand the width; the grid then
  // owns the spacer.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

}  // namespace

void TQtMessageBoxes::ShowMessage(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Information, FromModel(caption), FromModel(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName("Message");
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
  box.exec();
}

int TQtMessageBoxes::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  struct Answer {
    TMsgDlgButtons button;
    QMessageBox::StandardButton qt;
    int result;
  };
  // The table is read both ways: from the requested flags to Qt's buttons, and after exec() from
  // the pressed button to the model's result. A new button needs just one row here.
  const Answer answers[] = {
      {mbYes, QMessageBox::Yes, mrYes},
      {mbNo, QMessageBox::No, mrNo},
      {mbOK, QMessageBox::Ok, mrOk},
      {mbCancel, QMessageBox::Cancel, mrCancel},
  };
  TDialogKind kind = KindOf(type);
  QMessageBox box(kind.icon, kind.caption, FromModel(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  box.setObjectName("MessageDlg");
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
  for (const Answer& answer : answers) {
    if (buttons & answer.button) {
      box.addButton(answer.qt);
    }
  }
  // With no flags set the box gets OK, which the table then reports as mrOk.
  if (buttons == 0) {
    box.addButton(QMessageBox::Ok);
  }
  auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const Answer& answer : answers) {
    if (chosen == answer.qt) {
      return answer.result;
    }
  }
  // A box that ends without one of the listed buttons counts as cancelled.
  return mrCancel;
}

QStringList NameFilters(const std::string& filter) {
  QStringList parts = FromModel(filter).split('|');
  QStringList filters;
  // Parts are taken in pairs of description and patterns: "Text|*.txt;*.asc|All" gives "Text
  // (*.txt *.asc)", and the unpaired "All" is dropped. An empty filter splits into one part, so
  // the list stays empty.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.trimmed());
  }
  return filters;
}

namespace {

std::optional<std::string> RunFileDialog(const TSaveDialogOptions& options, bool save) {
  QFileDialog dialog(QApplication::activeWindow(), FromModel(options.Title));
  dialog.setObjectName(save ? "SaveDialog" : "OpenDialog");
  // This option comes first because Qt wants it set before the dialog's other properties.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The dialog accepts the name of an existing file without a question, so asking before a file is
  // replaced is up to the caller.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(NameFilters(options.Filter));
  QString suffix = FromModel(options.DefaultExt);
  // Reduces an extension written as a pattern to its bare letters: "*.RIR" loses the star, then
  // the dot, and "RIR" remains. Qt puts the dot back when it appends the suffix.
  while (suffix.startsWith('*') || suffix.startsWith('.')) {
    suffix.remove(0, 1);
  }
  dialog.setDefaultSuffix(suffix);
  if (!options.FileName.empty()) {
    dialog.selectFile(FromModel(options.FileName));
  }
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    return ToModel(dialog.selectedFiles().first());
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TQtFileDialogs::Save(const TSaveDialogOptions& options) {
  return RunFileDialog(options, true);
}

std::optional<std::string> TQtFileDialogs::Open(const TSaveDialogOptions& options) {
  return RunFileDialog(options, false);
}

}  // namespace lumbrel::qt
