#pragma once
// The screen on which a new player picks a chef: the chefs stand in a circle on a platform drawn
// behind it, a swipe turns the platform, and the green button confirms the chef in front, whose
// name shows over the platform. The window only reads the touches and forwards them; the
// select-character controller owns the platform, the chefs and the choice.

#include <string>

#include "base/event.h"
#include "engine/scene/math.h"
#include "ui/core/base_window.h"

namespace Zestory {

class Camera;
class Text;

class ISelectCharacterActions {
public:
    virtual ~ISelectCharacterActions() = default;
    virtual void ChooseNextCharacter() = 0;
    virtual void ChoosePreviousCharacter() = 0;
    virtual void RotateToNearestCharacter() = 0;
    // `deltaX` in screen pixels, positive when the finger moved left; `deltaTime` in seconds.
    virtual void RotatePlatform(float deltaX, float deltaTime) = 0;
    virtual void StopPlatformRotate() = 0;
    virtual void ProcessFastSwipe(float speed) = 0;
};

// Turns the primary pointer's frames into the platform's calls. A press keeps its own position as
// the previous frame's, so the first movement is measured from where the finger came down; a frame
// of no duration keeps the last speed.
class CharacterSwipeReader {
public:
    struct Frame {
        bool pressed = false, held = false, released = false;
        Vec2 position{0, 0};
        float deltaTime = 0;
        float screenWidth = 1;
        float dragThreshold = 10;
    };
    // Above this many screen widths a second, a release flicks to the neighbour.
    float fastSwipeSpeedNormalized = 0.7f;

    void Step(const Frame& frame, ISelectCharacterActions& actions);
    void Reset();
    bool IsPointerDown() const { return isPointerDown; }
    float SpeedNormalized() const { return speedNormalized; }

private:
    bool IsDragThresholdExceeded(const Frame& frame);

    bool isPointerDown = false;
    Vec2 touchPosition{0, 0};
    Vec2 prevFrameTouchPosition{0, 0};
    float speedNormalized = 0;
    float delta = 0;
};

class SelectCharacterWindow : public BaseWindow {
public:
    Event<> ChooseEvent;

    void Init(ISelectCharacterActions& actions) { selectCharacterActions = &actions; }
    void ActivateSwipe(bool isActivated) { isSwipeActivated = isActivated; }
    bool IsSwipeActivated() const { return isSwipeActivated; }
    void ShowButtons(bool show);
    // The name of the chef in front over the platform; an empty name hides the plate.
    void ShowChefName(const std::string& name);
    bool IsHidesOtherWindows() const override { return true; }
    void UpdateWindow() override {}
    void OnClose() override;

    // Bound to the confirm control and the arrows.
    void Choose() { ChooseEvent.Raise(); }
    void ChooseNext();
    void ChoosePrevious();

    // A screen position as fractions of the screen's width and height.
    static Vec2 GetScreenPositionNorm(const Vec2& position, const Vec2& screenSize);

    // Where the controller puts the platform's scene, and the camera that draws it.
    Transform& EnvironmentAnchor() const { return *environmentAnchor; }
    Camera* StageCamera() const { return stageCamera.Get(); }
    const SceneObject& PlayObject() const { return *playObject; }
    const Text* ChefName() const { return nameText.Get(); }
    const CharacterSwipeReader& Swipe() const { return swipe; }
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    Ref<SceneObject> playObject;
    Ref<SceneObject> namePlate;
    Ref<Text> nameText;
    Ref<Transform> environmentAnchor;
    Ref<Camera> stageCamera;
    ISelectCharacterActions* selectCharacterActions = nullptr;
    bool isSwipeActivated = false;
    CharacterSwipeReader swipe;
};

}  // namespace Zestory
