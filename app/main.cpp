// candy-pinball: picks a front end (window, or headless when asked or when there is no
// display), registers the templates and runs.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "ad_preview.h"
#include "demo.h"
#include "game/ads/ad_objects.h"
#include "game/candy/launch_lab.h"
#include "options.h"
#include "platform/core/log.h"
#include "platform/ads/ad_behaviour.h"
#include "platform/device/device.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/stop_signals.h"
#include "platform/runtime/window.h"
#include "platform/scene/object.h"
#include "platform/scene/templates.h"
#include "platform/store/preference_store.h"

namespace {

constexpr uint64_t kHeadlessDemoFrames = 600;  // ten seconds of game time

// Where this run keeps its store and log, settled before anything is opened.
struct DataFolder {
  std::filesystem::path dir;
  bool usable = true;
};

// A --data-dir that cannot be used ends the run at once; the default folder falling
// through only costs this run its saves, said once.
std::optional<DataFolder> choose_data_folder(const app::Options& o) {
  DataFolder folder{pf::PreferenceStore::default_data_dir(o.data_dir)};
  const std::string why = pf::PreferenceStore::prepare_data_dir(folder.dir);
  if (why.empty()) return folder;
  if (!o.data_dir.empty()) {
    std::cerr << "candy-pinball: cannot use the data folder " << folder.dir.string() << ": " << why << "\n";
    return std::nullopt;
  }
  pf::log_warning("cannot use the data folder " + folder.dir.string() + " (" + why +
                  "); progress is kept in memory and nothing is saved this run");
  folder.usable = false;
  return folder;
}

void register_templates(pf::Runtime& rt) { app::register_demo(rt.templates()); }

// The long-lived ad objects come before the first screen. Headless, shown ads close by
// themselves; in the window the player closes them.
void add_ads(pf::Runtime& rt, const app::Options& o, bool windowed) {
  AdObjectsSetup setup;
  setup.profile = pf::ads::parse_ad_profile(o.ads).value_or(pf::ads::AdProfile::Fill);
  setup.seed = o.seed;
  setup.auto_close = !windowed;
  const pf::ObjectRef ads = AddAdObjects(rt.engine(), setup);
  if (!o.show_ad.empty()) ads->add<app::AdPreview>(o.show_ad);
}

pf::RuntimeOptions runtime_options(const app::Options& o, const DataFolder& data, bool windowed) {
  pf::RuntimeOptions r;
  r.seed = o.seed;
  r.data_dir = data.dir;
  r.in_memory_store = !data.usable;
  r.language_override = o.lang;
  r.real_audio = windowed;
  r.windowed = windowed;
  r.log_file = data.usable;
  return r;
}

// The end of every run, however it ended: save, say what happened, write the picture.
// `picture` empty: none.
int finish_run(pf::Runtime& rt, const std::filesystem::path& picture, int rc) {
  if (const int signal = pf::stop_signal())
    pf::log_info(std::string("stopping: ") + pf::stop_signal_name(signal) + " received");
  if (!rt.store().flush()) rc = 1;
  const app::DemoStats s = app::demo_stats(rt.engine());
  std::printf("demo: %llu frames (%.1f s of game time), %d balls dropped, %d down on the floor, %llu contacts\n",
              static_cast<unsigned long long>(rt.engine().clock.frame), rt.engine().time(), s.balls_dropped,
              s.balls_on_floor, static_cast<unsigned long long>(s.contacts));
  if (picture.empty()) return rc;
  // A failed picture has been logged where it failed; only a written one is named.
  if (!pf::render_to_png(rt.scene(), rt.ui(), picture)) return 1;
  std::printf("screenshot: %s\n", picture.string().c_str());
  return rc;
}

int run_headless(const app::Options& o, const DataFolder& data) {
  pf::HeadlessRuntime rt(runtime_options(o, data, false));
  register_templates(rt);
  add_ads(rt, o, false);
  rt.engine().spawn(app::kDemoTemplate);
  const uint64_t frames = o.frames.value_or(kHeadlessDemoFrames);
  for (uint64_t i = 0; i < frames && pf::stop_signal() == 0; ++i) rt.frame(pf::HeadlessRuntime::kFrameSeconds);

  std::filesystem::path shot = o.screenshot;
  if (shot.empty() && data.usable) shot = data.dir / "demo.png";
  return finish_run(rt, shot, 0);
}

int run_launch_lab(const app::Options& o, const DataFolder& data) {
  LaunchLabOptions lab;
  lab.first_seed = o.seed;
  if (!o.screenshot.empty()) lab.picture = o.screenshot;
  else if (data.usable) lab.picture = data.dir / "launch-lab.png";
  std::error_code ec;
  if (lab.picture.has_parent_path()) std::filesystem::create_directories(lab.picture.parent_path(), ec);
  return RunLaunchLab(lab);
}

int run_windowed(const app::Options& o, const DataFolder& data) {
  pf::Runtime rt(runtime_options(o, data, true));
  register_templates(rt);
  add_ads(rt, o, true);
  rt.engine().spawn(app::kDemoTemplate);
  pf::WindowOptions w;
  w.max_frames = o.frames;
  w.on_key = [&rt](pf::Key key, bool down) {
    if (down && key == pf::Key::Escape) rt.device().request_quit();
  };
  const int rc = pf::run_window(rt, w);
  return finish_run(rt, o.screenshot, rc);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) return cli::report_bad_command_line("candy-pinball", parsed.error, app::usage());
  const app::Options& o = parsed.options;
  if (o.help) {
    std::cout << app::usage();
    return 0;
  }
  const std::optional<DataFolder> data = choose_data_folder(o);
  if (!data) return cli::kBadCommandLineExit;
  if (o.launch_lab) return run_launch_lab(o, *data);
  // From here a stop signal ends the run between frames, the orderly way.
  pf::catch_stop_signals();
  if (o.headless) return run_headless(o, *data);
  if (!pf::display_available()) {
    std::printf("candy-pinball: no display found; running the headless demo instead\n");
    return run_headless(o, *data);
  }
  return run_windowed(o, *data);
}
