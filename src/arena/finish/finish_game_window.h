#pragma once
// The finish screens of a level. The finish window first tells the outcome (the chefs on their
// podium, the verdict and the counters of a duel or of a co-operative match) and, after Continue,
// what the player gets: the gold with its sources flying into the counter under the event's gold
// cap, the gems, the experience and the progress points. A second Continue leaves the level. A
// lost offline level gets the small restart window instead (restart_level_window.h).
//
// The meta game's finish-game flow opens both and hears back through
// `IFinishGameControllerActions`. All motion of a phase runs on one timeline, stopped before the
// next phase and on closing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arena/finish/finish_game_data.h"
#include "arena/finish/finish_game_rewards.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_system.h"
#include "engine/text/text.h"
#include "engine/tween/sequence.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "meta/finish_game/finish_game_actions.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_configs.h"
#include "ui/core/ui_element.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/counter_animator.h"
#include "view/base/view_pools.h"
#include "view/characters/character_preview.h"

namespace Zestory {

class ChiefHeadInfoPanel;
class Template;
class TimeTooltip;

// One reward of the match: its picture and its counter.
class FinishGameRewardItem : public PoolableComponent<4> {
public:
    Event<FinishGameRewardItem&> ClickedEvent;

    void Init(const RewardSpritesConfig::Visual& visual, std::function<void(FinishGameRewardItem&)> clicked);
    void Release();
    void Click() { ClickedEvent.Raise(*this); }
    const RewardSpritesConfig::Visual& Visual() const { return visual; }
    CounterAnimator& Counter() { return *counterAnimator; }
    RectTransform& Content() { return *contentRectTransform; }
    RectTransform& TooltipAnchor() { return *tooltipAnchor; }

    void Describe(Fields& fields) override;

private:
    RewardSpritesConfig::Visual visual;
    Ref<RectTransform> contentRectTransform;
    Ref<UI::Image> rewardImage;
    Ref<RectTransform> tooltipAnchor;
    Ref<CounterAnimator> counterAnimator;
};

// One source of gold: its amount and what it was for.
class FinishGameGoldDetailItem : public PoolableComponent<3> {
public:
    void Init(std::uint32_t amount, const std::string& description, bool isAffectsCap);
    std::uint32_t Amount = 0;
    bool IsAffectsCap = false;
    CanvasGroup& Group() { return *canvasGroup; }
    RectTransform& Content() { return *contentRectTransform; }
    Transform& GoldImage() { return *goldImageTransform; }

    void Describe(Fields& fields) override;

private:
    Ref<CanvasGroup> canvasGroup;
    Ref<RectTransform> contentRectTransform;
    Ref<Transform> goldImageTransform;
    Ref<Text> valueText;
    Ref<Text> descriptionText;
};

// One coin of the flying gold.
class FinishGameFlyingGoldItem : public PoolableComponent<6> {};

// The chefs of the match on the finish screen's podium, as character previews. A pooled object
// of the template "FinishGameView"; the previews are made anew at each showing.
class FinishGameView : public Component, public IPoolableObject {
public:
    static constexpr float PartnerAnimationDelay = 0.3f;

    Transform& CentreAnchor() { return *centreAnchor; }
    const Transform& PlayerAnchor() const { return *playerAnchor; }
    const Transform& PartnerAnchor() const { return *partnerAnchor; }
    CharacterPreview* PlayerView() const { return playerView.Get(); }
    CharacterPreview* PartnerView() const { return partnerView.Get(); }
    void CreateCharacter(bool isPlayer, std::uint32_t skinId);
    void CreateChief();
    // Win or lose animations; the partner's follows the player's after a moment.
    AnimationVariant CharactersPlayFinishAnimations(bool playerWin, bool partnerWin);
    void SetWin();
    // The partner fades; the player does not.
    void PlayFadeAnimation(float time, float targetAlpha);

    bool IsUsed() const override { return isUsed; }
    void SetUsed(bool used) override { isUsed = used; }
    SceneObject& PoolObject() override { return Object(); }
    void OnGetFromPool() override { Object().SetActive(true); }
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

private:
    void Create(bool isPlayer, const std::shared_ptr<Template>& figureTemplate);
    Routine PlayPartnerLater(bool partnerWin, int variant);

    Ref<Transform> centreAnchor;
    Ref<Transform> playerAnchor;
    Ref<Transform> partnerAnchor;
    Ref<ParticleSystem> confetti;
    Ref<CharacterPreview> playerView;
    Ref<CharacterPreview> partnerView;
    bool isUsed = false;
};

// Player names in the colours of the finish screens: red or blue for the two sides, white for a
// name not told apart. No screen shows it; it is one of the family's widgets.
class FinishGameNicknames : public Component {
public:
    // A name's look: the text's colour and its outline.
    struct NameStyle {
        Color color{1, 1, 1, 1};
        Color outlineColor{0, 0, 0, 1};
        float outlineWidth = 0;
        void Describe(Fields& fields);
    };

    bool ActiveSelf() const { return Object().ActiveSelf(); }
    void SetActive(bool active) { Object().SetActive(active); }
    // The name of another player is shown as written. An index past the list is logged.
    void SetPlayerName(std::size_t index, const std::string& playerName, bool colorify, bool redColor);

    void Describe(Fields& fields) override;

private:
    std::vector<Ref<Text>> playerNameText;
    NameStyle redColorMaterial{{0.93f, 0.27f, 0.22f, 1}, {0.45f, 0.08f, 0.05f, 1}, 4};
    NameStyle blueColorMaterial{{0.2f, 0.6f, 0.95f, 1}, {0.05f, 0.2f, 0.45f, 1}, 4};
    NameStyle whiteColorMaterial{{1, 1, 1, 1}, {0.42f, 0.24f, 0.09f, 1}, 4};
};

// Holds the finish view of the window's showing.
class FinishGamePlayersView : public Component {
public:
    static bool IsChief(const std::string& userId) { return userId == "bot_chief"; }
    static constexpr const char* ViewTemplate = "FinishGameView";
    // When the level's pools hold no finish view, the window makes its own from this template.
    static constexpr const char* ViewPath = "ui/Windows/Arena/FinishGameView";

    // `ownUserId` picks the player's own entry.
    void Show(const std::vector<SvMessages::GamePlayer>& gamePlayers, Transform& parent, const std::string& ownUserId);
    void Clear();
    FinishGameView* View() const { return finishGameView.Get(); }

private:
    Ref<FinishGameView> finishGameView;
    bool pooled = false;
};

class FinishGameWindow : public BaseDataWindow<std::shared_ptr<const FinishGameData>> {
public:
    enum class State : std::int32_t { Preview = 0, Reward = 1 };

    struct StateVisual {
        State state = State::Preview;
        Vec3 PlayersViewAnchoredPosition{0, 0, 0};
        Vec3 PlayerViewsScale{1, 1, 1};
        void Describe(Fields& fields);
    };
    // The look of the window's motion, set on its template.
    struct Visual {
        Vec2 LeftLampPreviewPosition{0, 0}, RightLampPreviewPosition{0, 0};
        Vec2 LeftLampRewardPosition{0, 0}, RightLampRewardPosition{0, 0};
        Vec3 LightRayPreviewScale{1, 1, 1}, LightRayRewardScale{1, 1, 1};
        float LampMovesDelay = 0.3f;
        Vec3 PodiumPreviewPosition{0, 0, 0}, PodiumRewardPosition{0, 0, 0};
        Vec3 PodiumPreviewScale{1, 1, 1}, PodiumRewardScale{1, 1, 1};
        Vec2 CounterWinnerStartAnchoredPosition{0, 0}, CounterWinnerEndAnchoredPosition{0, 0};
        Vec2 CounterLoserStartAnchoredPosition{0, 0}, CounterLoserEndAnchoredPosition{0, 0};
        Vec3 CounterScale{1, 1, 1}, CounterWinnerScale{1, 1, 1};
        float CounterWinnerLerpTime = 1;
        Vec2 ContinueStartAnchoredPosition{0, 0}, ContinueEndAnchoredPosition{0, 0};
        Vec2 RewardStartAnchoredPosition{0, 0};
        float RewardCounterLerpTime = 0.6f;
        Vec2 GoldDetailStartAnchoredPosition{0, 0};
        Vec3 GoldDetailFlyingScale{1, 1, 1};
        Vec3 GoldDetailFlyingEndLocalPosition{0, 0, 0};
        Vec2 CapStartAnchoredPosition{0, 0};
        float CapCounterLerpTime = 0.6f;
        Color CapColor{1, 1, 1, 1}, CapEmptyColor{1, 0.3f, 0.3f, 1};
        std::shared_ptr<const Sprite> CoopWinProgressFillSprite, CoopLoseProgressFillSprite;
        Vec2 EventNameStartAnchoredPosition{0, 0}, EventNameEndAnchoredPosition{0, 0};
        std::vector<StateVisual> States;
        void Describe(Fields& fields);
    };

    using BaseWindow::Init;
    // The co-operative block's clips.
    static constexpr const char* CoopShowProgressAnimation = "FinishGameShowProgress";
    static constexpr const char* CoopScaleProgressAnimation = "FinishGameScaleProgress";
    static constexpr const char* CoopShowLoseAnimation = "FinishGameShowLose";
    static constexpr const char* CoopShowWinAnimation = "FinishGameShowWin";

    void Init(IFinishGameControllerActions& actions) { finishGameActions = &actions; }
    void SetData(std::shared_ptr<const FinishGameData> data) override;
    void UpdateWindow() override {}
    void OnClose() override;

    void ContinueButtonClick();
    void OnCapClick();
    void ShowCapTooltip(std::function<std::string()> getTimeAction);
    std::pair<RectTransform*, RectTransform*> GetEmojiAnchors() const {
        return {playerEmojiAnchor.Get(), partnerEmojiAnchor.Get()};
    }
    void KillShowSequence();

    State CurrentState() const { return currentState; }
    bool IsCoop() const { return isCoop; }
    const GoldPlan& Gold() const { return goldPlan; }
    const std::vector<Ref<FinishGameRewardItem>>& RewardItems() const { return rewardItems; }
    const std::vector<Ref<FinishGameGoldDetailItem>>& GoldDetailItems() const { return goldDetailItems; }
    // The length of the running timeline; 0 without one.
    float SequenceLength() const;

    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;

private:
    const StateVisual* GetStateVisual(State state) const;
    void SetCharacterNames(std::uint32_t winnerId, std::uint32_t loserId, float winnerAlpha, float loserAlpha);
    std::string NameOf(const SvMessages::GamePlayer& player) const;
    void ShowPvpOutcome();
    // Whether the duel's blocks trade their sides, so that each stands over its own chef.
    bool BlocksTradeSides() const;
    // A block's position from the template, on the other side when the blocks trade sides.
    Vec2 Sided(const Vec2& position) const;
    void ShowCoopOutcome();
    void ShowRewards();
    void RunRewardSequence();
    float AddGoldBlock(Sequence& s, float t);
    void ReleasePooled();
    void AddLampMoves(Sequence& s, float from, float to);
    void EnableContinue(bool enabled);
    void RewardClickedHandler(FinishGameRewardItem& item);
    void RewardPointsProgressClickedHandler(FinishGameRewardItem& item);
    void ShowTextTooltip(FinishGameRewardItem& item, std::string text);
    UiPoolManager* Pool() const;
    Sequence& NewSequence();

    IFinishGameControllerActions* finishGameActions = nullptr;
    std::shared_ptr<const FinishGameData> finishGameData;
    State currentState = State::Preview;
    std::vector<Ref<FinishGameRewardItem>> rewardItems;
    std::vector<Ref<FinishGameGoldDetailItem>> goldDetailItems;
    std::vector<Ref<FinishGameFlyingGoldItem>> flyingGoldItems;
    Ref<Tween> showSequence;
    bool isCapActive = false;
    bool isCoop = false;
    bool blocksTradeSides = false;
    GoldPlan goldPlan;
    std::vector<std::string> afterLoseHintsKeys{"finish_game_window_after_lose_hint_1",
                                                "finish_game_window_after_lose_hint_2",
                                                "finish_game_window_after_lose_hint_3"};

    Ref<Transform> podium;
    Ref<RectTransform> leftLampContainer, rightLampContainer;
    Ref<Transform> leftLightRay, rightLightRay;
    Ref<ParticleSystem> photoFlashes;
    Ref<CanvasGroup> backgroundPreviewCanvasGroup, backgroundRewardCanvasGroup;
    Ref<SceneObject> pvpContainer;
    Ref<RectTransform> winnerContainer, winnerScaleContainer, loserContainer;
    Ref<ParticleSystem> winnerContainerParticles;
    Ref<SceneObject> winnerMoneyImageContainer, winnerCustomerImageContainer;
    Ref<SceneObject> loserMoneyImageContainer, loserCustomerImageContainer;
    Ref<CanvasGroup> winnerOutline;
    Ref<UI::Image> winnerBackgroundImage, loserBackgroundImage;
    Ref<Text> winnerName, loserName;
    Ref<CounterAnimator> winnerCounter, loserCounter;
    Ref<RectTransform> coopContainer;
    // The co-operative block's clips, and the bar's own.
    Ref<ClipPlayer> coopAnimation, coopProgressAnimation;
    Ref<SceneObject> coopWinContainer, coopLoseContainer;
    Ref<UI::Image> coopProgressFillImage;
    Ref<CounterAnimator> coopCounter;
    Ref<Text> coopPlayerName, coopPartnerName;
    Ref<RectTransform> eventName;
    Ref<Text> eventNameText;
    Ref<RectTransform> rewardContainer, goldDetailContainer;
    Ref<ParticleSystem> goldRewardParticles;
    Ref<SceneObject> capContainer;
    Ref<RectTransform> capRectTransform;
    Ref<CanvasGroup> capCanvasGroup;
    Ref<CounterAnimator> capCounterAnimator;
    Ref<Text> capText;
    Ref<UI::Image> capSeparatorImage, capBlockerImage;
    Ref<RectTransform> eventCapTooltipAnchor;
    // The cap's countdown tooltip while it shows.
    Ref<TimeTooltip> capTooltip;
    Ref<RectTransform> continueContainer;
    Ref<CanvasGroup> continueCanvasGroup;
    Ref<Button> continueButton;
    Ref<FinishGamePlayersView> playersView;
    Ref<RectTransform> playersViewRectTransform;
    Ref<RectTransform> playerEmojiAnchor, partnerEmojiAnchor;
    Ref<SceneObject> emojiContainer;
    Ref<Text> hintText;
    Ref<ChiefHeadInfoPanel> chiefHead;
    Visual visual;
};

}  // namespace Zestory
