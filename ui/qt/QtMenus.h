#pragma once

#include <QMenu>
#include <QPoint>

#include "ui/Menus.h"

namespace lumbrel::qt {

// Pops up a model menu as a QMenu at a screen point: visible entries only, separators,
// submenus, shortcut texts in the shortcut column, disabled entries greyed. Choosing an entry
// is its UserClick. The QMenu is built anew for each popup and follows changes to its entries
// while it is open; it goes once closed.
QMenu* PopupMenuAt(TPopupMenu& menu, const QPoint& screenPoint);

}  // namespace lumbrel::qt
