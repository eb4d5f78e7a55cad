#include "ui/qt/QtMenus.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <memory>
#include <vector>

#include "ui/qt/ModelText.h"

namespace lumbrel::qt {
namespace {

// A caption is shown as it stands: an ampersand marks no shortcut letter.
QString CaptionText(const TMenuItem& item) {
  return FromModel(item.Caption()).replace('&', "&&");
}

QString ActionText(const TMenuItem& item) {
  QString text = CaptionText(item);
  if (!item.ShortCutText().empty()) {
    text += '\t' + FromModel(item.ShortCutText());
  }
  return text;
}

// One entry of an open menu: keeps its action in step with the item, and forgets the item
// once it is destroyed.
class TMenuItemView : public TControlView {
 public:
  TMenuItemView(TMenuItem& item, QAction* action) : item_(&item), action_(action) {
    item.SetView(this);
  }
  ~TMenuItemView() override {
    if (item_ != nullptr && item_->View() == this) {
      item_->SetView(nullptr);
    }
  }
  TMenuItem* Item() const { return item_; }

  void PropertyChanged(TProperty) override {
    if (item_ != nullptr && action_ != nullptr) {
      action_->setText(ActionText(*item_));
      action_->setVisible(item_->Visible());
      action_->setEnabled(item_->Enabled());
    }
  }
  void ControlDestroyed() override {
    item_ = nullptr;
    if (action_ != nullptr) {
      action_->setVisible(false);
    }
  }

 private:
  TMenuItem* item_;
  QPointer<QAction> action_;
};

using TItemViews = std::vector<std::unique_ptr<TMenuItemView>>;

void AddItems(QMenu& menu, const std::vector<TMenuItem*>& items,
              const std::shared_ptr<TItemViews>& views) {
  for (TMenuItem* item : items) {
    if (!item->Visible()) {
      continue;
    }
    if (item->IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    QAction* action;
    if (!item->Items().empty()) {
      QMenu* submenu = menu.addMenu(CaptionText(*item));
      AddItems(*submenu, item->Items(), views);
      action = submenu->menuAction();
    } else {
      action = menu.addAction(ActionText(*item));
      auto* view = new TMenuItemView(*item, action);
      views->emplace_back(view);
      // The click runs once the menu has closed: a modal window it opens must not run its loop
      // inside the menu's own key or mouse handling, which would delete the menu under it.
      QObject::connect(action, &QAction::triggered, &menu, [view, views] {
        QMetaObject::invokeMethod(
            qApp,
            [view, views] {
              if (TMenuItem* chosen = view->Item()) {
                chosen->UserClick();
              }
            },
            Qt::QueuedConnection);
      });
    }
    action->setObjectName(QString::fromStdString(item->Name()));
    action->setEnabled(item->Enabled());
  }
}

}  // namespace

QMenu* PopupMenuAt(TPopupMenu& menu, const QPoint& screenPoint) {
  auto* popup = new QMenu();
  popup->setObjectName(QString::fromStdString(menu.Name()));
  // Deleted once closed; the chosen entry's click is queued behind it.
  QObject::connect(popup, &QMenu::aboutToHide, popup, &QObject::deleteLater);
  // The entries' views live as long as the menu's actions or a queued click still need them.
  auto views = std::make_shared<TItemViews>();
  AddItems(*popup, menu.Items(), views);
  popup->popup(screenPoint);
  return popup;
}

}  // namespace lumbrel::qt
