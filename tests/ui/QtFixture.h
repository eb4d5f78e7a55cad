#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/qt/ControlView.h"

namespace lumbrel::testing {

// A small form as the program's forms are made: controls placed, named and captioned.
class TBindingForm : public TForm {
 public:
  explicit TBindingForm(TComponent* owner) : TForm(owner) {
    SetName("BindingForm");
    SetCaption("Binding");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(400, 300);
    label = Place<TLabel>("Label1", 8, 8, 0, 0);
    label->SetCaption("Name");
    edit = Place<TEdit>("Edit1", 8, 24, 150, 21);
    memo = Place<TMemo>("Memo1", 8, 50, 150, 60);
    list = Place<TListBox>("KeyList", 170, 8, 120, 150);
    check = Place<TCheckBox>("CheckBox1", 8, 120, 150, 20);
    check->SetCaption("Start minimised");
    button = Place<TButton>("Button1", 8, 150, 75, 25);
    button->SetCaption("&Accept");
    cancel = Place<TButton>("Cancel", 200, 150, 75, 25);
    cancel->SetCaption("Cancel");
    speed = Place<TSpeedButton>("SpeedButton1", 90, 150, 25, 25);
    speed->SetHint("Phone Number");
    speed->SetGlyph("phone");
    explorer = Place<TExplorerButton>("exHelp", 300, 8, 60, 49);
    explorer->SetCaption("Help");
    explorer->SetGlyph("help");
    pages = Place<TPageControl>("PageControl1", 8, 180, 380, 110);
    for (const char* caption : {"Home", "Business"}) {
      auto* sheet = new TTabSheet(this, *pages);
      sheet->SetCaption(caption);
    }
    pages->SetActivePageIndex(0);
    menu = new TPopupMenu(this);
    menu->SetName("PopupMenu1");
    for (const char* caption : {"About", "-", "Quit Address"}) {
      auto* item = new TMenuItem(this);
      item->SetCaption(caption);
      menu->Add(item);
    }
    menu->Items()[0]->SetName("About1");
    menu->Items()[2]->SetName("QuitAddress1");
  }

  template <class Control>
  Control* Place(const std::string& name, int left, int top, int width, int height) {
    auto* control = new Control(this);
    control->SetName(name);
    control->SetParent(this);
    control->SetBounds(left, top, width, height);
    return control;
  }

  TLabel* label;
  TEdit* edit;
  TMemo* memo;
  TListBox* list;
  TCheckBox* check;
  TButton* button;
  TButton* cancel;
  TSpeedButton* speed;
  TExplorerButton* explorer;
  TPageControl* pages;
  TPopupMenu* menu;
};

// Qt on the offscreen platform with the binding installed, for the whole test program.
class QtTest : public ::testing::Test {
 protected:
  QtTest();
  ~QtTest() override;

  // A realized, shown and active binding form (the main form stays a plain hidden one).
  TBindingForm& ShownForm();

  template <class Widget>
  static Widget* WidgetOf(const TControl& control) {
    return qobject_cast<Widget*>(qt::TWidgetView::WidgetOf(control));
  }

  // Types text into widget key by key, as a person would (any character, not only ASCII).
  static void Type(QWidget* widget, const QString& text);
  // Runs the event loop until done() holds (at most a few seconds); returns done().
  static bool RunUntil(const std::function<bool()>& done);
  // Calls act with the modal widget as soon as one shows (message boxes, dialogs).
  static void WhenModal(std::function<void(QWidget&)> act);

  TNotifyEvent Logs(const std::string& name) {
    return [this, name](TObject*) { log.push_back(name); };
  }
  TKeyEvent LogsKeys(const std::string& name) {
    return [this, name](TObject*, std::uint16_t& key, TShiftState) {
      log.push_back(name + " " + std::to_string(key));
    };
  }

  std::vector<std::string> log;
};

}  // namespace lumbrel::testing
