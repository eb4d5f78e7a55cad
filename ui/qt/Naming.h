#pragma once

#include <QString>

#include "ui/Control.h"

namespace lumbrel::qt {

// The name a screen reader gives the control: its caption; else the caption of the label
// that names it (its FocusControl, or the label just above it or just left of it on the same
// parent; or, for the lower lines of a column of fields, the name of the field above); else its
// hint; else its component name.
QString AccessibleNameOf(const TControl& control);

}  // namespace lumbrel::qt
