#pragma once
// The fixed viewpoints of the 3D camera: one anchor per camera state, per kitchen form, per
// kitchen type, placed in the scene.
//
// On screens taller than 16:9 an anchor lifts the camera along its view and moves it back, so
// that the kitchen still fits across the narrower view: 10 units per unit of height over width
// beyond 16:9. On screens wider than 16:9 (a tablet) it narrows its vertical field of view instead,
// so that the kitchen spans the width as it does on 16:9, as far as the height still holds it. A
// `CameraStateAnchorV2` fits only the states of play (`Game`, `Edit`, `Tutorial`) to the screen.

#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/math.h"

namespace Zestory {

enum class CameraState : std::int32_t {
    Common = 0,
    Game = 2,
    Edit = 3,
    Tutorial = 4,
    Wardrobe = 5,
    FinishGame = 6,
    FinishGameShowStudio = 7,
    PreStartGame = 8,
    PreFinishGame = 9,
};
// The states as content names them.
inline constexpr EnumName CameraStateNames[] = {
    {"Common", 0},
    {"Game", 2},
    {"Edit", 3},
    {"Tutorial", 4},
    {"Wardrobe", 5},
    {"FinishGame", 6},
    {"FinishGameShowStudio", 7},
    {"PreStartGame", 8},
    {"PreFinishGame", 9},
};

class CameraStateAnchor : public Component {
public:
    void Describe(Fields& fields) override;

    CameraState GetCameraState() const { return cameraState; }
    bool IsOrthographic() const { return isOrthographic; }
    // The vertical field of view, in degrees, fitted to a screen wider than 16:9.
    float GetFov() const;
    float GetFarClipPlane() const { return farClipPlane; }
    float GetOrthographicSize() const { return orthographicSize; }
    // How far the screen's excess height lifts the camera; 0 on 16:9 and wider.
    virtual float GetAspectDistancing() const;
    // Whether this anchor's view follows the screen's shape.
    virtual bool FitsScreenShape() const { return true; }
    Vec3 GetPosition() const;
    Quat GetRotation() const;
    // Moves the anchor for the rest of the scene's life.
    void SetRuntimePosition(const Vec3& position);

    CameraState cameraState = CameraState::Common;
    float fov = 40;
    float farClipPlane = 100;
    Vec3 Offset{0, 0, 0};
    Vec3 OffsetRotation{0, 0, 0};  // Euler degrees
    bool isOrthographic = false;
    float orthographicSize = 5;

protected:
    // 10 x the height over width beyond 16:9 of the screen this anchor's scene draws to.
    float AspectLift() const;
};

class CameraStateAnchorV2 : public CameraStateAnchor {
public:
    bool FitsScreenShape() const override;
};

class CameraFormAnchors : public Component {
public:
    void Describe(Fields& fields) override;
    std::int32_t KitchenForm() const { return kitchenForm; }
    // The first anchor of that state, or null.
    CameraStateAnchor* GetStateAnchoir(CameraState state) const;

    std::int32_t kitchenForm = 1;  // EnvironmentSize
    std::vector<Ref<CameraStateAnchor>> stateAnchores;
};

class CameraKitchenAnchors : public Component {
public:
    void Describe(Fields& fields) override;
    std::int32_t KitchenTypeID() const { return kitchenTypeId; }
    CameraFormAnchors* GetFormAnchor(std::int32_t form) const;

    std::int32_t kitchenTypeId = 1;  // KitchenTypeID: 1 BurgerKitchen
    std::vector<Ref<CameraFormAnchors>> formAnchores;
};

class CameraRestaurantAnchors : public Component {
public:
    void Describe(Fields& fields) override;
    CameraKitchenAnchors* GetKitchenAnchors(std::int32_t kitchenTypeId) const;
    CameraStateAnchorV2* GetSelectCharacterTutorialAnchor() const { return selectCharacterAnchor.Get(); }

    std::vector<Ref<CameraKitchenAnchors>> kitchenAnchors;
    Ref<CameraStateAnchorV2> selectCharacterAnchor;
};

}  // namespace Zestory
