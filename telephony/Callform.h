#pragma once

#include <cstdint>
#include <string>

#include "telephony/Tapi.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace lumbrel {

// The TAPI Call window: calls a typed number as a voice or a data-modem call on a line of its
// own, hangs up, and logs the call's progress. The line is opened when the window is created
// and closed when it is destroyed.
class TfrmTAPICall : public TForm {
 public:
  explicit TfrmTAPICall(TComponent* owner);

  TLabel* Label1;
  TEdit* Edit1;
  TButton* btnCall;
  TButton* btnDropCall;
  TRadioGroup* grpMode;
  TMemo* Memo1;

  HLINEAPP LineApp = 0;
  HLINE LineHandle = 0;
  LINECALLPARAMS CallParams{};
  // The last call placed from this window; the line fills it when the request succeeds.
  HCALL CallHandle = 0;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnCallClick(TObject* Sender);
  void btnDropCallClick(TObject* Sender);
  void grpModeClick(TObject* Sender);
  void CallFormLineCallback(std::uint32_t device, std::uint32_t message, std::uint32_t instance,
                            std::uint32_t param1, std::uint32_t param2, std::uint32_t param3);

 private:
  void Log(const std::string& line);

  LINECALLINFO callInfo_{};
};

}  // namespace lumbrel
