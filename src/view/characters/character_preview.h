#pragma once
// A chef's figure outside the kitchen: on the character-selection platform, in the wardrobe, in
// the lobby's kitchen, on reward items and on the results screen. Screens ask it for a turn, a
// dress-up, a win or lose, a tint with a tweened change, and a fade.

#include <memory>
#include <vector>

#include "common/game_config/config_enums.pb.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/tween/ease.h"
#include "schema/config_namespaces.h"
#include "ui/widgets/chef_figure.h"

namespace Zestory {

class Animator;
class MeshRenderer;
class Shader;
class Sequence;

class CharacterPreview : public Component, public IChefFigure {
public:
    void Describe(Fields& fields) override;

    bool IsShadow() const { return comingSoon; }
    bool IsSeasonReward() const { return seasonReward; }
    SvConfigCommon::SkinID CharacterSkinID() const override { return characterSkinID; }
    Transform* BodyCenterPoint() const { return bodyCenterPoint.Get(); }
    Transform* AboveHeadPoint() const { return aboveHeadPoint.Get(); }

    void TurnLeft();
    void TurnRight();
    void CharacterDress();
    void PreviewDress();
    void PlayWin(int variant);
    void PlayWin() { PlayWin(winAnimationVariant); }
    void PlayWinAnimation() override { PlayWin(); }
    void PlayLose(int variant);
    void PlayReward();
    void PlaySelectAnimation(bool isSelect);

    // Tints the figure: each part's own colour times `color`.
    void SetColor(const Color& color) override;
    // Tweens the tint to `target`; a change that is cut short snaps to its target.
    void PlayColorAnimation(const Color& target, Ease ease, float time) override;
    void StopColorAnimation() override;
    void Select(bool isSelect, const Color& color);
    bool IsSelected() const { return isSelected; }
    void SetTransparent();
    void PlayFadeAnimation(float time, float targetAlpha, Ease ease);
    const std::vector<MeshRenderer*>& Renderers();

private:
    Animator* GetAnimator();
    void Trigger(const char* name);

    bool comingSoon = false;
    bool seasonReward = false;
    SvConfigCommon::SkinID characterSkinID = SvConfigCommon::SkinIDUnknown;
    Ref<Transform> bodyCenterPoint;
    Ref<Transform> aboveHeadPoint;
    std::vector<Ref<MeshRenderer>> renderers;
    int winAnimationVariant = 0;
    std::string transparentShader;

    std::vector<MeshRenderer*> taken;
    std::vector<Color> baseColors;  // each part's own colour, as made
    Color tint{1, 1, 1, 1};
    bool rendererListTaken = false;
    Ref<Animator> animator;
    bool isSelected = false;
    Sequence* selectionSequence = nullptr;
    Color colorTarget{1, 1, 1, 1};
};

}  // namespace Zestory
