/*
 * Checks the program's services against the real Qt objects behind them: message boxes, clipboard,
 * menus, tray icon, message loop, help, save dialog, key codes, tooltips and pictures. Where a
 * call opens a modal box, the test hands WhenModal a callback first, because that call returns
 * only once the box is closed. The callback copies what it needs into locals, closes the box, and
 * the expectations follow after the call. Events from menus, the tray and signals go into the
 * fixture's log, whose content and order are then compared.
 */
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolTip>

#include "platform/MessageLoop.h"
#include "tests/ui/QtFixture.h"
#include "ui/Services.h"
#include "ui/TrayIcon.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/QtDialogs.h"
#include "ui/qt/VirtualKeys.h"

namespace lumbrel::testing {
namespace {

using Log = std::vector<std::string>;

TEST_F(QtTest, QuestionBoxIsCaptionedConfirmWithYesNoCancel) {
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  // Has to be registered before MessageDlg, which blocks until the box is answered. The
  // expectations stay outside because the box may be gone by then, so only copies are compared.
  WhenModal([&](QWidget& widget) {
    auto& box = static_cast<QMessageBox&>(widget);
    caption = box.windowTitle();
    icon = box.icon();
    buttons = box.standardButtons();
    // The click is what lets MessageDlg return. No is neither the first nor the last of the three
    // buttons, so mrNo can't come from a mix-up with an end of the list.
    box.button(QMessageBox::No)->click();
  });
  int answer = MessageDlg("Are you sure you want to delete this item?", TMsgDlgType::mtConfirmation,
                          mbYesNoCancel);
  EXPECT_EQ(answer, mrNo);
  EXPECT_EQ(caption, "Confirm");
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST_F(QtTest, PlainMessageHasTheCaptionAndOk) {
  QString caption, text;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WhenModal([&](QWidget& widget) {
    auto& box = static_cast<QMessageBox&>(widget);
    caption = box.windowTitle();
    text = box.text();
    buttons = box.standardButtons();
    icon = box.icon();
    box.button(QMessageBox::Ok)->click();
  });
  ShowMessage("Name already has an entry!");
  EXPECT_EQ(caption, "Lumbrel");
  EXPECT_EQ(text, "Name already has an entry!");
  EXPECT_EQ(buttons, QMessageBox::Ok);
  EXPECT_EQ(icon, QMessageBox::Information);
}

// A short text under a long title: the box is wide enough for the whole title.
TEST_F(QtTest, AMessageBoxShowsItsWholeTitle) {
  Application().SetTitle("Lumbrel address books beside the clock, with a long title");
  int width = 0, titleWidth = 0;
  WhenModal([&](QWidget& widget) {
    auto& box = static_cast<QMessageBox&>(widget);
    width = box.width();
    // Measured with the box's own font and in pixels, the same unit as width(), so the two numbers
    // can be compared directly.
    titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle());
    box.button(QMessageBox::Ok)->click();
  });
  ShowMessage("Saved.");
  // Puts back the title that PlainMessageHasTheCaptionAndOk expects as its caption; it belongs to
  // the application and not to this test's box.
  Application().SetTitle("Lumbrel");
  EXPECT_GT(width, titleWidth);
}

TEST_F(QtTest, ClipboardHoldsTheTextInUnicode) {
  // Both directions are tried: a UTF-8 string from the program out to Qt, then a Qt string back
  // in. U+0141 and U+0101 lie outside Latin-1, so a detour through that character set would lose
  // them. The bytes C4 81 are the UTF-8 form of U+0101.
  Services().Clipboard->SetText("J\u00f6rg \u0141");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Jörg Ł"));
  QGuiApplication::clipboard()->setText(QString::fromUtf8("Jörg \xC4\x81"));
  EXPECT_EQ(Services().Clipboard->Text(), "J\u00f6rg \u0101");
}

TEST_F(QtTest, PopupMenuShowsVisibleEntriesWithShortcutsAndSubmenus) {
  TForm* owner = Application().MainForm();
  auto* menu = new TPopupMenu(owner);
  auto item = [&](const char* name, const char* caption) {
    auto* entry = new TMenuItem(owner);
    entry->SetName(name);
    entry->SetCaption(caption);
    return entry;
  };
  TMenuItem* book = item("AD1", "Books & Friends");
  book->SetShortCutText("F5");
  TMenuItem* hidden = item("AD2", "AddressBook2");
  hidden->SetVisible(false);
  TMenuItem* mailShot = item("MailShot1", "MailShot Current Address Book");
  mailShot->SetEnabled(false);
  TMenuItem* move = item("MoveCurrentNameTo1", "Move Current Name To:");
  TMenuItem* target = item("ADR1", "ADR1");
  move->Add(target);
  for (TMenuItem* entry : {book, hidden, mailShot, item("N1", "-"), move}) {
    menu->Add(entry);
  }
  target->OnClick = Logs("move");

  // Popup returns while the menu is still open, which is why the lines below can find it as the
  // active popup and work on its actions.
  menu->Popup(40, 50);

  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->pos(), QPoint(40, 50));
  QList<QAction*> actions = popup->actions();
  // Five entries went in and the invisible AD2 is left out, so the indices are 0 for the book, 1
  // for MailShot, 2 for the separator and 3 for the submenu. The assertion stops the test before a
  // shorter list is indexed.
  ASSERT_EQ(actions.size(), 4);
  // Qt takes a single ampersand in an action's text as the mark of a mnemonic, so a literal one
  // must be doubled. What follows the tab is shown as the shortcut.
  EXPECT_EQ(actions[0]->text(), "Books && Friends\tF5") << "an ampersand is shown as it stands";
  EXPECT_FALSE(actions[1]->isEnabled());
  EXPECT_TRUE(actions[2]->isSeparator());
  ASSERT_NE(actions[3]->menu(), nullptr);
  // value(0) gives a null pointer for an empty list, where operator[] would read out of range, so
  // the next assertion can report a missing entry.
  QAction* adr1 = actions[3]->menu()->actions().value(0);
  ASSERT_NE(adr1, nullptr);
  EXPECT_EQ(adr1->objectName(), "ADR1");
  // The trigger only queues the click. The log stays empty until processEvents delivers it, so a
  // handler runs with the popup already hidden.
  adr1->trigger();
  popup->hide();
  EXPECT_TRUE(log.empty()) << "the click waits until the menu has closed";
  QApplication::processEvents();
  EXPECT_EQ(log, Log{"move"});
}

TEST_F(QtTest, TrayIconReportsLeftAndRightReleases) {
  auto* icon = new TTrayIcon(Application().MainForm());
  icon->SetName("TrayIcon1");
  icon->SetToolTip("Razud Ivudevu Vodu");
  icon->OnClick = Logs("click");
  icon->OnRightClick = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
    EXPECT_EQ(button, TMouseButton::mbRight);
    // The activated signal carries a reason but no position, so the handler is given the place of
    // the cursor instead.
    EXPECT_EQ(QPoint(x, y), QCursor::pos());
    log.push_back("right click");
  };
  icon->SetActive(true);

  auto* tray = qApp->findChild<QSystemTrayIcon*>("TrayIcon1");
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->toolTip(), "Razud Ivudevu Vodu");
  EXPECT_FALSE(tray->icon().isNull());
  EXPECT_EQ(tray->contextMenu(), nullptr) << "the program pops up its own menu";
  // The signals are emitted by hand in place of real clicks. Trigger reaches OnClick, Context
  // reaches OnRightClick and MiddleClick reaches neither, so three signals leave two log entries.
  emit tray->activated(QSystemTrayIcon::Trigger);
  emit tray->activated(QSystemTrayIcon::Context);
  emit tray->activated(QSystemTrayIcon::MiddleClick);
  EXPECT_EQ(log, (Log{"click", "right click"}));

  // A QPointer becomes null when its object is destroyed. No event loop runs here, so deferred
  // deletions are sent by hand; an icon released through deleteLater would otherwise still exist
  // at the check.
  QPointer<QSystemTrayIcon> gone(tray);
  delete icon;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(gone, nullptr) << "the icon leaves with its component";
}

TEST_F(QtTest, PostedDelayedAndWatchedWorkRunsInTheQtLoop) {
  Log order;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The callback holds watch by reference and reads it only when run from the loop, after
  // WatchReadable has returned and the variable has its value.
  int watch = MessageLoop().WatchReadable(fds[0], [&] {
    char byte;
    if (::read(fds[0], &byte, 1) == 1) {
      order.push_back("readable");
      // Ends the watch from inside its own callback, so nothing waits on the descriptor any more
      // when it is closed below.
      MessageLoop().Unwatch(watch);
    }
  });
  // Queued ahead of the others but expected last: the 30 ms delay counts, not the order of the
  // calls.
  MessageLoop().PostDelayed(30, [&] { order.push_back("delayed"); });
  MessageLoop().Post([&] { order.push_back("first"); });
  MessageLoop().Post([&] {
    order.push_back("second");
    // This byte is what makes fds[0] readable, so "readable" can't come before "second". The full
    // order is first, second, readable, delayed.
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
  });
  EXPECT_TRUE(order.empty()) << "never from inside the call that posted";
  EXPECT_TRUE(RunUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (Log{"first", "second", "readable", "delayed"}));
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(QtTest, ErrorInQueuedWorkIsReportedAndTheLoopGoesOn) {
  QString shown;
  WhenModal([&](QWidget& widget) {
    shown = static_cast<QMessageBox&>(widget).text();
    widget.close();
  });
  bool ranAfter = false;
  // The exception leaves the queued work and must be caught by the loop, which shows its text in a
  // box. The second item, queued behind it, proves that the queue is still served afterwards.
  MessageLoop().Post([] { throw Exception("The line is gone"); });
  MessageLoop().Post([&] { ranAfter = true; });
  EXPECT_TRUE(RunUntil([&] { return ranAfter; }));
  EXPECT_EQ(shown, "The line is gone");
}

TEST_F(QtTest, TerminationSignalClosesTheMainFormAndEndsTheLoop) {
  Application().MainForm()->OnClose = [this](TObject*, TCloseAction&) {
    log.push_back("main form closes");
  };
  // A zero timer fires from the event loop, so the signal arrives while Run is at work and has a
  // running loop to end.
  QTimer::singleShot(0, [] { ::raise(SIGTERM); });
  QTimer::singleShot(5000, [] { Application().Terminate(); });  // a safety net only
  Application().Run();
  EXPECT_EQ(log, Log{"main form closes"});
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(QtTest, HelpShowsTheHtmlBesideTheHelpFileAtItsTop) {
  QTemporaryDir dir;
  QFile html(dir.filePath("Address.html"));
  ASSERT_TRUE(html.open(QIODevice::WriteOnly));
  html.write("<html><body><h1>Lumbrel</h1><p>First topic</p></body></html>");
  html.close();

  // Only Address.html exists in the folder. The name passed ends in .hlp, so the text is found by
  // swapping the extension. The file was closed before this so that its content is on disk.
  Services().Help->ShowHelp(dir.filePath("Address.hlp").toStdString(), 0);

  auto* browser = qApp->findChild<QTextBrowser*>("HelpText");
  if (browser == nullptr) {
    // A window without a parent is not a child of the application object, so the first search can
    // miss the browser. This one looks below each top-level window and keeps the first match.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      browser = browser != nullptr ? browser : top->findChild<QTextBrowser*>("HelpText");
    }
  }
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->window()->isVisible());
  EXPECT_TRUE(browser->toPlainText().contains("First topic"));
  EXPECT_EQ(browser->window()->windowTitle(), "Lumbrel Help");
  EXPECT_THROW(Services().Help->ShowHelp(dir.filePath("Missing.hlp").toStdString(), 0), Exception);
  browser->window()->hide();
}

TEST_F(QtTest, SaveDialogOffersTheFilterAndAddsTheExtension) {
  QTemporaryDir dir;
  QStringList filters;
  QString suffix;
  WhenModal([&](QWidget& widget) {
    auto& dialog = static_cast<QFileDialog&>(widget);
    filters = dialog.nameFilters();
    suffix = dialog.defaultSuffix();
    // The name is given without an extension, so the .RIR in the result has to come from the
    // dialog's default suffix.
    dialog.selectFile(dir.filePath(QString::fromUtf8("M\xC3\xBCller")));
    // QFileDialog::accept is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  std::optional<std::string> name =
      Services().FileDialog->Save({"New Address Book", "Address Book Files|*.RIR", "*.RIR", ""});
  EXPECT_EQ(filters, QStringList{"Address Book Files (*.RIR)"});
  EXPECT_EQ(suffix, "RIR");
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, dir.path().toStdString() + "/M\u00fcller.RIR");
}

TEST(QtFilters, WindowsFiltersBecomeQtNameFilters) {
  EXPECT_EQ(qt::NameFilters("Address Book Files|*.RIR"), QStringList{"Address Book Files (*.RIR)"});
  // Titles and patterns alternate between the bars, so four parts make two filters. The semicolon
  // between patterns becomes a space, the separator Qt expects.
  EXPECT_EQ(qt::NameFilters("Books|*.RIR|All files|*.*;*"),
            (QStringList{"Books (*.RIR)", "All files (*.* *)"}));
  EXPECT_TRUE(qt::NameFilters("").isEmpty());
}

TEST(QtKeys, QtKeysBecomeVirtualKeyCodes) {
  struct Case {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    std::uint16_t code;
  };
  // Modifiers can change the code: Key_0 alone gives '0', which is 48, but 96 with the keypad
  // modifier. Exclam gives '1', the key it is typed with, and a Qt key of 0 gives 0.
  const Case cases[] = {
      {Qt::Key_F1, {}, 112},         {Qt::Key_F5, Qt::ShiftModifier, 116},
      {Qt::Key_F9, {}, 120},         {Qt::Key_F12, {}, 123},
      {Qt::Key_A, {}, 'A'},          {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_0, {}, '0'},          {Qt::Key_0, Qt::KeypadModifier, 96},
      {Qt::Key_Return, {}, 13},      {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Escape, {}, 27},      {Qt::Key_Space, {}, 32},
      {Qt::Key_Tab, {}, 9},          {Qt::Key_Backspace, {}, 8},
      {Qt::Key_Delete, {}, 46},      {Qt::Key_Left, {}, 37},
      {Qt::Key_Down, {}, 40},        {Qt::Key_Shift, Qt::ShiftModifier, 16},
      {Qt::Key_Exclam, {}, '1'},     {Qt::Key_Comma, {}, 188},
      {Qt::Key_Adiaeresis, {}, 223}, {0, {}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt::VirtualKeyOf(c.qtKey, c.modifiers), c.code) << std::hex << c.qtKey;
  }
  EXPECT_EQ(qt::ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton),
            ssShift | ssCtrl | ssLeft);
}

TEST_F(QtTest, TooltipsAreBlueTwelvePixelArial) {
  TBindingForm& form = ShownForm();
  QWidget* speed = qt::TWidgetView::WidgetOf(*form.speed);
  QToolTip::showText(speed->mapToGlobal(QPoint(4, 4)), speed->toolTip(), speed);
  QWidget* tip = nullptr;
  // QTipLabel is a private class of Qt with no public header, so the tip is found by its class
  // name among the visible top-level windows.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->inherits("QTipLabel") && top->isVisible()) {
      tip = top;
    }
  }
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->font().pixelSize(), 12);
  EXPECT_TRUE(tip->font().families().contains("Arial"));
  EXPECT_EQ(tip->palette().color(QPalette::WindowText), QColor(Qt::blue));
  QToolTip::hideText();
}

TEST_F(QtTest, EveryPictureOfTheProgramIsThere) {
  for (const char* name : {"add", "delete", "accept", "reject", "options", "help", "close", "phone",
                           "hangup", "copy", "mail", "web", "browse", "ok", "cancel", "lumbrel"}) {
    QIcon icon = qt::Picture(name);
    EXPECT_FALSE(icon.isNull()) << name;
    // An icon can be non-null and still draw nothing, so a 16 by 16 rendering is checked as well.
    EXPECT_FALSE(icon.pixmap(16, 16).toImage().isNull()) << name;
  }
  // An unknown name yields a null icon, which is what gives the checks in the loop their meaning.
  EXPECT_TRUE(qt::Picture("no such picture").isNull());
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}

}  // namespace
}  // namespace lumbrel::testing
