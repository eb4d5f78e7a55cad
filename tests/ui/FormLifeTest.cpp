/*
 * Follows forms from creation through closing to destruction. NewDialog fixes the close action a
 * dialog will answer with, and the destroyed flag shows when its destructor ran. Freeing on close
 * is deferred to pending work, so tests check the flag before and after RunPendingWork. For modal
 * forms the realizer's onModal hook plays the person's part while ShowModal is still running.
 */
#include "tests/ui/ModelFixture.h"

namespace lumbrel::testing {
namespace {

// A dialog that records its destruction.
class TDialog : public TForm {
 public:
  TDialog(TComponent* owner, bool* destroyed) : TForm(owner), destroyed_(destroyed) {
    ok = new TButton(this);
    ok->SetParent(this);
    ok->SetModalResult(mrOk);
  }
  ~TDialog() override { *destroyed_ = true; }
  TButton* ok;

 private:
  bool* destroyed_;
};

class FormLife : public ModelTest {
 protected:
  // The first form created becomes the main form. Without this one the dialog would take that
  // role, and closing it would end the program.
  FormLife() { Application().CreateForm<TForm>(); }  // the main form
  TDialog* NewDialog(TCloseAction action) {
    auto* dialog = Application().CreateForm<TDialog>(&destroyed);
    // Overwrites the proposed action through the reference, so it decides what closing does.
    dialog->OnClose = [action](TObject*, TCloseAction& a) { a = action; };
    return dialog;
  }
  bool destroyed = false;
};

TEST_F(FormLife, FreeOnCloseDestroysTheFormAfterTheEvent) {
  TDialog* dialog = NewDialog(TCloseAction::caFree);
  dialog->Show();
  dialog->OnDestroy = Logs("destroy");
  dialog->ok->OnClick = [&](TObject*) {
    dialog->Close();
    // The handler still uses its dialog after Close, which is why destruction has to wait until
    // the click has unwound.
    log.push_back(destroyed ? "gone inside the handler" : "alive inside the handler");
  };

  dialog->ok->UserClick();
  EXPECT_FALSE(destroyed);
  RunPendingWork();

  EXPECT_TRUE(destroyed);
  EXPECT_EQ(log, (std::vector<std::string>{"alive inside the handler", "destroy"}));
}

TEST_F(FormLife, HideOnCloseKeepsTheForm) {
  TDialog* dialog = NewDialog(TCloseAction::caHide);
  dialog->Show();
  dialog->UserClose();
  RunPendingWork();
  EXPECT_FALSE(destroyed);
  EXPECT_FALSE(dialog->Visible());
}

TEST_F(FormLife, CloseActionNoneKeepsTheFormShown) {
  TDialog* dialog = NewDialog(TCloseAction::caNone);
  dialog->Show();
  dialog->UserClose();
  EXPECT_TRUE(dialog->Visible());
}

TEST_F(FormLife, ModalFormReturnsTheResultOfTheButtonPressed) {
  TDialog* dialog = NewDialog(TCloseAction::caHide);
  realizer.onModal = [](TForm& form) {
    EXPECT_TRUE(form.Modal());
    EXPECT_TRUE(form.Visible());
    // Pressing ok hands its modal result, mrOk, to the form, which ends the modal run.
    static_cast<TDialog&>(form).ok->UserClick();
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(dialog->Modal());
}

TEST_F(FormLife, ModalFormClosedByItsCloseBoxAnswersCancel) {
  TDialog* dialog = NewDialog(TCloseAction::caHide);
  realizer.onModal = [](TForm& form) { form.UserClose(); };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST_F(FormLife, ModalFormThatFreesItselfLivesUntilShowModalReturns) {
  TDialog* dialog = NewDialog(TCloseAction::caFree);
  realizer.onModal = [](TForm& form) {
    static_cast<TDialog&>(form).ok->UserClick();
    // The free requested by closing must not happen here, because ShowModal is still using the
    // form.
    RunPendingWork();  // a modal loop runs posted work
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_FALSE(destroyed);
  RunPendingWork();
  EXPECT_TRUE(destroyed);
}

TEST_F(FormLife, ClosingTheMainFormEndsTheProgram) {
  Application().MainForm()->Show();
  Application().MainForm()->UserClose();
  EXPECT_TRUE(realizer.quitRequested);
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(FormLife, DestroyingFormsTellsEachViewOnce) {
  struct CountingView : TFormView {
    // Points at a shared total, so both views add to one count.
    int* destroyedViews;
    explicit CountingView(int* count) : destroyedViews(count) {}
    void PropertyChanged(TProperty) override {}
    void ControlDestroyed() override { ++*destroyedViews; }
    void Show() override {}
    void Hide() override {}
    void BringToFront() override {}
    void Invalidate() override {}
    void RunModal() override {}
    void EndModal() override {}
  };
  int count = 0;
  CountingView formView(&count), buttonView(&count);
  TDialog* dialog = NewDialog(TCloseAction::caHide);
  dialog->SetView(&formView);
  dialog->ok->SetView(&buttonView);
  dialog->Free();
  // One for the form and one for its button; a repeated notice would push the total past 2. Free
  // acts at once, without pending work.
  EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace lumbrel::testing
