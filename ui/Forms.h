#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "ui/Control.h"
#include "ui/StdCtrls.h"

namespace lumbrel {

class TApplication;
TApplication& Application();

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
using TBorderIcons = unsigned;
constexpr TBorderIcons biSystemMenu = 1;
constexpr TBorderIcons biMinimize = 2;
constexpr TBorderIcons biMaximize = 4;
enum class TPosition { poDesigned, poScreenCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// The form side of the windowing system (the Qt binding, or a fake in tests).
class TFormView : public TControlView {
 public:
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void BringToFront() = 0;
  // Paints the window again soon, whatever else is drawn over it or not.
  virtual void Invalidate() = 0;
  // Runs a nested loop until the form is no longer shown modally.
  virtual void RunModal() = 0;
  virtual void EndModal() = 0;
};

// A top-level window. Its constructor builds its controls; the creator then calls Create(),
// which fires OnCreate (TApplication::CreateForm does both).
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  void Create();

  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    Changed(TProperty::kOther);
  }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    Changed(TProperty::kOther);
  }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) {
    position_ = position;
    Changed(TProperty::kOther);
  }
  // Places the form at the centre of other as it stands (a dialog over its window); the
  // windowing system centres it on other's window as shown when it first shows. other must
  // outlive that first showing.
  void CentreOver(const TForm& other) {
    centredOver_ = &other;
    SetBounds(other.Left() + (other.Width() - Width()) / 2,
              other.Top() + (other.Height() - Height()) / 2, Width(), Height());
  }
  const TForm* CentredOver() const { return centredOver_; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool preview) { keyPreview_ = preview; }

  void Show();
  void Hide();
  void BringToFront();
  // Asks the windowing system for a repaint; OnPaint follows.
  void Invalidate();
  // Shows the form and blocks the other windows until it closes; returns ModalResult.
  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  // Setting a result other than mrNone on a modal form closes it.
  void SetModalResult(int result);
  // Asks OnClose what to do (caHide by default), then hides, or hides and destroys the form
  // once the current event is over (caFree).
  void Close();

  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnActivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TNotifyEvent OnDestroy;
  // OnKeyUp and OnKeyDown are TWinControl's: with KeyPreview on, the form's see every key before
  // the focused control's.

  // What the windowing system reports.
  void UserActivated();
  void UserPainted();
  // The title-bar close box.
  void UserClose();

  // Fires OnDestroy, then destroys the form. Every form ends this way, never by a bare delete.
  void Free();

  TFormView* FormView() const;

 private:
  friend class TWinControl;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = TPosition::poDesigned;
  bool keyPreview_ = false;
  bool modal_ = false;
  int modalResult_ = mrNone;
  TWinControl* activeControl_ = nullptr;
  bool destroying_ = false;
  bool inModalLoop_ = false;
  bool freeAfterModal_ = false;
  const TForm* centredOver_ = nullptr;
};

// Builds the widgets of a form when it is created (the Qt binding installs one).
class TFormRealizer {
 public:
  virtual ~TFormRealizer() = default;
  virtual void Realize(TForm& form) = 0;
  // Runs the application's event loop until Quit().
  virtual void Run() = 0;
  virtual void Quit() = 0;
};

// The application object: title, help file, its forms, the message loop and the default
// report of errors that escape an event handler.
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(const std::string& file) { helpFile_ = file; }
  const std::vector<std::string>& Arguments() const { return arguments_; }
  void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

  // Constructs a form owned by the application, realizes it and fires its OnCreate. The first
  // form created is the main form; closing the main form ends the program.
  template <class Form, class... Args>
  Form* CreateForm(Args&&... args) {
    auto* form = new Form(this, std::forward<Args>(args)...);
    Adopt(form);
    return form;
  }
  TForm* MainForm() const { return mainForm_; }
  // Realizes a form made elsewhere (dialogs created by commands) and fires its OnCreate.
  void Adopt(TForm* form);

  // Work to run from the loop, after the current event.
  void Post(std::function<void()> work);
  void Run();
  void Terminate();
  // Frees every form still alive, newest first; the program's end calls it before exit.
  void DestroyForms();
  bool Terminated() const { return terminated_; }

  // The default error report: a message box with Title() as caption and the error's text.
  void ShowException(const std::exception& error);
  // Runs handler; an exception escaping it ends it and is reported as above.
  void Guard(const std::function<void()>& handler);

  void SetRealizer(TFormRealizer* realizer) { realizer_ = realizer; }
  TFormRealizer* Realizer() const { return realizer_; }

 private:
  friend class TForm;
  std::string title_;
  std::string helpFile_;
  std::vector<std::string> arguments_;
  TForm* mainForm_ = nullptr;
  TFormRealizer* realizer_ = nullptr;
  bool terminated_ = false;
};

// The one application object of the program.
TApplication& Application();

// Every event fired by a User… member runs through Application().Guard, so an exception that
// escapes a handler is reported and the program goes on.
template <class Event, class... Args>
void FireGuarded(const Event& event, Args&&... args) {
  if (event) {
    Application().Guard([&] { event(std::forward<Args>(args)...); });
  }
}

}  // namespace lumbrel
