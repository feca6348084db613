#pragma once
// The chef choice of a new player: the chefs on a circle on a platform behind the
// select-character window, which a swipe or the arrows turn and the confirm button chooses.
// The tutorial's chef step owns one and drives it.

#include <cstdint>
#include <vector>

#include "base/event.h"
#include "base/lifetime.h"
#include "common/game_config/config_enums.pb.h"
#include "engine/scene/math.h"
#include "schema/config_namespaces.h"
#include "ui/screens/wardrobe/select_character_window.h"

namespace Zestory {

class CharacterPreview;
class RotatablePlatform;
class SelectCharacterEnvironment;

namespace Meta::SelectCharacter {

struct CharacterPreviewData {
    float RotationAngle = 0;  // the chef's place on the circle, degrees
    SvConfigCommon::SkinID SkinId = SvConfigCommon::SkinIDUnknown;
    Ref<CharacterPreview> Preview;
};

class SelectCharacterController : public ISelectCharacterActions, public Trackable {
public:
    static constexpr const char* EnvironmentPath = "Restaurant/Meta/SelectCharacterEnvironment";
    static constexpr float RotationSpeed = 10;
    // A drag turns the platform by the finger's travel alone, as far as it would at 60 frames a
    // second: scaled by each frame's duration, a slow machine turned it three chefs at a time.
    static constexpr float DragFrameTime = 1.0f / 60;
    static constexpr float SnapTime = 0.25f;
    static constexpr float SpawnRadius = 1;
    static constexpr Color ActiveColor{1, 1, 1, 1};
    static constexpr Color DisableColor{0.69f, 0.69f, 0.69f, 1};

    // The skin of the chef in front, when the player confirms.
    Event<SvConfigCommon::SkinID> OnSelectCharacter;

    ~SelectCharacterController() override;
    void Init(std::vector<SvConfigCommon::SkinID> skinIds);
    void OpenWindow();
    void RotateToCharacter(SvConfigCommon::SkinID skinId);
    void SelectDefaultCharacter();
    void ActivateCharacterSwipe(bool isActivated);

    // ISelectCharacterActions
    void ChooseNextCharacter() override;
    void ChoosePreviousCharacter() override;
    void ProcessFastSwipe(float delta) override;
    void RotatePlatform(float deltaX, float deltaTime) override;
    void StopPlatformRotate() override;
    void RotateToNearestCharacter() override;

    // The place of chef `index` of `count` on the circle, in degrees (integer steps).
    static float RotationAngleOf(int index, int count);
    const std::vector<CharacterPreviewData>& Characters() const { return characters; }
    int CharacterIndex() const { return characterIndex; }
    float RotationY() const { return rotationY; }
    float InitialAngle() const { return initialAngle; }
    RotatablePlatform* Platform() const;

private:
    void SetEnvironment();
    void InitPlatformAngle();
    void SetUpCharacter(CharacterPreview& preview, float angle);
    void RotatePlatformToCharacter();
    void SelectCharacter(SvConfigCommon::SkinID skinId);
    void SetNearestCharacter();
    void OnCharacterChooseHandler();
    void CloseWindowHandler();
    void Clear();
    float PlatformYaw() const;

    std::vector<SvConfigCommon::SkinID> skinIds;
    std::vector<CharacterPreviewData> characters;
    Ref<SelectCharacterWindow> selectCharacterWindow;
    Ref<SelectCharacterEnvironment> environment;
    int characterIndex = 0;
    float initialAngle = 0;
    Quat initialRotation{1, 0, 0, 0};
    float rotationY = 0;
};

}  // namespace Meta::SelectCharacter
}  // namespace Zestory
