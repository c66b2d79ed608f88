// Plays whole candy and score games from the lobby, as a player would, through the scenario
// driver of one long run of the app, while the simulated ad networks switch at random
// between fill, none, offline and flaky: in the lobby, before a start, between launches and
// while the result waits for its interstitial. Every game must reach its result dialog and
// return to its start; a wait that times out, a control that is missing when a player would
// press it or a game that outlasts its bound is a stuck game.
//
//   candy-chaos-ads --games N --data-dir DIR [--seed S]
//
// Prints one line per stuck game and a summary line; exits 0 when all games ended, 1 when one
// stuck, 2 on a bad command line, and 4 when the run was left with too little credit and no
// video to earn more (the games it played all ended; a new start of the app tops the credit
// up, so the caller starts it again on the same folder for the rest).
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/game_resources.h"
#include "options.h"
#include "game/data/status_names.h"
#include "platform/core/log.h"
#include "rules_id.h"
#include "scenario.h"

namespace {

using nlohmann::json;

constexpr const char* kProfiles[] = {"fill", "none", "offline", "flaky"};
// Game seconds one game may take from its start to its result dialog. A normal game takes
// well under a minute; the interstitial wait gives up on its own long before this.
constexpr double kGameBound = 300;
// Game seconds the lobby may spend getting credit for the next game.
constexpr double kCreditBound = 400;

struct Stuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Player {
 public:
  Player(const app::Options& o, uint64_t seed) : run_(o, out_, err_), rng_(seed) {}

  json state() { return json::parse(run_.state_line()); }
  double now() { return state()["time"].get<double>(); }

  // One script line; any exit code but 0 is a stuck game, with the driver's own message.
  void line(const std::string& text) {
    err_.str("");
    if (const int rc = run_.line(text); rc != 0) {
      std::string why = err_.str();
      while (!why.empty() && why.back() == '\n') why.pop_back();
      throw Stuck("\"" + text + "\" gave exit " + std::to_string(rc) + (why.empty() ? "" : ": " + why));
    }
  }

  // A press of a screen's button as a player gives it: once no advertisement covers the
  // screen and no message sits over it.
  void tap(const std::string& name) {
    close_dialog();
    line("click " + name);
  }
  void hold_fire(double seconds) {
    close_dialog();
    line("hold BTN_FireBall " + std::to_string(seconds));
  }

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  double between(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

  // Sometimes switches the networks to a random profile.
  void maybe_switch(double p) {
    if (!chance(p)) return;
    const std::string profile = kProfiles[std::uniform_int_distribution<int>(0, 3)(rng_)];
    line("ads " + profile);
    profile_ = profile;
    ++switches_;
  }

  static bool has_button(const json& s, const std::string& name) {
    for (const json& b : s["buttons"])
      if (b == name) return true;
    return false;
  }

  // A full-screen advertisement covers every screen: wait for it to end, or now and then
  // press its close control (once its countdown lets it, it closes). One that never ends is a
  // stuck game.
  void sit_through_ads() {
    const double until = now() + 60;
    for (json s = state(); has_button(s, "TestAd_Close"); s = state()) {
      if (s["time"].get<double>() > until) throw Stuck("a full-screen advertisement stays up for 60 s");
      if (chance(0.03))
        line("click TestAd_Close");
      else
        line("wait 0.2");
    }
  }

  // Closes whatever message the dialog shows (a reward notice, a "no video" notice, an
  // unanswered offer).
  void close_dialog() {
    sit_through_ads();
    for (int i = 0; i < 3; ++i) {
      const json s = state();
      if (!s["dialog"]["shown"].get<bool>()) return;
      if (has_button(s, "Btn_OK"))
        line("click Btn_OK");
      else if (has_button(s, "Btn_NO"))
        line("click Btn_NO");
      else
        throw Stuck("the dialog shows no button to close it: " + s["dialog"].dump());
    }
    if (state()["dialog"]["shown"].get<bool>())
      throw Stuck("the dialog stays open: " + state()["dialog"].dump());
  }

  // In the lobby: free coins until the next game can be paid for (more than 50). After two
  // tries the networks are set to fill. The rules let a run lose its videos for good (a
  // network that failed to start, a load that failed, a video closed before its reward never
  // load again), so a run that still gets no video after eight tries is out of credit until
  // the app starts again, which tops the credit up: false then.
  // `extra`: one press even with enough credit, as a player collecting coins.
  bool get_credit(bool extra) {
    const double start = now();
    for (int attempt = 0; state()["credit"].get<int>() <= 50 || (extra && attempt == 0); ++attempt) {
      if (attempt >= 8) return false;
      if (now() - start > kCreditBound)
        throw Stuck("no free coins for " + std::to_string(kCreditBound) + " s");
      if (attempt >= 2 && profile_ != "fill") {
        line("ads fill");
        profile_ = "fill";
        ++forced_fill_;
      }
      close_dialog();
      const int before = state()["credit"];
      tap("BTN_FreeCoins");
      ++free_coin_presses_;
      // The video plays and pays, or the notice says there is none.
      for (const double until = now() + 40; now() < until;) {
        const json s = state();
        if (s["credit"].get<int>() > before) break;
        if (s["dialog"]["shown"].get<bool>() && s["dialog"]["mode"] == "Nothing") break;
        line("wait 0.2");
      }
      if (state()["credit"].get<int>() > before) ++grants_;
      close_dialog();
      if (state()["credit"].get<int>() <= 50) line("wait " + std::to_string(between(1, 8)));
      extra = false;
    }
    return true;
  }

  // In a game screen at "PA_Init" with too little credit: the refused start may offer a video
  // in the dialog; GO takes it. True when it paid.
  bool credit_in_game() {
    const int before = state()["credit"];
    tap("BTN_StartGame");
    line("wait 0.1");
    json s = state();
    if (s["phase"] != PhaseName::Init)
      throw Stuck("a start with " + std::to_string(before) + " credit was not refused");
    if (s["dialog"]["shown"].get<bool>() && s["dialog"]["mode"] == "AdsPoint" && has_button(s, "Btn_GO")) {
      ++offers_taken_;
      sit_through_ads();
      line("click Btn_GO");
      for (const double until = now() + 40; now() < until && state()["credit"].get<int>() <= before;)
        line("wait 0.2");
    }
    close_dialog();
    const bool paid = state()["credit"].get<int>() > before;
    if (paid) ++grants_;
    return paid;
  }

  // From "PA_Init" of either game to its result dialog and back to "PA_Init".
  void play_one(const std::string& screen) {
    const double start = now();
    const int credit = state()["credit"];
    tap("BTN_StartGame");
    json s = state();
    if (s["credit"].get<int>() != credit - 50)
      throw Stuck("the start took " + std::to_string(credit - s["credit"].get<int>()) + " credit, not 50");
    int launches = 0;
    for (;;) {
      s = state();
      if (s["screen"] != screen)
        throw Stuck("left the " + screen + " screen for " + s["screen"].get<std::string>());
      const std::string phase = s["phase"];
      if (phase == PhaseName::Over) break;
      if (s["time"].get<double>() - start > kGameBound)
        throw Stuck("no result after " + std::to_string(kGameBound) + " s in " + phase + " after " +
                    std::to_string(launches) + " launches");
      if (phase == PhaseName::Play) {
        close_dialog();
        maybe_switch(0.06);
        line("hold BTN_FireBall " + std::to_string(between(0.3, 1.2)));
        ++launches;
      } else {
        // The result may be waiting for an interstitial: switch the networks under it too.
        if (phase == PhaseName::WaitAds) maybe_switch(0.02);
        line("wait 0.1");
      }
    }
    if (!s["dialog"]["shown"].get<bool>() || s["dialog"]["mode"] != "ShowAD")
      throw Stuck("the result came without its dialog: " + s["dialog"].dump());
    game_seconds_ += s["time"].get<double>() - start;
    longest_ = std::max(longest_, s["time"].get<double>() - start);
    sit_through_ads();
    line("click Btn_OK");
    tap("BTN_OK");
    line(std::string("until phase ") + PhaseName::Init + " 5");
    // A reward that arrived in the result may have left its notice.
    close_dialog();
  }

  // Plays `games` games; returns the number that stuck (the run stops at the first one, as
  // the app would be in an unknown state).
  int play(int games, std::ostream& report) {
    try {
      line("until screen lobby 35");
    } catch (const Stuck& e) {
      report << "stuck before the lobby: " << e.what() << "\n";
      return 1;
    }
    while (ended_ < games) {
      const int game = ended_ + 1;
      std::string where = "lobby";
      try {
        close_dialog();
        maybe_switch(0.4);
        if (!get_credit(chance(0.1))) {
          out_of_credit_ = true;
          return 0;
        }
        const bool candy = chance(0.5);
        where = candy ? "candy" : "score";
        tap(candy ? "BTN_PlayPinBall" : "BTN_PlayPinBall_B");
        line(std::string("until screen ") + where + " 5");
        line(std::string("until phase ") + PhaseName::Init + " 10");
        // A few games in a row on one screen, as players do, before going back.
        do {
          maybe_switch(0.3);
          if (state()["credit"].get<int>() <= 50 && !credit_in_game()) break;
          play_one(where);
          ++ended_;
          (candy ? candy_ : score_) += 1;
        } while (ended_ < games && chance(0.6));
        tap("BTN_Exit");
        line("until screen lobby 5");
      } catch (const Stuck& e) {
        report << "stuck in game " << game << " (" << where << ", ads " << profile_ << "): " << e.what()
               << "\n";
        const json st = state();
        report << "  at " << st["time"] << " s: screen " << st["screen"] << ", phase " << st["phase"]
               << ", credit " << st["credit"] << ", dialog " << st["dialog"].dump() << ", buttons "
               << st["buttons"].dump() << "\n";
        return 1;
      }
    }
    return 0;
  }

  bool out_of_credit() const { return out_of_credit_; }
  std::string summary() const {
    std::ostringstream s;
    s << "games: " << ended_ << " (candy " << candy_ << ", score " << score_
      << "), ad switches: " << switches_ << ", free coins: " << free_coin_presses_ << " presses, " << grants_
      << " grants, " << offers_taken_ << " in-game offers taken, forced fill: " << forced_fill_
      << ", game time: " << static_cast<long>(game_seconds_)
      << " s, longest game: " << static_cast<long>(longest_) << " s";
    return s.str();
  }

 private:
  std::ostringstream out_, err_;
  app::ScenarioRun run_;
  std::mt19937_64 rng_;
  std::string profile_;
  bool out_of_credit_ = false;
  int ended_ = 0, candy_ = 0, score_ = 0, switches_ = 0, free_coin_presses_ = 0, grants_ = 0,
      offers_taken_ = 0, forced_fill_ = 0;
  double game_seconds_ = 0, longest_ = 0;

 public:
  void set_profile(std::string p) { profile_ = std::move(p); }
};

const std::string kUsage =
    "usage: candy-chaos-ads --games N --data-dir DIR [--seed S]\n"
    "  --games N       whole games to play (1 to 10000000)\n"
    "  --data-dir DIR  the game's data folder (made if missing)\n"
    "  --seed S        seed of the game and of the ad switches (default 1)\n"
    "  --help          show this text\n"
    "  --version       show the version, the rules id and the build date\n"
    "exit status: 0 every game ended; 1 a game stuck; 2 a bad command line or folder;\n"
    "4 too little credit and no video left (start it again on the same folder)\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  uint64_t games = 0;
  uint64_t seed = 1;
  std::string data_dir;
  cli::Args in(args);
  while (const std::string* a = in.next()) {
    if (*a == "--games") {
      if (auto n = in.number(1, 10'000'000)) games = *n;
    } else if (*a == "--seed") {
      if (auto n = in.number()) seed = *n;
    } else if (*a == "--data-dir") {
      if (auto v = in.text("a folder")) data_dir = *v;
    } else {
      in.unknown();
    }
  }
  const cli::Program program{"candy-chaos-ads", kUsage, app::rules_id()};
  if (const auto rc = cli::finish(in, program)) return *rc;
  if (games == 0 || data_dir.empty())
    return cli::report_bad_command_line(program.name, "--games and --data-dir are needed", kUsage);
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  if (ec) {
    std::cerr << "candy-chaos-ads: cannot make the data folder " << data_dir << ": " << ec.message() << "\n";
    return cli::kBadCommandLineExit;
  }
  if (!cli::use_game_resources("candy-chaos-ads", "", std::cerr)) return cli::kBadCommandLineExit;

  pf::set_log_to_stderr(false);
  std::mt19937_64 pick(seed);
  app::Options o;
  o.headless = true;
  o.seed = seed;
  o.data_dir = data_dir;
  o.lang = (pick() & 1) ? "en" : "zh_TW";
  o.ads = kProfiles[pick() % 4];
  const auto wall = std::chrono::steady_clock::now();
  Player player(o, pick());
  player.set_profile(o.ads);
  const int stuck = player.play(static_cast<int>(games), std::cout);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  std::cout << player.summary() << (player.out_of_credit() ? ", out of credit with no video left" : "")
            << ", stuck: " << stuck << ", wall: " << static_cast<long>(seconds) << " s\n";
  if (stuck) return 1;
  return player.out_of_credit() ? 4 : 0;
}
