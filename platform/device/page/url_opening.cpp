#include <emscripten.h>

#include "url_opening.h"

// A page may open a tab only while a tap or click is recent (the browser's user activation,
// which the button's click, a frame after the release, still has): a new tab with no way
// back to this page. 0 where the browser would block it, so the game shows the address.
EM_JS(int, pf_page_open_tab, (const char* url), {
  var activation = navigator.userActivation;
  if (activation && !activation.isActive) return 0;
  window.open(UTF8ToString(url), "_blank", "noopener");
  return 1;
});

namespace pf {

void start_url_opening(const std::string& address, const std::string&, std::thread&,
                       std::function<void(bool opened, std::string why)> finish) {
  const bool opened = pf_page_open_tab(address.c_str()) != 0;
  finish(opened, opened ? std::string() : std::string("the browser opens a tab only inside a tap or click"));
}

}  // namespace pf
