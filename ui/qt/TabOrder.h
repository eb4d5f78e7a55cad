#pragma once

#include <vector>

#include "ui/Forms.h"

namespace lumbrel::qt {

// The controls the Tab key visits, in order: each parent's children by TabOrder (those without
// one after, in the order they were made), a container's tab stops where the container stands.
std::vector<TWinControl*> TabChain(const TWinControl& container);
// Gives the form's widgets that order.
void ApplyTabOrder(const TForm& form);

}  // namespace lumbrel::qt
