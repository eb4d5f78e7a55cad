#pragma once

#include <QString>

#include "ui/Control.h"

namespace lumbrel::qt {

// The name a screen reader gives the control: its caption; for a button its hint; for a field
// the caption of the label that names it (its FocusControl, or the label just above it or just
// left of it on the same parent, with the page's caption in front when another page has the
// same label: "Home address"), and for the lower lines of a column of fields the first line's
// name and the line ("Home address, line 2"); else its hint; a field alone on a page takes the
// page's caption. Never its component name: without any of these it has none.
QString AccessibleNameOf(const TControl& control);

}  // namespace lumbrel::qt
