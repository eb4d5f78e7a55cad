#include "ui/qt/QtPlatform.h"

#include <QApplication>
#include <QSessionManager>

#include "platform/MessageLoop.h"
#include "ui/Forms.h"
#include "ui/Services.h"
#include "ui/qt/HintStyle.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/QtApplication.h"
#include "ui/qt/QtDesktop.h"
#include "ui/qt/QtDialogs.h"
#include "ui/qt/QtHelp.h"
#include "ui/qt/QtMessageLoop.h"
#include "ui/qt/QtRealizer.h"
#include "ui/qt/QtShellUi.h"
#include "ui/qt/QuitSignals.h"

namespace lumbrel::qt {
namespace {

// Ends the program as the main form's Close does, from the loop, after the current event.
void CloseMainForm() {
  Application().Post([] {
    // The main form is looked up when the posted work runs, since it may have appeared or gone by
    // then. With none to close, the program is terminated directly.
    if (TForm* main = Application().MainForm()) {
      main->Close();
    } else {
      Application().Terminate();
    }
  });
}

}  // namespace

struct TQtPlatform::Parts {
  Parts(int& argc, char** argv) : application(argc, argv, CloseMainForm), scopedLoop(loop) {}

  TQtApplication application;
  TQtMessageLoop loop;
  ScopedMessageLoop scopedLoop;
  TQtRealizer realizer;
  TQtMessageBoxes messageBoxes;
  TQtClipboard clipboard;
  TQtShell shell;
  TQtHelp help;
  TQtFileDialogs fileDialogs;
  TQtShellUi shellUi;
  TServices previousServices = Services();
  TFormRealizer* previousRealizer = Application().Realizer();
  TQuitSignals quitSignals{CloseMainForm};
};

TQtPlatform::TQtPlatform(int& argc, char** argv) : parts_(std::make_unique<Parts>(argc, argv)) {
  QApplication& application = parts_->application;
  // Windows are hidden and shown all the time; only the model ends the program.
  application.setQuitOnLastWindowClosed(false);
  application.setWindowIcon(Picture("lumbrel"));
  ApplyHintStyle(application);
  // Whether the program starts with the desktop is its own setting (the autostart entry); a
  // session manager starting it again at the next login would start it twice, or against it.
  QObject::connect(
      &application, &QGuiApplication::saveStateRequest, &application,
      [](QSessionManager& session) { session.setRestartHint(QSessionManager::RestartNever); });
  Application().SetRealizer(&parts_->realizer);
  Services() = TServices{&parts_->messageBoxes, &parts_->clipboard,   &parts_->shell,
                         &parts_->help,         &parts_->fileDialogs, &parts_->shellUi};
}

// This body runs before parts_ is destroyed, so the globals stop pointing at the parts while these
// still exist.
TQtPlatform::~TQtPlatform() {
  Services() = parts_->previousServices;
  Application().SetRealizer(parts_->previousRealizer);
}

}  // namespace lumbrel::qt
