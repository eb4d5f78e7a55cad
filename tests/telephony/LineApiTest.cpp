/*
 * Tests the line API's handles, version agreement and argument checks without a working modem. The
 * fixture names a device path that does not exist: one device is then counted and its line opens,
 * but a dial fails. Tests get application handles through Initialize, TearDown shuts those down,
 * and the callback records each message number in messages_. A test that shuts an application down
 * itself empties apps_ afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/MessageLoop.h"
#include "telephony/LineProviders.h"
#include "telephony/Tapi.h"

namespace lumbrel {
namespace {

// The line API with a modem device that is named but not there, or not named at all.
class LineApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModemDeviceSource([] { return std::string("/nonexistent/modem"); });
  }
  void TearDown() override {
    // The callbacks hold a pointer to this fixture, so the applications end while messages_ and
    // the loop still exist.
    for (HLINEAPP app : apps_) {
      lineShutdown(app);
    }
    SetModemDeviceSource(nullptr);
  }

  // Initializes an application whose messages go to messages_; returns its handle.
  HLINEAPP Initialize(std::uint32_t* devices = nullptr) {
    HLINEAPP app = 0;
    std::uint32_t count = 0;
    EXPECT_EQ(lineInitialize(&app, 0, Recorder(), nullptr, &count), 0);
    apps_.push_back(app);
    if (devices != nullptr) {
      *devices = count;
    }
    return app;
  }

  HLINE Open(HLINEAPP app, std::uint32_t device = 0) {
    HLINE line = 0;
    EXPECT_EQ(
        lineOpen(app, device, &line, kLineApiVersion, 0, 0, LINECALLPRIVILEGE_NONE, 0, nullptr), 0);
    return line;
  }

  LINECALLBACK Recorder() {
    return [this](std::uint32_t, std::uint32_t message, std::uint32_t, std::uint32_t, std::uint32_t,
                  std::uint32_t) { messages_.push_back(message); };
  }

  // The loop is declared before the object that installs it, so it is destroyed after it.
  TPollLoop loop_;
  ScopedMessageLoop useLoop_{loop_};
  std::vector<HLINEAPP> apps_;
  std::vector<std::uint32_t> messages_;
};

TEST_F(LineApiTest, WithoutAModemDeviceNoLineOpens) {
  // An empty function and a function returning an empty path are two ways of naming no modem and
  // must behave alike.
  for (auto source : {std::function<std::string()>(),
                      std::function<std::string()>([] { return std::string(); })}) {
    SetModemDeviceSource(source);
    std::uint32_t devices = 99;
    HLINEAPP app = Initialize(&devices);
    EXPECT_EQ(devices, 0u);
    HLINE line = 0;
    // With no devices, LINEMAPPER finds nothing to choose (NODEVICE), while the explicit number 0
    // is out of range (BADDEVICEID).
    EXPECT_EQ(
        lineOpen(app, LINEMAPPER, &line, kLineApiVersion, 0, 0, LINECALLPRIVILEGE_NONE, 0, nullptr),
        LINEERR_NODEVICE);
    EXPECT_EQ(lineOpen(app, 0, &line, kLineApiVersion, 0, 0, LINECALLPRIVILEGE_NONE, 0, nullptr),
              LINEERR_BADDEVICEID);
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(lineShutdown(app), 0);
    apps_.clear();

    // Starting at 7 shows that a failed open sets both handles to zero itself.
    HLINEAPP lineApp = 7;
    HLINE lineHandle = 7;
    OpenTapiLine(Recorder(), LINEMAPPER, LINECALLPRIVILEGE_NONE, 0, nullptr, lineApp, lineHandle);
    EXPECT_EQ(lineApp, 0u);
    EXPECT_EQ(lineHandle, 0u);
  }
  // OpenTapiLine left no application behind: the next one sees the devices named now.
  SetModemDeviceSource([] { return std::string("/nonexistent/modem"); });
  std::uint32_t devices = 0;
  Initialize(&devices);
  EXPECT_EQ(devices, 1u);
}

TEST_F(LineApiTest, OpenTapiLineOpensTheLineAndCloseTapiLineEndsIt) {
  HLINEAPP lineApp = 0;
  HLINE line = 0;
  OpenTapiLine(Recorder(), LINEMAPPER, LINECALLPRIVILEGE_NONE, 0, nullptr, lineApp, line);
  ASSERT_NE(lineApp, 0u);
  ASSERT_NE(line, 0u);
  // An application and its line must not share a handle value, so that one kind cannot pass for
  // the other.
  EXPECT_NE(lineApp, line);
  CloseTapiLine(lineApp, line);
  EXPECT_EQ(lineClose(line), LINEERR_INVALLINEHANDLE);
  EXPECT_EQ(lineShutdown(lineApp), LINEERR_INVALAPPHANDLE);

  // A failing open (monitoring a device that is not there) leaves nothing open.
  OpenTapiLine(Recorder(), 3, LINECALLPRIVILEGE_MONITOR, LINEMEDIAMODE_DATAMODEM, nullptr, lineApp,
               line);
  // Both variables still held the closed handles from above, so the zeros come from this failed
  // open. Device 3 is out of range, as device 0 is the only one named.
  EXPECT_EQ(lineApp, 0u);
  EXPECT_EQ(line, 0u);
}

TEST_F(LineApiTest, ZeroAndStaleHandlesAreRefused) {
  HLINEAPP app = Initialize();
  HLINE line = Open(app);
  HCALL call = 0;
  LINECALLINFO info{};
  info.dwTotalSize = sizeof info;
  std::uint32_t version = 0;
  LINEEXTENSIONID extension{};
  HLINE other = 0;
  // The first round uses 0 while the line is open; the second closes the line and then uses its
  // old handle, so lineClose is refused there as a second close.
  for (HLINE stale : {HLINE(0), line}) {
    if (stale == line) {
      ASSERT_EQ(lineClose(line), 0);
    }
    EXPECT_EQ(lineMakeCall(stale, &call, "5551234", 0, nullptr), LINEERR_INVALLINEHANDLE);
    EXPECT_EQ(lineClose(stale), LINEERR_INVALLINEHANDLE);
  }
  for (HCALL handle : {HCALL(0), app, line}) {  // a handle of another kind is no call handle
    EXPECT_EQ(lineDrop(handle, nullptr, 0), LINEERR_INVALCALLHANDLE);
    EXPECT_EQ(lineGetCallInfo(handle, &info), LINEERR_INVALCALLHANDLE);
    EXPECT_EQ(lineDeallocateCall(handle), LINEERR_INVALCALLHANDLE);
  }
  ASSERT_EQ(lineShutdown(app), 0);
  apps_.clear();
  for (HLINEAPP stale : {HLINEAPP(0), app}) {
    EXPECT_EQ(lineNegotiateAPIVersion(stale, 0, 0x00010000, 0x10000000, &version, &extension),
              LINEERR_INVALAPPHANDLE);
    EXPECT_EQ(lineOpen(stale, 0, &other, kLineApiVersion, 0, 0, LINECALLPRIVILEGE_NONE, 0, nullptr),
              LINEERR_INVALAPPHANDLE);
    EXPECT_EQ(lineShutdown(stale), LINEERR_INVALAPPHANDLE);
  }
  // Messages arrive through the loop, so it must run before their absence means anything.
  loop_.RunPending();
  EXPECT_TRUE(messages_.empty());
}

TEST_F(LineApiTest, VersionIsAgreedWithinTheCallersRange) {
  HLINEAPP app = Initialize();
  std::uint32_t version = 0;
  // Non-zero values, so the OR of the four fields shows that all of them were cleared.
  LINEEXTENSIONID extension{1, 2, 3, 4};
  ASSERT_EQ(lineNegotiateAPIVersion(app, 0, 0x00010000, 0x10000000, &version, &extension), 0);
  EXPECT_EQ(version, kLineApiVersion);
  EXPECT_EQ(extension.dwExtensionID0 | extension.dwExtensionID1 | extension.dwExtensionID2 |
                extension.dwExtensionID3,
            0u);
  // The two refused ranges enclose kLineApiVersion: it lies below 0x00030000 and above 0x00010004,
  // so 0x00010000 to 0x10000000 succeeds and these do not.
  EXPECT_EQ(lineNegotiateAPIVersion(app, 0, 0x00030000, 0x10000000, &version, &extension),
            LINEERR_INCOMPATIBLEAPIVERSION);
  EXPECT_EQ(lineNegotiateAPIVersion(app, 0, 0x00010000, 0x00010004, &version, &extension),
            LINEERR_INCOMPATIBLEAPIVERSION);
  EXPECT_EQ(lineNegotiateAPIVersion(app, 1, 0x00010000, 0x10000000, &version, &extension),
            LINEERR_BADDEVICEID);
}

TEST_F(LineApiTest, OpeningRefusesWhatTheDeviceCannotDo) {
  HLINEAPP app = Initialize();
  HLINE line = 0;
  LINECALLPARAMS small{};
  // Eight bytes is less than the structure needs, which the last row below relies on.
  small.dwTotalSize = 8;
  struct OpenCase {
    std::uint32_t version, extVersion, privileges, mediaModes;
    const LINECALLPARAMS* params;
    std::int32_t result;
  };
  // Every row differs from a valid open in one argument, so the result belongs to that argument's
  // check.
  const OpenCase cases[] = {
      {0x00010000, 0, LINECALLPRIVILEGE_NONE, 0, nullptr, LINEERR_INCOMPATIBLEAPIVERSION},
      {kLineApiVersion, 1, LINECALLPRIVILEGE_NONE, 0, nullptr, LINEERR_INCOMPATIBLEEXTVERSION},
      {kLineApiVersion, 0, 0, 0, nullptr, LINEERR_INVALPRIVSELECT},
      {kLineApiVersion, 0, 0x4, 0, nullptr, LINEERR_INVALPRIVSELECT},
      {kLineApiVersion, 0, LINECALLPRIVILEGE_NONE, 0x8, nullptr, LINEERR_INVALMEDIAMODE},
      {kLineApiVersion, 0, LINECALLPRIVILEGE_NONE, 0, &small, LINEERR_STRUCTURETOOSMALL},
  };
  for (const OpenCase& c : cases) {
    EXPECT_EQ(lineOpen(app, LINEMAPPER, &line, c.version, c.extVersion, 0, c.privileges,
                       c.mediaModes, c.params),
              c.result);
  }
  EXPECT_EQ(line, 0u);
}

TEST_F(LineApiTest, ADialTheModemCannotTakeIsRefusedAtOnceWithNoMessage) {
  HLINEAPP app = Initialize();
  HLINE line = Open(app);
  HCALL call = 0;
  // Nothing in the arguments is at fault here; the device path cannot be opened. The refusals
  // below name the faulty argument although the device is still missing, so argument errors are
  // reported ahead of it.
  EXPECT_EQ(lineMakeCall(line, &call, "5551234", 0, nullptr), LINEERR_RESOURCEUNAVAIL);
  LINECALLPARAMS params{};
  params.dwTotalSize = sizeof params;
  params.dwBearerMode = LINEBEARERMODE_VOICE;
  params.dwMediaMode = 0x8;
  EXPECT_EQ(lineMakeCall(line, &call, "5551234", 0, &params), LINEERR_INVALMEDIAMODE);
  // The media mode is made valid again, so that the bearer mode is the single fault left.
  params.dwMediaMode = LINEMEDIAMODE_DATAMODEM;
  params.dwBearerMode = 0x2;
  EXPECT_EQ(lineMakeCall(line, &call, "5551234", 0, &params), LINEERR_INVALBEARERMODE);
  EXPECT_EQ(lineMakeCall(line, &call, "5551234", 49, nullptr), LINEERR_INVALCOUNTRYCODE);
  EXPECT_EQ(lineMakeCall(line, &call, nullptr, 0, nullptr), LINEERR_INVALADDRESS);
  EXPECT_EQ(lineMakeCall(line, nullptr, "5551234", 0, nullptr), LINEERR_INVALPOINTER);
  loop_.RunPending();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(call, 0u);
}

}  // namespace
}  // namespace lumbrel
