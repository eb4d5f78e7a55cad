/*
 * Starts one Qt platform for the whole test program and gives each test its own main form, freed
 * with the other forms when the test ends. The helpers type text, run the event loop up to a
 * condition and act on modal windows from a timer.
 */
#include "tests/ui/QtFixture.h"

#include <stdlib.h>

#include <QElapsedTimer>
#include <memory>

#include "tests/support/TempFolder.h"
#include "ui/qt/QtPlatform.h"

namespace lumbrel::testing {
namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt's runtime folder is private to the test program and goes with it.
    folder_ = std::make_unique<ScopedTempFolder>("lumbrel-qt-");
    ::setenv("XDG_RUNTIME_DIR", folder_->Path().c_str(), 1);
    platform_ = std::make_unique<qt::TQtPlatform>(argc_, argv_);
  }
  void TearDown() override {
    // The platform goes before the runtime folder it was started with.
    platform_.reset();
    ::unsetenv("XDG_RUNTIME_DIR");
    folder_.reset();
  }

 private:
  std::unique_ptr<ScopedTempFolder> folder_;
  // Qt keeps argc by reference, so these members are declared ahead of the platform and outlive
  // it.
  int argc_ = 1;
  char name_[16] = "test_ui_qt";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<qt::TQtPlatform> platform_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QtTest::QtTest() {
  SetLegacyCodePage(1252);
  Application().SetTitle("Lumbrel");
  Application().CreateForm<TForm>();  // the main form
}

QtTest::~QtTest() {
  Application().DestroyForms();
  // Deferred deletions are sent explicitly, as processEvents may leave them waiting outside a
  // running loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

TBindingForm& QtTest::ShownForm() {
  auto* form = Application().CreateForm<TBindingForm>();
  form->Show();
  QWidget* window = qt::TWidgetView::WidgetOf(*form);
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  return *form;
}

void QtTest::Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    auto key = static_cast<Qt::Key>(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
  }
}

bool QtTest::RunUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  // Gives up after five seconds; the last call of done decides the result.
  while (!done() && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

void QtTest::WhenModal(std::function<void(QWidget&)> act) {
  auto* timer = new QTimer();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
    if (QWidget* modal = QApplication::activeModalWidget();
        modal != nullptr && modal->isVisible()) {
      // Stopped before act runs, since act may enter an event loop in which the timer would fire
      // again.
      timer->stop();
      timer->deleteLater();
      act(*modal);
    }
  });
  timer->start(10);
}

}  // namespace lumbrel::testing
