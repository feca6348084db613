#pragma once
// The leaderboard of an event activity: one row per player (place, avatar, name, cups and the
// place's reward box) in a recycling list, and the player's own row floating over the spot of the
// player's place, pinned to the top or bottom edge when that place is scrolled away. When a
// board is shown again after the player's place changed, the own row travels from the old place
// to the new one. A countdown shows the time left; while results are calculated a placeholder
// stands in for the list.
//
// The live, offline and previous ladder controllers open it: `Init` with their actions and a
// `LadderData`, then `ShowWindow`; they push new boards, timer values and the reward's status.

#include <map>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "engine/ui/image.h"
#include "engine/ui/recycling_list.h"
#include "meta/ladders/ladder_actions.h"
#include "meta/ladders/ladder_data.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_configs.h"
#include "ui/screens/rewards/reward_box_view.h"
#include "ui/widgets/async_loading_avatar.h"

namespace Zestory {

class LadderElement;

// The reward box of a row: an animated reward-box view or a pulsing icon.
class LadderLootBox : public Component {
public:
    void InitView(LadderRewardStatus status, RewardBoxType boxType);
    void InitIcon(LadderRewardStatus status, std::shared_ptr<const Sprite> sprite);
    bool IsPulsing() const { return pulsing; }
    RewardBoxView* View() const { return rewardBoxView.Get(); }
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    Ref<UI::Image> lootboxIcon;
    Ref<RectTransform> rewardBoxViewParent;
    Ref<RewardBoxView> rewardBoxView;
    bool pulsing = false;
    float pulseTime = 0;
};

class LadderElement : public Component {
public:
    enum class LadderType { Gold = 0, Progress = 1 };

    // How a place looks; `Place` 0 is the default entry.
    struct PlaceVisual {
        std::uint32_t Place = 0;
        std::shared_ptr<const Sprite> BackgroundSprite;
        Color TextColor{1, 1, 1, 1};
        Color TrophyImageColor{0, 0, 0, 0};
        std::shared_ptr<const Sprite> RewardBoxSprite;
        RewardBoxType RewardBox = RewardBoxType::Pink;
        void Describe(Fields& fields);
    };

    // One entry of the list.
    struct LadderElementData {
        int Id = -1;
        LadderPlayer Player;
        LadderType Type = LadderType::Gold;
        bool IsEmpty = false;
        Vec2 Size{920, 164};
        std::function<void(LadderElement&)> RewardClickCallback;
        std::function<void(LadderElement&)> UpdateDataCallback;
    };

    Event<LadderElement&> OnPlayerClick;

    void UpdateItemData(const LadderElementData& data);
    void Hide();
    void Init(const LadderPlayer& player, LadderRewardStatus status, LadderType type);
    void SetPlace(std::uint32_t place, bool isUndefined);
    void SetLadderReward(std::shared_ptr<const SvConfigGame::Reward> reward, LadderRewardStatus status);
    void SetRewardClickCallback(std::function<void(LadderElement&)> callback) {
        rewardClickCallback = std::move(callback);
    }
    void ClickReward();
    void ClickPlayer() { OnPlayerClick.Raise(*this); }

    const std::string& UserId() const { return userId; }
    const std::shared_ptr<const SvConfigGame::Reward>& Reward() const { return reward; }
    RectTransform& ElementRect() const { return *Object().GetRectTransform(); }
    RectTransform* ItemAnchor() const { return itemAnchor.Get(); }
    RectTransform* LootBoxAnchor() const { return lootBoxAnchor.Get(); }
    RectTransform* RewardTopAnchor() const { return tooltipTopAnchor.Get(); }
    RectTransform* RewardBottomAnchor() const { return tooltipBottomAnchor.Get(); }
    int CurrentDataId() const { return currentDataId; }
    RewardBoxType GetRewardBoxType() const { return currentPlaceVisual.RewardBox; }
    const Text& PlaceText() const { return *playerPlace; }
    const Text& NameText() const { return *playerName; }
    const Text& CupText() const { return *cupCount; }
    bool IsBodyShown() const { return body->ActiveSelf(); }
    bool IsLootBoxShown() const { return ladderLootBox->Object().ActiveSelf(); }
    LadderLootBox& LootBox() const { return *ladderLootBox; }

    void Describe(Fields& fields) override;

private:
    Ref<SceneObject> body;
    Ref<UI::Image> placeBackgroundImage;
    Ref<UI::Image> trophyImage;
    Ref<Text> playerPlace;
    Ref<Text> playerName;
    Ref<Text> cupCount;
    Ref<AsyncLoadingAvatar> avatarItem;
    Ref<RectTransform> itemAnchor, lootBoxAnchor, tooltipTopAnchor, tooltipBottomAnchor;
    Ref<SceneObject> goldContainer, progressContainer;
    Ref<LadderLootBox> ladderLootBox;
    bool isLadderLootBox3D = true;
    std::vector<PlaceVisual> placesVisual;

    std::string userId;
    std::shared_ptr<const SvConfigGame::Reward> reward;
    int currentDataId = -1;
    PlaceVisual currentPlaceVisual;
    std::function<void(LadderElement&)> rewardClickCallback;
};

class LadderWindow : public BaseWindow {
public:
    static constexpr const char* TimerFormatText = "<size=48><sprite=0 color=#64699C></size>{0}";
    static constexpr const char* TimerFinishedKey = "ladder_window_timer_finished";
    static constexpr int PlayerLadderDataId = -1;
    static constexpr int PlayerLadderPreviousDataId = -2;
    // A move of more places than this scrolls the whole list; a shorter one opens a gap.
    static constexpr int NearMoveLimit = 5;

    Event<> LadderWindowAnimationsComplete;
    Event<> OnWindowBoardUpdated;
    // While a reward must be taken the window stays open, and its close button is put away, so that
    // the only way on is the glowing box.
    void SetCanBeClosed(bool canBeClosed);
    bool CanBeClosed() const { return canBeClosed; }

    void Init(ILadderActions& actions, const LadderData& data, std::shared_ptr<const RewardSpritesConfig> sprites);
    using BaseWindow::Init;
    void OnBoardUpdated(const LadderData& data);
    void UpdateLadderTimer(std::int64_t timeLeft);
    void UpdatePlayerLadderRewardStatus(LadderRewardStatus status);
    RewardBoxType PlayerRewardBoxType() const { return playerRating->GetRewardBoxType(); }
    LadderElement& PlayerRating() const { return *playerRating; }
    void EnableScroll(bool isEnable);

    // For tests and the tutorial.
    const LadderData& Data() const { return ladderData; }
    const std::vector<LadderElement::LadderElementData>& Items() const { return ladderDataItems; }
    RecyclingList& List() const { return *infiniteScrollRect; }
    bool IsPlayerRowShown() const { return playerRatingContainer->ActiveSelf(); }
    bool IsPlaceholderShown() const { return resultsCalculationPlaceholder->ActiveSelf(); }
    // A board that holds no one, not even the player, says so instead of showing a blank list.
    bool IsEmptyNoteShown() const { return emptyPlaceholder && emptyPlaceholder->ActiveSelf(); }
    bool IsListInputEnabled() const;
    bool IsAnimating() const { return bool(playerPositionSequence) || playerPositionRoutine.IsRunning(); }
    const Text& TimeLeftText() const { return *timeLeftText; }
    float ContentPosition(int index) const;
    float AnimationDuration(int from, int to) const;

    void Close(bool withAnimation = false) override;
    // The close button.
    void CloseClick() { Close(true); }
    void OnOpen() override;
    void OnClose() override;
    void UpdateWindow() override {}

    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;

private:
    void UpdateLadderPlayers();
    void BindRow(SceneObject& row, int index);
    void RowBound(LadderElement& row);
    void RewardClickHandler(LadderElement& row);
    // What another place's reward holds, beside its row.
    void ShowRewardTooltip(LadderElement& row);
    float ItemHeight(int index) const;
    Vec2 PlayerAnchoredPosition(int index) const;
    void SetContentPosition(float y);
    void PlaceWithoutAnimation(int index);
    void AddMarkerMoves(Sequence& sequence, int from, int to, float duration);
    void RunFarMove(int from, int to);
    Routine RunNearMove(int from, int to);
    void OnMoveFinished();
    void KillSequence();
    void SetListInput(bool enabled);
    void UpdateScrollShadows();

    Ref<SceneObject> playerRatingContainer;
    Ref<LadderElement> playerRating;
    Ref<Text> headerText;
    Ref<Text> timeLeftText;
    Ref<SceneObject> timerContainer;
    Ref<SceneObject> closeButton;
    bool canBeClosed = true;
    Ref<UI::Image> scrollTopShadowImage, scrollBottomShadowImage;
    Ref<SceneObject> resultsCalculationPlaceholder;
    Ref<SceneObject> emptyPlaceholder;
    Ref<Transform> maxTopAnchorY, maxBottomAnchorY;
    Ref<RecyclingList> infiniteScrollRect;
    Ref<ScrollRect> scrollRect;
    Ref<CanvasGroup> infiniteScrollGraphicRaycaster;
    Ref<RectTransform> playerLadderPosition;
    Vec2 ladderElementSize{920, 164};
    Vec2 ladderElementZeroSize{920, -10};
    float animationChangePositionMaxDuration = 5;
    float animationChangePositionDuration = 1;
    Ease animationEasing = Ease::OutQuart;
    Color scrollShadowColor{1, 1, 1, 1};

    ILadderActions* ladderActions = nullptr;
    LadderData ladderData;
    std::shared_ptr<const RewardSpritesConfig> rewardSpritesConfig;
    std::string timerFinishedText;
    std::map<std::string, int> playerPositions;
    std::vector<LadderElement::LadderElementData> ladderDataItems;
    Ref<Sequence> playerPositionSequence;
    Ref<LadderElement> playerPreviousLadderElement, playerLadderElement;
    RoutineHandle playerPositionRoutine;
};

}  // namespace Zestory
