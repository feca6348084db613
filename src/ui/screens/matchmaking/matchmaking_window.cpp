#include "ui/screens/matchmaking/matchmaking_window.h"

#include <algorithm>
#include <cmath>

#include "base/loop.h"
#include "core/avatars_controller.h"
#include "core/game.h"
#include "core/localized_text.h"
#include "engine/animation/clip_player.h"
#include "engine/render/material.h"
#include "engine/scene/scene_object.h"
#include "profile/profile_facade.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(MatchmakingPlayerSearchAnimation);
ZESTORY_COMPONENT(MatchmakingPlayerSearchFrame);
ZESTORY_COMPONENT(MatchmakingWindow);

namespace {

constexpr float Tolerance = 1e-3f;

}  // namespace

// ---- MatchmakingPlayerSearchAnimation ----

void MatchmakingPlayerSearchAnimation::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("scrollContent", scrollContent);
    fields.Value("avatarPerSecondScrollSpeed", avatarPerSecondScrollSpeed);
    fields.Value("outAnimationTime", outAnimationTime);
    fields.Value("blurValue", blurValue);
}

float MatchmakingPlayerSearchAnimation::ContentY() const { return scrollContent->AnchoredPosition().y; }
void MatchmakingPlayerSearchAnimation::SetContentY(float y) {
    scrollContent->SetAnchoredPosition({scrollContent->AnchoredPosition().x, y});
}

void MatchmakingPlayerSearchAnimation::Init(std::vector<std::string> roulette) {
    avatarsRoulette = std::move(roulette);
    // The slot list is made again, never appended to: Init may come more than once.
    avatars.clear();
    materials.clear();
    SceneObject& content = scrollContent->Object();
    for (std::size_t i = 0; i < content.ChildCount(); ++i)
        if (auto* slot = content.GetChild(i).GetComponent<AsyncLoadingAvatar>()) {
            avatars.emplace_back(*slot);
            std::shared_ptr<Material> own;
            if (UI::Image* picture = slot->Picture(); picture && picture->GetMaterial()) {
                own = std::make_shared<Material>(*picture->GetMaterial());
                picture->SetMaterial(own);
            }
            materials.push_back(std::move(own));
        }
    Clear();
    for (std::size_t i = 1; i < content.ChildCount(); ++i)
        if (auto* slot = content.GetChild(i).GetComponent<AsyncLoadingAvatar>()) GiveNextAvatar(*slot);
}

void MatchmakingPlayerSearchAnimation::Clear() {
    SetContentY(0);
    for (const auto& slot : avatars)
        if (slot) {
            slot->Clear();
            Sharpen(*slot);
        }
    SceneObject& content = scrollContent->Object();
    if (content.ChildCount() > 0)
        if (auto* first = content.GetChild(0).GetComponent<AsyncLoadingAvatar>()) first->SetAvatar(BackKey);
    isRunning = isFinishing = false;
    finishingTimer = finishingScrollDistance = finishingPreviousScrollDistance = 0;
    nextAvatar.reset();
}

AsyncLoadingAvatar* MatchmakingPlayerSearchAnimation::SlotInView() const {
    SceneObject& content = scrollContent->Object();
    if (content.ChildCount() == 0) return nullptr;
    const std::size_t index =
        elementHeight > 0 ? std::size_t(std::max(0.0f, std::round(ContentY() / elementHeight))) : 0;
    return content.GetChild(std::min(index, content.ChildCount() - 1)).GetComponent<AsyncLoadingAvatar>();
}

void MatchmakingPlayerSearchAnimation::Run() {
    SceneObject& content = scrollContent->Object();
    if (content.ChildCount() == 0) return;
    elementHeight = content.GetChild(0).GetRectTransform()->Size().y;
    maxContentOffset = scrollContent->Size().y - elementHeight;
    curSpeed = elementHeight * float(avatarPerSecondScrollSpeed);
    isRunning = true;
    for (std::size_t i = 1; i < content.ChildCount(); ++i)
        if (auto* slot = content.GetChild(i).GetComponent<AsyncLoadingAvatar>()) {
            slot->Clear();
            GiveNextAvatar(*slot);
        }
}

void MatchmakingPlayerSearchAnimation::GiveNextAvatar(AsyncLoadingAvatar& slot) {
    if (nextAvatar) {
        slot.SetAvatar(*nextAvatar);
        nextAvatar.reset();
    } else if (!avatarsRoulette.empty()) {
        slot.SetAvatar(avatarsRoulette[std::size_t(random.Range(0, int(avatarsRoulette.size())))]);
    }
    // Without keys to draw from, the slot keeps its picture.
    if (isFinishing || !isRunning) return;
    Material* material = MaterialOf(slot);
    if (!material) return;
    const UI::Image* picture = slot.Picture();
    const Sprite* sprite = picture ? picture->ActiveSprite() : nullptr;
    material->SetVector(Rect, sprite ? sprite->UvRect() : Vec4{0, 0, 1, 1});
    // The shader spreads its taps by fractions of the picture's height.
    const float height = std::max(elementHeight, 1.0f);
    material->SetFloat(VerticalMotionBlur, float(blurValue) / height);
}

Material* MatchmakingPlayerSearchAnimation::MaterialOf(const AsyncLoadingAvatar& slot) const {
    for (std::size_t i = 0; i < avatars.size() && i < materials.size(); ++i)
        if (avatars[i].Get() == &slot) return materials[i].get();
    return nullptr;
}

void MatchmakingPlayerSearchAnimation::Sharpen(AsyncLoadingAvatar& slot) {
    if (Material* material = MaterialOf(slot)) {
        material->SetFloat(VerticalMotionBlur, 0);
        material->SetVector(Rect, {0, 0, 1, 1});
    }
}

float MatchmakingPlayerSearchAnimation::BlurOf(const AsyncLoadingAvatar& slot) const {
    const Material* material = MaterialOf(slot);
    return material ? material->GetFloat(PropertyId(VerticalMotionBlur)) : 0;
}

void MatchmakingPlayerSearchAnimation::Finish(const std::string& avatarKey) {
    isFinishing = true;
    nextAvatar = avatarKey;
    for (const auto& slot : avatars)
        if (slot) Sharpen(*slot);
}

void MatchmakingPlayerSearchAnimation::Update() {
    if (isRunning) Step(float(GetLoop().Time().deltaTime));
}

void MatchmakingPlayerSearchAnimation::Step(float dt) {
    float y = ContentY();
    if (!isFinishing) {
        y = std::clamp(y + dt * curSpeed, 0.0f, std::max(0.0f, maxContentOffset));
    } else {
        if (std::abs(finishingTimer) < Tolerance) finishingScrollDistance = maxContentOffset - y + elementHeight;
        finishingTimer += dt;
        const float t = std::min(1.0f, finishingTimer / std::max(outAnimationTime, Tolerance));
        const float eased = 1 - (1 - t) * (1 - t);  // out-quad
        const float step =
            std::min(finishingScrollDistance * eased - finishingPreviousScrollDistance, maxContentOffset - y);
        finishingPreviousScrollDistance += step;
        y = std::clamp(y + step, 0.0f, std::max(0.0f, maxContentOffset));
        if (finishingTimer >= outAnimationTime) isRunning = isFinishing = false;
    }
    if (maxContentOffset > 0 && std::abs(y - maxContentOffset) < Tolerance) {
        SceneObject& content = scrollContent->Object();
        SceneObject& first = content.GetChild(0);
        first.SetAsLastSibling();
        if (auto* slot = first.GetComponent<AsyncLoadingAvatar>()) {
            slot->Clear();
            GiveNextAvatar(*slot);
        }
        y -= elementHeight;
    }
    SetContentY(y);
}

// ---- MatchmakingPlayerSearchFrame ----

void MatchmakingPlayerSearchFrame::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("playerName", playerName);
    fields.Required("searchAnimation", searchAnimation);
}

void MatchmakingPlayerSearchFrame::Created() {
    Component::Created();
    // The partner's name is a player's own words: never markup.
    playerName->richText = false;
}

void MatchmakingPlayerSearchFrame::Search() {
    searchAnimation->Object().SetActive(true);
    searchAnimation->Run();
}

void MatchmakingPlayerSearchFrame::PlayerIsFound(const MatchmakingPlayerInfo& info) {
    playerName->SetText(Profile::ProfileFacade::GetCleanName(info.Name));
    searchAnimation->Finish(info.Avatar);
}

void MatchmakingPlayerSearchFrame::Clear() {
    playerName->SetText("");
    searchAnimation->Clear();
}

// ---- MatchmakingWindow ----

void MatchmakingWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("lookingForOpponentStatusText", lookingForOpponentStatusText);
    fields.Required("loadingResourcesStatusText", loadingResourcesStatusText);
    fields.Required("cancelButton", cancelButton);
    fields.Required("playerName", playerName);
    fields.Required("playerAvatar", playerAvatar);
    fields.Required("opponentSearchFrame", opponentSearchFrame);
    fields.Required("animationPlayer", animationPlayer);
    fields.Value("pvpObjects", pvpObjects);
    fields.Value("coopObjects", coopObjects);
    fields.Operation("Cancel", &MatchmakingWindow::Cancel);
}

void MatchmakingWindow::Created() {
    BaseDataWindow::Created();
    // Names are players' own words: never markup.
    playerName->richText = false;
    lookingForOpponentTextAnimator.emplace(*lookingForOpponentStatusText);
    loadingResourcesStatusTextAnimator.emplace(*loadingResourcesStatusText);
}

void MatchmakingWindow::SetData(Data data) {
    isCoop = data.IsCoop;
    cancelAction = std::move(data.Cancel);
    lookingForOpponentTextAnimator->SetStatusText(LocalizedText("matchmaking_window_searching_opponent"), true, true);
    loadingResourcesStatusTextAnimator->SetStatusText("", false, true);
    playerName->SetText(Profile::ProfileFacade::GetCleanName(data.Player.Name));
    playerAvatar->SetAvatar(data.Player.Avatar);
    opponentSearchFrame->Clear();
    cancelButton->SetInteractable(true);
    ShowCancelButton(data.ShowCancelButton);
    for (const auto& object : pvpObjects)
        if (object) object->SetActive(!isCoop);
    for (const auto& object : coopObjects)
        if (object) object->SetActive(isCoop);
    // The roulette spins once the two sides have come in.
    if (!animationPlayer->Play(isCoop ? StartCoopClip : StartClip,
                               Callback<>(*this, [this] { opponentSearchFrame->Search(); })))
        opponentSearchFrame->Search();
}

void MatchmakingWindow::ShowCancelButton(bool show) { cancelButton->Object().SetActive(show); }

void MatchmakingWindow::Cancel() {
    if (!cancelButton->Interactable()) return;
    cancelButton->SetInteractable(false);
    cancelAction();
    lookingForOpponentTextAnimator->SetStatusText(LocalizedText("matchmaking_canceling"), true, true);
}

void MatchmakingWindow::ShowOpponent(const MatchmakingPlayerInfo& opponent) {
    // A start clip still under way ends here with the sides in place, and its end starts the
    // roulette that now stops.
    if (ClipState* start = animationPlayer->State(isCoop ? StartCoopClip : StartClip); start && start->IsPlaying()) {
        start->time = start->Length();
        animationPlayer->Sample();
    }
    animationPlayer->Stop();
    animationPlayer->Play(isCoop ? FinishCoopClip : FinishClip);
    opponentSearchFrame->PlayerIsFound(opponent);
}

void MatchmakingWindow::ShowLoading(float from, float to, std::shared_ptr<const IGameAsyncOperation> operation) {
    loadingRoutine.Stop();
    loadingRoutine = StartRoutine(FollowLoading(from, to, std::move(operation)));
}

Routine MatchmakingWindow::FollowLoading(float from, float to, std::shared_ptr<const IGameAsyncOperation> operation) {
    int previous = -1;
    while (operation && !operation->IsDone()) {
        const int percent = int(std::nearbyint((from + (to - from) * operation->Progress()) * 100.0f));
        if (percent != previous) {
            previous = percent;
            loadingResourcesStatusTextAnimator->SetStatusText(
                LocalizedText("matchmaking_window_resources_loading", {std::to_string(percent)}), true, false);
        }
        co_await NextFrame();
    }
}

void MatchmakingWindow::ShowResourcesLoaded() {
    loadingRoutine.Stop();
    loadingResourcesStatusTextAnimator->SetStatusText(LocalizedText("matchmaking_window_waiting_game_start_pvp"), true,
                                                      true);
}

void MatchmakingWindow::Fade(Callback<> done, bool immediately) {
    if (UIManager* ui = Game::uiManager)
        ui->Fade(std::move(done), immediately);
    else
        done();
}

void MatchmakingWindow::UnFade(Callback<> done, bool immediately) {
    if (UIManager* ui = Game::uiManager)
        ui->UnFade(std::move(done), immediately);
    else
        done();
}

void MatchmakingWindow::Update() {
    BaseDataWindow::Update();
    lookingForOpponentTextAnimator->Update();
    loadingResourcesStatusTextAnimator->Update();
}

}  // namespace Zestory
