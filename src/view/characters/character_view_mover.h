#pragma once
// Moves a cook's figure along the rounded curve of its walk, and turns it.
//
// The mover covers what is left of the curve at the pace that brings the figure to its end
// exactly when the walker's timer ends, recomputed every frame, and never moves it back. The
// rotator turns the figure toward a point a little ahead on the curve, toward the next cell near
// the end, and toward the device on the last step, at the game settings' turning speeds.

#include "engine/scene/math.h"

namespace Zestory {

struct Cell;
class PathFollower2;

namespace Helpers {
class PointsPath;
}

// What the mover and the rotator need of a figure.
class ICharacterView {
public:
    virtual ~ICharacterView() = default;
    virtual Vec3 WalkPosition() const = 0;
    virtual void SetWalkPosition(const Vec3& position) = 0;
    virtual Quat WalkRotation() const = 0;
    virtual void SetWalkRotation(const Quat& rotation) = 0;
    virtual const Helpers::PointsPath& PathCurve() const = 0;
};

class CharacterViewRotator {
public:
    // Degrees a second while walking and while standing.
    CharacterViewRotator(ICharacterView& view, const PathFollower2& follower, float movementRotationSpeed,
                         float stayingRotationSpeed);

    void Update(float deltaTime, float alpha);
    // Turns, at the standing speed, to look level toward `point`.
    void LookAt(const Vec3& point);
    void Start() { alpha = 0; }
    void Stop() { alpha = 0; }
    const Quat& TargetRotation() const { return targetRotation; }

private:
    void TryUpdateTargets(float alpha);
    Vec3 Direction(const Cell& cell) const;

    ICharacterView& view;
    const PathFollower2& pathFollower;
    float movementRotationSpeed;
    float stayingRotationSpeed;
    const Cell* targetCell = nullptr;
    Quat targetRotation;
    float alpha = 0;
};

class CharacterViewMover {
public:
    CharacterViewMover(ICharacterView& view, const PathFollower2& follower, float movementRotationSpeed,
                       float stayingRotationSpeed);

    CharacterViewRotator ViewRotator;

    void Start();
    void Stop();
    // The walk arrived: the figure stands at the curve's point of the walker's progress.
    void Finish();
    // `deltaTime` is the frame's scaled time in seconds.
    void Update(float deltaTime);
    bool IsMoving() const { return isMoving; }
    float Alpha() const { return alpha; }

private:
    ICharacterView& view;
    const PathFollower2& pathFollower;
    bool isMoving = false;
    float alpha = 0;
    float distance = 0;
};

}  // namespace Zestory
