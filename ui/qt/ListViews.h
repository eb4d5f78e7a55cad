#pragma once

#include <QComboBox>
#include <QListView>

#include "ui/StdCtrls.h"
#include "ui/qt/ControlView.h"
#include "ui/qt/StringsModel.h"

namespace lumbrel::qt {

// TListBox as a QListView over its Items: uniform rows, so 100,000 names fill and scroll at
// once. A selection made with the mouse or the keys is UserSelect.
class TListBoxView : public TWidgetView {
 public:
  TListBoxView(TListBox& list, QWidget* parent);
  TStringsModel& Model() const { return *model_; }

 protected:
  void Update(TProperty property) override;
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
  bool TakesFocus() const override { return true; }

 private:
  void ShowSelection();
  TListBox& list_;
  QListView* view_;
  TStringsModel* model_;
};

// TComboBox as a QComboBox, editable for csDropDown (through the same code-page check as an
// edit); choosing an entry is UserSelect, typing UserSetText.
class TComboBoxView : public TWidgetView {
 public:
  TComboBoxView(TComboBox& combo, QWidget* parent);

 protected:
  void Update(TProperty property) override;
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
  bool TakesFocus() const override { return true; }

 private:
  void ApplyStyle();
  void ShowSelection();
  TComboBox& combo_;
  QComboBox* box_;
};

}  // namespace lumbrel::qt
