#include "fixed_set_broadphase.h"

#include <algorithm>
#include <cmath>

namespace pf {
namespace {

constexpr double kCell = 64;
constexpr btScalar kReach = 32;  // the largest box one cell answers for: a ball's is about 24
constexpr int kMaxCells = 1 << 16;

// What Bullet's tree collider does with each pair of leaves a query finds.
struct PairMaker : btDbvt::ICollide {
  explicit PairMaker(btDbvtBroadphase& b) : broadphase(b) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    ++broadphase.m_newpairs;
  }
  btDbvtBroadphase& broadphase;
};

bool finite(const btDbvtVolume& v) {
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(v.Mins()[k]) || !std::isfinite(v.Maxs()[k])) return false;
  return true;
}

}  // namespace

int FixedSetBroadphase::column(btScalar x) const {
  const double t = (static_cast<double>(x) - x0_) * per_cell_;
  return t < 0 ? 0 : t >= columns_ ? columns_ - 1 : static_cast<int>(t);
}

int FixedSetBroadphase::row(btScalar y) const {
  const double t = (static_cast<double>(y) - y0_) * per_cell_;
  return t < 0 ? 0 : t >= rows_ ? rows_ - 1 : static_cast<int>(t);
}

// Rebuilt when the fixed tree has changed and Bullet is done rebuilding it. A cell lists,
// in walk order, every leaf a box no larger than kReach with its low corner in that cell can
// meet, so one cell answers a query.
bool FixedSetBroadphase::index_ready() {
  const btDbvt& fixed = m_sets[FIXED_SET];
  if (m_fixedleft > 0 || !fixed.m_root) return false;
  if (index_current()) return true;
  gone_.clear();
  walk_.clear();
  stack_.assign(1, fixed.m_root);
  while (!stack_.empty()) {
    const btDbvtNode* n = stack_.back();
    stack_.pop_back();
    if (n->isleaf()) {
      if (!finite(n->volume)) return false;
      walk_.push_back(n);
    } else {
      stack_.push_back(n->childs[0]);
      stack_.push_back(n->childs[1]);
    }
  }
  double x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  x0_ = HUGE_VAL, y0_ = HUGE_VAL;
  for (const btDbvtNode* n : walk_) {
    x0_ = std::min(x0_, static_cast<double>(n->volume.Mins().x()));
    y0_ = std::min(y0_, static_cast<double>(n->volume.Mins().y()));
    x1 = std::max(x1, static_cast<double>(n->volume.Maxs().x()));
    y1 = std::max(y1, static_cast<double>(n->volume.Maxs().y()));
  }
  cell_ = kCell;
  while ((x1 - x0_) / cell_ * ((y1 - y0_) / cell_) > kMaxCells) cell_ *= 2;
  per_cell_ = 1 / cell_;
  columns_ = static_cast<int>((x1 - x0_) / cell_) + 1;
  rows_ = static_cast<int>((y1 - y0_) / cell_) + 1;
  cell_start_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
  // The cells whose queries can reach each leaf, with a unit to spare for rounding.
  spans_.clear();
  for (const btDbvtNode* n : walk_) {
    const btVector3& lo = n->volume.Mins();
    const btVector3& hi = n->volume.Maxs();
    spans_.push_back({row(lo.y() - kReach - 1), row(hi.y() + 1), column(lo.x() - kReach - 1), column(hi.x() + 1)});
  }
  for (const Span& a : spans_)
    for (int r = a.row0; r <= a.row1; ++r)
      for (int c = a.column0; c <= a.column1; ++c) ++cell_start_[static_cast<size_t>(r) * columns_ + c + 1];
  for (size_t i = 1; i < cell_start_.size(); ++i) cell_start_[i] += cell_start_[i - 1];
  cell_leaves_.resize(static_cast<size_t>(cell_start_.back()));
  fill_.assign(cell_start_.begin(), cell_start_.end() - 1);
  for (size_t i = 0; i < walk_.size(); ++i) {
    const btDbvtNode* n = walk_[i];
    const Entry e{n->volume.Mins().x(), n->volume.Mins().y(), n->volume.Maxs().x(), n->volume.Maxs().y(), n};
    const Span& a = spans_[i];
    for (int r = a.row0; r <= a.row1; ++r)
      for (int c = a.column0; c <= a.column1; ++c)
        cell_leaves_[static_cast<size_t>(fill_[static_cast<size_t>(r) * columns_ + c]++)] = e;
  }
  stale_ = false;
  note_fixed_tree();
  return true;
}

bool FixedSetBroadphase::index_current() const {
  const btDbvt& fixed = m_sets[FIXED_SET];
  return !stale_ && indexed_root_ == fixed.m_root && indexed_leaves_ == fixed.m_leaves && indexed_opath_ == fixed.m_opath;
}

void FixedSetBroadphase::note_fixed_tree() {
  indexed_root_ = m_sets[FIXED_SET].m_root;
  indexed_leaves_ = m_sets[FIXED_SET].m_leaves;
  indexed_opath_ = m_sets[FIXED_SET].m_opath;
}

bool FixedSetBroadphase::fixed_leaves_meeting(const btDbvtVolume& box, std::vector<const btDbvtNode*>& out) {
  out.clear();
  const btVector3& lo = box.Mins();
  const btVector3& hi = box.Maxs();
  // Also false for a box with a NaN or an infinity in x or y; z only matters to Intersect.
  if (!(hi.x() - lo.x() <= kReach && hi.y() - lo.y() <= kReach) || !index_ready()) return false;
  const size_t cell = static_cast<size_t>(row(lo.y())) * columns_ + column(lo.x());
  const btScalar lo_x = lo.x(), lo_y = lo.y(), hi_x = hi.x(), hi_y = hi.y();
  for (int i = cell_start_[cell]; i < cell_start_[cell + 1]; ++i) {
    const Entry& e = cell_leaves_[static_cast<size_t>(i)];
    // Intersect's own test in x and y first, on finite numbers; a gone leaf may have been
    // freed, so it is looked up before it is read.
    if (e.lo_x > hi_x || e.hi_x < lo_x || e.lo_y > hi_y || e.hi_y < lo_y) continue;
    if ((gone_.empty() || std::find(gone_.begin(), gone_.end(), e.leaf) == gone_.end()) && Intersect(e.leaf->volume, box))
      out.push_back(e.leaf);
  }
  return true;
}

// Bullet's own update with its two queries held back (whether it would have run them shows
// in the clean-up flag it sets), then the same two queries in the same order.
void FixedSetBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabb_min, const btVector3& aabb_max,
                                 btDispatcher* dispatcher) {
  if (m_deferedcollide) {
    btDbvtBroadphase::setAabb(absproxy, aabb_min, aabb_max, dispatcher);
    return;
  }
  auto* proxy = static_cast<btDbvtProxy*>(absproxy);
  // A leaf leaving the fixed tree leaves the others in their walk order: the grid only has to
  // pass over it from now on.
  const bool leaves_fixed = proxy->stage == STAGECOUNT;
  const bool indexed = leaves_fixed && index_current();
  const btDbvtNode* leaving = proxy->leaf;
  const bool cleanup = m_needcleanup;
  m_needcleanup = false;
  m_deferedcollide = true;
  btDbvtBroadphase::setAabb(absproxy, aabb_min, aabb_max, dispatcher);
  m_deferedcollide = false;
  if (indexed) {
    gone_.push_back(leaving);
    note_fixed_tree();
  } else if (leaves_fixed) {
    stale_ = true;
  }
  const bool collides = m_needcleanup;
  m_needcleanup = cleanup || collides;
  if (!collides) return;
  PairMaker maker(*this);
  if (fixed_leaves_meeting(proxy->leaf->volume, meeting_)) {
    for (const btDbvtNode* leaf : meeting_) maker.Process(leaf, proxy->leaf);
  } else {
    m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, proxy->leaf, maker);
  }
  m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, proxy->leaf, maker);
}

void FixedSetBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  stale_ = true;
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

// Bullet's step moves resting bodies into the fixed set and rebuilds its tree a little at a
// time: the grid waits until that is done.
void FixedSetBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  const bool rebuilding = m_fixedleft > 0;
  const int leaves = m_sets[FIXED_SET].m_leaves;
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  if (rebuilding || m_fixedleft > 0 || m_sets[FIXED_SET].m_leaves != leaves) stale_ = true;
}

}  // namespace pf
