/*
 * Carries forms from creation to destruction and runs the application around them. Adopt gives a
 * new form its widgets and fires OnCreate; Show and ShowModal display it; Close asks OnClose and
 * then hides it, ends the program or posts Free. Window system reports and posted work run through
 * Guard, which turns an escaping exception into a message.
 */
#include "ui/Forms.h"

#include <iostream>

#include "platform/MessageLoop.h"
#include "ui/Services.h"

namespace lumbrel {

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  SetColor(clBtnFace);
}

TForm::~TForm() {
  destroying_ = true;
  // A later form may be built at this address; it must not become the main form by accident.
  if (Application().mainForm_ == this) {
    Application().mainForm_ = nullptr;
  }
}

void TForm::Create() {
  Application().Guard([this] { Fire(OnCreate, this); });
}

TFormView* TForm::FormView() const {
  return dynamic_cast<TFormView*>(View());
}

void TForm::Show() {
  if (Visible()) {
    BringToFront();
    return;
  }
  SetVisible(true);
  if (TFormView* view = FormView()) {
    view->Show();
  }
  Application().Guard([this] { Fire(OnShow, this); });
}

void TForm::Hide() {
  SetVisible(false);
  if (TFormView* view = FormView()) {
    view->Hide();
  }
}

void TForm::BringToFront() {
  if (TFormView* view = FormView()) {
    view->BringToFront();
  }
}

void TForm::Invalidate() {
  if (TFormView* view = FormView()) {
    view->Invalidate();
  }
}

int TForm::ShowModal() {
  // Set before Show, so that an OnShow handler can already end the modal state through
  // SetModalResult or Close.
  modal_ = true;
  modalResult_ = mrNone;
  inModalLoop_ = true;
  Show();
  // If OnShow closed the form, modal_ is false again and EndModal has been called, so no loop may
  // start.
  if (TFormView* view = FormView(); view != nullptr && modal_) {
    view->RunModal();
  }
  inModalLoop_ = false;
  int result = modalResult_;
  if (freeAfterModal_) {
    // Closed with caFree inside the modal loop: the loop may run posted work, so the form is
    // freed only once ShowModal has returned.
    Application().Post([this] { Free(); });
  }
  return result;
}

void TForm::SetModalResult(int result) {
  // Stored before Close, so OnClose can read it and Close does not replace it with mrCancel.
  modalResult_ = result;
  if (modal_ && result != mrNone) {
    Close();
  }
}

void TForm::Close() {
  TCloseAction action = TCloseAction::caHide;
  Fire(OnClose, this, action);
  if (action == TCloseAction::caNone) {
    return;
  }
  // The main form is neither hidden nor freed here; DestroyForms frees it at the program's end.
  if (this == Application().MainForm()) {
    Application().Terminate();
    return;
  }
  Hide();
  if (modal_) {
    modal_ = false;
    // A modal form closed without a result, as by the close box, reports mrCancel.
    if (modalResult_ == mrNone) {
      modalResult_ = mrCancel;
    }
    if (TFormView* view = FormView()) {
      view->EndModal();
    }
  }
  // destroying_ lets only one Free be posted; a second Close before it runs would otherwise delete
  // the form twice.
  if (action == TCloseAction::caFree && !destroying_) {
    destroying_ = true;
    if (inModalLoop_) {
      freeAfterModal_ = true;
    } else {
      // Destroyed once the event that closed it is over, so its handlers finish first.
      Application().Post([this] { Free(); });
    }
  }
}

void TForm::UserClose() {
  Application().Guard([this] { Close(); });
}

void TForm::Free() {
  destroying_ = true;
  // OnDestroy runs while the form is still whole. After the delete nothing may touch the form.
  Application().Guard([this] { Fire(OnDestroy, this); });
  delete this;
}

void TForm::SetActiveControl(TWinControl* control) {
  activeControl_ = control;
  if (control != nullptr && control->View() != nullptr) {
    control->View()->PropertyChanged(TProperty::kFocus);
  }
}

void TForm::UserActivated() {
  Application().Guard([this] { Fire(OnActivate, this); });
}

void TForm::UserPainted() {
  Application().Guard([this] { Fire(OnPaint, this); });
}

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::Adopt(TForm* form) {
  if (mainForm_ == nullptr) {
    mainForm_ = form;
  }
  // The widgets are built before OnCreate fires, so its handlers work on a form that has its view.
  if (realizer_ != nullptr) {
    realizer_->Realize(*form);
  }
  form->Create();
}

void TApplication::Post(std::function<void()> work) {
  // The guard travels with the work, so a std::exception from it is reported instead of reaching
  // the loop.
  MessageLoop().Post([this, work = std::move(work)] { Guard(work); });
}

void TApplication::Run() {
  terminated_ = false;
  if (realizer_ != nullptr) {
    realizer_->Run();
    return;
  }
  if (auto* loop = dynamic_cast<TPollLoop*>(&MessageLoop())) {
    // The flag is tested between rounds, so a round under way finishes after Terminate.
    while (!terminated_) {
      loop->RunOnce(100);
    }
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  if (realizer_ != nullptr) {
    realizer_->Quit();
  }
}

void TApplication::DestroyForms() {
  // The count is read again after each Free because it may drop by more than one: after i = 4, a
  // count of 2 gives min(3, 1) = 1.
  for (int i = ComponentCount() - 1; i >= 0; i = std::min(i - 1, ComponentCount() - 1)) {
    if (auto* form = dynamic_cast<TForm*>(Component(i))) {
      form->Free();
    }
  }
  mainForm_ = nullptr;
}

void TApplication::ShowException(const std::exception& error) {
  if (Services().MessageBox != nullptr) {
    Services().MessageBox->ShowMessage(title_, error.what());
  } else {
    std::cerr << title_ << ": " << error.what() << '\n';
  }
}

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

TApplication& Application() {
  static auto* application = new TApplication();  // lives until the process ends
  return *application;
}

}  // namespace lumbrel
