#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/Services.h"
#include "ui/TrayIcon.h"

namespace lumbrel::testing {

// Scripted stand-ins for every service, installed for as long as the object lives. Messages,
// clipboard texts, opened targets and menus are recorded; questions take the next scripted
// answer (mrCancel when none is left).
class FakeServices : public TMessageBoxService,
                     public TClipboardService,
                     public TShellService,
                     public THelpService,
                     public TFileDialogService,
                     public TShellUiService {
 public:
  FakeServices();
  ~FakeServices() override;

  struct Message {
    std::string caption;
    std::string text;
  };
  std::vector<Message> messages;
  std::vector<std::string> questions;
  std::deque<int> answers;
  std::string clipboard;
  int clipboardWrites = 0;
  std::vector<std::string> openedUrls;
  std::vector<std::pair<std::string, int>> helpShown;
  std::deque<std::optional<std::string>> saveDialogAnswers;
  std::vector<TSaveDialogOptions> saveDialogs;
  std::deque<std::optional<std::string>> openDialogAnswers;
  std::vector<TSaveDialogOptions> openDialogs;
  std::vector<TPopupMenu*> popups;
  TTrayIcon* trayIcon = nullptr;
  bool notificationArea = true;

  void ShowMessage(const std::string& caption, const std::string& text) override;
  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
  void SetText(const std::string& text) override;
  std::string Text() override { return clipboard; }
  void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
  void ShowHelp(const std::string& file, int context) override {
    helpShown.emplace_back(file, context);
  }
  std::optional<std::string> Save(const TSaveDialogOptions& options) override;
  std::optional<std::string> Open(const TSaveDialogOptions& options) override;
  void PopupMenu(TPopupMenu& menu, int, int) override { popups.push_back(&menu); }
  void PopupMenuBelow(TPopupMenu& menu, TControl&) override { popups.push_back(&menu); }
  bool NotificationAreaAvailable() override { return notificationArea; }
  void TrayIconChanged(TTrayIcon& icon) override { trayIcon = &icon; }
  void TrayIconRemoved(TTrayIcon& icon) override;

  // The texts of the plain messages shown, in order.
  std::vector<std::string> MessageTexts() const;

 private:
  TServices previous_;
};

// Runs work that forms posted (deferred frees, line callbacks) until none is left.
void RunPendingWork();

// A windowing system without windows (it must outlive the forms it realized): forms get a view
// whose modal loop runs onModal (which acts on the form as a person would and closes it), or
// returns at once when none is set, and which paints a form at once when it is invalidated.
class FakeRealizer : public TFormRealizer {
 public:
  FakeRealizer();
  ~FakeRealizer() override;

  std::function<void(TForm&)> onModal;
  std::vector<TForm*> realized;

  void Realize(TForm& form) override;
  void Run() override {}
  void Quit() override { quitRequested = true; }
  bool quitRequested = false;

 private:
  class View;
  std::vector<std::unique_ptr<View>> views_;
  TFormRealizer* previous_;
};

}  // namespace lumbrel::testing
