#pragma once
// How each front end opens a web address; the device keeps the openings and hands their
// outcomes back on the frame thread.
#include <functional>
#include <string>
#include <thread>

namespace pf {

// Opens `address` the front end's way (`program` is the desktop's opener). `finish` is
// called once with the outcome: before this returns, or later from `watch` when the opener
// has to be waited for, so a frame never waits for it.
void start_url_opening(const std::string& address, const std::string& program, std::thread& watch,
                       std::function<void(bool opened, std::string why)> finish);

}  // namespace pf
