/*
 * Shows the model's buttons, check boxes and radio groups as Qt widgets. Model changes come in
 * through Update, one property at a time, while a person's clicks go from a Qt signal to the
 * model's User methods. The signals connected here are the clicked ones, which Qt does not emit
 * for setChecked, so showing a model value is not taken for a choice. Each handler tests Control()
 * for null before it touches its model reference. The check box and the radio group show the
 * model's value again after a click, because the model has the last word.
 */
#include "ui/qt/ButtonViews.h"

#include <QCursor>
#include <QEnterEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "ui/qt/Appearance.h"
#include "ui/qt/ModelText.h"
#include "ui/qt/Pictures.h"

namespace lumbrel::qt {

TButtonView::TButtonView(TButton& button, QWidget* parent)
    : TWidgetView(button, new QPushButton(parent)), button_(button) {
  push_ = static_cast<QPushButton*>(Widget());
  // Inside a QDialog an auto-default button may become the default one when it gains the focus.
  // With this off, the model's Default decides.
  push_->setAutoDefault(false);
  push_->setIconSize(QSize(16, 16));
  QObject::connect(push_, &QPushButton::clicked, this, [this] {
    if (Control() != nullptr) {
      button_.UserClick();
    }
  });
}

void TButtonView::Update(TProperty property) {
  switch (property) {
    case TProperty::kCaption:
      push_->setText(FromModel(button_.Caption()));
      break;
    case TProperty::kPicture:
      // Only a TBitBtn has a glyph; for a plain TButton the cast gives null and the icon is left
      // alone.
      if (auto* bitBtn = dynamic_cast<TBitBtn*>(&button_)) {
        push_->setIcon(Picture(bitBtn->Glyph()));
      }
      break;
    case TProperty::kOther:
      push_->setDefault(button_.Default());
      break;
    default:
      break;
  }
}

TSpeedButtonView::TSpeedButtonView(TSpeedButton& button, QWidget* parent)
    : TWidgetView(button, new QToolButton(parent)), button_(button) {
  tool_ = static_cast<QToolButton*>(Widget());
  tool_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  QObject::connect(tool_, &QToolButton::clicked, this, [this] {
    if (Control() != nullptr) {
      button_.UserClick();
    }
  });
}

void TSpeedButtonView::Update(TProperty property) {
  switch (property) {
    case TProperty::kPicture:
      tool_->setIcon(Picture(button_.Glyph()));
      break;
    case TProperty::kBounds: {
      // The icon is a square of the shorter side less 6 for the border, but at least 8: a 25 by 22
      // button gets 16.
      int side = std::max(8, std::min(button_.Width(), button_.Height()) - 6);
      tool_->setIconSize(QSize(side, side));
      break;
    }
    case TProperty::kCaption:
      tool_->setText(FromModel(button_.Caption()));
      break;
    default:
      break;
  }
}

TExplorerButtonWidget::TExplorerButtonWidget(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setIconSize(QSize(24, 24));
}

void TExplorerButtonWidget::SetColors(const QColor& resting, const QColor& hovered) {
  resting_ = resting;
  hovered_ = hovered;
  // The colours can change while the pointer is over the button, so its present state picks the
  // one to show.
  ShowColor(underMouse() ? hovered_ : resting_);
}

void TExplorerButtonWidget::ShowColor(const QColor& color) {
  QPalette palette = this->palette();
  // Disabled is not among the groups, so a disabled button keeps that group's caption colour.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::ButtonText, color);
    palette.setColor(group, QPalette::WindowText, color);
  }
  setPalette(palette);
}

void TExplorerButtonWidget::enterEvent(QEnterEvent* event) {
  ShowColor(hovered_);
  QToolButton::enterEvent(event);
}

void TExplorerButtonWidget::leaveEvent(QEvent* event) {
  ShowColor(resting_);
  QToolButton::leaveEvent(event);
}

bool TExplorerButtonWidget::event(QEvent* event) {
  if (event->type() == QEvent::WindowUnblocked) {
    RefreshHover();
  }
  return QToolButton::event(event);
}

// Only a stale hover is taken away: Qt tracks the pointer's entering itself, and a widget it
// has not entered must not claim the pointer.
void TExplorerButtonWidget::RefreshHover() {
  if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
    setAttribute(Qt::WA_UnderMouse, false);  // the style draws the raised look from it
  }
  ShowColor(underMouse() ? hovered_ : resting_);
  // Clearing the attribute does not repaint by itself, so the raised look would otherwise stay on
  // the screen.
  update();
}

TExplorerButtonView::TExplorerButtonView(TExplorerButton& button, QWidget* parent)
    : TWidgetView(button, new TExplorerButtonWidget(parent)), button_(button) {
  tool_ = static_cast<TExplorerButtonWidget*>(Widget());
  QObject::connect(tool_, &QToolButton::clicked, this, [this] {
    if (Control() != nullptr) {
      button_.UserClick();
    }
  });
}

void TExplorerButtonView::Update(TProperty property) {
  switch (property) {
    case TProperty::kCaption:
      tool_->setText(FromModel(button_.Caption()));
      break;
    case TProperty::kPicture:
      tool_->setIcon(Picture(button_.Glyph()));
      break;
    case TProperty::kFont:
      // TextColor reads the application's palette and not the widget's own, so a hover colour set
      // earlier does not find its way into the new pair.
      tool_->SetColors(TextColor(*tool_, button_.Font().Color), TextColor(*tool_, clNavy));
      break;
    default:
      break;
  }
}

TCheckBoxView::TCheckBoxView(TCheckBox& check, QWidget* parent)
    : TWidgetView(check, new QCheckBox(parent)), check_(check) {
  box_ = static_cast<QCheckBox*>(Widget());
  QObject::connect(box_, &QCheckBox::clicked, this, [this] {
    if (Control() != nullptr) {
      check_.UserToggle();
      // By the time clicked arrives the box has already flipped itself. This brings it back in
      // line should UserToggle have left the model with another value.
      PropertyChanged(TProperty::kChecked);
    }
  });
}

void TCheckBoxView::Update(TProperty property) {
  switch (property) {
    case TProperty::kCaption:
      box_->setText(FromModel(check_.Caption()));
      break;
    case TProperty::kChecked:
      box_->setChecked(check_.Checked());
      break;
    default:
      break;
  }
}

QRect GroupContents(QGroupBox& box) {
  // The option is filled by hand because QGroupBox keeps its initStyleOption protected. It needs
  // the title and the label part, since the style sets room aside for them above the contents.
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents,
                                     &box);
}

TRadioGroupView::TRadioGroupView(TRadioGroup& group, QWidget* parent)
    : TWidgetView(group, new QGroupBox(parent)), group_(group) {
  box_ = static_cast<QGroupBox*>(Widget());
  buttons_ = new QButtonGroup(box_);
  // The id is the item's index, as Rebuild gave it to addButton, so it can go to the model
  // unchanged.
  QObject::connect(buttons_, &QButtonGroup::idClicked, this, [this](int index) {
    if (Control() != nullptr) {
      group_.UserSelect(index);
      PropertyChanged(TProperty::kItemIndex);
    }
  });
}

void TRadioGroupView::Rebuild() {
  // The list is a copy, so taking buttons out of the group does not disturb the loop.
  for (QAbstractButton* button : buttons_->buttons()) {
    buttons_->removeButton(button);
    delete button;
  }
  const TStrings& items = group_.Items();
  for (int i = 0; i < items.Count(); ++i) {
    auto* radio = new QRadioButton(FromModel(items.Get(i)), box_);
    buttons_->addButton(radio, i);
    // A child created after its parent is on the screen stays hidden until it is shown itself.
    radio->show();
  }
  LayOut();
}

// Items fill the columns top to bottom inside the frame the style draws under the title, each
// row an equal share of its height. The radios carry the box's font and colours themselves: Qt
// gives radio buttons a font of their own rather than their parent's.
void TRadioGroupView::LayOut() {
  QList<QAbstractButton*> radios = buttons_->buttons();
  if (radios.isEmpty()) {
    return;
  }
  const QRect inside = GroupContents(*box_);
  const int columns = std::max(1, group_.Columns());
  // Rounded up so that the last items have a place too: 7 items in 3 columns make (7 + 2) / 3 = 3
  // rows, and the columns hold 3, 3 and 1.
  const int rows = (static_cast<int>(radios.size()) + columns - 1) / columns;
  const int width = inside.width() / columns;
  const int rowHeight = std::max(1, inside.height() / rows);
  for (int i = 0; i < radios.size(); ++i) {
    int column = i / rows;
    int row = i % rows;
    radios[i]->setFont(box_->font());
    radios[i]->setPalette(box_->palette());
    radios[i]->setGeometry(inside.left() + column * width, inside.top() + row * rowHeight, width,
                           rowHeight);
  }
}

void TRadioGroupView::Update(TProperty property) {
  switch (property) {
    case TProperty::kCaption:
      box_->setTitle(PlainCaption(group_.Caption()));
      break;
    case TProperty::kItems:
      Rebuild();
      // The new radios start unchecked, so the model's choice has to be set again after a rebuild.
      [[fallthrough]];
    case TProperty::kItemIndex:
      if (QAbstractButton* chosen = buttons_->button(group_.ItemIndex())) {
        chosen->setChecked(true);
      } else if (QAbstractButton* checked = buttons_->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so the rule is lifted for a
        // moment. This is the way to show an ItemIndex that no radio has, such as -1.
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
      }
      break;
    case TProperty::kBounds:
    case TProperty::kFont:
    case TProperty::kOther:
      // These can change the contents area, or the font and palette that LayOut copies to the
      // radios.
      LayOut();
      break;
    default:
      break;
  }
}

}  // namespace lumbrel::qt
