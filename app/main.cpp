// candy-pinball: picks a front end (window, or headless when asked or when there is no
// display), registers the templates and runs.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ad_preview.h"
#include "demo.h"
#include "game/ads/ad_objects.h"
#include "game/candy/launch_lab.h"
#include "options.h"
#include "platform/core/log.h"
#include "platform/ads/ad_behaviour.h"
#include "platform/device/device.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/window.h"
#include "platform/scene/object.h"
#include "platform/scene/templates.h"
#include "platform/store/preference_store.h"

namespace {

constexpr uint64_t kHeadlessDemoFrames = 600;  // ten seconds of game time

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

pf::RuntimeOptions runtime_options(const app::Options& o, bool windowed) {
  pf::RuntimeOptions r;
  r.seed = o.seed;
  r.data_dir = o.data_dir;
  r.language_override = o.lang;
  r.real_audio = windowed;
  r.windowed = windowed;
  r.log_file = true;
  return r;
}

int run_headless(const app::Options& o) {
  pf::HeadlessRuntime rt(runtime_options(o, false));
  register_templates(rt);
  add_ads(rt, o, false);
  rt.engine().spawn(app::kDemoTemplate);
  const uint64_t frames = o.frames.value_or(kHeadlessDemoFrames);
  rt.step_frames(static_cast<int>(frames));

  const app::DemoStats s = app::demo_stats(rt.engine());
  std::printf("demo: %llu frames (%.1f s of game time), %d balls dropped, %d down on the floor, %llu contacts\n",
              static_cast<unsigned long long>(frames), rt.engine().time(), s.balls_dropped, s.balls_on_floor,
              static_cast<unsigned long long>(s.contacts));
  std::filesystem::path shot = o.screenshot;
  if (shot.empty()) shot = pf::PreferenceStore::default_data_dir(o.data_dir) / "demo.png";
  if (!rt.screenshot(shot)) {
    std::fprintf(stderr, "candy-pinball: could not write the screenshot %s\n", shot.string().c_str());
    return 1;
  }
  std::printf("screenshot: %s\n", shot.string().c_str());
  return 0;
}

int run_launch_lab(const app::Options& o) {
  pf::set_log_to_stderr(false);  // the balls' own log lines would drown the table
  LaunchLabOptions lab;
  lab.first_seed = o.seed;
  lab.picture = o.screenshot.empty() ? pf::PreferenceStore::default_data_dir(o.data_dir) / "launch-lab.png"
                                     : std::filesystem::path(o.screenshot);
  std::error_code ec;
  if (lab.picture.has_parent_path()) std::filesystem::create_directories(lab.picture.parent_path(), ec);
  const int rc = RunLaunchLab(lab);
  std::printf("picture: %s\n", lab.picture.string().c_str());
  return rc;
}

int run_windowed(const app::Options& o) {
  pf::Runtime rt(runtime_options(o, true));
  register_templates(rt);
  add_ads(rt, o, true);
  rt.engine().spawn(app::kDemoTemplate);
  pf::WindowOptions w;
  w.max_frames = o.frames.value_or(0);
  w.screenshot = o.screenshot;
  w.on_key = [&rt](pf::Key key, bool down) {
    if (down && key == pf::Key::Escape) rt.device().request_quit();
  };
  return pf::run_window(rt, w);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) {
    std::cerr << "candy-pinball: " << parsed.error << "\n" << app::usage();
    return 2;
  }
  const app::Options& o = parsed.options;
  if (o.help) {
    std::cout << app::usage();
    return 0;
  }
  if (o.launch_lab) return run_launch_lab(o);
  if (o.headless) return run_headless(o);
  if (!pf::display_available()) {
    std::printf("candy-pinball: no display found; running the headless demo instead\n");
    return run_headless(o);
  }
  return run_windowed(o);
}
