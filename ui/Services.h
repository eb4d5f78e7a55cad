#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/StdCtrls.h"

namespace lumbrel {

class TPopupMenu;
class TTrayIcon;

enum class TMsgDlgType { mtInformation, mtWarning, mtError, mtConfirmation };
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYes = 1;
constexpr TMsgDlgButtons mbNo = 2;
constexpr TMsgDlgButtons mbOK = 4;
constexpr TMsgDlgButtons mbCancel = 8;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;

// Message boxes. Texts are UTF-8.
class TMessageBoxService {
 public:
  virtual ~TMessageBoxService() = default;
  // A plain message with an OK button; caption is the application title.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // A question box with the platform caption ("Confirm" for mtConfirmation); returns mrYes,
  // mrNo, mrCancel or mrOk.
  virtual int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
};

class TClipboardService {
 public:
  virtual ~TClipboardService() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() = 0;
};

// Opens a web or mail target with the user's default program. Only the target that
// ShellOpenTarget() accepts ever reaches it.
class TShellService {
 public:
  virtual ~TShellService() = default;
  // url is UTF-8.
  virtual void OpenUrl(const std::string& url) = 0;
};

class THelpService {
 public:
  virtual ~THelpService() = default;
  // Shows the help file at the topic with the given context number (0: the first topic).
  virtual void ShowHelp(const std::string& helpFile, int context) = 0;
};

// The options of the save and the open dialog.
struct TSaveDialogOptions {
  std::string Title;
  std::string Filter;      // "Address Book Files|*.RIR": description, then pattern, pairs
  std::string DefaultExt;  // "*.RIR"
  std::string FileName;    // initial name
};

class TFileDialogService {
 public:
  virtual ~TFileDialogService() = default;
  // The name the user confirmed, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> Save(const TSaveDialogOptions& options) = 0;
  // The existing file the user chose, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> Open(const TSaveDialogOptions& options) = 0;
};

// Menus and the notification-area icon as the windowing system shows them.
class TShellUiService {
 public:
  virtual ~TShellUiService() = default;
  virtual void PopupMenu(TPopupMenu& menu, int screenX, int screenY) = 0;
  // Opens menu just below the lower left corner of control.
  virtual void PopupMenuBelow(TPopupMenu& menu, TControl& control) = 0;
  // Whether the desktop has a notification area to put icons in.
  virtual bool NotificationAreaAvailable() = 0;
  virtual void TrayIconChanged(TTrayIcon& icon) = 0;
  virtual void TrayIconRemoved(TTrayIcon& icon) = 0;
};

// The services in use; the Qt binding installs its own, tests install fakes. Unset services
// do nothing (and a question answers mrCancel).
struct TServices {
  TMessageBoxService* MessageBox = nullptr;
  TClipboardService* Clipboard = nullptr;
  TShellService* Shell = nullptr;
  THelpService* Help = nullptr;
  TFileDialogService* FileDialog = nullptr;
  TShellUiService* ShellUi = nullptr;
};
TServices& Services();

// The message box helpers the forms call.
void ShowMessage(const std::string& text);
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

// What may be handed to the shell for a target text: http, https and ftp addresses and mailto
// targets (the scheme in any letter case), text without a scheme as an http address, and
// nothing else: a local path or any other scheme is refused (nothing).
std::optional<std::string> ShellOpenTarget(const std::string& target);
// "MailTo:" followed by address percent-encoded, so the address cannot add headers, a body or
// attachments.
std::string MailToTarget(const std::string& address);
// One mail to several addresses: each encoded as above, separated by commas.
std::string MailToTarget(const std::vector<std::string>& addresses);
// What a web-page field opens: its text, but a mailto link in it as MailToTarget of the address
// after the scheme, so that it can add no more than the e-mail field's address can.
std::string WebPageTarget(const std::string& text);
// Opens target (UTF-8) through the shell service when ShellOpenTarget accepts it;
// the service receives UTF-8.
void ShellOpen(const std::string& target);

}  // namespace lumbrel
