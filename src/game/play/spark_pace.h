#pragma once
// The spark's pace, all in one place: how often one appears, how fast it creeps and homes, the
// field it lives in, and how the speed the player chose sets how often it moves.

namespace hoplark {

// Each step without a spark is an attempt to make one: one attempt in kSparkSpawnChances does,
// the one whose draw floor(random x kSparkSpawnChances) is kSparkSpawnHit.
inline constexpr float kSparkSpawnChances = 500;
inline constexpr float kSparkSpawnHit = 99;

// Pixels a step: creeping in from its edge, then, once it has turned toward the player, homing.
inline constexpr float kSparkCreep = 0.2f;
inline constexpr float kSparkHoming = 1.0f;

// Its field. It enters at the left edge (x = kSparkFieldLeft, y from kSparkFieldTop to
// kSparkFieldTop + kSparkFieldBottom - 1) or at the top edge (the same the other way round), and
// it is gone once it was drawn left of kSparkFieldLeft, above kSparkFieldTop, right of
// kSparkFieldRight or below kSparkFieldBottom.
inline constexpr float kSparkFieldLeft = 2;
inline constexpr float kSparkFieldTop = 2;
inline constexpr float kSparkFieldRight = 290;
inline constexpr float kSparkFieldBottom = 180;

// How often it moves. A figure step moves it once; the key wait moves it on every tickDivider-th
// poll. The speed prompt sets tickDivider with the step delay (speed x kStepDelayPerSpeed delay
// counts): the delay rounded, divided by kDelayPerDividerCount in whole numbers, or
// kDividerForShortDelays when that gives 0.
enum class SparkDivider { Applied, Skipped };
inline constexpr float kStepDelayPerSpeed = 100;
inline constexpr int kDelayPerDividerCount = 25;
inline constexpr float kDividerForShortDelays = 10;

}  // namespace hoplark
