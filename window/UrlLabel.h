#pragma once

#include <string>

#include "ui/StdCtrls.h"

namespace lumbrel {

// A label that opens a web or mail target when clicked: URL when it holds more than blanks,
// otherwise the caption. Only what the shell's safe-target rules accept is ever opened.
class TUrlLabel : public TLabel {
 public:
  explicit TUrlLabel(TComponent* owner) : TLabel(owner) {}

  const std::string& URL() const { return url_; }
  void SetURL(const std::string& url) { url_ = url; }

  // The label's own click (OnClick), then the target is handed to the shell; a target of
  // blanks only opens nothing.
  void Click() override;

 private:
  std::string url_;
};

}  // namespace lumbrel
