#pragma once

#include <cstdint>
#include <string>

#include "telephony/Tapi.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace lumbrel {

// The TAPI Monitor window: watches line device 0 and logs the calls placed on it by any
// application. The line is opened when the window is created and closed when it is destroyed;
// the monitor never places, answers or drops a call.
class TfrmTAPIMon : public TForm {
 public:
  explicit TfrmTAPIMon(TComponent* owner);

  TMemo* Memo1;

  HLINEAPP LineApp = 0;
  HLINE LineHandle = 0;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void MonitorLineCallback(std::uint32_t device, std::uint32_t message, std::uint32_t instance,
                           std::uint32_t param1, std::uint32_t param2, std::uint32_t param3);

 private:
  void Log(const std::string& line);

  LINECALLINFO callInfo_{};
};

}  // namespace lumbrel
