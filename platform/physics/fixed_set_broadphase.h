#pragma once
// Bullet's tree broadphase with its costliest query taken a shorter way that gives the same
// pairs in the same order.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace pf {

// Each step a moving body whose bounds outgrow its leaf is checked against the fixed set
// (static colliders and resting bodies, about two hundred leaves), from the tree's root.
// While that tree stands still, a grid over its leaves finds the leaves that box meets, and
// they are handed on in the order the tree walk reaches them (child 1 before child 0), so
// the pair cache sees the same additions in the same order. While Bullet is still
// rebuilding the fixed tree (after bodies join or leave it), and for everything else, the
// broadphase is Bullet's own.
class FixedSetBroadphase : public btDbvtBroadphase {
 public:
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabb_min, const btVector3& aabb_max,
               btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

  // The fixed leaves the box meets, in the tree walk's order, as the query finds them
  // (false while the grid is not usable: the tree is being rebuilt, or has no leaves).
  bool fixed_leaves_meeting(const btDbvtVolume& box, std::vector<const btDbvtNode*>& out);

 private:
  bool index_ready();
  bool index_current() const;
  void note_fixed_tree();
  int column(btScalar x) const;
  int row(btScalar y) const;

  bool stale_ = true;
  const btDbvtNode* indexed_root_ = nullptr;
  int indexed_leaves_ = -1;
  unsigned indexed_opath_ = 0;
  std::vector<const btDbvtNode*> walk_;  // the fixed leaves in walk order
  std::vector<const btDbvtNode*> gone_;  // indexed leaves that have left the tree since
  double x0_ = 0, y0_ = 0, cell_ = 1, per_cell_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<int> cell_start_;                 // per cell, where its leaves start
  struct Entry {
    btScalar lo_x, lo_y, hi_x, hi_y;  // the leaf's bounds in x and y
    const btDbvtNode* leaf;
  };
  std::vector<Entry> cell_leaves_;  // in walk order within a cell
  std::vector<int> fill_;
  struct Span {
    int row0, row1, column0, column1;
  };
  std::vector<Span> spans_;
  std::vector<const btDbvtNode*> stack_;
  std::vector<const btDbvtNode*> meeting_;
};

}  // namespace pf
