/*
 * Shows a control's strings in a list view or a combo box. The list reads its rows through a
 * TStringsModel, while the combo box receives a converted copy of each string. A person's choice
 * goes out as UserSelect, and changes in the control come back through Update, where ShowSelection
 * matches the widget to ItemIndex once the rows are in place.
 */
#include "ui/qt/ListViews.h"

#include <QLineEdit>

#include "ui/qt/ModelText.h"

namespace lumbrel::qt {

TListBoxView::TListBoxView(TListBox& list, QWidget* parent)
    : TWidgetView(list, new QListView(parent)), list_(list) {
  view_ = static_cast<QListView*>(Widget());
  model_ = new TStringsModel(list.Items(), view_);
  view_->setModel(model_);
  // Lets Qt measure one row and use its size for all of them.
  view_->setUniformItemSizes(true);
  // Scrolling by item keeps a table of every row's scroll position, rebuilt at each layout: with
  // a million names that is 4 MB and a pass over all of them.
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Connected after setModel, because that call gives the view a new selection model.
  QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this](const QModelIndex& current) {
                     // ShowSelection also changes the current row, but runs under the Updating
                     // guard, so its changes are not reported as a person's choice.
                     if (!UpdatingWidget() && Control() != nullptr && current.isValid()) {
                       list_.UserSelect(current.row());
                     }
                   });
}

void TListBoxView::ShowSelection() {
  int index = list_.ItemIndex();
  // With three rows, 0 to 2 select a row, while -1 or 3 clears both the highlight and the current
  // row, which Qt keeps separately.
  if (index >= 0 && index < model_->rowCount()) {
    QModelIndex item = model_->index(index);
    view_->setCurrentIndex(item);
    view_->scrollTo(item);
  } else {
    view_->clearSelection();
    view_->setCurrentIndex(QModelIndex());
  }
}

void TListBoxView::Update(TProperty property) {
  switch (property) {
    case TProperty::kItems:
      // Reset goes first, so that ShowSelection checks the index against the rows as they are
      // afterwards.
      model_->Reset();
      ShowSelection();
      break;
    case TProperty::kItemIndex:
      ShowSelection();
      break;
    default:
      break;
  }
}

TComboBoxView::TComboBoxView(TComboBox& combo, QWidget* parent)
    : TWidgetView(combo, new QComboBox(parent)), combo_(combo) {
  box_ = static_cast<QComboBox*>(Widget());
  box_->setMaxVisibleItems(8);
  // activated fires only for a person's choice. The property is applied again afterwards so that
  // the box shows whatever index the control ended up with.
  QObject::connect(box_, &QComboBox::activated, this, [this](int index) {
    if (Control() != nullptr) {
      combo_.UserSelect(index);
      PropertyChanged(TProperty::kItemIndex);
    }
  });
}

void TComboBoxView::ApplyStyle() {
  bool editable = combo_.Style() == TComboBoxStyle::csDropDown;
  if (editable == box_->isEditable()) {
    return;
  }
  // Each switch to editable creates a new line edit, so everything below has to be set up again on
  // it.
  box_->setEditable(editable);
  if (!editable) {
    return;
  }
  // By default Return would add the typed text to the box's list, which would then no longer match
  // Items.
  box_->setInsertPolicy(QComboBox::NoInsert);
  box_->setCompleter(nullptr);
  QLineEdit* line = box_->lineEdit();
  line->setFont(box_->font());  // the new field takes the default font, not the box's
  line->setPalette(box_->palette());
  // The field takes the keyboard focus itself, so it must be watched for UserFocus to be called.
  WatchInput(line);
  QObject::connect(line, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (Control() != nullptr) {
      combo_.UserSetText(ToModel(text));
    }
  });
}

void TComboBoxView::ShowSelection() {
  // The index goes first because setting it can overwrite the edit text. For typed text that
  // matches no entry, with an ItemIndex of -1, the next step puts that text back.
  box_->setCurrentIndex(combo_.ItemIndex());
  if (box_->isEditable() && box_->currentText() != FromModel(combo_.Text())) {
    box_->setEditText(FromModel(combo_.Text()));
  }
}

void TComboBoxView::Update(TProperty property) {
  switch (property) {
    case TProperty::kOther:
      ApplyStyle();
      ShowSelection();
      break;
    case TProperty::kItems: {
      box_->clear();
      const TStrings& items = combo_.Items();
      for (int i = 0; i < items.Count(); ++i) {
        box_->addItem(FromModel(items.Get(i)));
      }
      // Adding to an emptied box can make the first entry current, so the control's selection is
      // restored last.
      ShowSelection();
      break;
    }
    case TProperty::kItemIndex:
    case TProperty::kText:
      ShowSelection();
      break;
    case TProperty::kFont:
    case TProperty::kColor:
      // lineEdit is null while the box is not editable.
      if (QLineEdit* line = box_->lineEdit()) {
        line->setFont(box_->font());
        line->setPalette(box_->palette());
      }
      break;
    default:
      break;
  }
}

}  // namespace lumbrel::qt
