#pragma once

// The line API: applications open line devices, place and drop calls on them and hear about
// them through a line callback. Line devices come from providers (LineProviders.h).
//
// Handles are 32-bit and never 0; a handle stays valid until it is shut down, closed or
// deallocated, and is never given out again. Results below 0 are errors (LINEERR_*).
// Every callback is posted to MessageLoop() and runs from the loop, never from inside a call.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace lumbrel {

using HLINEAPP = std::uint32_t;
using HLINE = std::uint32_t;
using HCALL = std::uint32_t;

// The line callback: device (the call handle in call messages), message, the instance given to
// lineOpen, and three parameters whose meaning depends on the message.
using LINECALLBACK =
    std::function<void(std::uint32_t device, std::uint32_t message, std::uint32_t instance,
                       std::uint32_t param1, std::uint32_t param2, std::uint32_t param3)>;

// Messages.
// LINE_CALLSTATE: param1 the new call state, param2 its detail (the disconnect mode for
// LINECALLSTATE_DISCONNECTED), param3 0.
inline constexpr std::uint32_t LINE_CALLSTATE = 2;
// LINE_REPLY: param1 the request id, param2 the request's result (0 or a LINEERR_* value).
inline constexpr std::uint32_t LINE_REPLY = 12;

// The device number that asks lineOpen for any device that places the calls wanted.
inline constexpr std::uint32_t LINEMAPPER = 0xFFFFFFFF;

// Privileges for lineOpen: a line opened with LINECALLPRIVILEGE_MONITOR is told, with call
// handles of its own, about every call placed on its device through another line from then on.
inline constexpr std::uint32_t LINECALLPRIVILEGE_NONE = 0x1;
inline constexpr std::uint32_t LINECALLPRIVILEGE_MONITOR = 0x2;

inline constexpr std::uint32_t LINEBEARERMODE_VOICE = 0x1;

inline constexpr std::uint32_t LINEMEDIAMODE_INTERACTIVEVOICE = 0x4;
inline constexpr std::uint32_t LINEMEDIAMODE_DATAMODEM = 0x10;

inline constexpr std::uint32_t LINECALLSTATE_IDLE = 0x1;
inline constexpr std::uint32_t LINECALLSTATE_DIALING = 0x10;
inline constexpr std::uint32_t LINECALLSTATE_BUSY = 0x40;
inline constexpr std::uint32_t LINECALLSTATE_CONNECTED = 0x100;
inline constexpr std::uint32_t LINECALLSTATE_PROCEEDING = 0x200;
inline constexpr std::uint32_t LINECALLSTATE_DISCONNECTED = 0x4000;

// Why a call was disconnected.
inline constexpr std::uint32_t LINEDISCONNECTMODE_NORMAL = 0x1;  // the far end hung up
inline constexpr std::uint32_t LINEDISCONNECTMODE_BUSY = 0x20;
inline constexpr std::uint32_t LINEDISCONNECTMODE_NOANSWER = 0x40;
inline constexpr std::uint32_t LINEDISCONNECTMODE_NODIALTONE = 0x80;
// The device could not place or keep the call: it refused the dial, or stopped answering.
inline constexpr std::uint32_t LINEDISCONNECTMODE_UNAVAIL = 0x100;

// Errors.
inline constexpr std::int32_t LINEERR_BADDEVICEID = -1;
inline constexpr std::int32_t LINEERR_NODEVICE = -2;
inline constexpr std::int32_t LINEERR_INCOMPATIBLEAPIVERSION = -3;
inline constexpr std::int32_t LINEERR_INCOMPATIBLEEXTVERSION = -4;
inline constexpr std::int32_t LINEERR_INVALAPPHANDLE = -5;
inline constexpr std::int32_t LINEERR_INVALLINEHANDLE = -6;
inline constexpr std::int32_t LINEERR_INVALCALLHANDLE = -7;
inline constexpr std::int32_t LINEERR_INVALPOINTER = -8;
inline constexpr std::int32_t LINEERR_INVALPRIVSELECT = -9;
inline constexpr std::int32_t LINEERR_INVALMEDIAMODE = -10;
inline constexpr std::int32_t LINEERR_INVALBEARERMODE = -11;
inline constexpr std::int32_t LINEERR_INVALADDRESS = -12;
inline constexpr std::int32_t LINEERR_INVALCOUNTRYCODE = -13;
inline constexpr std::int32_t LINEERR_STRUCTURETOOSMALL = -14;
inline constexpr std::int32_t LINEERR_INVALCALLSTATE = -15;
inline constexpr std::int32_t LINEERR_NOTOWNER = -16;
inline constexpr std::int32_t LINEERR_CALLUNAVAIL = -17;
inline constexpr std::int32_t LINEERR_RESOURCEUNAVAIL = -18;
inline constexpr std::int32_t LINEERR_OPERATIONFAILED = -19;

// The one API version this layer speaks.
inline constexpr std::uint32_t kLineApiVersion = 0x00020000;

// The longest number lineMakeCall accepts, in characters.
inline constexpr std::size_t kMaxNumberLength = 30;

// What a call is to be: zero-filled, then dwTotalSize = sizeof, the bearer and the media mode.
struct LINECALLPARAMS {
  std::uint32_t dwTotalSize;
  std::uint32_t dwBearerMode;
  std::uint32_t dwMediaMode;
  std::uint32_t dwReserved[25];
};
static_assert(sizeof(LINECALLPARAMS) == 112);

// What lineGetCallInfo tells about a call. The caller sets dwTotalSize to the bytes it has;
// variable parts (the name of the application that placed the call) stand after the fixed
// part, at the offsets given, each NUL-terminated, their sizes counting the NUL.
struct LINECALLINFO {
  std::uint32_t dwTotalSize;
  std::uint32_t dwNeededSize;
  std::uint32_t dwUsedSize;
  std::uint32_t dwReserved[49];
  std::uint32_t dwAppNameSize;
  std::uint32_t dwAppNameOffset;
  char varData[808];
};
static_assert(sizeof(LINECALLINFO) == 1024);
static_assert(offsetof(LINECALLINFO, dwAppNameSize) == 208);
static_assert(offsetof(LINECALLINFO, dwAppNameOffset) == 212);

// Provider extensions: this layer has none, so the id is all zeros.
struct LINEEXTENSIONID {
  std::uint32_t dwExtensionID0;
  std::uint32_t dwExtensionID1;
  std::uint32_t dwExtensionID2;
  std::uint32_t dwExtensionID3;
};
static_assert(sizeof(LINEEXTENSIONID) == 16);

// Starts the application's use of the line API: *lineApp receives its handle and *numDevs the
// number of line devices (0 .. *numDevs-1) the providers offer now. callback receives every
// message of the application's lines. appName names the application to lineGetCallInfo; null
// means "Lumbrel". moduleInstance is accepted and not used.
std::int32_t lineInitialize(HLINEAPP* lineApp, std::uint32_t moduleInstance, LINECALLBACK callback,
                            const char* appName, std::uint32_t* numDevs);

// Agrees on the API version for device: kLineApiVersion when it lies in [lowVersion,
// highVersion]. *extensionId is zero-filled.
std::int32_t lineNegotiateAPIVersion(HLINEAPP lineApp, std::uint32_t device,
                                     std::uint32_t lowVersion, std::uint32_t highVersion,
                                     std::uint32_t* apiVersion, LINEEXTENSIONID* extensionId);

// Opens device (or, for LINEMAPPER, the first device) for the application: *line receives the
// line handle. privileges is LINECALLPRIVILEGE_NONE or LINECALLPRIVILEGE_MONITOR; mediaModes may
// name LINEMEDIAMODE_INTERACTIVEVOICE and LINEMEDIAMODE_DATAMODEM (or nothing); callParams may be
// null. callbackInstance comes back as the instance of every message of this line.
std::int32_t lineOpen(HLINEAPP lineApp, std::uint32_t device, HLINE* line, std::uint32_t apiVersion,
                      std::uint32_t extVersion, std::uint32_t callbackInstance,
                      std::uint32_t privileges, std::uint32_t mediaModes,
                      const LINECALLPARAMS* callParams);

// Places a call to number on line as callParams say (null: a voice call). Only dial characters
// (digits and *#+,ABCDPTW!@) reach the device; blanks, dashes, full stops and brackets are
// dropped; any other character, a number longer than kMaxNumberLength, or one with nothing to
// dial, is refused with LINEERR_INVALADDRESS; a device already carrying a call gives
// LINEERR_CALLUNAVAIL, one that cannot be reached LINEERR_RESOURCEUNAVAIL. Accepted: returns a
// request id above 0 and later posts LINE_REPLY for it; when that reply succeeds, *call is filled
// just before the callback runs, so *call must stay live until the reply has come or the line is
// closed.
std::int32_t lineMakeCall(HLINE line, HCALL* call, const char* number, std::uint32_t countryCode,
                          const LINECALLPARAMS* callParams);

// Hangs up call (a handle of the line that placed it). userUserInfo and size are not sent: a
// modem has no way to. Accepted: returns a request id above 0; LINE_REPLY follows once the device
// has hung up, then LINECALLSTATE_IDLE.
std::int32_t lineDrop(HCALL call, const char* userUserInfo, std::uint32_t size);

// Fills callInfo (whose dwTotalSize says how many bytes it has) for call; 0 means filled.
// When the variable parts do not fit, dwNeededSize says how many bytes would and their sizes
// stay 0.
std::int32_t lineGetCallInfo(HCALL call, LINECALLINFO* callInfo);

// Gives up the handle call. The handle that placed a call is only given up once the call is idle.
std::int32_t lineDeallocateCall(HCALL call);

// Closes line and gives up its call handles; a call it placed that is not idle is hung up.
std::int32_t lineClose(HLINE line);

// Ends the application's use of the line API: closes its lines; no more messages come to it.
// When it was the last application, the devices go too, once every call has been hung up: this
// waits for a hang-up under way (a data call's takes a few seconds).
std::int32_t lineShutdown(HLINEAPP lineApp);

// Starts the application's use of a line in one step: lineInitialize (null name), then, when
// there is a device, lineNegotiateAPIVersion on device 0 and lineOpen with device, privileges,
// mediaModes and callParams. On success both handles are set; when initializing fails both are
// 0; when a later step fails the application is shut down again and both are 0.
void OpenTapiLine(LINECALLBACK callback, std::uint32_t device, std::uint32_t privileges,
                  std::uint32_t mediaModes, const LINECALLPARAMS* callParams, HLINEAPP& lineApp,
                  HLINE& line);

// Call parameters for a voice call: the total size set, voice bearer and interactive voice.
LINECALLPARAMS VoiceCallParams();

// Ends what OpenTapiLine started: lineClose when line is not 0, then lineShutdown when lineApp
// is not 0. The handles are left as they are.
void CloseTapiLine(HLINEAPP lineApp, HLINE line);

}  // namespace lumbrel
