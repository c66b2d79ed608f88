#pragma once
// Bullet is tuned for metres; our world units are the board's pixels (a ball has a radius of
// about 11, flights reach 1,500 units/s). Every length or speed Bullet would otherwise take
// from its metre defaults is set here.
namespace pf::physics_tuning {

// Shell around boxes and cylinders for Bullet's general convex tests. Its 0.04 m would be
// 4 px here and round pins of radius 4 away; half a pixel keeps shapes true to size.
constexpr float kCollisionMargin = 0.5f;

// A manifold point is kept (and a new one made) while the surfaces are closer than this;
// the contact tracker reads them. The solver acts only on points at or below
// kContactProcessingDistance: Bullet treats a point with a gap as speculative and takes
// gap / step off its rebound, which at 240 steps a second can eat a slow ball's whole
// bounce. Without them a ball sinks in by at most one step's travel (6 px at 1,500 units/s)
// and split impulse pushes it out with its bounce intact.
constexpr float kContactBreakingThreshold = 0.5f;
constexpr float kContactProcessingDistance = 0.0f;

// Approach speeds below this give no bounce, so a ball settling on a floor stops instead of
// chattering. Gravity adds about 1.2 units/s a step; 20 units/s is a drop of under a pixel.
constexpr float kRestitutionVelocityThreshold = 20.0f;

// Every overlap is pushed out by split impulse, which moves the body without adding speed,
// so sinking into a wall never turns into extra bounce. (Bullet's default of -0.04 m would
// push every overlap under 4 px out by velocity.) kSplitErp is the share of the overlap
// removed per step.
constexpr float kSplitImpulsePenetrationThreshold = 0.0f;
constexpr float kSplitErp = 0.2f;

// Continuous collision is a safety net only: at 240 steps a second a ball at play speed
// moves at most about 6 px a step and bounces cleanly off discrete contacts, while Bullet's
// swept test stops a ball short of the wall and spoils its bounce. It engages when a body
// moves farther than its smallest half-size in one step (about 2,600 units/s for a ball of
// radius 11) and sweeps a sphere a little smaller than the body.
constexpr float kCcdMotionFraction = 1.0f;
constexpr float kCcdSweptFraction = 0.8f;

// New contacts: a pair begins touching in the step the solver answers one of its points
// (no gap left), so contact handlers see the velocity after the bounce; it goes on touching
// while a manifold point is closer than kTouchDistance. A touching pair ends only after kContactEndSteps steps in a row without
// touching (12.5 ms), so a resting or rolling ball whose point lapses for a step or two
// does not begin again.
constexpr float kTouchDistance = kContactBreakingThreshold;
constexpr int kContactEndSteps = 3;

}  // namespace pf::physics_tuning
