/*
 * Implements the telephony line functions on top of line devices, keeping applications, lines,
 * calls and call handles in one Switchboard. lineMakeCall and lineDrop check their arguments and
 * return either a negative error or a positive request number, whose LINE_REPLY is delivered later
 * from the message loop. Device events travel the other way: the device's callback finds the
 * active call, SetCallState records the new state, and each handle to the call gets a posted
 * LINE_CALLSTATE. An application goes through lineInitialize and lineOpen before it can place
 * calls, and lineShutdown closes whatever lines it still has.
 */
#include "telephony/Tapi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/MessageLoop.h"
#include "telephony/DialString.h"
#include "telephony/LineDevice.h"
#include "telephony/LineProviders.h"

namespace lumbrel {
namespace {

constexpr char kDefaultAppName[] = "Lumbrel";
// The application name is written at varData, so this is both its offset and the smallest buffer
// lineGetCallInfo accepts.
constexpr std::uint32_t kCallInfoFixedSize = offsetof(LINECALLINFO, varData);
constexpr std::uint32_t kKnownMediaModes = LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM;

struct App {
  LINECALLBACK callback;
  std::string name;
};

struct Line {
  HLINEAPP app;
  std::uint32_t device;
  std::uint32_t privileges;
  // Handed back to the callback with each message.
  std::uint32_t instance;
};

// A call on a device, from its dial until every handle to it is given up. It keeps its device
// busy until it is idle.
struct Call {
  std::uint32_t device;
  std::string appName;  // of the application that placed it
  std::uint32_t state = LINECALLSTATE_DIALING;
  // Set until the device reports the hang-up done, so that lineDrop and lineClose do not start a
  // second one.
  bool hangingUp = false;
  std::int32_t dropRequest = 0;  // the lineDrop answered when the hang-up is done, or 0
};

// What a call handle stands for: the line that placed the call holds the owner's handle, each
// monitoring line a handle of its own.
struct CallHandle {
  std::uint32_t call;
  HLINE line;
  bool owner;
};

// Everything the line API knows. The devices exist while any application is initialized.
struct Switchboard {
  std::map<HLINEAPP, App> apps;
  std::map<HLINE, Line> lines;
  std::map<std::uint32_t, Call> calls;
  std::map<HCALL, CallHandle> handles;
  // A device id is an index into this vector.
  std::vector<std::unique_ptr<TLineDevice>> devices;
  std::uint32_t lastHandle = 0;
  std::uint32_t lastCall = 0;
  std::int32_t lastRequest = 0;
};

// Never destroyed: work still posted at exit may look at it.
Switchboard& Board() {
  static Switchboard* board = new Switchboard;
  return *board;
}

// Application, line and call handles share one count, so no handle of one kind passes for
// another and none is given out twice.
std::uint32_t NewHandle() {
  std::uint32_t& last = Board().lastHandle;
  // Zero stands for no handle, so the count skips it when it wraps.
  if (++last == 0) {
    ++last;
  }
  return last;
}

std::int32_t NewRequest() {
  std::int32_t& last = Board().lastRequest;
  // Request numbers stay positive, since callers read a negative return as an error: after
  // 2147483647 comes 1.
  last = last == INT32_MAX ? 1 : last + 1;
  return last;
}

// Gives a pointer into the map, good until that entry is erased, or null for an unknown key.
template <class Map>
auto* Find(Map& map, typename Map::key_type key) {
  auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The call in progress on device, or 0.
std::uint32_t ActiveCall(std::uint32_t device) {
  for (const auto& [id, call] : Board().calls) {
    // A disconnected call still counts, since only idle frees the device. At most one call
    // matches, because lineMakeCall refuses a device that already has one.
    if (call.device == device && call.state != LINECALLSTATE_IDLE) {
      return id;
    }
  }
  return 0;
}

// The handles to call, in the order they were given out (the owner's first).
std::vector<HCALL> HandlesOf(std::uint32_t call) {
  std::vector<HCALL> found;
  for (const auto& [handle, record] : Board().handles) {
    if (record.call == call) {
      found.push_back(handle);
    }
  }
  return found;
}

// Gives 0 once the owner's handle is gone, as when its line closes during the call, even if
// monitors still hold theirs.
HCALL OwnerOf(std::uint32_t call) {
  for (HCALL handle : HandlesOf(call)) {
    if (Board().handles.at(handle).owner) {
      return handle;
    }
  }
  return 0;
}

// Runs line's callback, if the line is still open.
void Deliver(HLINE line, std::uint32_t device, std::uint32_t message, std::uint32_t param1,
             std::uint32_t param2) {
  // The line is looked up at delivery, not when the message was posted, so messages still queued
  // for a closed line vanish here.
  Line* open = Find(Board().lines, line);
  if (open == nullptr) {
    return;
  }
  LINECALLBACK callback = Board().apps.at(open->app).callback;  // it may shut its app down
  callback(device, message, open->instance, param1, param2, 0);
}

void PostReply(HLINE line, std::int32_t request, std::int32_t result, HCALL* fill = nullptr,
               HCALL handle = 0) {
  MessageLoop().Post([=] {
    // The handle is checked again at delivery: if the line was closed in the meantime, the
    // variable behind fill may no longer exist.
    if (fill != nullptr && result == 0 && Find(Board().handles, handle) != nullptr) {
      *fill = handle;
    }
    Deliver(line, 0, LINE_REPLY, static_cast<std::uint32_t>(request),
            static_cast<std::uint32_t>(result));
  });
}

void PostCallState(HCALL handle, std::uint32_t state, std::uint32_t detail) {
  // The state is captured when posted, so a callback hears of each change even if the call has
  // moved on since. A handle given up by then is skipped.
  MessageLoop().Post([=] {
    if (CallHandle* record = Find(Board().handles, handle)) {
      Deliver(record->line, handle, LINE_CALLSTATE, state, detail);
    }
  });
}

void SetCallState(std::uint32_t call, std::uint32_t state, std::uint32_t detail) {
  // Recorded before anything is posted, so a callback told of idle can deallocate its handle at
  // once; lineDeallocateCall refuses an owner whose call is not idle.
  Board().calls.at(call).state = state;
  for (HCALL handle : HandlesOf(call)) {
    PostCallState(handle, state, detail);
  }
}

void ForgetCallIfDone(std::uint32_t call) {
  // Both conditions matter: a live handle must find its call through calls.at, and an unfinished
  // call without handles still occupies its device.
  if (Board().calls.at(call).state == LINECALLSTATE_IDLE && HandlesOf(call).empty()) {
    Board().calls.erase(call);
  }
}

void HangUpCall(std::uint32_t call, std::int32_t dropRequest) {
  Call& record = Board().calls.at(call);
  // Both fields are set before HangUp, so they are in place even if the device reports completion
  // from inside it.
  record.hangingUp = true;
  record.dropRequest = dropRequest;
  Board().devices.at(record.device)->HangUp();
}

void OnDeviceCallState(std::uint32_t device, std::uint32_t state, std::uint32_t detail) {
  // An event from a device with no call in progress has no handle to go to and is dropped.
  if (std::uint32_t call = ActiveCall(device)) {
    SetCallState(call, state, detail);
  }
}

void OnDeviceHangUpDone(std::uint32_t device, std::int32_t result) {
  std::uint32_t call = ActiveCall(device);
  if (call == 0) {
    return;
  }
  Call& record = Board().calls.at(call);
  HCALL owner = OwnerOf(call);
  // dropRequest is 0 when lineClose started the hang-up, and owner is 0 when the owner's line has
  // closed since; in both cases nobody awaits an answer.
  if (record.dropRequest != 0 && owner != 0) {
    PostReply(Board().handles.at(owner).line, record.dropRequest, result);
  }
  record.hangingUp = false;
  record.dropRequest = 0;
  // The call goes idle whatever result says, which frees the device. The drop's reply was posted
  // first, ahead of the idle state. ForgetCallIfDone may erase the call, so record must not be
  // used after it.
  SetCallState(call, LINECALLSTATE_IDLE, 0);
  ForgetCallIfDone(call);
}

void StartDevices() {
  Switchboard& board = Board();
  board.devices = MakeLineDevices();
  for (std::uint32_t device = 0; device < board.devices.size(); ++device) {
    board.devices[device]->OnCallState = [device](std::uint32_t state, std::uint32_t detail) {
      OnDeviceCallState(device, state, detail);
    };
    board.devices[device]->OnHangUpDone = [device](std::int32_t result) {
      OnDeviceHangUpDone(device, result);
    };
  }
}

std::int32_t CheckCallParams(const LINECALLPARAMS* params) {
  // Null is accepted and means defaults; lineMakeCall then dials a voice call.
  if (params != nullptr && params->dwTotalSize < sizeof(LINECALLPARAMS)) {
    return LINEERR_STRUCTURETOOSMALL;
  }
  return 0;
}

}  // namespace

std::int32_t lineInitialize(HLINEAPP* lineApp, std::uint32_t /*moduleInstance*/,
                            LINECALLBACK callback, const char* appName, std::uint32_t* numDevs) {
  if (lineApp == nullptr || numDevs == nullptr || !callback) {
    return LINEERR_INVALPOINTER;
  }
  Switchboard& board = Board();
  // Tested before the new application is added; afterwards apps could not be empty and no device
  // would be started.
  if (board.apps.empty()) {
    StartDevices();
  }
  HLINEAPP app = NewHandle();
  board.apps.emplace(app, App{std::move(callback), appName != nullptr ? appName : kDefaultAppName});
  *lineApp = app;
  *numDevs = static_cast<std::uint32_t>(board.devices.size());
  return 0;
}

std::int32_t lineNegotiateAPIVersion(HLINEAPP lineApp, std::uint32_t device,
                                     std::uint32_t lowVersion, std::uint32_t highVersion,
                                     std::uint32_t* apiVersion, LINEEXTENSIONID* extensionId) {
  if (Find(Board().apps, lineApp) == nullptr) {
    return LINEERR_INVALAPPHANDLE;
  }
  if (device >= Board().devices.size()) {
    return LINEERR_BADDEVICEID;
  }
  if (apiVersion == nullptr || extensionId == nullptr) {
    return LINEERR_INVALPOINTER;
  }
  // The one supported version must lie within the caller's range, both ends included.
  if (lowVersion > kLineApiVersion || highVersion < kLineApiVersion) {
    return LINEERR_INCOMPATIBLEAPIVERSION;
  }
  *apiVersion = kLineApiVersion;
  *extensionId = LINEEXTENSIONID{};
  return 0;
}

std::int32_t lineOpen(HLINEAPP lineApp, std::uint32_t device, HLINE* line, std::uint32_t apiVersion,
                      std::uint32_t extVersion, std::uint32_t callbackInstance,
                      std::uint32_t privileges, std::uint32_t mediaModes,
                      const LINECALLPARAMS* callParams) {
  Switchboard& board = Board();
  if (Find(board.apps, lineApp) == nullptr) {
    return LINEERR_INVALAPPHANDLE;
  }
  if (line == nullptr) {
    return LINEERR_INVALPOINTER;
  }
  if (device == LINEMAPPER) {
    // Every device places voice and data-modem calls, so the first one will do.
    if (board.devices.empty()) {
      return LINEERR_NODEVICE;
    }
    device = 0;
  } else if (device >= board.devices.size()) {
    return LINEERR_BADDEVICEID;
  }
  if (apiVersion != kLineApiVersion) {
    return LINEERR_INCOMPATIBLEAPIVERSION;
  }
  if (extVersion != 0) {
    return LINEERR_INCOMPATIBLEEXTVERSION;
  }
  // Privileges do not limit outgoing calls: lineMakeCall does not look at them. They decide who
  // gets handles to other lines' calls.
  if (privileges != LINECALLPRIVILEGE_NONE && privileges != LINECALLPRIVILEGE_MONITOR) {
    return LINEERR_INVALPRIVSELECT;
  }
  // Zero passes, as does either known mode or both together.
  if ((mediaModes & ~kKnownMediaModes) != 0) {
    return LINEERR_INVALMEDIAMODE;
  }
  if (std::int32_t error = CheckCallParams(callParams)) {
    return error;
  }
  HLINE opened = NewHandle();
  board.lines.emplace(opened, Line{lineApp, device, privileges, callbackInstance});
  *line = opened;
  return 0;
}

std::int32_t lineMakeCall(HLINE line, HCALL* call, const char* number, std::uint32_t countryCode,
                          const LINECALLPARAMS* callParams) {
  Switchboard& board = Board();
  Line* placing = Find(board.lines, line);
  if (placing == nullptr) {
    return LINEERR_INVALLINEHANDLE;
  }
  if (call == nullptr) {
    return LINEERR_INVALPOINTER;
  }
  if (countryCode != 0) {
    return LINEERR_INVALCOUNTRYCODE;
  }
  if (std::int32_t error = CheckCallParams(callParams)) {
    return error;
  }
  std::uint32_t mediaMode = LINEMEDIAMODE_INTERACTIVEVOICE;
  if (callParams != nullptr) {
    if (callParams->dwBearerMode != LINEBEARERMODE_VOICE) {
      return LINEERR_INVALBEARERMODE;
    }
    mediaMode = callParams->dwMediaMode;
    if (mediaMode != LINEMEDIAMODE_INTERACTIVEVOICE && mediaMode != LINEMEDIAMODE_DATAMODEM) {
      return LINEERR_INVALMEDIAMODE;
    }
  }
  std::optional<std::string> dialString =
      number != nullptr ? DialString(number) : std::optional<std::string>();
  // A null number ends here too, as an empty optional.
  if (!dialString) {
    return LINEERR_INVALADDRESS;
  }
  // One call per device at a time, including calls placed from other lines on it.
  if (ActiveCall(placing->device) != 0) {
    return LINEERR_CALLUNAVAIL;
  }
  // Dialling comes before any bookkeeping, so a refusal leaves no call or handle behind.
  if (std::int32_t error = board.devices.at(placing->device)->Dial(*dialString, mediaMode)) {
    return error;
  }

  std::uint32_t id = ++board.lastCall;
  // The name is copied into the call, since a monitor can still ask for it after the placing
  // application has shut down.
  board.calls.emplace(id, Call{placing->device, board.apps.at(placing->app).name});
  HCALL owner = NewHandle();
  board.handles.emplace(owner, CallHandle{id, line, true});
  // Monitors get their handles only here, so a line opened later does not see a call already in
  // progress.
  for (const auto& [other, record] : board.lines) {
    if (other != line && record.device == placing->device &&
        record.privileges == LINECALLPRIVILEGE_MONITOR) {
      board.handles.emplace(NewHandle(), CallHandle{id, other, false});
    }
  }
  std::int32_t request = NewRequest();
  // Posted ahead of the dialing state, so that the caller's handle variable is filled before the
  // first state message about it.
  PostReply(line, request, 0, call, owner);
  SetCallState(id, LINECALLSTATE_DIALING, 0);
  return request;
}

std::int32_t lineDrop(HCALL call, const char* /*userUserInfo*/, std::uint32_t /*size*/) {
  CallHandle* handle = Find(Board().handles, call);
  if (handle == nullptr) {
    return LINEERR_INVALCALLHANDLE;
  }
  if (!handle->owner) {
    return LINEERR_NOTOWNER;
  }
  const Call& record = Board().calls.at(handle->call);
  // A second drop would overwrite dropRequest and leave the first request without its reply.
  if (record.state == LINECALLSTATE_IDLE || record.hangingUp) {
    return LINEERR_INVALCALLSTATE;
  }
  std::int32_t request = NewRequest();
  // The reply is posted by OnDeviceHangUpDone once the device has finished.
  HangUpCall(handle->call, request);
  return request;
}

std::int32_t lineGetCallInfo(HCALL call, LINECALLINFO* callInfo) {
  CallHandle* handle = Find(Board().handles, call);
  if (handle == nullptr) {
    return LINEERR_INVALCALLHANDLE;
  }
  if (callInfo == nullptr) {
    return LINEERR_INVALPOINTER;
  }
  std::uint32_t total = callInfo->dwTotalSize;
  if (total < kCallInfoFixedSize) {
    return LINEERR_STRUCTURETOOSMALL;
  }
  // Only the fixed part and what fits are written: the caller may have no more than total bytes.
  std::memset(reinterpret_cast<char*>(callInfo) + sizeof callInfo->dwTotalSize, 0,
              kCallInfoFixedSize - sizeof callInfo->dwTotalSize);
  const std::string& appName = Board().calls.at(handle->call).appName;
  // The NUL is counted: "Lumbrel" has 7 characters and takes 8 bytes.
  std::uint32_t nameSize = static_cast<std::uint32_t>(appName.size() + 1);
  callInfo->dwNeededSize = kCallInfoFixedSize + nameSize;
  callInfo->dwUsedSize = kCallInfoFixedSize;
  // A name that does not fit is left out whole. Its size stays 0, and dwNeededSize tells the
  // caller how large a buffer to bring.
  if (callInfo->dwNeededSize <= total) {
    std::memcpy(reinterpret_cast<char*>(callInfo) + kCallInfoFixedSize, appName.c_str(), nameSize);
    callInfo->dwAppNameSize = nameSize;
    callInfo->dwAppNameOffset = kCallInfoFixedSize;
    callInfo->dwUsedSize = callInfo->dwNeededSize;
  }
  return 0;
}

std::int32_t lineDeallocateCall(HCALL call) {
  CallHandle* handle = Find(Board().handles, call);
  if (handle == nullptr) {
    return LINEERR_INVALCALLHANDLE;
  }
  // Taken before the erase below, which leaves handle dangling.
  std::uint32_t id = handle->call;
  // The owner has to wait for idle, because only its handle can drop the call. A monitor may leave
  // at any time.
  if (handle->owner && Board().calls.at(id).state != LINECALLSTATE_IDLE) {
    return LINEERR_INVALCALLSTATE;
  }
  Board().handles.erase(call);
  ForgetCallIfDone(id);
  return 0;
}

std::int32_t lineClose(HLINE line) {
  Switchboard& board = Board();
  if (Find(board.lines, line) == nullptr) {
    return LINEERR_INVALLINEHANDLE;
  }
  for (auto it = board.handles.begin(); it != board.handles.end();) {
    // This is a copy, so id stays usable after the entry is erased.
    auto [id, handleLine, owner] = it->second;
    if (handleLine != line) {
      ++it;
      continue;
    }
    Call& record = board.calls.at(id);
    if (owner && record.state != LINECALLSTATE_IDLE && !record.hangingUp) {
      // Request 0 means no reply is owed. The handle is still in the map at this point, so the
      // call's record survives even if the device finishes at once, and ForgetCallIfDone below can
      // look it up.
      HangUpCall(id, 0);
    }
    it = board.handles.erase(it);
    ForgetCallIfDone(id);
  }
  board.lines.erase(line);
  return 0;
}

std::int32_t lineShutdown(HLINEAPP lineApp) {
  Switchboard& board = Board();
  if (Find(board.apps, lineApp) == nullptr) {
    return LINEERR_INVALAPPHANDLE;
  }
  // lineClose erases from board.lines, so the handles are gathered before the first line is
  // closed.
  std::vector<HLINE> lines;
  for (const auto& [line, record] : board.lines) {
    if (record.app == lineApp) {
      lines.push_back(line);
    }
  }
  for (HLINE line : lines) {
    lineClose(line);
  }
  // The application goes after its lines, because Deliver looks up an open line's application with
  // at().
  board.apps.erase(lineApp);
  if (board.apps.empty()) {
    // No line is left, so no handle either. Closing the lines asked every call to hang up; a
    // hang-up still under way (a data call leaves data mode first) is finished before its device
    // goes, so no modem is left online or off the hook.
    for (const std::unique_ptr<TLineDevice>& device : board.devices) {
      device->WaitForHangUp();
    }
    // Cleared after the waits, so a hang-up reported during one can still find its call. A record
    // left behind would make its device look busy after the next lineInitialize.
    board.calls.clear();
    board.devices.clear();
  }
  return 0;
}

}  // namespace lumbrel
