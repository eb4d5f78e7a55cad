#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/testing/FakeServices.h"

namespace lumbrel::testing {

// A form with one control of each kind the tests act on, all standing on the form.
class TSampleForm : public TForm {
 public:
  explicit TSampleForm(TComponent* owner) : TForm(owner) {
    SetName("SampleForm");
    SetCaption("Sample");
    SetClientSize(300, 200);
    edit = Make<TEdit>("Edit1");
    memo = Make<TMemo>("Memo1");
    list = Make<TListBox>("KeyList");
    combo = Make<TComboBox>("ComboBox1");
    check = Make<TCheckBox>("CheckBox1");
    button = Make<TButton>("Button1");
    explorer = Make<TExplorerButton>("exHelp");
    menu = new TPopupMenu(this);
    menuItem = new TMenuItem(this);
    menuItem->SetCaption("About");
    menu->Add(menuItem);
    pages = Make<TPageControl>("PageControl1");
    for (const char* caption : {"Home", "Business"}) {
      auto* sheet = new TTabSheet(this, *pages);
      sheet->SetCaption(caption);
    }
    pages->SetActivePageIndex(0);
  }

  template <class Control>
  Control* Make(const std::string& name) {
    auto* control = new Control(this);
    control->SetName(name);
    control->SetParent(this);
    return control;
  }

  TEdit* edit;
  TMemo* memo;
  TListBox* list;
  TComboBox* combo;
  TCheckBox* check;
  TButton* button;
  TExplorerButton* explorer;
  TPopupMenu* menu;
  TMenuItem* menuItem;
  TPageControl* pages;
};

// Fakes for the services and the windowing system, the legacy code page and the title the program
// uses; every form made in a test is freed at its end.
class ModelTest : public ::testing::Test {
 protected:
  ModelTest() {
    SetLegacyCodePage(1252);
    Application().SetTitle("Lumbrel");
  }
  ~ModelTest() override {
    RunPendingWork();
    Application().DestroyForms();
  }

  // A shown sample form that is not the main form (closing the main form ends the program).
  TSampleForm& ShownForm() {
    if (Application().MainForm() == nullptr) {
      Application().CreateForm<TForm>();
    }
    auto* form = Application().CreateForm<TSampleForm>();
    form->Show();
    return *form;
  }

  // Appends "name" to the event log when the event fires.
  TNotifyEvent Logs(const std::string& name) {
    return [this, name](TObject*) { log.push_back(name); };
  }

  FakeServices services;
  FakeRealizer realizer;
  std::vector<std::string> log;
};

}  // namespace lumbrel::testing
