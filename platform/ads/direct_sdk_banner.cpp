// The direct network's banner: the view the app holds, its loads and clicks, and the strip
// that draws the newest visible one.
#include <algorithm>

#include "direct_sdk_shared.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas.h"
#include "test_ad_views.h"

namespace pf::ads {

using direct::say;
using direct::store;

// A view has one handler per event, so setting it again replaces the last. Handlers are read when
// a result comes due, so one set after load() still counts.
void BannerView::on_loaded(std::function<void()> handler) {
  store(mutex_, loaded_handler_, std::move(handler));
}
void BannerView::on_load_failed(std::function<void(const DirectError&)> handler) {
  store(mutex_, failed_handler_, std::move(handler));
}
void BannerView::on_opened(std::function<void()> handler) {
  store(mutex_, opened_handler_, std::move(handler));
}
void BannerView::on_closed(std::function<void()> handler) {
  store(mutex_, closed_handler_, std::move(handler));
}

// The shared pointer travels with the scheduled load, so the view lives until its result is
// delivered even if the app lets go of it.
void BannerView::load(const AdRequest& /*request*/) { sdk_->banner_load(shared_from_this()); }

// Changes just the flag; the strip follows in the next update_strip, and nothing appears until a
// load has succeeded.
void BannerView::show() {
  std::lock_guard lock(mutex_);
  hidden_ = false;
}
void BannerView::hide() {
  std::lock_guard lock(mutex_);
  hidden_ = true;
}
// Final for the view: it stops being visible, further loads are ignored, and the result of a load
// under way is dropped.
void BannerView::destroy() {
  std::lock_guard lock(mutex_);
  destroyed_ = true;
  loaded_ = false;
}
bool BannerView::loaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}
bool BannerView::visible() const {
  std::lock_guard lock(mutex_);
  return loaded_ && !hidden_ && !destroyed_;
}
bool BannerView::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

BannerSize DirectSdk::full_width_banner_size() const {
  // The clamp keeps the width between 1 and kCanvasWidth: a negative margin counts as 0, and one
  // as wide as the canvas still leaves 1.
  return {kCanvasWidth - std::clamp(options_.banner_keep_clear_right, 0, kCanvasWidth - 1),
          options_.banner_height};
}

std::shared_ptr<BannerView> DirectSdk::create_banner(std::string unit, BannerSize size,
                                                     BannerPosition position) {
  auto banner = std::shared_ptr<BannerView>(new BannerView(*this, std::move(unit), size, position));
  std::lock_guard lock(mutex_);
  // The list holds weak references, so the app decides how long a view lives; those already gone
  // are swept out here.
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
  banners_.push_back(banner);
  return banner;
}

void DirectSdk::banner_load(std::shared_ptr<BannerView> banner) {
  {
    std::lock_guard lock(banner->mutex_);
    // A second load while one is under way is ignored and raises no event of its own.
    if (banner->destroyed_ || banner->loading_) return;
    banner->loading_ = true;
  }
  say("load requested: " + direct::describe(AdFormat::Banner, banner->unit_));
  // The profile of the moment of asking decides this load, whatever comes later.
  const AdProfile profile = this->profile();
  after(behaviour_.load_seconds + late_extra(profile), [this, banner, profile] {
    std::optional<DirectError> error;
    {
      // Released before the view's lock is taken below, so the two are not held together here.
      std::lock_guard lock(mutex_);
      error = load_error(AdFormat::Banner, profile, false);
    }
    std::function<void()> loaded;
    std::function<void(const DirectError&)> failed;
    {
      std::lock_guard lock(banner->mutex_);
      banner->loading_ = false;
      // loading_ is already cleared, but neither handler is called for a destroyed view.
      if (banner->destroyed_) return;
      // A failed reload does not clear loaded_, so a banner filled earlier stays visible.
      if (!error) banner->loaded_ = true;
      loaded = banner->loaded_handler_;
      failed = banner->failed_handler_;
    }
    direct::say_load_result(AdFormat::Banner, banner->unit_, error);
    if (error)
      raise(direct::call_of(failed, *error));
    else
      raise(direct::call_of(loaded));
  });
}

// Raises opened and closed back to back in one callback, so the app sees the whole visit in order.
// Returns false, with no event, when no banner is visible.
bool DirectSdk::click_banner() {
  const std::shared_ptr<BannerView> banner = visible_banner();
  if (!banner) return false;
  std::function<void()> opened, closed;
  {
    std::lock_guard lock(banner->mutex_);
    opened = banner->opened_handler_;
    closed = banner->closed_handler_;
  }
  say("banner clicked: " + banner->unit_);
  raise([opened, closed] {
    if (opened) opened();
    if (closed) closed();
  });
  return true;
}

// Searches from the newest created view backwards, so hiding the newest brings back an older
// visible one. Each view's lock is taken while mutex_ is held; code holding a view's lock must
// therefore not take mutex_, or the two could deadlock.
std::shared_ptr<BannerView> DirectSdk::visible_banner() const {
  std::lock_guard lock(mutex_);
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
    if (auto b = it->lock(); b && b->visible()) return b;
  return nullptr;
}

// The banner strip follows the newest visible banner.
void DirectSdk::update_strip() {
  // Compares the wanted banner with the one the strip was built for. The strip is rebuilt only
  // when they differ; with no visible banner it is just hidden, so the same view can reuse it when
  // shown again.
  const std::shared_ptr<BannerView> banner = visible_banner();
  if (!banner) {
    if (strip_) strip_->set_visible(false);
  } else if (strip_banner_.lock() != banner || !strip_) {
    strip_ =
        std::make_unique<BannerStrip>(object().scene(), object().ref(), banner->unit_, banner->size_.width,
                                      banner->size_.height, banner->position_ == BannerPosition::Top);
    strip_banner_ = banner;
  } else {
    strip_->set_visible(true);
  }
}

}  // namespace pf::ads
