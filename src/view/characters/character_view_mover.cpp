/*
 * Each frame the mover advances the figure along its view's curve, then hands the progress it
 * reached to its rotator, which turns the figure a limited step toward a target rotation. The
 * position is written first, so look directions are measured from where the figure stands now.
 * Both read the walker through PathFollower2 and touch the figure through ICharacterView. Start
 * and Stop zero the progress in both.
 */
#include "view/characters/character_view_mover.h"

#include <algorithm>

#include "level/grid/cell.h"
#include "level/paths/path_follower.h"
#include "view/paths/points_path.h"

namespace Zestory {

namespace {
// Figures stay upright: a direction counts in the floor's plane only.
bool LevelLook(Vec3 direction, Quat& rotation) {
    direction.y = 0;
    // Too short a direction leaves `rotation` as it was, so the figure keeps its earlier target
    // instead of turning by a meaningless normalized vector.
    if (glm::length(direction) < 1e-4f) return false;
    rotation = LookRotation(glm::normalize(direction), Axis::Up);
    return true;
}
}  // namespace

CharacterViewRotator::CharacterViewRotator(ICharacterView& view, const PathFollower2& follower, float moving,
                                           float staying)
    : view(view),
      pathFollower(follower),
      movementRotationSpeed(moving),
      stayingRotationSpeed(staying),
      targetRotation(view.WalkRotation()) {}

void CharacterViewRotator::Update(float deltaTime, float newAlpha) {
    const bool moving = pathFollower.IsMoving();
    if (moving) TryUpdateTargets(newAlpha);
    const float speed = moving ? movementRotationSpeed : stayingRotationSpeed;
    view.SetWalkRotation(RotateTowards(view.WalkRotation(), targetRotation, speed * deltaTime));
}

void CharacterViewRotator::LookAt(const Vec3& point) { LevelLook(point - view.WalkPosition(), targetRotation); }

void CharacterViewRotator::TryUpdateTargets(float newAlpha) {
    alpha = std::max(alpha, newAlpha);
    const Helpers::PointsPath& curve = view.PathCurve();
    if (!curve.HasPath()) return;
    const Helpers::PointsPath::LookAtData look = curve.GetLookAtPoint(alpha);
    if (!look.isOverDistance) {
        LevelLook(look.point - view.WalkPosition(), targetRotation);
        return;
    }
    // Near the end the figure faces along its last steps rather than the curve's end.
    const Cell* next = pathFollower.IsMoving() ? pathFollower.ToPathCell() : nullptr;
    // The target is set once per cell; later frames on the same step keep it.
    if (!next || next == targetCell) return;
    targetCell = next;
    LevelLook(Direction(*next), targetRotation);
}

Vec3 CharacterViewRotator::Direction(const Cell& cell) const {
    const Cell* device = pathFollower.TargetCell();
    const Cell* to = pathFollower.ToPathCell();
    // On the last step the figure faces the device from the cell it is arriving at: `to` at (2, 0,
    // 3) and a device at (2, 0, 4) give (0, 0, 1).
    if (&cell == pathFollower.LastPathCell() && device && device != &cell && to) return device->position - to->position;
    const Cell* from = pathFollower.FromPathCell();
    return from && to ? to->position - from->position : Vec3(0);
}

CharacterViewMover::CharacterViewMover(ICharacterView& view, const PathFollower2& follower, float moving, float staying)
    : ViewRotator(view, follower, moving, staying), view(view), pathFollower(follower) {}

void CharacterViewMover::Start() {
    isMoving = true;
    alpha = 0;
    distance = 0;
    ViewRotator.Start();
}

void CharacterViewMover::Stop() {
    isMoving = false;
    alpha = 0;
    distance = 0;
    ViewRotator.Stop();
}

void CharacterViewMover::Finish() {
    isMoving = false;
    const Helpers::PointsPath& curve = view.PathCurve();
    if (curve.HasPath()) view.SetWalkPosition(curve.Sample(std::clamp(pathFollower.TotalAlpha(), 0.f, 1.f)));
}

void CharacterViewMover::Update(float deltaTime) {
    if (isMoving) {
        const Helpers::PointsPath& curve = view.PathCurve();
        const float total = curve.TotalDistance();
        const float left = float(pathFollower.TimeLeft()) / 1000.f;
        float candidate = 1;
        if (left > 0) {
            // With 3 of 4 units left, 1.5 s to go and a 0.1 s frame, distance grows from 1 to 1.2
            // and the candidate is 0.3. The cap covers a frame longer than the time left.
            distance = std::min(distance + (total - distance) / left * deltaTime, total);
            // A curve of no length is walked at once.
            candidate = total > 0 ? distance / total : 1;
        }
        isMoving = curve.HasPath();
        // If the curve grows, the candidate can drop below alpha; the figure then waits until it
        // catches up.
        if (isMoving && candidate >= alpha) {
            alpha = candidate;
            view.SetWalkPosition(curve.Sample(alpha));
        }
    }
    // Runs while standing too, so a turn begun by LookAt is completed.
    ViewRotator.Update(deltaTime, alpha);
}

}  // namespace Zestory
