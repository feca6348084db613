#pragma once
// The screen from the moment the player asks for an online match until the level is on screen:
// the player's own avatar and name, an avatar roulette that spins while the server looks for a
// partner and stops on the partner's avatar once one is found, a status line with animated dots
// (searching, canceling, the loading per cent, waiting for the start), and a cancel button.
//
// It is one of the two loading screens of a match start: the arena controller and the room
// report the phases through `ILoadingUI`.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "engine/render/runtime_texture_loader.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "ui/core/base_window.h"
#include "ui/widgets/async_loading_avatar.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/text_with_ellipsis.h"

namespace Zestory {

class ClipPlayer;
class Material;

// The partner's roulette: a column of avatar slots that scrolls upwards, each slot leaving the
// top coming back at the bottom with a new avatar; it stops on the partner's. A spinning avatar is
// blurred upright by `blurValue` pixels; a stopping one is sharp.
class MatchmakingPlayerSearchAnimation : public Component {
public:
    static constexpr const char* BackKey = "avatar_back";
    static constexpr const char* Rect = "_Rect";
    static constexpr const char* VerticalMotionBlur = "_VerticalMotionBlur";

    // The keys to draw from, and the slots below the scrolled column.
    void Init(std::vector<std::string> avatarsRoulette);
    // Back to the top, "avatar_back" first, still.
    void Clear();
    void Run();
    // Stops on that avatar within `outAnimationTime`.
    void Finish(const std::string& avatarKey);
    bool IsRunning() const { return isRunning; }
    // The slot in view, the column's first child.
    AsyncLoadingAvatar* SlotInView() const;
    // The blur that the slot's own material draws with.
    float BlurOf(const AsyncLoadingAvatar& slot) const;

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    void Step(float deltaTime);
    void GiveNextAvatar(AsyncLoadingAvatar& slot);
    // The slot's own copy of its material, or null.
    Material* MaterialOf(const AsyncLoadingAvatar& slot) const;
    void Sharpen(AsyncLoadingAvatar& slot);
    float ContentY() const;
    void SetContentY(float y);

    Ref<RectTransform> scrollContent;
    std::uint32_t avatarPerSecondScrollSpeed = 5;
    float outAnimationTime = 0.5f;
    int blurValue = 64;
    std::vector<Ref<AsyncLoadingAvatar>> avatars;
    // Each slot's own copy of its picture's material, in the order of `avatars`.
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::string> avatarsRoulette;
    float elementHeight = 0;
    float maxContentOffset = 0;
    float curSpeed = 0;
    bool isRunning = false;
    bool isFinishing = false;
    float finishingTimer = 0;
    float finishingScrollDistance = 0;
    float finishingPreviousScrollDistance = 0;
    std::optional<std::string> nextAvatar;
    Random random{0x5eed};
};

// The partner's side: the roulette and the partner's name once found.
class MatchmakingPlayerSearchFrame : public Component {
public:
    void Init(std::vector<std::string> roulette) { searchAnimation->Init(std::move(roulette)); }
    void Search();
    void PlayerIsFound(const MatchmakingPlayerInfo& info);
    void Clear();
    MatchmakingPlayerSearchAnimation& Roulette() const { return *searchAnimation; }
    const std::string& ShownName() const { return playerName->GetText(); }

    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    Ref<Text> playerName;
    Ref<MatchmakingPlayerSearchAnimation> searchAnimation;
};

struct MatchmakingWindowData {
    bool ShowCancelButton = true;
    MatchmakingPlayerInfo Player;
    // The level has a shared goal.
    bool IsCoop = false;
    // What the cancel button does (the matchmaker's cancel).
    Callback<> Cancel;
};

class MatchmakingWindow : public BaseDataWindow<MatchmakingWindowData>, public ILoadingUI {
public:
    using Data = MatchmakingWindowData;

    bool IsHidesOtherWindows() const override { return true; }
    void SetData(Data data) override;
    void OnClose() override {}
    void UpdateWindow() override {}

    // The avatars the roulette draws from; the lobby gives every configured avatar's key.
    void Init(std::vector<std::string> avatarsRoulette) { opponentSearchFrame->Init(std::move(avatarsRoulette)); }
    using BaseWindow::Init;
    void ShowCancelButton(bool show);
    // The cancel button's action; it cannot be pressed twice.
    void Cancel();

    // ILoadingUI
    void ShowOpponent(const MatchmakingPlayerInfo& opponent) override;
    void ShowConnecting() override { ShowCancelButton(false); }
    void ShowLoading(float from, float to, std::shared_ptr<const IGameAsyncOperation> operation) override;
    void ShowResourcesLoaded() override;

    static constexpr const char* StartClip = "Start_matchmaking";
    static constexpr const char* StartCoopClip = "Start_matchmaking_coop";
    static constexpr const char* FinishClip = "Finish_matchmaking";
    static constexpr const char* FinishCoopClip = "Finish_matchmaking_coop";
    void Fade(Callback<> done, bool immediately) override;
    void UnFade(Callback<> done, bool immediately) override;

    const std::string& SearchStatus() const { return lookingForOpponentTextAnimator->Status(); }
    const std::string& LoadingStatus() const { return loadingResourcesStatusTextAnimator->Status(); }
    MatchmakingPlayerSearchFrame& OpponentFrame() const { return *opponentSearchFrame; }

    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Update() override;

private:
    Routine FollowLoading(float from, float to, std::shared_ptr<const IGameAsyncOperation> operation);

    Ref<Text> lookingForOpponentStatusText;
    Ref<Text> loadingResourcesStatusText;
    Ref<Selectable> cancelButton;
    Ref<Text> playerName;
    Ref<AsyncLoadingAvatar> playerAvatar;
    Ref<MatchmakingPlayerSearchFrame> opponentSearchFrame;
    Ref<ClipPlayer> animationPlayer;
    std::vector<Ref<SceneObject>> pvpObjects;
    std::vector<Ref<SceneObject>> coopObjects;
    // Made with the window, so that a loading screen opened without data can show progress.
    std::optional<TextWithEllipsisAnimator> lookingForOpponentTextAnimator;
    std::optional<TextWithEllipsisAnimator> loadingResourcesStatusTextAnimator;
    Callback<> cancelAction;
    RoutineHandle loadingRoutine;
    bool isCoop = false;
};

}  // namespace Zestory
