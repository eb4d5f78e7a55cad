/*
 * Puts the program's own controls and the Qt widgets behind them side by side, acts on one and
 * asserts on the other. Many tests take a shown TBindingForm from the fixture and find a control's
 * widget with WidgetOf; those that add controls or set the tab order first build the form with new
 * and pass it to Adopt. Handlers append to the fixture's log, so what fired, and in what order, is
 * compared with one expected list. Where Qt delivers an effect later, the test runs the event loop
 * before it looks.
 */
#include <algorithm>

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <map>
#include "telephony/Callform.h"
#include "telephony/MonForm.h"
#include "telephony/callstatus.h"

#include "tests/ui/QtFixture.h"
#include "ui/qt/Appearance.h"
#include "ui/qt/ButtonViews.h"

namespace lumbrel::testing {
namespace {

using Log = std::vector<std::string>;

TEST_F(QtTest, FormIsAFixedToolWindowOfItsOwnSizeAtTheScreenCentre) {
  TBindingForm& form = ShownForm();
  QWidget* window = WidgetOf<QWidget>(form);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Binding");
  EXPECT_EQ(window->size(), QSize(400, 300));
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a single border is not sizeable";
  Qt::WindowFlags flags = window->windowFlags();
  // Qt's window types share bits with one another, so the type is masked out and compared whole;
  // testing a single flag could match another type.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "no taskbar button";
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  // The available geometry leaves out taskbars and docks. The centre of a QRect is in whole
  // pixels, hence the tolerance of 2.
  QRect screen = window->screen()->availableGeometry();
  EXPECT_NEAR(window->geometry().center().x(), screen.center().x(), 2);
  EXPECT_NEAR(window->geometry().center().y(), screen.center().y(), 2);
}

TEST_F(QtTest, ACentredFormKnowsWhereItStandsAndGoesWhereCodePutsIt) {
  TBindingForm& form = ShownForm();
  QWidget* window = WidgetOf<QWidget>(form);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(QPoint(form.Left(), form.Top()), window->pos());
  // Each setter moves one axis and must leave the other alone: after both calls the window is at x
  // 20, y 10.
  form.SetTop(10);
  form.SetLeft(20);
  EXPECT_EQ(window->pos(), QPoint(20, 10));
}

TEST_F(QtTest, ControlsStandAtTheirPlacesWithTheirNames) {
  TBindingForm& form = ShownForm();
  auto* edit = WidgetOf<QLineEdit>(*form.edit);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->geometry(), QRect(8, 24, 150, 21));
  EXPECT_EQ(edit->objectName(), "Edit1");
  EXPECT_EQ(edit->accessibleName(), "Name") << "named by the label above it";
  auto* speed = WidgetOf<QToolButton>(*form.speed);
  EXPECT_EQ(speed->accessibleName(), "Phone Number");
  EXPECT_EQ(speed->toolTip(), "Phone Number");
  EXPECT_FALSE(speed->icon().isNull());
  auto* button = WidgetOf<QPushButton>(*form.button);
  EXPECT_EQ(button->text(), "&Accept");
  // The ampersand marks the access key in the caption and is dropped from the spoken name.
  EXPECT_EQ(button->accessibleName(), "Accept");
  auto* label = WidgetOf<QLabel>(*form.label);
  EXPECT_EQ(label->text(), "Name");
  EXPECT_GT(label->width(), 0) << "a label without a size takes its text's";
  EXPECT_EQ(WidgetOf<QWidget>(form)->accessibleName(), "Binding");
}

TEST_F(QtTest, TooltipsShowTheShortcutKeysAfterTheHint) {
  TBindingForm& form = ShownForm();
  form.speed->SetShortCutText("F2");
  form.explorer->SetShortCutText("F1");
  EXPECT_EQ(WidgetOf<QToolButton>(*form.speed)->toolTip(), "Phone Number (F2)");
  // A toolbar button has no hint: its caption stands in.
  EXPECT_EQ(WidgetOf<QToolButton>(*form.explorer)->toolTip(), "Help (F1)");
}

// Keys typed into a focused field reach the form first, so a shortcut works from any field and
// from a window where nothing has the focus.
TEST_F(QtTest, TheFormTakesItsShortcutBeforeTheFocusedField) {
  TBindingForm& form = ShownForm();
  // Without key preview the form's handler does not get the field's keys first.
  form.SetKeyPreview(true);
  form.OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
    // The key is a virtual key code, so 'S' stands for the key whatever its case. The shift state
    // is compared whole, so Ctrl+Shift+S would not count as a save.
    if (key == 'S' && shift == ssCtrl) {
      log.push_back("saved");
      // A key set to zero is used up and goes no further to the field.
      key = 0;
    }
  };
  auto* edit = WidgetOf<QLineEdit>(*form.edit);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
  QWidget* window = WidgetOf<QWidget>(form);
  // The second key press goes to the window itself, with no field focused.
  window->setFocus();
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(log, (Log{"saved", "saved"}));
  EXPECT_EQ(edit->text(), "");
}

// The pixels of area that stand out from its most common colour (its background) are, on
// average, lighter than it: light text on a dark ground.
bool LightTextOnDark(const QImage& shot, const QRect& area) {
  // Counts how often each colour occurs in the area; bottom() and right() of a QRect are still
  // inside it, hence the <= in both loops.
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      ++counts[shot.pixel(x, y)];
    }
  }
  // The most frequent colour is taken as the ground. On a tie the lowest colour value wins, since
  // the map is ordered and max_element returns the first maximum.
  const QColor ground(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                        return a.second < b.second;
                      })->first);
  double text = 0;
  int pixels = 0;
  for (const auto& [rgb, count] : counts) {
    // A contrast of at least 3 leaves out the ground itself and the faint edge pixels of smoothed
    // glyphs, which would pull the average towards the ground.
    if (qt::ContrastRatio(QColor(rgb), ground) >= 3) {
      text += QColor(rgb).lightnessF() * count;
      pixels += count;
    }
  }
  // More than 20 pixels must count as text, and that is tested first, so an area without text
  // returns false before the division by zero. With the palette below, a field's ground of 0x1e
  // has lightness 30/255, about 0.12, and text of 0xee about 0.93, so both limits are met.
  return pixels > 20 && ground.lightnessF() < 0.4 && text / pixels > 0.6;
}

// A dark desktop: the fields and labels take its palette, and an explicit colour that would
// not read on it (the selector's teal, a black label) gives way to the palette's text.
TEST_F(QtTest, ADarkPaletteGivesLightTextOnDarkFields) {
  const QPalette previous = QApplication::palette();
  QPalette dark;
  for (auto [role, color] : {std::pair{QPalette::Window, QColor(0x30, 0x30, 0x30)},
                             std::pair{QPalette::WindowText, QColor(0xee, 0xee, 0xee)},
                             std::pair{QPalette::Base, QColor(0x1e, 0x1e, 0x1e)},
                             std::pair{QPalette::Text, QColor(0xee, 0xee, 0xee)},
                             std::pair{QPalette::Button, QColor(0x3c, 0x3c, 0x3c)},
                             std::pair{QPalette::ButtonText, QColor(0xee, 0xee, 0xee)}}) {
    // Setting a role without naming a group sets it for the active, inactive and disabled states
    // alike.
    dark.setColor(role, color);
  }
  // The palette is in place before the form is made, so the widgets are built and coloured under
  // it.
  QApplication::setPalette(dark);
  auto* form = new TBindingForm(&Application());
  auto* teal = form->Place<TLabel>("Label8", 200, 200, 150, 16);
  teal->SetCaption("Dividir Azizaza Vire");
  teal->SetFont(TFont{.Name = "Arial", .Size = 10, .Bold = true, .Color = clTeal});
  auto* black = form->Place<TLabel>("Label9", 200, 230, 150, 16);
  black->SetCaption("Rename To:");
  black->SetFont(TFont{.Name = "Arial", .Size = 10, .Bold = true, .Color = clBlack});
  Application().Adopt(form);
  form->edit->SetText("Ann Smith");
  form->Show();
  QWidget* window = WidgetOf<QWidget>(*form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // grab renders the window into a picture of its own, so the checks can run after the palette has
  // been put back.
  const QImage shot = window->grab().toImage();
  // Saving an image does not create the folder it goes to.
  QDir().mkpath(LUMBREL_TEST_ARTIFACTS);
  shot.save(LUMBREL_TEST_ARTIFACTS "/dark-palette.png");
  QApplication::setPalette(previous);

  // The geometry is relative to the parent widget, which matches the picture for controls that
  // stand directly on the form. Taking 3 pixels off each side turns a label at 200, 200 of 150 by
  // 16 into 203, 203 of 144 by 10.
  for (TControl* control : std::initializer_list<TControl*>{form->edit, form->label, teal, black}) {
    // Inside the frame a field draws around itself.
    EXPECT_TRUE(
        LightTextOnDark(shot, WidgetOf<QWidget>(*control)->geometry().adjusted(3, 3, -3, -3)))
        << control->Name() << " (see dark-palette.png)";
  }
}

// A desktop font twice the forms' design font: the forms grow with it, in steps, so nothing
// is clipped, and a dialog centred over a window stands over the centre of the grown window.
TEST_F(QtTest, FormsGrowWithTheDesktopFont) {
  const QFont previous = QApplication::font();
  QFont large = previous;
  large.setPointSizeF(previous.pointSizeF() * 2);
  // The font has to change before the form is created, as the form takes its scale from it.
  QApplication::setFont(large);
  // Read while the large font is in force; after the font is restored it would give another value.
  const double scale = qt::FormScale();
  TBindingForm& form = ShownForm();
  QWidget* window = WidgetOf<QWidget>(form);
  auto* check = WidgetOf<QCheckBox>(*form.check);
  const QSize windowSize = window->size();
  const QRect editPlace = WidgetOf<QWidget>(*form.edit)->geometry();
  // A width of at least the size hint means the style has room for the box and its whole caption.
  // This is measured now, since the hint depends on the font.
  const bool captionFits = check->width() >= check->sizeHint().width();
  auto* dialog = new TForm(&Application());
  dialog->SetBorderStyle(TFormBorderStyle::bsDialog);
  dialog->SetClientSize(200, 100);
  Application().Adopt(dialog);
  // Needs the first form to be shown at its grown size, as it is the window to be centred over.
  dialog->CentreOver(form);
  dialog->Show();
  const QPoint offCentre =
      WidgetOf<QWidget>(*dialog)->geometry().center() - window->geometry().center();
  // What was measured above is held in plain values, so the font can go back before the checks and
  // other tests are not affected.
  QApplication::setFont(previous);

  // The font is doubled but the scale moves in steps, so the test asks for at least 1.5 and not
  // for exactly 2.
  EXPECT_GE(scale, 1.5);
  // Position and size are scaled and rounded one by one. At 1.5 the form would be 600 by 450 and
  // the edit at 12, 36 with 225 by 32, as 31.5 rounds up.
  EXPECT_EQ(windowSize, QSize(std::lround(400 * scale), std::lround(300 * scale)));
  EXPECT_EQ(editPlace, QRect(std::lround(8 * scale), std::lround(24 * scale),
                             std::lround(150 * scale), std::lround(21 * scale)));
  EXPECT_TRUE(captionFits) << "the check box's caption is clipped";
  // A pixel or two for the frame and for rounding.
  EXPECT_LE(std::max(std::abs(offCentre.x()), std::abs(offCentre.y())), 2);
}

TEST_F(QtTest, FieldsNameThemselvesAfterTheirLabel) {
  auto* form = new TBindingForm(&Application());
  auto* address = form->Place<TLabel>("Label2", 200, 200, 36, 13);
  address->SetCaption("Address");
  // The label spans y 200 to 213 and this field starts at 216, just under it, so it takes the
  // label's caption as its name.
  auto* line1 = form->Place<TEdit>("Edit2", 200, 216, 100, 21);
  auto* line2 = form->Place<TEdit>("Edit3", 200, 236, 100, 21);
  auto* mail = form->Place<TLabel>("Label5", 200, 268, 36, 13);
  mail->SetCaption("E-Mail");
  // Here the label is beside the field, not above it: it ends at x 236 and the field starts at
  // 250, and the label's rows 268 to 281 lie within the field's 264 to 285.
  auto* field = form->Place<TEdit>("Edit10", 250, 264, 100, 21);
  auto* named = form->Place<TEdit>("Edit99", 320, 50, 60, 21);
  auto* caption = form->Place<TLabel>("Label99", 320, 20, 60, 13);  // not adjoining
  caption->SetCaption("&Notes");
  // The label ends 17 pixels above the field, too far off to name it by position, so the explicit
  // link must do it. The link also becomes the QLabel's buddy, and the ampersand is left out of
  // the name.
  caption->SetFocusControl(named);
  Application().Adopt(form);

  EXPECT_EQ(WidgetOf<QWidget>(*line1)->accessibleName(), "Address");
  EXPECT_EQ(WidgetOf<QWidget>(*line2)->accessibleName(), "Address, line 2");
  EXPECT_EQ(WidgetOf<QWidget>(*field)->accessibleName(), "E-Mail");
  EXPECT_EQ(WidgetOf<QWidget>(*named)->accessibleName(), "Notes");
  EXPECT_EQ(WidgetOf<QLabel>(*caption)->buddy(), WidgetOf<QWidget>(*named));
}

TEST_F(QtTest, TypingFiresChangeAndKeyEventsInOrder) {
  TBindingForm& form = ShownForm();
  form.edit->OnChange = Logs("change");
  form.edit->OnKeyDown = LogsKeys("down");
  form.edit->OnKeyUp = LogsKeys("up");
  auto* edit = WidgetOf<QLineEdit>(*form.edit);
  edit->setFocus();

  // Each character is sent as a press followed by a release.
  QTest::keyClicks(edit, "ab");

  EXPECT_EQ(form.edit->Text(), "ab");
  // The numbers are virtual key codes: typing a small "a" reports 65, the code of the A key, not
  // 97. The text changes during the press, so the change falls between down and up.
  EXPECT_EQ(log, (Log{"down 65", "change", "up 65", "down 66", "change", "up 66"}));
  EXPECT_EQ(form.ActiveControl(), form.edit);
}

TEST_F(QtTest, CodeChangesReachTheWidgetsAndFireNothing) {
  TBindingForm& form = ShownForm();
  form.edit->OnChange = Logs("edit change");
  form.memo->OnChange = Logs("memo change");
  form.list->OnClick = Logs("list click");
  form.check->OnClick = Logs("check click");
  form.pages->OnChange = Logs("pages change");
  // The list needs its entries before index 1 can be chosen.
  form.list->Items().AddStrings({"Ann", "Bob"});

  form.edit->SetText("J\u00f6rg");
  // The control's text uses CR LF while the Qt widget holds a bare line feed, so the binding
  // converts on the way.
  form.memo->SetText("one\r\ntwo\r\n");
  form.list->SetItemIndex(1);
  form.check->SetChecked(true);
  form.pages->SetActivePageIndex(1);
  form.button->SetEnabled(false);
  form.speed->SetVisible(false);

  EXPECT_EQ(WidgetOf<QLineEdit>(*form.edit)->text(), QString::fromUtf8("Jörg"));
  EXPECT_EQ(WidgetOf<QPlainTextEdit>(*form.memo)->toPlainText(), "one\ntwo\n");
  EXPECT_EQ(WidgetOf<QListView>(*form.list)->currentIndex().row(), 1);
  EXPECT_TRUE(WidgetOf<QCheckBox>(*form.check)->isChecked());
  EXPECT_EQ(WidgetOf<QTabWidget>(*form.pages)->currentIndex(), 1);
  EXPECT_FALSE(WidgetOf<QPushButton>(*form.button)->isEnabled());
  EXPECT_FALSE(WidgetOf<QToolButton>(*form.speed)->isVisible());
  // The change and click events stand for what a person does. If setting a value from code fired
  // them too, a handler that writes to a control would set off others, or itself.
  EXPECT_TRUE(log.empty());
}

TEST_F(QtTest, AnyCharacterIsTypedAndKeptAsUtf8) {
  TBindingForm& form = ShownForm();
  auto* edit = WidgetOf<QLineEdit>(*form.edit);
  edit->setFocus();
  Type(edit, QString::fromUtf8("\u0141ukasz \u20ac"));
  auto* memo = WidgetOf<QPlainTextEdit>(*form.memo);
  memo->setFocus();
  Type(memo, QString::fromUtf8("\u0414\u043c\u0438 \u674e"));
  // The control's text is UTF-8. The fixture sets the legacy code page to 1252, which has no
  // Cyrillic or Chinese, so these characters would be lost if typed text passed through it.
  EXPECT_EQ(form.edit->Text(), "\u0141ukasz \u20ac");
  EXPECT_EQ(form.memo->Text(), "\u0414\u043c\u0438 \u674e");
}

TEST_F(QtTest, EditStopsAtItsLimitCountingCharacters) {
  TBindingForm& form = ShownForm();
  form.edit->SetMaxLength(3);
  auto* edit = WidgetOf<QLineEdit>(*form.edit);
  edit->setFocus();
  QTest::keyClicks(edit, "abcd");
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_EQ(form.edit->Text(), "abc");
  edit->clear();
  // The limit counts characters, not bytes: the three Chinese characters take nine bytes in UTF-8
  // and still fit a limit of 3, and the fourth character is refused.
  Type(edit, QString::fromUtf8("\u674e\u5c0f\u9f8d\u00e9"));
  EXPECT_EQ(form.edit->Text(), "\u674e\u5c0f\u9f8d");
}

// A telephone number another program stored, longer than the field's limit: shown, dialled and
// stored whole; typing into it is refused, shortening it is not.
TEST_F(QtTest, ALongerTextTheProgramSetIsShownWholeAndOnlyShortened) {
  TBindingForm& form = ShownForm();
  // The number below has 26 characters, 8 more than this limit; text set by code is not cut to it.
  form.edit->SetMaxLength(18);
  const std::string number = "+44 (0)20 7946 0958 ext 12";
  form.edit->SetText(number);
  auto* edit = WidgetOf<QLineEdit>(*form.edit);
  EXPECT_EQ(edit->text().toStdString(), number);
  edit->setFocus();
  // Places the cursor right after "+44", so a refused key and a deletion both act inside the text
  // and not at its end.
  edit->setCursorPosition(3);
  QTest::keyClicks(edit, "9");
  EXPECT_EQ(form.edit->Text(), number);
  // Removes the second 4 and leaves 25 characters. That is still over 18, so the 4 typed next is
  // refused as well.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(form.edit->Text(), "+4 (0)20 7946 0958 ext 12");
  QTest::keyClicks(edit, "4");
  EXPECT_EQ(form.edit->Text(), "+4 (0)20 7946 0958 ext 12");
}

TEST_F(QtTest, TypingIntoAFullMemoIsRefusedAndKeepsItsEndAndTheCursor) {
  TBindingForm& form = ShownForm();
  form.memo->SetMaxLength(5);
  form.memo->SetText("abcde");
  auto* memo = WidgetOf<QPlainTextEdit>(*form.memo);
  memo->setFocus();
  QTextCursor cursor = memo->textCursor();
  // Puts the cursor after the "a". If the memo took the X and then cut the text to five
  // characters, the result would be "aXbcd" with the "e" lost, which the checks below rule out.
  cursor.setPosition(1);
  // textCursor returns a copy, so the moved cursor has to be handed back to the widget.
  memo->setTextCursor(cursor);
  QTest::keyClicks(memo, "X");
  EXPECT_EQ(form.memo->Text(), "abcde");
  EXPECT_EQ(memo->toPlainText(), "abcde");
  EXPECT_EQ(memo->textCursor().position(), 1);
}

TEST_F(QtTest, MemoKeepsCrLfInTheModel) {
  TBindingForm& form = ShownForm();
  auto* memo = WidgetOf<QPlainTextEdit>(*form.memo);
  memo->setFocus();
  QTest::keyClicks(memo, "a");
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, "b");
  // Return makes one line break, stored as CR LF, and the lines are counted on it: two, not three.
  EXPECT_EQ(form.memo->Text(), "a\r\nb");
  EXPECT_EQ(form.memo->Lines().Count(), 2);
}

TEST_F(QtTest, FormPreviewsKeysAndMayTakeThem) {
  TBindingForm& form = ShownForm();
  form.SetKeyPreview(true);
  // Logs the key but leaves it unchanged, so the edit's own handler sees it afterwards.
  form.OnKeyUp = [this](TObject*, std::uint16_t& key, TShiftState shift) {
    log.push_back("form " + std::to_string(key) + (shift & ssCtrl ? " ctrl" : ""));
  };
  form.OnKeyDown = [](TObject*, std::uint16_t& key, TShiftState) {
    if (key == 'X') {
      key = 0;  // taken: the edit never sees it
    }
  };
  form.edit->OnKeyUp = LogsKeys("edit");
  auto* edit = WidgetOf<QLineEdit>(*form.edit);
  edit->setFocus();

  // In the log 116 is F5 and 17 the Control key. Control is already up when its own release is
  // reported, so that entry has no "ctrl".
  QTest::keyClick(edit, Qt::Key_F5, Qt::ControlModifier);
  // Only the press is taken from the edit. The release of X, code 88, still reaches the form and
  // then the edit, but no text is typed.
  QTest::keyClick(edit, Qt::Key_X);

  // The Control key itself goes down and up around F5, as on the desktop.
  EXPECT_EQ(log, (Log{"form 116 ctrl", "edit 116", "form 17", "edit 17", "form 88", "edit 88"}));
  EXPECT_EQ(edit->text(), "");
}

// The list hands on what a key types, in any script; keys held with Ctrl or Alt type nothing.
TEST_F(QtTest, ListDeliversTypedTextButNotShortcutsOrControlCharacters) {
  TBindingForm& form = ShownForm();
  form.list->OnKeyPress = [this](TObject*, std::string& text) {
    log.push_back(text);
    // Clearing the text takes the key, so the list gets nothing from it to act on.
    text.clear();
  };
  auto* view = WidgetOf<QListView>(*form.list);
  view->setFocus();
  // The events are built by hand so that key, modifiers and text can be set independently, such as
  // a character that has no key code. sendEvent delivers at once and does not take ownership, so
  // the event may live on the stack.
  auto press = [view](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(view, &event);
  };
  press(0, Qt::NoModifier, QString::fromUtf8("\u674e"));
  press(Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\u00e9"));
  press(Qt::Key_Z, Qt::NoModifier, "z");
  // The keypad flag only tells where the key is, so the digit still counts as typed text.
  press(Qt::Key_4, Qt::KeypadModifier, "4");
  press(Qt::Key_Z, Qt::AltModifier, "z");
  // With Ctrl held, Q carries the control character 0x11 as its text, and Escape below carries
  // 0x1b even without a modifier. Neither may be logged.
  press(Qt::Key_Q, Qt::ControlModifier, "\x11");
  press(Qt::Key_Escape, Qt::NoModifier, "\x1b");
  EXPECT_EQ(log, (Log{"\u674e", "\u00e9", "z", "4"}));
}

TEST_F(QtTest, TabKeyFollowsTheTabOrder) {
  auto* form = new TBindingForm(&Application());
  // The orders are set before the form is adopted and put the memo ahead of the edit.
  form->memo->SetTabOrder(0);
  form->edit->SetTabOrder(1);
  form->list->SetTabStop(false);
  Application().Adopt(form);
  form->Show();
  // Qt reports a focus widget only while the window is active, so the test cannot start before
  // that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf<QWidget>(*form)));
  auto* memo = WidgetOf<QPlainTextEdit>(*form->memo);
  memo->setFocus();

  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf<QLineEdit>(*form->edit));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // The list has no tab stop and is passed over, so the check box follows the edit.
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf<QCheckBox>(*form->check));
  EXPECT_EQ(form->ActiveControl(), form->check);
  // Click focus keeps the list reachable with the mouse while Tab leaves it out.
  EXPECT_EQ(WidgetOf<QListView>(*form->list)->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(WidgetOf<QToolButton>(*form->speed)->focusPolicy(), Qt::NoFocus);
}

TEST_F(QtTest, DoubleClickReachesTheControl) {
  TBindingForm& form = ShownForm();
  form.edit->OnDblClick = Logs("double click");
  QTest::mouseDClick(WidgetOf<QLineEdit>(*form.edit), Qt::LeftButton);
  EXPECT_EQ(log, Log{"double click"});
}

TEST_F(QtTest, ListBoxShowsOneHundredThousandNames) {
  TBindingForm& form = ShownForm();
  TStrings& items = form.list->Items();
  // Brackets the additions as one update, so that the view need not follow each of the 100000
  // entries.
  items.BeginUpdate();
  for (int i = 0; i < 100000; ++i) {
    items.Add("Name " + std::to_string(100000 + i));
  }
  items.EndUpdate();
  form.list->SetItemIndex(99999);

  auto* view = WidgetOf<QListView>(*form.list);
  ASSERT_EQ(view->model()->rowCount(), 100000);
  // With uniform sizes the view measures one row and applies it to the rest, which keeps a list
  // this long quick to lay out.
  EXPECT_TRUE(view->uniformItemSizes());
  EXPECT_EQ(view->model()->index(99999, 0).data().toString(), "Name 199999");
  EXPECT_EQ(view->currentIndex().row(), 99999);
  // The view lays out and scrolls from the event loop, so the row's place is valid only after
  // this.
  QCoreApplication::processEvents();
  // The list scrolls by pixels, yet a step of its scroll bar is one row, and the chosen row is in
  // view whole.
  const QRect row = view->visualRect(view->currentIndex());
  EXPECT_TRUE(view->viewport()->rect().contains(row));
  EXPECT_EQ(view->verticalScrollBar()->singleStep(), row.height());

  items.Clear();
  EXPECT_EQ(view->model()->rowCount(), 0);
  // An index of -1 means nothing is chosen; the old 99999 must not outlive the entries.
  EXPECT_EQ(form.list->ItemIndex(), -1);
}

TEST_F(QtTest, ListBoxRowsAreReadFromTheListItShows) {
  TBindingForm& form = ShownForm();
  TStringList shown([](const std::string& a, const std::string& b) { return a.compare(b); });
  shown.AddStrings({"Ann", "Bob"});
  form.list->ShowItems(shown);
  auto* view = WidgetOf<QListView>(*form.list);
  ASSERT_EQ(view->model()->rowCount(), 2);

  shown.Put(1, "Zoë");
  shown.Add("Cid");
  // Shown again after the changes: the row count has to grow from 2 to 3 before index 2 can be
  // chosen, and row 1 must give its new text.
  form.list->ShowItems(shown);
  form.list->SetItemIndex(2);
  ASSERT_EQ(view->model()->rowCount(), 3);
  EXPECT_EQ(view->model()->index(1, 0).data().toString(), QString::fromUtf8("Zoë"));
  EXPECT_EQ(view->currentIndex().row(), 2);
}

TEST_F(QtTest, ListSelectionIsAClickAndEveryReleaseIsAMouseUp) {
  TBindingForm& form = ShownForm();
  form.list->Items().AddStrings({"Ann", "Bob", "Cid"});
  // The handler reads the index itself, which shows that the control is up to date by the time the
  // click is reported.
  form.list->OnClick = [&](TObject*) {
    log.push_back("click " + std::to_string(form.list->ItemIndex()));
  };
  form.list->OnMouseUp = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
    log.push_back(button == TMouseButton::mbLeft ? "left up" : "right up");
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
  };
  auto* view = WidgetOf<QListView>(*form.list);
  // visualRect gives viewport coordinates, so the clicks below go to the viewport and not to the
  // view around it.
  QPoint bob = view->visualRect(view->model()->index(1, 0)).center();

  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, bob);
  // The choice does not change here, so this gives a mouse up but no second click.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, bob);  // the same entry again
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, bob);
  view->setFocus();
  // Moving with the keyboard changes the choice from 1 to 2 and counts as a click, with no mouse
  // up.
  QTest::keyClick(view, Qt::Key_Down);

  EXPECT_EQ(log, (Log{"click 1", "left up", "left up", "right up", "click 2"}));
}

TEST_F(QtTest, CheckBoxToggleAndTabChoiceAreThePersonsDoing) {
  TBindingForm& form = ShownForm();
  form.check->OnClick = Logs("check click");
  form.pages->OnChange = Logs("pages change");

  auto* check = WidgetOf<QCheckBox>(*form.check);
  // Near the left edge at half height, so the press lands on the box itself in front of the
  // caption.
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
  auto* tabs = WidgetOf<QTabWidget>(*form.pages);
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());

  EXPECT_TRUE(form.check->Checked());
  EXPECT_EQ(form.pages->ActivePageIndex(), 1);
  EXPECT_EQ(log, (Log{"check click", "pages change"}));
}

// The telephony windows, as a screen reader meets them: every control but a label has a name,
// and none is called by its component name.
TEST_F(QtTest, TheTelephonyWindowsNameEveryControl) {
  for (TForm* form : std::initializer_list<TForm*>{Application().CreateForm<TfrmTAPICall>(),
                                                   Application().CreateForm<TfrmCallStatus>(),
                                                   Application().CreateForm<TfrmTAPIMon>()}) {
    for (int i = 0; i < form->ComponentCount(); ++i) {
      // A form's components need not be controls; for the others the cast gives null and they are
      // skipped below.
      auto* control = dynamic_cast<TControl*>(form->Component(i));
      QWidget* widget = control != nullptr ? WidgetOf<QWidget>(*control) : nullptr;
      if (widget == nullptr || dynamic_cast<TLabel*>(control) != nullptr) {
        continue;
      }
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << form->Name() << "." << control->Name();
      // A name equal to the component name would pass the check for emptiness yet tell a listener
      // nothing.
      EXPECT_NE(widget->accessibleName().toStdString(), control->Name()) << form->Name();
    }
  }
}

// The program's one radio group, the TAPI Call window's media mode, as it is drawn.
TEST_F(QtTest, RadioButtonsShowTheirWholeCaptionsInsideTheGroupsFrame) {
  auto* call = Application().CreateForm<TfrmTAPICall>();
  call->Show();
  auto* box = WidgetOf<QGroupBox>(*call->grpMode);
  ASSERT_NE(box, nullptr);
  // The area inside the frame, in the box's own coordinates, as are the geometries of the buttons
  // in it.
  const QRect inside = qt::GroupContents(*box);
  const QList<QRadioButton*> radios = box->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  for (QRadioButton* radio : radios) {
    EXPECT_EQ(radio->font(), box->font()) << radio->text().toStdString();
    EXPECT_TRUE(inside.contains(radio->geometry())) << radio->text().toStdString();
    EXPECT_GE(radio->width(), radio->sizeHint().width()) << radio->text().toStdString();
    // A button must be as tall as the larger of its round indicator and its line of text, or one
    // of them would be cut off.
    const int indicator = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight);
    EXPECT_GE(radio->height(), std::max(indicator, radio->fontMetrics().height()))
        << radio->text().toStdString();
  }
}

TEST_F(QtTest, ButtonClickAndMouseUpAreSeparateEvents) {
  TBindingForm& form = ShownForm();
  form.button->OnClick = Logs("click");
  form.button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    log.push_back("down");
  };
  form.button->OnMouseUp = [this](TObject*, TMouseButton, TShiftState shift, int x, int y) {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y) +
                  (shift & ssShift ? " shift" : ""));
  };
  // The position is relative to the button and must arrive unchanged as 10,7 along with Shift. The
  // click is reported last, after the mouse up.
  QTest::mouseClick(WidgetOf<QPushButton>(*form.button), Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(10, 7));
  EXPECT_EQ(log, (Log{"down", "up 10,7 shift", "click"}));
}

TEST_F(QtTest, ReturnAndEscapeAnswerTheDefaultAndCancelButtons) {
  TBindingForm& form = ShownForm();
  form.button->SetDefault(true);
  form.cancel->SetCancel(true);
  form.button->OnClick = Logs("default");
  form.cancel->OnClick = Logs("cancel");
  auto* edit = WidgetOf<QLineEdit>(*form.edit);
  // Focus is in the edit and on neither button, so the form has to pass Return and Escape on to
  // them.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(log, (Log{"default", "cancel"}));
}

TEST_F(QtTest, ExplorerButtonMenuOpensBelowItOnPress) {
  TBindingForm& form = ShownForm();
  form.explorer->SetDropDownMenu(form.menu);
  form.explorer->OnClick = Logs("explorer click");
  form.menu->Items()[0]->OnClick = Logs("about");
  auto* button = WidgetOf<QToolButton>(*form.explorer);
  EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_TRUE(button->font().bold());

  // Only a press, without a release. The call comes back with the menu still open, so the test can
  // inspect it and choose an entry.
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));

  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "PopupMenu1");
  // The menu's top left corner meets the button's bottom left corner in screen coordinates.
  EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
  EXPECT_FALSE(button->isDown());
  auto* about = menu->findChild<QAction*>("About1");
  ASSERT_NE(about, nullptr);
  about->trigger();
  menu->hide();
  EXPECT_TRUE(log.empty()) << "the click waits until the menu has closed";
  QApplication::processEvents();
  // The explorer button's own click handler is absent from the log: with a menu attached, the
  // press opens the menu instead.
  EXPECT_EQ(log, Log{"about"});
}

// A toolbar button's hover look (caption colour, raised frame) once a menu or a dialog that
// held the pointer closes: it follows where the pointer is then.
class ExplorerHoverTest : public QtTest {
 protected:
  // Samples the caption colour with the pointer away and then over the button, so the tests
  // compare with what the style really gives. It ends with the pointer over the button, where each
  // test begins.
  void SetUp() override {
    QCursor::setPos(0, 0);  // off the form, which stands at the screen's centre
    form_ = &ShownForm();
    button_ = WidgetOf<QToolButton>(*form_->explorer);
    over_ = button_->mapToGlobal(QPoint(20, 20));
    away_ = WidgetOf<QWidget>(*form_)->mapToGlobal(QPoint(380, 280));
    MovePointer(away_);
    resting_ = CaptionColor();
    MovePointer(over_);
    hovered_ = CaptionColor();
  }

  // Moves the pointer as a person does, with the mouse events that go with it.
  void MovePointer(const QPoint& screen) {
    QWidget* window = WidgetOf<QWidget>(*form_);
    QTest::mouseMove(window, window->mapFromGlobal(screen));
    QCursor::setPos(screen);
    // Qt updates underMouse through enter and leave events, which may come later, so this waits
    // for it. Any position other than over_ counts as away.
    ASSERT_TRUE(RunUntil([&] { return button_->underMouse() == (screen == over_); }))
        << (screen == over_ ? "over" : "away");
  }
  QColor CaptionColor() const { return button_->palette().color(QPalette::ButtonText); }
  // After the popup or dialog closed with the pointer at screen.
  void ExpectLookFor(const QPoint& screen) {
    // Both the widget's idea of the pointer and its colour are checked, since a stale colour could
    // remain after the first is right.
    const bool over = screen == over_;
    EXPECT_TRUE(RunUntil([&] { return button_->underMouse() == over; }));
    EXPECT_EQ(CaptionColor(), over ? hovered_ : resting_);
  }

  // The form belongs to the application and the button to the form; the fixture's destructor frees
  // them.
  TBindingForm* form_ = nullptr;
  QToolButton* button_ = nullptr;
  // Both points are screen coordinates taken once, so the form must not move during a test.
  QPoint over_;
  QPoint away_;
  QColor resting_;
  QColor hovered_;
};

TEST_F(ExplorerHoverTest, TheLookFollowsThePointerWhenTheMenuCloses) {
  form_->explorer->SetDropDownMenu(form_->menu);
  for (const QPoint& pointer : {away_, over_}) {
    SCOPED_TRACE(pointer == over_ ? "pointer back over the button" : "pointer elsewhere");
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(20, 20));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QCursor::setPos(pointer);  // the menu has the pointer: the button hears nothing
    menu->hide();
    ExpectLookFor(pointer);
    // Back over the button, so the next round also starts from the hovered look.
    MovePointer(over_);
  }
}

TEST_F(ExplorerHoverTest, TheLookFollowsThePointerWhenADialogCloses) {
  auto* dialog = Application().CreateForm<TBindingForm>();
  // Clicking this button ends the dialog that ShowModal below waits for.
  dialog->button->SetModalResult(mrOk);
  form_->explorer->OnClick = [&](TObject*) { dialog->ShowModal(); };
  // Arranged before the click, because the click does not return until the dialog has closed.
  WhenModal([&](QWidget&) {
    QCursor::setPos(away_);
    WidgetOf<QPushButton>(*dialog->button)->click();
  });
  QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(20, 20));
  ExpectLookFor(away_);
}

TEST_F(QtTest, ExplorerButtonWithoutMenuActsOnRelease) {
  TBindingForm& form = ShownForm();
  form.explorer->OnClick = Logs("explorer click");
  auto* button = WidgetOf<QToolButton>(*form.explorer);
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
  // Without a menu the press alone does nothing; the handler waits for the release.
  EXPECT_TRUE(log.empty());
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(log, Log{"explorer click"});
}

TEST_F(QtTest, CloseBoxAsksTheFormWhichHidesItself) {
  TBindingForm& form = ShownForm();
  // Leaves the close action as it was given, which hides the form and does not free it.
  form.OnClose = [this](TObject*, TCloseAction&) { log.push_back("close"); };
  QWidget* window = WidgetOf<QWidget>(form);
  window->close();
  EXPECT_EQ(log, Log{"close"});
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(QtTest, ActivationAndPaintingReachTheForm) {
  auto* form = Application().CreateForm<TBindingForm>();
  // The handlers are attached before Show, so that the first activation and paint are caught; a
  // form from ShownForm would already have had them.
  form->OnActivate = Logs("activate");
  form->OnPaint = Logs("paint");
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf<QWidget>(*form)));
  EXPECT_TRUE(RunUntil([&] { return log.size() >= 2; }));
  // A window may be painted more than once, and before or after its activation, so only the
  // presence of both is checked.
  EXPECT_NE(std::find(log.begin(), log.end(), "activate"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "paint"), log.end());

  log.clear();
  // Asks for a repaint, which arrives through the event loop and not during this call.
  form->Invalidate();
  EXPECT_TRUE(RunUntil([&] { return !log.empty(); }));
  EXPECT_EQ(log.front(), "paint");
}

TEST_F(QtTest, ModalFormBlocksUntilItsButtonGivesAResult) {
  auto* form = Application().CreateForm<TBindingForm>();
  form->button->SetModalResult(mrOk);
  // Has to come before ShowModal, which runs its own event loop and returns only when the form is
  // closed.
  WhenModal([&](QWidget& modal) {
    log.push_back(modal.windowTitle().toStdString());
    WidgetOf<QPushButton>(*form->button)->click();
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(log, Log{"Binding"});
  EXPECT_FALSE(WidgetOf<QWidget>(*form)->isVisible());
}

TEST_F(QtTest, FreedFormTakesItsWindowAlong) {
  auto* form = Application().CreateForm<TBindingForm>();
  form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
  form->Show();
  // A QPointer turns null when its widget is destroyed, so it can be tested after the form is
  // gone. The plain form pointer must not be used after Close.
  QPointer<QWidget> window = WidgetOf<QWidget>(*form);
  form->Close();
  // The window goes once the event loop runs, so the test waits for it.
  EXPECT_TRUE(RunUntil([&] { return window == nullptr; }));
  EXPECT_EQ(Application().ComponentCount(), 1) << "only the main form is left";
}

TEST_F(QtTest, ErrorInAHandlerIsShownCaptionedWithTheTitle) {
  TBindingForm& form = ShownForm();
  form.button->OnClick = [](TObject*) { throw Exception("Disk full"); };
  QString caption, text;
  WhenModal([&](QWidget& box) {
    caption = box.windowTitle();
    // This is the object name QMessageBox gives the label that holds its text.
    text = box.findChild<QLabel*>("qt_msgbox_label")->text();
    // Closing the box lets the click that raised the error return.
    box.close();
  });
  WidgetOf<QPushButton>(*form.button)->click();
  EXPECT_EQ(caption, "Lumbrel");
  EXPECT_EQ(text, "Disk full");
  // The error must not end the program: after the box is closed, typing still reaches a handler.
  form.edit->OnChange = Logs("still running");
  QTest::keyClicks(WidgetOf<QLineEdit>(*form.edit), "x");
  EXPECT_EQ(log, Log{"still running"});
}

}  // namespace
}  // namespace lumbrel::testing
