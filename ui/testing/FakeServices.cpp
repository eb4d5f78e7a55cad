/*
 * Stands in for the services and the windowing system in tests, recording calls and playing back
 * scripted answers. Both fakes install themselves in their constructor and put back what they
 * found in their destructor, so nested ones have to be destroyed in reverse order. Forms realized
 * here are given a plain pointer to a view that FakeRealizer owns.
 */
#include "ui/testing/FakeServices.h"

#include "platform/MessageLoop.h"

namespace lumbrel::testing {

FakeServices::FakeServices() : previous_(Services()) {
  Services() = TServices{this, this, this, this, this, this};
}

FakeServices::~FakeServices() {
  Services() = previous_;
}

void FakeServices::ShowMessage(const std::string& caption, const std::string& text) {
  messages.push_back(Message{caption, text});
}

// The buttons offered are not compared with the scripted answer, which is returned as it stands.
int FakeServices::MessageDlg(const std::string& text, TMsgDlgType, TMsgDlgButtons) {
  questions.push_back(text);
  if (answers.empty()) {
    return mrCancel;
  }
  int answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeServices::SetText(const std::string& text) {
  clipboard = text;
  ++clipboardWrites;
}

namespace {

std::optional<std::string> NextAnswer(std::deque<std::optional<std::string>>& answers) {
  // An empty queue and a queued nullopt look the same to the caller.
  if (answers.empty()) {
    return std::nullopt;
  }
  auto answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace

std::optional<std::string> FakeServices::Save(const TSaveDialogOptions& options) {
  saveDialogs.push_back(options);
  return NextAnswer(saveDialogAnswers);
}

std::optional<std::string> FakeServices::Open(const TSaveDialogOptions& options) {
  openDialogs.push_back(options);
  return NextAnswer(openDialogAnswers);
}

void FakeServices::TrayIconRemoved(TTrayIcon& icon) {
  // Removing an icon other than the recorded one leaves the record alone.
  if (trayIcon == &icon) {
    trayIcon = nullptr;
  }
}

std::vector<std::string> FakeServices::MessageTexts() const {
  std::vector<std::string> texts;
  for (const Message& message : messages) {
    texts.push_back(message.text);
  }
  return texts;
}

void RunPendingWork() {
  // With another kind of loop this does nothing.
  if (auto* loop = dynamic_cast<TPollLoop*>(&MessageLoop())) {
    loop->RunPending();
  }
}

class FakeRealizer::View : public TFormView {
 public:
  View(FakeRealizer& realizer, TForm& form) : realizer_(realizer), form_(form) {}
  void PropertyChanged(TProperty) override {}
  void Show() override {}
  void Hide() override {}
  void BringToFront() override {}
  // Paints at once: no window is drawn over another here.
  void Invalidate() override { form_.UserPainted(); }
  void RunModal() override {
    if (realizer_.onModal) {
      realizer_.onModal(form_);
    }
  }
  void EndModal() override {}

 private:
  FakeRealizer& realizer_;
  TForm& form_;
};

FakeRealizer::FakeRealizer() : previous_(Application().Realizer()) {
  Application().SetRealizer(this);
}

FakeRealizer::~FakeRealizer() {
  Application().SetRealizer(previous_);
}

void FakeRealizer::Realize(TForm& form) {
  // Held by unique_ptr so that a view's address survives growth of the vector; realizing a form
  // again adds a second view and keeps the first alive.
  views_.push_back(std::make_unique<View>(*this, form));
  form.SetView(views_.back().get());
  realized.push_back(&form);
}

}  // namespace lumbrel::testing
