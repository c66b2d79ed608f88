// candy-launchlab: the launch lab on its own, for quick runs while tuning the board.
//   candy-launchlab [--launches N] [--boards B] [--jobs J] [--seed S] [--picture board.png]
#include <cstdlib>
#include <iostream>
#include <string>

#include "launchlab/launch_lab.h"

int main(int argc, char** argv) {
  LaunchLabOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--launches" && has_value) {
      options.launches = std::atoi(argv[++i]);
    } else if (a == "--boards" && has_value) {
      options.boards = std::atoi(argv[++i]);
    } else if (a == "--jobs" && has_value) {
      options.jobs = std::atoi(argv[++i]);
    } else if (a == "--seed" && has_value) {
      options.first_seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--picture" && has_value) {
      options.picture = argv[++i];
    } else {
      std::cerr << "usage: candy-launchlab [--launches N] [--boards B] [--jobs J] [--seed S] [--picture file.png]\n";
      return 2;
    }
  }
  return RunLaunchLab(options);
}
