// A desktop session manager for the end-to-end tests: it takes clients over XSMP, as the
// desktop's own does, and asks them what the test writes on standard input, a line each:
//   checkpoint   save yourself, global and local, the session going on
//   logout       save yourself, global and local, for the session's end (interaction allowed)
//   die          end
// It prints what happens, a line each: "listening ID" (for SESSION_MANAGER), "registered",
// "restart-hint N" (the client's restart style), "save-yourself-done 1|0", "interact", "closed". It
// ends at the end of its input or at SIGTERM, removing its socket, and the sockets' folder when it
// made it.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Where libICE puts the sockets of local connections.
constexpr const char* kSocketFolder = "/tmp/.ICE-unix";

volatile std::sig_atomic_t stopping = 0;
SmsConn client = nullptr;
IceConn clientIce = nullptr;

void Say(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}

// Clients on this machine are taken without a cookie (the test's home has none); no other.
Bool AcceptLocalHost(char* host) {
  return std::strncmp(host, "local/", 6) == 0 || std::strncmp(host, "unix/", 5) == 0;
}

// The connection is closed where the loop sees it; no exit() as libICE's own handler does.
void IgnoreIoError(IceConn) {}

void DropClient() {
  if (client != nullptr) {
    SmsCleanUp(client);
    client = nullptr;
  }
  if (clientIce != nullptr) {
    IceSetShutdownNegotiation(clientIce, False);
    IceCloseConnection(clientIce);
    clientIce = nullptr;
  }
  Say("closed");
}

Status RegisterClient(SmsConn conn, SmPointer, char* previousId) {
  char* id = previousId != nullptr ? previousId : SmsGenerateClientID(conn);
  SmsRegisterClientReply(conn, id);
  if (id != previousId) {
    std::free(id);
  }
  std::free(previousId);
  Say("registered");
  return 1;
}

void InteractRequest(SmsConn conn, SmPointer, int) {
  Say("interact");
  SmsInteract(conn);
}

void InteractDone(SmsConn, SmPointer, Bool) {}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn conn, SmPointer) {
  SmsSaveYourselfPhase2(conn);
}

void SaveYourselfDone(SmsConn, SmPointer, Bool success) {
  Say(success ? "save-yourself-done 1" : "save-yourself-done 0");
}

void CloseConnection(SmsConn, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  DropClient();
}

// Of the properties a client sets, the test looks at when it would be started again.
void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) {
    const SmProp& property = *properties[i];
    if (std::strcmp(property.name, SmRestartStyleHint) == 0 && property.num_vals == 1 &&
        property.vals[0].length >= 1) {
      std::printf("restart-hint %d\n", *static_cast<unsigned char*>(property.vals[0].value));
      std::fflush(stdout);
    }
    SmFreeProperty(properties[i]);
  }
  std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) {
    std::free(names[i]);
  }
  std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) {
  SmsReturnProperties(conn, 0, nullptr);
}

Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  client = conn;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = SaveYourselfDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  return 1;
}

// One request of the test, to the client that has joined.
void Ask(const std::string& request) {
  if (client == nullptr) {
    Say("no client");
  } else if (request == "checkpoint") {
    SmsSaveYourself(client, SmSaveBoth, False, SmInteractStyleNone, False);
  } else if (request == "logout") {
    SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
  } else if (request == "die") {
    SmsDie(client);
  } else {
    Say("unknown request");
  }
  if (clientIce != nullptr) {
    IceFlush(clientIce);
  }
}

void Accept(IceListenObj listener) {
  IceAcceptStatus status;
  IceConn conn = IceAcceptConnection(listener, &status);
  if (conn == nullptr) {
    return;
  }
  IceConnectStatus state;
  while ((state = IceConnectionStatus(conn)) == IceConnectPending) {
    if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError) {
      break;
    }
  }
  if (state != IceConnectAccepted || clientIce != nullptr) {
    IceSetShutdownNegotiation(conn, False);
    IceCloseConnection(conn);
    return;
  }
  clientIce = conn;
}

}  // namespace

int main() {
  struct stat folder;
  const bool folderWasThere = stat(kSocketFolder, &folder) == 0;
  std::signal(SIGTERM, [](int) { stopping = 1; });
  std::signal(SIGPIPE, SIG_IGN);
  IceSetIOErrorHandler(IgnoreIoError);

  char error[256] = "";
  if (!SmsInitialize("Lumbrel tests", "1", NewClient, nullptr, AcceptLocalHost, sizeof error,
                     error)) {
    std::fprintf(stderr, "session manager: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "session manager: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    IceSetHostBasedAuthProc(listeners[i], AcceptLocalHost);
  }
  char* ids = IceComposeNetworkIdList(count, listeners);
  std::printf("listening %s\n", ids);
  std::fflush(stdout);
  std::free(ids);

  std::string line;
  bool input = true;
  while (input && !stopping) {
    std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
    for (int i = 0; i < count; ++i) {
      watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    }
    if (clientIce != nullptr) {
      watched.push_back({IceConnectionNumber(clientIce), POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) {
      continue;  // a signal: the loop's test sees it
    }
    if (watched[0].revents != 0) {
      char c;
      if (read(STDIN_FILENO, &c, 1) != 1) {
        input = false;
      } else if (c != '\n') {
        line += c;
      } else {
        Ask(line);
        line.clear();
      }
    }
    for (int i = 0; i < count; ++i) {
      if (watched[1 + i].revents != 0) {
        Accept(listeners[i]);
      }
    }
    if (watched.size() > static_cast<std::size_t>(1 + count) && watched.back().revents != 0 &&
        IceProcessMessages(clientIce, nullptr, nullptr) == IceProcessMessagesIOError) {
      DropClient();
    }
  }

  if (clientIce != nullptr) {
    DropClient();
  }
  IceFreeListenObjs(count, listeners);
  if (!folderWasThere) {
    rmdir(kSocketFolder);
  }
  return 0;
}
