/*
 * Opens and closes a telephone line through TAPI. Opening initialises, negotiates a version and
 * opens the line in that order, and the caller gets both handles or two zeros; closing releases
 * the line before the application it belongs to.
 */
#include "telephony/Tapi.h"

namespace lumbrel {

void OpenTapiLine(LINECALLBACK callback, std::uint32_t device, std::uint32_t privileges,
                  std::uint32_t mediaModes, const LINECALLPARAMS* callParams, HLINEAPP& lineApp,
                  HLINE& line) {
  lineApp = 0;
  line = 0;
  HLINEAPP app = 0;
  std::uint32_t devices = 0;
  if (lineInitialize(&app, 0, std::move(callback), nullptr, &devices) < 0) {
    return;
  }
  std::uint32_t version = 0;
  LINEEXTENSIONID extensionId{};
  HLINE opened = 0;
  // A failure after initialisation must shut app down again, since the caller gets 0 and has no
  // handle to release.
  if (devices == 0 ||
      lineNegotiateAPIVersion(app, 0, 0x00010000, 0x10000000, &version, &extensionId) < 0 ||
      lineOpen(app, device, &opened, version, 0, 0, privileges, mediaModes, callParams) < 0) {
    lineShutdown(app);
    return;
  }
  lineApp = app;
  line = opened;
}

LINECALLPARAMS VoiceCallParams() {
  LINECALLPARAMS params{};
  params.dwTotalSize = sizeof params;
  params.dwBearerMode = LINEBEARERMODE_VOICE;
  params.dwMediaMode = LINEMEDIAMODE_INTERACTIVEVOICE;
  return params;
}

void CloseTapiLine(HLINEAPP lineApp, HLINE line) {
  if (line != 0) {
    lineClose(line);
  }
  if (lineApp != 0) {
    lineShutdown(lineApp);
  }
}

}  // namespace lumbrel
