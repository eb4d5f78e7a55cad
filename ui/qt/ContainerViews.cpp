/*
 * Shows labels, panels, bevels, page controls, tab sheets and remaining controls as Qt widgets.
 * Each view's constructor creates its widget and hands it to TWidgetView, and Update then copies
 * one model property at a time to it. Order matters in two places: a tab sheet joins its page
 * control through the parent's view, which must exist by then, and a label can be linked to its
 * buddy only once the buddy has a widget. A tab chosen by a person goes to the model, whose answer
 * is then shown.
 */
#include "ui/qt/ContainerViews.h"

#include <QPainter>
#include <QTabBar>

#include "ui/qt/Appearance.h"
#include "ui/qt/ModelText.h"

namespace lumbrel::qt {

TLabelView::TLabelView(TLabel& label, QWidget* parent)
    : TWidgetView(label, new QLabel(parent)), label_(label) {
  text_ = static_cast<QLabel*>(Widget());
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // By default QLabel guesses the format and could draw a caption that holds tags as rich text.
  text_->setTextFormat(Qt::PlainText);
  SetClicksOnRelease(true);
}

void TLabelView::LinkBuddy() {
  if (label_.FocusControl() != nullptr) {
    text_->setBuddy(WidgetOf(*label_.FocusControl()));
    // Until now the caption was shown with its "&" marks removed; setting it again with the buddy
    // in place turns them into access keys.
    Update(TProperty::kCaption);
  }
}

void TLabelView::Update(TProperty property) {
  switch (property) {
    case TProperty::kCaption:
      // With a buddy the label shows "&x" as an underlined access key; without one as plain text.
      text_->setText(text_->buddy() != nullptr ? FromModel(label_.Caption())
                                               : PlainCaption(label_.Caption()));
      break;
    case TProperty::kOther:
      text_->setWordWrap(label_.WordWrap());
      break;
    default:
      break;
  }
  if (property == TProperty::kCaption || property == TProperty::kFont ||
      property == TProperty::kBounds || property == TProperty::kOther) {
    // A wrapped label with a width keeps it and grows only in height. An unwrapped one grows both
    // ways: 40 wide with a text that needs 55, it becomes 55 wide. Neither gets smaller than the
    // model's size.
    QSize fits = text_->sizeHint();
    int width = label_.WordWrap() && label_.Width() > 0 ? label_.Width()
                                                        : std::max(label_.Width(), fits.width());
    int height = label_.WordWrap() ? std::max(label_.Height(), text_->heightForWidth(width))
                                   : std::max(label_.Height(), fits.height());
    text_->resize(width, height);
  }
}

void TPanelWidget::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void TPanelWidget::paintEvent(QPaintEvent* event) {
  // The frame is painted first so that the caption lies on top of it.
  QFrame::paintEvent(event);
  if (!caption_.isEmpty()) {
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
  }
}

TPanelView::TPanelView(TPanel& panel, QWidget* parent)
    : TWidgetView(panel, new TPanelWidget(parent)), panel_(panel) {
  frame_ = static_cast<TPanelWidget*>(Widget());
  SetClicksOnRelease(true);
}

void TPanelView::Update(TProperty property) {
  switch (property) {
    case TProperty::kCaption:
      frame_->SetCaption(PlainCaption(panel_.Caption()));
      break;
    case TProperty::kOther:
    case TProperty::kBounds:
      switch (panel_.BevelOuter()) {
        case TBevelCut::bvNone:
          frame_->setFrameStyle(QFrame::NoFrame);
          break;
        case TBevelCut::bvLowered:
          frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
          break;
        case TBevelCut::bvRaised:
          frame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
          break;
      }
      break;
    default:
      break;
  }
}

TBevelView::TBevelView(TBevel& bevel, QWidget* parent)
    : TWidgetView(bevel, new QFrame(parent)), bevel_(bevel) {
  frame_ = static_cast<QFrame*>(Widget());
}

void TBevelView::Update(TProperty property) {
  if (property != TProperty::kBounds && property != TProperty::kOther) {
    return;
  }
  int shadow = bevel_.Style() == TBevelCut::bvRaised ? QFrame::Raised : QFrame::Sunken;
  // The order of the tests decides: 200 by 2 is a horizontal line, 2 by 200 a vertical one, and 3
  // by 3 counts as horizontal because height is tested first.
  if (bevel_.Style() == TBevelCut::bvNone) {
    frame_->setFrameStyle(QFrame::NoFrame);
  } else if (bevel_.Height() <= 3) {
    frame_->setFrameStyle(QFrame::HLine | shadow);
  } else if (bevel_.Width() <= 3) {
    frame_->setFrameStyle(QFrame::VLine | shadow);
  } else {
    frame_->setFrameStyle(QFrame::Box | shadow);
  }
}

TPageControlView::TPageControlView(TPageControl& pages, QWidget* parent)
    : TWidgetView(pages, new QTabWidget(parent)), pages_(pages) {
  tabs_ = static_cast<QTabWidget*>(Widget());
  // The tab bar is a child widget of its own and receives the mouse and keys over the tabs itself.
  WatchInput(tabs_->tabBar());
  QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // Unlike clicked, currentChanged also fires when code changes the page, so changes made during
    // an update must be kept from the model.
    if (!UpdatingWidget() && Control() != nullptr) {
      pages_.UserSelectPage(index);
      PropertyChanged(TProperty::kItemIndex);  // the model may keep its page
    }
  });
}

void TPageControlView::AddPage(QWidget* page, const QString& caption) {
  Updating updating(*this);  // the first page added becomes the current one: no choice of a person
  tabs_->addTab(page, caption);
}

void TPageControlView::Update(TProperty property) {
  switch (property) {
    case TProperty::kItemIndex:
      // The model's active page may lie past the tabs added so far; the index is then skipped.
      if (pages_.ActivePageIndex() < tabs_->count()) {
        tabs_->setCurrentIndex(pages_.ActivePageIndex());
      }
      break;
    case TProperty::kEnabled:
      // The tab bar is what takes the keyboard focus here. Without TabStop the Tab key passes it
      // by, but a click still focuses it.
      tabs_->tabBar()->setFocusPolicy(pages_.TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
      break;
    default:
      break;
  }
}

TTabSheetView::TTabSheetView(TTabSheet& sheet, QWidget* parent)
    : TWidgetView(sheet, new QWidget(parent)), sheet_(sheet) {
  // Null when the parent is not a tab widget; the sheet is then added to no page control, and
  // Update leaves its caption alone.
  tabs_ = qobject_cast<QTabWidget*>(parent);
  if (auto* pages = dynamic_cast<TPageControlView*>(Owner(parent)); pages != nullptr && tabs_) {
    pages->AddPage(Widget(), FromModel(sheet.Caption()));
  }
}

void TTabSheetView::Update(TProperty property) {
  if (property == TProperty::kCaption && tabs_ != nullptr) {
    // Looked up anew because a page's index depends on the pages before it. A widget that is not a
    // page gives -1, which setTabText ignores.
    int index = tabs_->indexOf(Widget());
    tabs_->setTabText(index, FromModel(sheet_.Caption()));
  }
}

TPlainView::TPlainView(TControl& control, QWidget* parent)
    : TWidgetView(control, new QWidget(parent)) {
  SetClicksOnRelease(true);
}

bool TPlainView::TakesFocus() const {
  // The cast gives null both for a null Control() and for a control that is not a TWinControl;
  // neither takes the focus.
  auto* control = dynamic_cast<TWinControl*>(Control());
  return control != nullptr && control->TabStop();
}

}  // namespace lumbrel::qt
