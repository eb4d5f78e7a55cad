#pragma once

#include <string>

#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace lumbrel {

// The Call Status window: the log of a call placed from the address window. The newest one
// still alive is the current one, the one dialling writes to; closing a Call Status window
// destroys it.
class TfrmCallStatus : public TForm {
 public:
  // Builds the window, hidden, and makes it the current one.
  explicit TfrmCallStatus(TComponent* owner);
  // Stops being the current one.
  ~TfrmCallStatus() override;

  TMemo* Memo3;
  TBitBtn* BitBtn1;

  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
};

// The current Call Status window, or nullptr when it has been destroyed since it was made.
TfrmCallStatus* CurrentCallStatus();

// Adds line at the end of the current Call Status window's log; with no current window the line
// is dropped.
void LogCallStatus(const std::string& line);

// The window whose top-left corner every Call Status window takes when it is activated
// (nullptr: they stay where they are). target must be set back to nullptr before it is destroyed.
void SetCallStatusTarget(TForm* target);

}  // namespace lumbrel
