/*
 * Drives the controls of a sample form in two ways and checks which handlers run: setters such as
 * SetText act for the program, the User methods for a person at the window. Handlers append to the
 * log shared through the fixture, so one comparison covers which events fired, how often and in
 * what order. KeyRouting puts its own handlers on the form and the edit to follow a key from one
 * to the other. The error tests let exceptions escape and look for the message the fake services
 * recorded.
 */
#include <stdexcept>

#include "tests/ui/ModelFixture.h"

namespace lumbrel::testing {
namespace {

class ControlEvents : public ModelTest {
 protected:
  // Wires every event of the sample form into the log.
  TSampleForm& LoggedForm() {
    // Each call makes another form, yet all of them write to the same log. The explorer button,
    // mouse and key events stay unwired here; tests that need them assign their own handlers.
    TSampleForm& form = ShownForm();
    form.edit->OnChange = Logs("edit change");
    form.memo->OnChange = Logs("memo change");
    form.list->OnClick = Logs("list click");
    form.combo->OnChange = Logs("combo change");
    form.check->OnClick = Logs("check click");
    form.button->OnClick = Logs("button click");
    form.pages->OnChange = Logs("pages change");
    form.menuItem->OnClick = Logs("menu click");
    return form;
  }
};

TEST_F(ControlEvents, ChangesMadeByCodeFireNothing) {
  TSampleForm& form = LoggedForm();
  form.list->Items().Add("Ann");
  form.combo->Items().Add("Book");

  form.edit->SetText("typed by code");
  form.memo->Lines().Add("line");
  form.list->SetItemIndex(0);
  form.combo->SetItemIndex(0);
  form.combo->SetText("other");
  form.check->SetChecked(true);
  form.pages->SetActivePageIndex(1);
  form.button->SetCaption("OK");

  EXPECT_TRUE(log.empty());
  // Shows that the setters took effect, so the empty log does not come from calls that did
  // nothing.
  EXPECT_EQ(form.list->ItemIndex(), 0);
  EXPECT_TRUE(form.check->Checked());
}

TEST_F(ControlEvents, UserActionsFireTheirEvents) {
  TSampleForm& form = LoggedForm();
  form.list->Items().Add("Ann");
  form.combo->Items().Add("Book");

  form.edit->UserSetText("x");
  form.memo->UserSetText("y");
  form.list->UserSelect(0);
  form.combo->UserSelect(0);
  form.check->UserToggle();
  form.button->UserClick();
  form.pages->UserSelectPage(1);
  form.menuItem->UserClick();

  EXPECT_EQ(
      log, (std::vector<std::string>{"edit change", "memo change", "list click", "combo change",
                                     "check click", "button click", "pages change", "menu click"}));
  // Picking item 0 also copies its text into the combo box.
  EXPECT_EQ(form.combo->Text(), "Book");
  EXPECT_TRUE(form.check->Checked());
  EXPECT_EQ(form.pages->ActivePageIndex(), 1);
}

TEST_F(ControlEvents, DisabledOrHiddenControlsIgnoreThePerson) {
  TSampleForm& form = LoggedForm();
  form.button->SetEnabled(false);
  form.button->UserClick();
  form.edit->SetVisible(false);
  form.edit->UserSetText("x");
  form.menuItem->SetEnabled(false);
  form.menuItem->UserClick();

  EXPECT_TRUE(log.empty());
  // The hidden edit refuses the typing itself, not just the event.
  EXPECT_EQ(form.edit->Text(), "");
}

TEST_F(ControlEvents, TypingPastTheLimitKeepsTheFirstCharactersAndTellsTheView) {
  TSampleForm& form = LoggedForm();
  form.edit->SetMaxLength(3);
  form.edit->UserSetText("abcd");
  EXPECT_EQ(form.edit->Text(), "abc");
  EXPECT_EQ(log.size(), 1u);

  // The widget shows "abcx" now: it must learn that the text stays "abc", though nothing changed.
  struct Recorder : TControlView {
    int texts = 0;
    // Adds 1 for a text notification and 0 for any other property.
    void PropertyChanged(TProperty property) override { texts += property == TProperty::kText; }
  } view;
  // Attached only after the first typing, so the count covers the second one alone.
  form.edit->SetView(&view);
  form.edit->UserSetText("abcx");
  // The view is a local that dies with this test body, while the form lives until the fixture
  // frees it; detaching leaves no dangling pointer behind.
  form.edit->SetView(nullptr);
  EXPECT_EQ(form.edit->Text(), "abc");
  EXPECT_EQ(view.texts, 1);
  EXPECT_EQ(log.size(), 1u);
}

// A limit of 5 characters; the text before is the program's, the text after is a person's
// change of it, the kept text what the field then holds.
struct LimitCase {
  const char* what;
  std::string before;
  std::string changed;
  std::string kept;
};

TEST_F(ControlEvents, TheLimitRefusesWhatDoesNotFitAndNeverCutsTheTextThere) {
  const LimitCase cases[] = {
      {"typed at the end of a full field", "abcde", "abcdeX", "abcde"},
      {"typed at the start of a full field", "abcde", "Xabcde", "abcde"},
      {"typed in the middle of a full field", "abcde", "abXcde", "abcde"},
      {"pasted, cut to the room left", "abc", "aXYZWbc", "aXYbc"},
      {"pasted over a selection", "abcde", "aXYZde", "aXYde"},
      {"shortening a longer text the program set", "abcdefgh", "abcefgh", "abcefgh"},
      {"typed into a longer text the program set", "abcdefgh", "abcXdefgh", "abcdefgh"},
      {"characters counted, not bytes", "\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u674e\u674e",
       "\u00e9\u00e9\u00e9\u674e\u674e"},
      {"a character sharing its first byte with the next", "\u00e9\u00e9\u00e9\u00e9\u00e9",
       "\u00e9\u00e8\u00e9\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9\u00e9\u00e9"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    TSampleForm& form = LoggedForm();
    form.edit->SetMaxLength(5);
    form.edit->SetText(c.before);
    // Drops what earlier cases logged, since the log outlives each form.
    log.clear();
    form.edit->UserSetText(c.changed);
    EXPECT_EQ(form.edit->Text(), c.kept);
    // A refusal restores the text from before and fires nothing; a change that is kept, even in
    // part, fires once.
    EXPECT_EQ(log.size(), c.kept == c.before ? 0u : 1u);
  }
}

TEST_F(ControlEvents, MouseUpFiresForEveryButtonEvenWhenNothingChanged) {
  TSampleForm& form = LoggedForm();
  form.list->Items().Add("Ann");
  // Item 0 is already selected, so the releases below cannot change the selection.
  form.list->SetItemIndex(0);
  std::vector<TMouseButton> buttons;
  form.list->OnMouseUp = [&](TObject* sender, TMouseButton button, TShiftState shift, int x,
                             int y) {
    EXPECT_EQ(sender, form.list);
    EXPECT_EQ(shift, ssShift);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 9);
    buttons.push_back(button);
  };

  for (TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbRight}) {
    form.list->UserMouseUp(button, ssShift, 4, 9);
  }

  EXPECT_EQ(buttons, (std::vector<TMouseButton>{TMouseButton::mbLeft, TMouseButton::mbRight}));
  EXPECT_TRUE(log.empty()) << "a release is no click";
}

TEST_F(ControlEvents, ExplorerButtonWithMenuOpensItWhenTheButtonGoesDown) {
  TSampleForm& form = LoggedForm();
  form.explorer->OnClick = Logs("explorer click");
  form.explorer->SetDropDownMenu(form.menu);

  form.explorer->UserMouseDown(TMouseButton::mbLeft, ssLeft, 3, 3);
  ASSERT_EQ(services.popups.size(), 1u);
  EXPECT_EQ(services.popups[0], form.menu);

  // The menu already opened on the press, so neither the release nor a click may run OnClick as
  // well.
  form.explorer->UserMouseUp(TMouseButton::mbLeft, 0, 3, 3);
  form.explorer->UserClick();
  EXPECT_TRUE(log.empty());
}

TEST_F(ControlEvents, ExplorerButtonWithoutMenuActsOnRelease) {
  TSampleForm& form = LoggedForm();
  form.explorer->OnClick = Logs("explorer click");

  form.explorer->UserMouseDown(TMouseButton::mbLeft, ssLeft, 3, 3);
  EXPECT_TRUE(log.empty());
  form.explorer->UserClick();

  EXPECT_TRUE(services.popups.empty());
  EXPECT_EQ(log, std::vector<std::string>{"explorer click"});
}

TEST_F(ControlEvents, ComboBoxListOnlyRefusesTypedText) {
  TSampleForm& form = LoggedForm();
  form.combo->Items().Add("Book");
  form.combo->SetItemIndex(0);

  // In this style the text has to be one of the items, so typing leaves text, index and log as
  // they were.
  form.combo->SetStyle(TComboBoxStyle::csDropDownList);
  form.combo->UserSetText("typed");
  EXPECT_EQ(form.combo->Text(), "Book");
  EXPECT_EQ(form.combo->ItemIndex(), 0);
  EXPECT_TRUE(log.empty());

  form.combo->SetStyle(TComboBoxStyle::csDropDown);
  form.combo->UserSetText("typed");
  EXPECT_EQ(form.combo->Text(), "typed");
  // "typed" matches no item, so the earlier selection of index 0 is dropped.
  EXPECT_EQ(form.combo->ItemIndex(), -1);
  EXPECT_EQ(log, std::vector<std::string>{"combo change"});
}

TEST_F(ControlEvents, EmptiedListHasNoSelection) {
  TSampleForm& form = LoggedForm();
  form.list->Items().AddStrings({"Ann", "Bob", "Cid"});
  form.list->SetItemIndex(2);

  form.list->Items().Clear();
  EXPECT_EQ(form.list->ItemIndex(), -1);
  // Three items again make index 2 valid; -1 proves the selection was forgotten, not merely hidden
  // while the list was empty.
  form.list->Items().AddStrings({"Dan", "Eve", "Fay"});
  EXPECT_EQ(form.list->ItemIndex(), -1);
}

TEST_F(ControlEvents, AListShowingAnotherListReadsItAndHoldsItsOwnItemsAgainOnceCleared) {
  TSampleForm& form = LoggedForm();
  form.list->Items().AddStrings({"Ann", "Bob"});
  form.list->SetItemIndex(1);
  TStringList shown([](const std::string& a, const std::string& b) { return a.compare(b); });
  shown.AddStrings({"Cid", "Dan", "Eve"});

  // Index 1 belonged to the list's own items, so switching to another list drops the selection.
  form.list->ShowItems(shown);
  EXPECT_EQ(form.list->ItemIndex(), -1);
  shown.Add("Fay");  // read as it is now
  EXPECT_EQ(form.list->Items().ToVector(), (std::vector<std::string>{"Cid", "Dan", "Eve", "Fay"}));
  EXPECT_EQ(form.list->Items().IndexOf("Eve"), 2);
  form.list->SetItemIndex(3);
  EXPECT_EQ(form.list->ItemIndex(), 3);
  // While it shows another list, the control may read and select but not edit; the count of 4
  // below confirms that the shown list stayed whole.
  EXPECT_THROW(form.list->Items().Add("Gil"), EStringListError);
  EXPECT_THROW(form.list->Items().Delete(0), EStringListError);
  EXPECT_EQ(shown.Count(), 4);

  // Clearing ends the showing. "Ann" and "Bob" do not come back: the list starts empty and then
  // holds only "Gil".
  form.list->Items().Clear();
  EXPECT_EQ(form.list->ItemIndex(), -1);
  form.list->Items().Add("Gil");
  EXPECT_EQ(form.list->Items().ToVector(), std::vector<std::string>{"Gil"});
  EXPECT_TRUE(log.empty());
}

// --- keys ------------------------------------------------------------------------------------

class KeyRouting : public ModelTest {
 protected:
  KeyRouting() : form(ShownForm()) {
    form.SetKeyPreview(true);
    form.OnKeyUp = [this](TObject* sender, std::uint16_t& key, TShiftState) {
      log.push_back(sender == &form ? "form " + std::to_string(key) : "form, wrong sender");
      if (key == formTakes) {
        // The key is passed by reference, so setting it to 0 tells the caller that it was taken.
        key = 0;
      }
    };
    form.edit->OnKeyUp = [this](TObject*, std::uint16_t& key, TShiftState) {
      log.push_back("edit " + std::to_string(key));
    };
  }
  TSampleForm& form;
  // The key the form's handler swallows. It is read when the event fires, so a test can set it
  // after construction; 0 lets real keys through.
  std::uint16_t formTakes = 0;
};

TEST_F(KeyRouting, FormPreviewsTheKeyBeforeTheFocusedControl) {
  // True means no handler took the key. VK_F5 is 116, the number seen in the log.
  EXPECT_TRUE(form.edit->UserKeyUp(VK_F5, ssShift));
  EXPECT_EQ(log, (std::vector<std::string>{"form 116", "edit 116"}));
}

TEST_F(KeyRouting, FormHandlerThatZeroesTheKeyTakesIt) {
  formTakes = VK_RETURN;
  EXPECT_FALSE(form.edit->UserKeyUp(VK_RETURN, 0));
  EXPECT_EQ(log, std::vector<std::string>{"form 13"});
}

TEST_F(KeyRouting, WithoutPreviewOnlyTheControlSeesTheKey) {
  form.SetKeyPreview(false);
  form.edit->UserKeyUp(VK_F6, 0);
  EXPECT_EQ(log, std::vector<std::string>{"edit 117"});
}

TEST_F(KeyRouting, KeyOnTheFormItselfReachesTheFormOnce) {
  // Here the form is both the previewer and the target, and must not handle the key twice.
  form.UserKeyUp(VK_F7, 0);
  EXPECT_EQ(log, std::vector<std::string>{"form 118"});
}

TEST_F(KeyRouting, TypedTextIsPreviewedByTheFormAndControlCharactersAreNotDelivered) {
  auto logsText = [this](const std::string& name, bool takes) {
    // Captures name and takes by copy, because the handler runs after logsText has returned.
    // Emptying the text takes it, as zeroing does for a key code.
    return [this, name, takes](TObject*, std::string& text) {
      log.push_back(name + " " + text);
      if (takes) {
        text.clear();
      }
    };
  };
  form.OnKeyPress = logsText("form", false);
  form.edit->OnKeyPress = logsText("edit", true);
  EXPECT_FALSE(form.edit->UserKeyPress("\u00e9"));  // the edit took it
  // Neither handler sees an empty text or a control character, including U+0085 beyond ASCII.
  // Nobody took them, so the result is true.
  for (const char* control : {"", "\x1b", "\x0c", "\t", "\x7f", "\u0085"}) {
    EXPECT_TRUE(form.edit->UserKeyPress(control));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"form \u00e9", "edit \u00e9"}));
}

// --- errors ----------------------------------------------------------------------------------

TEST_F(ControlEvents, ErrorEscapingAHandlerIsShownWithTheTitleAndTheProgramGoesOn) {
  TSampleForm& form = LoggedForm();
  form.button->OnClick = [this](TObject*) {
    log.push_back("started");
    throw Exception("Disk full");
  };

  // The exception must not leave UserClick, or the typing on the next line would never run.
  form.button->UserClick();
  form.edit->UserSetText("still works");

  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].caption, "Lumbrel");
  EXPECT_EQ(services.messages[0].text, "Disk full");
  EXPECT_EQ(log, (std::vector<std::string>{"started", "edit change"}));
}

TEST_F(ControlEvents, ErrorInPostedWorkIsShownToo) {
  // Post only queues the work; it throws inside RunPendingWork. This error is a standard
  // exception, not the library's Exception, and is reported the same way.
  Application().Post([] { throw std::runtime_error("late failure"); });
  RunPendingWork();
  EXPECT_EQ(services.MessageTexts(), std::vector<std::string>{"late failure"});
}

}  // namespace
}  // namespace lumbrel::testing
