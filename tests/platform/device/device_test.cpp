// Display requests, web addresses, quitting and the app's background/foreground notices.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "support/temp_dir.h"

namespace pf {
namespace {

TEST(WebUrl, AcceptsOnlyHttpAndHttpsWithAHost) {
  struct Case {
    // A std::string, because one address holds a NUL byte at which a C string would end. Its
    // length of 21 takes the 20 characters up to the last slash and the NUL, and leaves out the x.
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a?b=c#d", true},
      {"https://example.com/path%20with%20escapes", true},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"ftp://example.com", false},
      {"example.com", false},
      {"", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/\t", false},
      {std::string("https://example.com/\0x", 21), false},
      {"httpsx://example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_web_url(c.url), c.ok) << "\"" << c.url << "\"";
}

// Headless there is no browser: the address is recorded but open_url says it was not opened.
TEST(DeviceUrl, HeadlessRecordsAcceptedAddressesAndRefusesTheRest) {
  LogCapture log;
  Device device;
  EXPECT_FALSE(device.open_url("https://example.com/privacy"));
  EXPECT_FALSE(device.open_url("file:///etc/passwd"));
  EXPECT_FALSE(device.open_url("http://example.com/store"));
  // Three calls leave two entries, in call order: a false result alone does not tell a refused
  // address from one that was recorded but had no browser to open it.
  EXPECT_EQ(device.opened_urls(),
            (std::vector<std::string>{"https://example.com/privacy", "http://example.com/store"}));
  EXPECT_TRUE(
      log.contains("Device: refusing to open \"file:///etc/passwd\": only http and https addresses are opened"));
}

TEST(DeviceUrl, WindowModeRefusesBeforeReachingThePlatform) {
  LogCapture log;
  Device device(DeviceMode::Window);
  EXPECT_FALSE(device.open_url("javascript:alert(1)"));
  EXPECT_FALSE(device.open_url("https://example.com/\n--new-window"));
  EXPECT_TRUE(device.opened_urls().empty());
  // One line for each refusal and nothing more, so no opener was tried and reported as failing.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.contains_substring("https://example.com/?--new-window"));  // control character shown safely
}

// Frames until every opening has told its outcome; false if one never does.
bool DeliverUntilDone(Device& device) {
  // At most 1000 rounds of 10 ms, so a lost outcome fails the test after about ten seconds instead
  // of hanging it.
  for (int i = 0; i < 1000 && device.url_openings() > 0; ++i) {
    device.deliver_url_outcomes();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Takes in an outcome that arrived during the last sleep, after the loop's final delivery.
  device.deliver_url_outcomes();
  return device.url_openings() == 0;
}

// In a window the opener program gets the address as its one argument, and a later frame
// tells whether it could open it: a missing or failing opener means no browser.
TEST(DeviceUrl, WindowModeReportsWhetherTheOpenerOpenedThePage) {
  cptest::TempDir dir("cp-opener");
  const std::filesystem::path args = dir / "args.txt";
  const std::filesystem::path script = dir / "opener.sh";
  auto write_script = [&](const std::string& body) {
    // The stream is a temporary that closes at the end of this statement. The script is then
    // complete and no longer open for writing, which could keep the system from running it.
    std::ofstream(script) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  };
  struct Case {
    const char* what;
    std::string body;  // empty: no program at all
    bool opened;
  };
  // The first script writes its argument count and first argument to a file, which is read after
  // the loop. The others cover a non-zero exit, death by a signal and a program that does not
  // exist.
  const Case cases[] = {
      {"opener succeeds", "printf '%s\\n' \"$#\" \"$1\" > '" + args.string() + "'\nexit 0\n", true},
      {"opener finds no browser", "exit 3\n", false},
      {"opener ended by a signal", "kill -9 $$\n", false},
      {"no opener installed", "", false},
  };
  // Characters a shell would act on stay part of the one argument.
  const std::string url = "https://example.com/a?b=1&c=$(touch%20x);d";
  for (const Case& c : cases) {
    LogCapture log;
    Device device(DeviceMode::Window);
    // Without this the last case, which writes no script, would run the one left by the case
    // before it.
    std::filesystem::remove(script);
    if (!c.body.empty()) write_script(c.body);
    device.set_url_opener(script.string());
    std::optional<bool> outcome;
    // True means only that the address was accepted and an attempt begun, even when the program is
    // missing. Whether the page opened comes through the callback.
    EXPECT_TRUE(device.open_url(url, [&](bool opened) { outcome = opened; })) << c.what;
    EXPECT_FALSE(outcome) << c.what << ": told before a frame delivered it";
    ASSERT_TRUE(DeliverUntilDone(device)) << c.what;
    // An empty optional is not equal to false, so a callback that was not called fails here as
    // well.
    EXPECT_EQ(outcome, c.opened) << c.what;
    EXPECT_EQ(device.opened_urls(), std::vector<std::string>{url}) << c.what;
    EXPECT_EQ(log.contains_substring("Device: cannot open " + url), !c.opened) << c.what;
  }
  // Only the first case writes this file, so it still holds that run's two lines: the count, then
  // the address.
  std::ifstream in(args);
  std::string count, first;
  std::getline(in, count);
  std::getline(in, first);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(first, url);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "x"));
}

// An opener missing from PATH is a failure, not an open page.
TEST(DeviceUrl, WindowModeWithNoOpenerOnThePathOpensNothing) {
  LogCapture log;
  Device device(DeviceMode::Window);
  device.set_url_opener("cp-no-such-opener-program");
  std::optional<bool> outcome;
  // The missing program does not make this call false; the failure is told through the callback
  // like any other outcome.
  EXPECT_TRUE(device.open_url("https://example.com/privacy", [&](bool opened) { outcome = opened; }));
  ASSERT_TRUE(DeliverUntilDone(device));
  EXPECT_EQ(outcome, false);
  EXPECT_TRUE(log.contains_substring("cp-no-such-opener-program"));
}

// The frame never waits for the opener: open_url returns while the opener is still blocked,
// frames go on with nothing to deliver, and the outcome comes in the frame after it ends.
TEST(DeviceUrl, AnOpenerStillRunningHoldsUpNoFrame) {
  cptest::TempDir dir("cp-opener");
  const std::filesystem::path gate = dir / "gate";
  const std::filesystem::path script = dir / "opener.sh";
  // Opening a FIFO to read blocks until someone opens it to write, which holds the script at its
  // first command for as long as the test wants.
  ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
  // Blocks until the test writes to the pipe, then finds no browser.
  std::ofstream(script) << "#!/bin/sh\nread line < '" << gate.string() << "'\nexit 4\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  LogCapture log;
  Device device(DeviceMode::Window);
  device.set_url_opener(script.string());
  std::optional<bool> outcome;
  ASSERT_TRUE(device.open_url("https://example.com/privacy", [&](bool opened) { outcome = opened; }));
  // Each call must return with the script still blocked. One that waited for the opener would hang
  // here, as the gate is opened further down.
  for (int frame = 0; frame < 5; ++frame) device.deliver_url_outcomes();
  EXPECT_FALSE(outcome) << "the opener has not ended";
  EXPECT_EQ(device.url_openings(), 1u);
  // Opening the pipe to write lets the script's own open go through. It reads the line, exits with
  // 4, and the log must carry that code.
  std::ofstream(gate) << "go\n";
  ASSERT_TRUE(DeliverUntilDone(device));
  EXPECT_EQ(outcome, false);
  EXPECT_TRUE(log.contains_substring("exited with 4"));
}

// The start-up screen's full-screen request is recorded but not applied on a desktop, and the
// log says so; headless there is nothing to ignore.
TEST(DeviceDisplay, AFullScreenRequestIsIgnoredOnADesktopWithALogLine) {
  const std::string line = "Device: full screen requested; ignored on a desktop (F11 switches it)";
  {
    LogCapture log;
    Device device(DeviceMode::Window);
    device.request_resolution(640, 960, true);
    EXPECT_TRUE(device.display_requests().fullscreen);
    EXPECT_TRUE(log.contains(line));
    device.request_resolution(640, 960, false);
    // Still one: asking for a window adds no second line.
    EXPECT_EQ(log.count(line), 1);
  }
  // A fresh capture, since the one above saw the very line that must be missing here.
  LogCapture log;
  Device headless;
  headless.request_resolution(640, 960, true);
  EXPECT_FALSE(log.contains(line));
}

TEST(DeviceDisplay, RecordsRequestsAndTellsTheListener) {
  Device device;
  std::vector<DisplayRequests> seen;
  // Keeps a copy of the requests at each notice, so the steps can be compared after later calls
  // have changed them.
  device.set_display_listener([&](const DisplayRequests& r) { seen.push_back(r); });

  device.request_portrait();
  device.request_resolution(640, 960, true);
  device.set_keep_screen_on(true);
  device.request_resolution(0, 960, false);  // refused: no change, no notice

  const DisplayRequests& r = device.display_requests();
  EXPECT_TRUE(r.portrait);
  EXPECT_EQ(r.width, 640);
  EXPECT_EQ(r.height, 960);
  // The refused call passed false, so true here shows that a bad width leaves every part of the
  // request as it was.
  EXPECT_TRUE(r.fullscreen);
  EXPECT_TRUE(r.keep_screen_on);
  // Four calls but three notices, as the one with width 0 tells nobody.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].portrait);
  // The portrait request came before a size was given, so the first notice still has width 0.
  EXPECT_EQ(seen[0].width, 0);
  EXPECT_EQ(seen[1].width, 640);
  EXPECT_FALSE(seen[1].keep_screen_on);
  EXPECT_TRUE(seen[2].keep_screen_on);
}

// The screen saver is SDL's: window mode switches it, headless leaves it alone.
class DeviceScreenSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hint has to be set before the video subsystem starts, as the driver is picked then. The
    // dummy driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(DeviceScreenSaverTest, WindowModeKeepsTheScreenOnWhenAsked) {
  // Starts from a known state, so the change seen below is due to the device and not to what SDL
  // had set before.
  SDL_EnableScreenSaver();
  Device device(DeviceMode::Window);
  device.set_keep_screen_on(true);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  device.set_keep_screen_on(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(DeviceScreenSaverTest, HeadlessOnlyRecords) {
  SDL_EnableScreenSaver();
  Device device;
  device.set_keep_screen_on(true);
  // Unchanged from the enabled state set above, though the request itself is recorded.
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  EXPECT_TRUE(device.display_requests().keep_screen_on);
}

TEST(DeviceQuit, RequestSetsTheFlag) {
  Device device;
  EXPECT_FALSE(device.quit_requested());
  device.request_quit();
  EXPECT_TRUE(device.quit_requested());
}

TEST(DeviceAppState, ListenersHearEachChangeOnce) {
  struct Case {
    const char* name;
    std::string steps;  // b: background notice, f: foreground notice
    // The value passed at each notice: true on going to the background, false on coming back.
    std::vector<bool> heard;
  };
  // Only a change of state is told. In "bffbbf" the second f and the third b change nothing, so
  // six notices give true, false, true, false.
  const Case cases[] = {
      {"background then foreground", "bf", {true, false}},
      {"repeated background", "bbbf", {true, false}},
      {"foreground while in foreground", "ff", {}},
      {"two round trips", "bffbbf", {true, false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Device device;
    std::vector<bool> first, second;
    device.add_app_state_listener([&](bool paused) { first.push_back(paused); });
    device.add_app_state_listener([&](bool paused) { second.push_back(paused); });
    for (char s : c.steps) s == 'b' ? device.notify_background() : device.notify_foreground();
    EXPECT_EQ(first, c.heard);
    EXPECT_EQ(second, c.heard);
    // The last step alone decides the state, whatever repeats came before it.
    EXPECT_EQ(device.in_background(), c.steps.back() == 'b');
  }
}

TEST(DeviceAppState, RemovedListenerHearsNothingAndListenersMayRemoveThemselves) {
  Device device;
  int removed_calls = 0, self_calls = 0, kept_calls = 0;
  const int removed = device.add_app_state_listener([&](bool) { ++removed_calls; });
  // Declared before the handler, which holds it by reference: the id is known only when the add
  // call returns, after the handler has been built.
  int self = 0;
  self = device.add_app_state_listener([&](bool) {
    ++self_calls;
    device.remove_app_state_listener(self);
  });
  device.add_app_state_listener([&](bool) { ++kept_calls; });
  device.remove_app_state_listener(removed);

  device.notify_background();
  device.notify_foreground();
  // Two notices went out. The first listener was removed before them, the second took itself off
  // during the first, and the third heard both, although the list changed while it was being
  // called.
  EXPECT_EQ(removed_calls, 0);
  EXPECT_EQ(self_calls, 1);
  EXPECT_EQ(kept_calls, 2);
}

SDL_Event window_event(Uint8 what) {
  // Zeroed first, so the fields not set here have a known value.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event plain_event(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Each event is given to a new device in a chosen starting state, and the result, the state, the
// quit flag and the number of notices are checked together. Focus and move events are not handled
// and leave the state alone.
TEST(DeviceSdlEvents, MapToBackgroundForegroundAndQuit) {
  struct Case {
    const char* name;
    SDL_Event event;
    bool start_in_background;
    bool handled;
    bool background_after;
    bool quit_after;
  };
  const Case cases[] = {
      {"minimised", window_event(SDL_WINDOWEVENT_MINIMIZED), false, true, true, false},
      {"hidden", window_event(SDL_WINDOWEVENT_HIDDEN), false, true, true, false},
      {"focus lost means nothing", window_event(SDL_WINDOWEVENT_FOCUS_LOST), false, false, false, false},
      {"restored", window_event(SDL_WINDOWEVENT_RESTORED), true, true, false, false},
      {"shown", window_event(SDL_WINDOWEVENT_SHOWN), true, true, false, false},
      {"focus gained means nothing", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), true, false, true, false},
      {"moved means nothing", window_event(SDL_WINDOWEVENT_MOVED), true, false, true, false},
      {"phone will enter background", plain_event(SDL_APP_WILLENTERBACKGROUND), false, true, true, false},
      {"phone did enter background", plain_event(SDL_APP_DIDENTERBACKGROUND), false, true, true, false},
      {"phone did enter foreground", plain_event(SDL_APP_DIDENTERFOREGROUND), true, true, false, false},
      {"quit", plain_event(SDL_QUIT), false, true, false, true},
      {"terminating", plain_event(SDL_APP_TERMINATING), true, true, true, true},
      {"key press means nothing", plain_event(SDL_KEYDOWN), false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Device device;
    if (c.start_in_background) device.notify_background();
    int notices = 0;
    // Added after the starting notice, so that notice is not counted.
    device.add_app_state_listener([&](bool) { ++notices; });
    EXPECT_EQ(device.handle_sdl_event(c.event), c.handled);
    EXPECT_EQ(device.in_background(), c.background_after);
    EXPECT_EQ(device.quit_requested(), c.quit_after);
    // One notice if the state changed, else none. Minimising from the foreground gives 1;
    // terminating in the background is handled and sets the quit flag but gives 0.
    EXPECT_EQ(notices, c.background_after != c.start_in_background ? 1 : 0);
  }
}

}  // namespace
}  // namespace pf
