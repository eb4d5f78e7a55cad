#pragma once

#include <QIcon>
#include <string>

namespace lumbrel::qt {

// The program's picture called name ("add", "phone", "lumbrel", …) from its resources, drawn
// sharp at every size; a null icon for a name it does not have.
QIcon Picture(const std::string& name);

}  // namespace lumbrel::qt
