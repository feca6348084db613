/*
 * Plays the finish screen in two stages and builds the chefs and reward items it shows. SetData
 * takes the finished level, puts the chefs on stage and starts the versus or the co-operative
 * outcome. The first press on continue plays the rewards, the second leaves the level. Each stage
 * is one timed sequence held in showSequence, and starting a new one kills the last. Reward items,
 * gold lines and coins come from the UI pool, and the reward callbacks point straight at them, so
 * that sequence must be killed before they are released.
 */
#include "arena/finish/finish_game_window.h"

#include "arena/hud/emoji_panel.h"
#include "base/loop.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "core/localized_text.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tweens.h"
#include "level/result/level_utils.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "ui/core/tooltip_manager.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/widgets/tooltips.h"
#include "view/pools/gameplay_templates.h"
#include "view/pools/pool_manager.h"
#include "view/render/preview_stage.h"

namespace Zestory {

ZESTORY_COMPONENT(FinishGameRewardItem);
ZESTORY_COMPONENT(FinishGameGoldDetailItem);
ZESTORY_COMPONENT(FinishGameFlyingGoldItem);
ZESTORY_COMPONENT(FinishGameView);
ZESTORY_COMPONENT(FinishGamePlayersView);
ZESTORY_COMPONENT(FinishGameNicknames);
ZESTORY_COMPONENT(FinishGameWindow);

namespace {
// Works on the group by reference, so the group has to live as long as the tween runs. The tween
// comes back by reference, ready to be inserted into a sequence.
Tween& Fade(CanvasGroup& group, float to, float duration) {
    return Tweens::To<float>(
               group, [&group] { return group.Alpha(); }, [&group](const float& a) { group.SetAlpha(a); }, to, duration)
        .SetEase(Ease::OutQuart);
}

Tween& FadeText(Text& text, float to, float duration) {
    return Tweens::To<float>(
        text, [&text] { return text.GetColor().a; },
        [&text](const float& a) {
            Color c = text.GetColor();
            c.a = a;
            text.SetColor(c);
        },
        to, duration);
}

void SetAlpha(Graphic& graphic, float alpha) {
    Color c = graphic.GetColor();
    c.a = alpha;
    graphic.SetColor(c);
}

Vec2 XY(const Vec3& v) { return {v.x, v.y}; }
}  // namespace

// ---- pooled items ----

void FinishGameRewardItem::Describe(Fields& fields) {
    fields.Required("contentRectTransform", contentRectTransform);
    fields.Required("rewardImage", rewardImage);
    fields.Required("tooltipAnchor", tooltipAnchor);
    fields.Required("counterAnimator", counterAnimator);
    fields.Operation("Click", &FinishGameRewardItem::Click);
}

void FinishGameRewardItem::Init(const RewardSpritesConfig::Visual& value,
                                std::function<void(FinishGameRewardItem&)> clicked) {
    ClickedEvent.Clear();
    ClickedEvent.Add(*this, std::move(clicked));
    visual = value;
    rewardImage->SetSprite(visual.sprite);
}

// ReleasePooled calls this before the item goes back to the pool. The counter returns to 0 and the
// click handler, which holds a pointer to the window, is dropped, so the next user of the item
// inherits neither.
void FinishGameRewardItem::Release() {
    counterAnimator->Set(0);
    ClickedEvent.Clear();
}

void FinishGameGoldDetailItem::Describe(Fields& fields) {
    fields.Required("canvasGroup", canvasGroup);
    fields.Required("contentRectTransform", contentRectTransform);
    fields.Required("goldImageTransform", goldImageTransform);
    fields.Required("valueText", valueText);
    fields.Required("descriptionText", descriptionText);
}

void FinishGameGoldDetailItem::Init(std::uint32_t amount, const std::string& description, bool affectsCap) {
    Amount = amount;
    IsAffectsCap = affectsCap;
    valueText->SetText(LocalizationManager::FormatNumericValue(amount));
    descriptionText->SetText(description);
}

// ---- the finish view ----

void FinishGameView::Describe(Fields& fields) {
    fields.Required("centreAnchor", centreAnchor);
    fields.Required("playerAnchor", playerAnchor);
    fields.Required("partnerAnchor", partnerAnchor);
    fields.Required("confetti", confetti);
}

// Makes one figure under the player's or the partner's anchor and remembers its preview in the
// matching reference. A null template or a failed instantiation is logged and leaves that
// reference as it was; the code that plays and moves the figures treats an empty one as an absent
// chef.
void FinishGameView::Create(bool isPlayer, const std::shared_ptr<Template>& figureTemplate) {
    Transform& anchor = isPlayer ? *playerAnchor : *partnerAnchor;
    SceneObject* made = figureTemplate ? Object().GetScene()->Instantiate(*figureTemplate, &anchor.Object()) : nullptr;
    if (!made) {
        static const Logger log("FinishGameView");
        log.Error("no character preview");
        return;
    }
    PreviewStage::Stage(*made);
    Transform& figure = made->GetTransform();
    figure.SetLocalPosition({0, 0, 0});
    // The stage's camera looks into the screen: a figure turns round to face it.
    figure.SetLocalEulerAngles({0, 180, 0});
    figure.SetLocalScale({1, 1, 1});
    CharacterPreview* preview = made->GetComponent<CharacterPreview>();
    if (!preview) return;
    if (isPlayer) {
        playerView = Ref<CharacterPreview>(*preview);
    } else {
        partnerView = Ref<CharacterPreview>(*preview);
        // PlayFadeAnimation later fades the partner alone, so the player's figure does not need
        // this call.
        preview->SetTransparent();
    }
}

void FinishGameView::CreateCharacter(bool isPlayer, std::uint32_t skinId) {
    Create(isPlayer, GameplayTemplates::GetCharacterTemplate(Object().GetScene()->GetResources(),
                                                             SvConfigCommon::SkinID(skinId)));
}

// The chief takes the partner's place: he is stored in partnerView, so he animates, fades and
// moves as a partner does.
void FinishGameView::CreateChief() {
    Create(false, GameplayTemplates::GetChiefTemplate(Object().GetScene()->GetResources()));
}

// The player reacts at once and the partner PartnerAnimationDelay seconds later. Both variants are
// drawn together beforehand, since the partner's has to differ from the player's.
AnimationVariant FinishGameView::CharactersPlayFinishAnimations(bool playerWin, bool partnerWin) {
    // Drawn from the game's own stream: each finish screen draws anew.
    const AnimationVariant variant = GetAnimationVariant(GetLoop().GetRandom(), playerWin, partnerWin);
    if (CharacterPreview* player = playerView.Get()) {
        if (playerWin)
            player->PlayWin(variant.Player);
        else
            player->PlayLose(variant.Player);
    }
    // Without a partner there is nobody to animate.
    if (partnerView) StartRoutine(PlayPartnerLater(partnerWin, variant.Partner));
    return variant;
}

Routine FinishGameView::PlayPartnerLater(bool partnerWin, int variant) {
    co_await WaitSeconds(PartnerAnimationDelay);
    // Looked up only after the wait, because the figure may have been destroyed in the meantime.
    if (CharacterPreview* partner = partnerView.Get()) {
        if (partnerWin)
            partner->PlayWin(variant);
        else
            partner->PlayLose(variant);
    }
}

void FinishGameView::SetWin() {
    // OnReturnToPull switches the confetti object off, so it has to be switched on before it can
    // play.
    confetti->Object().SetActive(true);
    confetti->Play(true);
}

void FinishGameView::PlayFadeAnimation(float time, float targetAlpha) {
    if (CharacterPreview* partner = partnerView.Get()) partner->PlayFadeAnimation(time, targetAlpha, Ease::OutQuart);
}

// Undoes one showing so that the view can serve another match. Routines stop first, or a waiting
// PlayPartnerLater could animate a chef of the next match. The figures are destroyed rather than
// kept, as each match creates its own; the emptied references then read as no chef.
void FinishGameView::OnReturnToPull() {
    StopAllRoutines();
    if (CharacterPreview* player = playerView.Get()) player->Object().Destroy();
    if (CharacterPreview* partner = partnerView.Get()) partner->Object().Destroy();
    playerView = {};
    partnerView = {};
    Object().SetActive(false);
    confetti->Object().SetActive(false);
}

void FinishGameNicknames::NameStyle::Describe(Fields& fields) {
    fields.Value("color", color);
    fields.Value("outlineColor", outlineColor);
    fields.Value("outlineWidth", outlineWidth);
}

void FinishGameNicknames::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("playerNameText", playerNameText);
    fields.Value("redColorMaterial", redColorMaterial);
    fields.Value("blueColorMaterial", blueColorMaterial);
    fields.Value("whiteColorMaterial", whiteColorMaterial);
}

// White wins over red and blue: with colorify false, redColor is ignored. An index past the
// labels, or an empty label reference, is logged and changes nothing.
void FinishGameNicknames::SetPlayerName(std::size_t index, const std::string& playerName, bool colorify,
                                        bool redColor) {
    Text* label = index < playerNameText.size() ? playerNameText[index].Get() : nullptr;
    if (!label) {
        static const Logger log("FinishGameNicknames");
        log.WithField("index", std::int64_t(index)).Error("no name label at that index");
        return;
    }
    const NameStyle& style = !colorify ? whiteColorMaterial : redColor ? redColorMaterial : blueColorMaterial;
    // With rich text off, markup typed into a player's name shows as plain characters instead of
    // restyling the label.
    label->richText = false;
    label->SetText(playerName);
    label->SetColor(style.color);
    label->outlineColor = style.outlineColor;
    label->outlineWidth = style.outlineWidth;
    label->SetSettingsDirty();
}

// Puts one FinishGameView under the parent and fills it with the match's chefs. The view comes
// from the pool when a pool for ViewTemplate exists; otherwise it is instantiated from ViewPath.
// Clear runs first, so a second Show gives back the earlier view instead of leaving it on stage.
void FinishGamePlayersView::Show(const std::vector<SvMessages::GamePlayer>& gamePlayers, Transform& parent,
                                 const std::string& ownUserId) {
    Clear();
    IPoolableObject* item = nullptr;
    if (PoolManager::HasInstance()) {
        PoolManager& pools = *PoolManager::Instance();
        for (const PoolItem& pool : pools.Pools())
            if (pool.GetTemplateName() == ViewTemplate) {
                item = pools.GetItem(ViewTemplate);
                break;
            }
    }
    pooled = item != nullptr;
    FinishGameView* view = item ? item->PoolObject().GetComponent<FinishGameView>() : nullptr;
    if (!view) {
        SceneObject* made = Object().GetScene()->Instantiate(ViewPath, &parent.Object());
        view = made ? made->GetComponent<FinishGameView>() : nullptr;
        if (!view) return;
    }
    finishGameView = Ref<FinishGameView>(*view);
    view->Object().SetActive(true);
    view->Object().SetParent(&parent.Object(), false);
    view->GetTransform().SetLocalPosition({0, 0, 0});
    bool withChief = false;
    // The own user id picks the player's anchor, and other ids the partner's. The chief is only
    // noted here, since whether he gets a place depends on the size of the whole list.
    for (const SvMessages::GamePlayer& player : gamePlayers) {
        if (IsChief(player.userid())) {
            withChief = true;
            continue;
        }
        view->CreateCharacter(player.userid() == ownUserId, player.characterskinid());
    }
    // The chief stands in only when the list has two entries, himself and one player. With a
    // player, a partner and the chief the size is 3, and the partner's place is already taken.
    if (withChief && gamePlayers.size() == 2) view->CreateChief();
}

// A second call returns early, because the reference is emptied before the view is given back. A
// view that was not pooled gets its cleanup by hand here, which destroys its figures, before the
// object itself goes.
void FinishGamePlayersView::Clear() {
    FinishGameView* view = finishGameView.Get();
    finishGameView = {};
    if (!view) return;
    if (pooled && PoolManager::HasInstance()) {
        PoolManager::Instance()->Release(*view);
    } else {
        view->OnReturnToPull();
        view->Object().Destroy();
    }
}

// ---- FinishGameWindow ----

namespace {
constexpr EnumName StateNames[] = {{"Preview", 0}, {"Reward", 1}};
}  // namespace

void FinishGameWindow::StateVisual::Describe(Fields& fields) {
    fields.Enum("State", state, StateNames);
    fields.Value("PlayersViewAnchoredPosition", PlayersViewAnchoredPosition);
    fields.Value("PlayerViewsScale", PlayerViewsScale);
}

void FinishGameWindow::Visual::Describe(Fields& fields) {
    fields.Value("LeftLampPreviewPosition", LeftLampPreviewPosition);
    fields.Value("RightLampPreviewPosition", RightLampPreviewPosition);
    fields.Value("LeftLampRewardPosition", LeftLampRewardPosition);
    fields.Value("RightLampRewardPosition", RightLampRewardPosition);
    fields.Value("LightRayPreviewScale", LightRayPreviewScale);
    fields.Value("LightRayRewardScale", LightRayRewardScale);
    fields.Value("LampMovesDelay", LampMovesDelay);
    fields.Value("PodiumPreviewPosition", PodiumPreviewPosition);
    fields.Value("PodiumRewardPosition", PodiumRewardPosition);
    fields.Value("PodiumPreviewScale", PodiumPreviewScale);
    fields.Value("PodiumRewardScale", PodiumRewardScale);
    fields.Value("CounterWinnerStartAnchoredPosition", CounterWinnerStartAnchoredPosition);
    fields.Value("CounterWinnerEndAnchoredPosition", CounterWinnerEndAnchoredPosition);
    fields.Value("CounterLoserStartAnchoredPosition", CounterLoserStartAnchoredPosition);
    fields.Value("CounterLoserEndAnchoredPosition", CounterLoserEndAnchoredPosition);
    fields.Value("CounterScale", CounterScale);
    fields.Value("CounterWinnerScale", CounterWinnerScale);
    fields.Value("CounterWinnerLerpTime", CounterWinnerLerpTime);
    fields.Value("ContinueStartAnchoredPosition", ContinueStartAnchoredPosition);
    fields.Value("ContinueEndAnchoredPosition", ContinueEndAnchoredPosition);
    fields.Value("RewardStartAnchoredPosition", RewardStartAnchoredPosition);
    fields.Value("RewardCounterLerpTime", RewardCounterLerpTime);
    fields.Value("GoldDetailStartAnchoredPosition", GoldDetailStartAnchoredPosition);
    fields.Value("GoldDetailFlyingScale", GoldDetailFlyingScale);
    fields.Value("GoldDetailFlyingEndLocalPosition", GoldDetailFlyingEndLocalPosition);
    fields.Value("CapStartAnchoredPosition", CapStartAnchoredPosition);
    fields.Value("CapCounterLerpTime", CapCounterLerpTime);
    fields.Value("CapColor", CapColor);
    fields.Value("CapEmptyColor", CapEmptyColor);
    fields.Required("CoopWinProgressFillSprite", CoopWinProgressFillSprite);
    fields.Required("CoopLoseProgressFillSprite", CoopLoseProgressFillSprite);
    fields.Value("EventNameStartAnchoredPosition", EventNameStartAnchoredPosition);
    fields.Value("EventNameEndAnchoredPosition", EventNameEndAnchoredPosition);
    fields.Value("States", States);
}

// Required fields are used further on without a null check, for instance continueButton and
// podium. chiefHead is Optional, so each use of it tests the reference first.
void FinishGameWindow::Describe(Fields& fields) {
    BaseDataWindow::Describe(fields);
    fields.Required("podium", podium);
    fields.Required("leftLampContainer", leftLampContainer);
    fields.Required("rightLampContainer", rightLampContainer);
    fields.Required("leftLightRay", leftLightRay);
    fields.Required("rightLightRay", rightLightRay);
    fields.Required("photoFlashes", photoFlashes);
    fields.Required("backgroundPreviewCanvasGroup", backgroundPreviewCanvasGroup);
    fields.Required("backgroundRewardCanvasGroup", backgroundRewardCanvasGroup);
    fields.Required("pvpContainer", pvpContainer);
    fields.Required("winnerContainer", winnerContainer);
    fields.Required("winnerScaleContainer", winnerScaleContainer);
    fields.Required("loserContainer", loserContainer);
    fields.Required("winnerContainerParticles", winnerContainerParticles);
    fields.Required("winnerMoneyImageContainer", winnerMoneyImageContainer);
    fields.Required("winnerCustomerImageContainer", winnerCustomerImageContainer);
    fields.Required("loserMoneyImageContainer", loserMoneyImageContainer);
    fields.Required("loserCustomerImageContainer", loserCustomerImageContainer);
    fields.Required("winnerOutline", winnerOutline);
    fields.Required("winnerBackgroundImage", winnerBackgroundImage);
    fields.Required("loserBackgroundImage", loserBackgroundImage);
    fields.Required("winnerName", winnerName);
    fields.Required("loserName", loserName);
    fields.Required("winnerCounter", winnerCounter);
    fields.Required("loserCounter", loserCounter);
    fields.Required("coopContainer", coopContainer);
    fields.Required("coopAnimation", coopAnimation);
    fields.Required("coopProgressAnimation", coopProgressAnimation);
    fields.Required("coopWinContainer", coopWinContainer);
    fields.Required("coopLoseContainer", coopLoseContainer);
    fields.Required("coopProgressFillImage", coopProgressFillImage);
    fields.Required("coopCounter", coopCounter);
    fields.Required("coopPlayerName", coopPlayerName);
    fields.Required("coopPartnerName", coopPartnerName);
    fields.Required("eventName", eventName);
    fields.Required("eventNameText", eventNameText);
    fields.Required("rewardContainer", rewardContainer);
    fields.Required("goldDetailContainer", goldDetailContainer);
    fields.Required("goldRewardParticles", goldRewardParticles);
    fields.Required("capContainer", capContainer);
    fields.Required("capRectTransform", capRectTransform);
    fields.Required("capCanvasGroup", capCanvasGroup);
    fields.Required("capCounterAnimator", capCounterAnimator);
    fields.Required("capText", capText);
    fields.Required("capSeparatorImage", capSeparatorImage);
    fields.Required("capBlockerImage", capBlockerImage);
    fields.Required("eventCapTooltipAnchor", eventCapTooltipAnchor);
    fields.Required("continueContainer", continueContainer);
    fields.Required("continueCanvasGroup", continueCanvasGroup);
    fields.Required("continueButton", continueButton);
    fields.Required("playersView", playersView);
    fields.Required("playersViewRectTransform", playersViewRectTransform);
    fields.Required("playerEmojiAnchor", playerEmojiAnchor);
    fields.Required("partnerEmojiAnchor", partnerEmojiAnchor);
    fields.Required("emojiContainer", emojiContainer);
    fields.Required("hintText", hintText);
    fields.Optional("chiefHead", chiefHead);
    fields.Value("visual", visual);
    fields.Operation("ContinueButtonClick", &FinishGameWindow::ContinueButtonClick);
    fields.Operation("OnCapClick", &FinishGameWindow::OnCapClick);
}

UiPoolManager* FinishGameWindow::Pool() const { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

// The first entry for the state wins. Null means that the visual has none, and the callers then
// leave the players' view where it stands.
const FinishGameWindow::StateVisual* FinishGameWindow::GetStateVisual(State state) const {
    for (const StateVisual& entry : visual.States)
        if (entry.state == state) return &entry;
    return nullptr;
}

// One sequence at a time drives the window. The old one is killed before the new one is made,
// since both would move the same containers.
Sequence& FinishGameWindow::NewSequence() {
    KillShowSequence();
    Sequence& s = Tweens::MakeSequence(*this);
    showSequence = Ref<Tween>(s);
    return s;
}

// Also stops the callbacks still to come. Those of the rewards stage hold pointers to pooled
// items, so this has to run before ReleasePooled once that stage has started.
void FinishGameWindow::KillShowSequence() {
    if (Tween* running = showSequence.Get()) running->Kill();
    showSequence = {};
}

float FinishGameWindow::SequenceLength() const {
    const Tween* running = showSequence.Get();
    return running ? running->Duration() : 0;
}

void FinishGameWindow::EnableContinue(bool enabled) { continueButton->SetInteractable(enabled); }

// Entry point of a showing. It resets what the last showing moved, fills in names and icons,
// builds the chefs and ends by starting the versus or the co-operative outcome. Null data is
// accepted: it is stored, the state goes back to Preview and nothing else changes.
void FinishGameWindow::SetData(std::shared_ptr<const FinishGameData> data) {
    finishGameData = std::move(data);
    currentState = State::Preview;
    if (!finishGameData) return;
    const LevelResult& result = finishGameData->levelResult;
    // The hint line and the chief's bubble are opened at the end of the rewards stage, so a
    // previous showing may have left one visible.
    hintText->Object().SetActive(false);
    if (ChiefHeadInfoPanel* chef = chiefHead.Get()) chef->Hide();

    const LevelVisualData names = finishGameActions ? finishGameActions->GetLevelVisualData() : LevelVisualData{};
    // A level number of 1 or more wins over the sub-name: 7 gives the numbered text with 7 filled
    // in, while 0 falls back to SubNameLocKey.
    const std::string detail =
        names.LevelNumber >= 1 ? LocalizedText("finish_game_window_level_number", {std::to_string(names.LevelNumber)})
                               : LocalizedText(names.SubNameLocKey);
    eventNameText->SetText(FinishTitle(LocalizedText(names.NameLocKey), detail));

    const bool notMoney = LevelUtils::IsGoalTypeNotMoney(result.GetGoalType());
    winnerCustomerImageContainer->SetActive(notMoney);
    loserCustomerImageContainer->SetActive(notMoney);
    winnerMoneyImageContainer->SetActive(!notMoney);
    loserMoneyImageContainer->SetActive(!notMoney);

    playersView->GetTransform().SetLocalScale({1, 1, 1});
    playersView->Show(finishGameData->GamePlayers, playersView->GetTransform(), finishGameData->MyUserId());
    // The pooled view brings its confetti, which draws at the window's order like its own effects.
    FindSortingOrderElements();
    SetElementsSortingOrder();
    if (const StateVisual* preview = GetStateVisual(State::Preview)) {
        playersViewRectTransform->SetAnchoredPosition(XY(preview->PlayersViewAnchoredPosition));
        playersView->GetTransform().SetLocalScale(preview->PlayerViewsScale);
    }

    // AddLampMoves and RunRewardSequence move these to their reward places, so each showing has to
    // begin by putting them back.
    podium->SetLocalPosition(visual.PodiumPreviewPosition);
    podium->SetLocalScale(visual.PodiumPreviewScale);
    leftLampContainer->SetAnchoredPosition(visual.LeftLampPreviewPosition);
    rightLampContainer->SetAnchoredPosition(visual.RightLampPreviewPosition);
    leftLightRay->SetLocalScale(visual.LightRayPreviewScale);
    rightLightRay->SetLocalScale(visual.LightRayPreviewScale);
    photoFlashes->Stop(true, true);

    // Opponent id 0 is no opponent: then the absent partner's view is neither hidden nor moved.
    const bool hasOpponent = result.OpponentCharacterId != 0;
    // Without an opponent the player stands in the middle; no partner is hidden or moved.
    if (FinishGameView* view = playersView->View(); view && !hasOpponent && view->PlayerView()) {
        Transform& figure = view->PlayerView()->GetTransform();
        const Vec3 at = figure.Position();
        figure.SetPosition({view->CentreAnchor().Position().x, at.y, at.z});
    }
    // The own name is drawn at full strength and the opponent's at 0.75, whoever won. Every state
    // other than Win puts the player in the loser's block.
    if (result.MyState == LevelResultState::Win) {
        SetCharacterNames(result.PlayerCharacterId, result.OpponentCharacterId, 1, 0.75f);
        loserContainer->Object().SetActive(hasOpponent);
        winnerCounter->Object().SetActive(true);
    } else {
        SetCharacterNames(result.OpponentCharacterId, result.PlayerCharacterId, 0.75f, 1);
        loserContainer->Object().SetActive(true);
        winnerCounter->Object().SetActive(hasOpponent);
    }
    // Kept as a member because LateUpdate and RunRewardSequence choose by it later. A level played
    // alone takes the versus path too.
    isCoop = result.IsCoop;
    coopContainer->Object().SetActive(isCoop);
    pvpContainer->SetActive(!isCoop);
    if (isCoop)
        ShowCoopOutcome();
    else
        ShowPvpOutcome();
}

std::string FinishGameWindow::NameOf(const SvMessages::GamePlayer& player) const {
    // The player's own name as the profile keeps it, else as the match reports it.
    if (player.characterid() == finishGameData->levelResult.PlayerCharacterId) {
        const std::string& own = Game::Profile().SharedSettings().PlayerName();
        if (!own.empty()) return own;
    }
    return Profile::ProfileFacade::GetCleanName(player.name());
}

// Fills two sets of labels in one pass. The winner and loser labels follow the outcome; the
// co-operative labels follow who is the player and who the partner, whatever the outcome. An entry
// that matches neither id changes no label.
void FinishGameWindow::SetCharacterNames(std::uint32_t winnerId, std::uint32_t loserId, float winnerAlpha,
                                         float loserAlpha) {
    for (const SvMessages::GamePlayer& player : finishGameData->GamePlayers) {
        const std::string name = NameOf(player);
        if (player.characterid() == winnerId) {
            winnerName->SetText(name);
            SetAlpha(*winnerName, winnerAlpha);
            SetAlpha(*winnerBackgroundImage, winnerAlpha);
        } else if (player.characterid() == loserId) {
            loserName->SetText(name);
            SetAlpha(*loserName, loserAlpha);
            SetAlpha(*loserBackgroundImage, loserAlpha);
        }
        // A lesson's mentor chef is a player of the match too, but the name over the partner's head
        // is the partner's.
        if (player.characterid() == finishGameData->levelResult.PlayerCharacterId)
            coopPlayerName->SetText(name);
        else if (player.characterid() == finishGameData->levelResult.OpponentCharacterId)
            coopPartnerName->SetText(name);
    }
}

// Adds the lamps' move and the light rays' growth between two times of the sequence. With from at
// 1 and to at 2.5 they take 1.5 seconds. When the lamps' delay exceeds the counter time, to lies
// before from, and the duration becomes 0 instead of negative.
void FinishGameWindow::AddLampMoves(Sequence& s, float from, float to) {
    const float duration = std::max(0.0f, to - from);
    s.Insert(from, Tweens::AnchorPos(*leftLampContainer, visual.LeftLampRewardPosition, duration));
    s.Insert(from, Tweens::AnchorPos(*rightLampContainer, visual.RightLampRewardPosition, duration));
    s.Insert(from, Tweens::Scale(*leftLightRay, visual.LightRayRewardScale, duration));
    s.Insert(from, Tweens::Scale(*rightLightRay, visual.LightRayRewardScale, duration));
}

// The template sets the winner's block on one side and the loser's on the other; the chefs stand
// the player on one side and the rival on the other. When the rival won, the two would cross, and
// the loser would stand under the winner's block: then each block takes the other side.
bool FinishGameWindow::BlocksTradeSides() const {
    const LevelResult& result = finishGameData->levelResult;
    const FinishGameView* view = playersView->View();
    if (!view || result.OpponentCharacterId == 0) return false;
    const bool won = result.MyState == LevelResultState::Win;
    const float player = view->PlayerAnchor().Position().x, partner = view->PartnerAnchor().Position().x;
    // Say the player stands at x -3, the partner at 3, and the winner's block ends left of the
    // loser's. After a win both values are true and the blocks stay. After a loss the winning chef
    // is on the right, false differs from true, and the blocks trade.
    const bool winnerChefLeft = won ? player < partner : partner < player;
    const bool winnerBlockLeft = visual.CounterWinnerEndAnchoredPosition.x < visual.CounterLoserEndAnchoredPosition.x;
    return winnerChefLeft != winnerBlockLeft;
}

// Mirrors about x 0: (-300, 40) becomes (300, 40). The entry, resting and exit positions of both
// blocks all have to pass through here, or a block would cross the screen on its way.
Vec2 FinishGameWindow::Sided(const Vec2& position) const {
    return blocksTradeSides ? Vec2{-position.x, position.y} : position;
}

// Sets the stage, then plays the outcome on one timeline, where L is the counter time and D the
// lamps' delay. With L at 2 the counters start at 0.6, the winner is marked at 2.7, the chefs
// react at 3.1, and the continue button slides in from 3.4 and accepts clicks at 3.9.
void FinishGameWindow::ShowPvpOutcome() {
    const LevelResult& result = finishGameData->levelResult;
    const float L = visual.CounterWinnerLerpTime, D = visual.LampMovesDelay;
    KillShowSequence();
    rewardContainer->Object().SetActive(false);
    goldDetailContainer->Object().SetActive(false);
    backgroundRewardCanvasGroup->Object().SetActive(false);
    capContainer->SetActive(false);
    coopPlayerName->Object().SetActive(false);
    coopPartnerName->Object().SetActive(false);
    emojiContainer->SetActive(true);
    winnerCounter->Set(0);
    loserCounter->Set(0);
    // Has to be settled before the first call of Sided. RunRewardSequence reuses the stored
    // answer, so the blocks leave on the side where they came in.
    blocksTradeSides = BlocksTradeSides();
    winnerContainer->SetAnchoredPosition(Sided(visual.CounterWinnerStartAnchoredPosition));
    loserContainer->SetAnchoredPosition(Sided(visual.CounterLoserStartAnchoredPosition));
    eventName->SetAnchoredPosition(visual.EventNameStartAnchoredPosition);
    continueContainer->SetAnchoredPosition(visual.ContinueStartAnchoredPosition);
    winnerScaleContainer->SetLocalScale(visual.CounterScale);
    loserContainer->SetLocalScale(visual.CounterScale);
    winnerOutline->GetTransform().SetLocalScale(visual.CounterScale);
    winnerOutline->SetAlpha(0);
    continueCanvasGroup->SetAlpha(0);
    // The button stays disabled until the last callback, so a click cannot skip ahead while the
    // counters run.
    EnableContinue(false);

    const bool won = result.MyState == LevelResultState::Win;
    const std::uint32_t winner = won ? result.PlayerCharacterId : result.OpponentCharacterId;
    const std::uint32_t loser = won ? result.OpponentCharacterId : result.PlayerCharacterId;
    Sequence& s = NewSequence();
    s.Insert(0, Tweens::AnchorPos(*loserContainer, Sided(visual.CounterLoserEndAnchoredPosition), 0.5f)
                    .SetEase(Ease::OutBack, 1));
    s.Insert(0.1f, Tweens::AnchorPos(*winnerContainer, Sided(visual.CounterWinnerEndAnchoredPosition), 0.5f)
                       .SetEase(Ease::OutBack, 1));
    s.Insert(0.3f, Tweens::AnchorPos(*eventName, visual.EventNameEndAnchoredPosition, 0.4f).SetEase(Ease::OutBack, 2));
    // The callbacks run after this method has returned, so they capture the two ids by value and
    // fetch the result again from finishGameData.
    s.InsertCallback(0.6f, *this, [this, winner, loser] {
        const LevelResult& r = finishGameData->levelResult;
        winnerCounter->Run(r.GetGoalWalletValue(winner));
        loserCounter->Run(r.GetGoalWalletValue(loser));
    });
    AddLampMoves(s, D + 0.5f, L + 0.5f);
    // The winner's block gets its particles whoever won; the confetti is for the own player's win
    // alone.
    s.InsertCallback(0.7f + L, *this, [this, won] {
        winnerContainerParticles->Play(true);
        if (won && playersView->View()) playersView->View()->SetWin();
    });
    s.Insert(0.7f + L, Tweens::Scale(*winnerScaleContainer, visual.CounterWinnerScale, 0.4f).SetEase(Ease::OutBack, 4));
    s.Insert(0.7f + L,
             Tweens::Scale(winnerOutline->GetTransform(), visual.CounterWinnerScale, 0.4f).SetEase(Ease::OutBack, 5));
    s.Insert(0.7f + L, Fade(*winnerOutline, 1, 0.4f));
    s.InsertCallback(1.1f + L, *this, [this] {
        photoFlashes->Play(true);
        const LevelResult& r = finishGameData->levelResult;
        // The partner's own state counts here, so a winning and a losing chef can stand side by
        // side.
        if (playersView->View())
            playersView->View()->CharactersPlayFinishAnimations(r.MyState == LevelResultState::Win,
                                                                r.PartnerState == LevelResultState::Win);
    });
    s.Insert(
        1.4f + L,
        Tweens::AnchorPos(*continueContainer, visual.ContinueEndAnchoredPosition, 0.5f).SetEase(Ease::OutBack, 1.5f));
    s.Insert(1.4f + L, Fade(*continueCanvasGroup, 1, 0.5f));
    s.InsertCallback(1.9f + L, *this, [this] { EnableContinue(true); });
}

// Here the lengths of three animation clips set the pace: the progress clip lasts P, the bar then
// fills for L, and the win clip W or the lose clip S follows. With P at 1, L at 2, a win clip of
// 1.5 seconds and D no longer than L, the outcome is revealed at 3, the chefs react at 4.5 and the
// continue button accepts clicks at 5.3.
void FinishGameWindow::ShowCoopOutcome() {
    const LevelResult& result = finishGameData->levelResult;
    const float L = visual.CounterWinnerLerpTime, D = visual.LampMovesDelay;
    const float P = coopAnimation->Length(CoopShowProgressAnimation), W = coopAnimation->Length(CoopShowWinAnimation),
                S = coopAnimation->Length(CoopShowLoseAnimation);
    KillShowSequence();
    coopWinContainer->SetActive(false);
    coopLoseContainer->SetActive(false);
    rewardContainer->Object().SetActive(false);
    goldDetailContainer->Object().SetActive(false);
    backgroundRewardCanvasGroup->Object().SetActive(false);
    capContainer->SetActive(false);
    emojiContainer->SetActive(true);
    coopPlayerName->Object().SetActive(true);
    coopPartnerName->Object().SetActive(true);
    // Active but transparent: LateUpdate can already hold the names over the heads while they wait
    // for their fade at P.
    SetAlpha(*coopPlayerName, 0);
    SetAlpha(*coopPartnerName, 0);
    coopContainer->SetAnchoredPosition({0, 0});
    // A lost showing ends with the lose sprite on the bar, so the win sprite is put back before
    // the bar fills again.
    coopProgressFillImage->SetSprite(visual.CoopWinProgressFillSprite);
    eventName->SetAnchoredPosition(visual.EventNameStartAnchoredPosition);
    continueContainer->SetAnchoredPosition(visual.ContinueStartAnchoredPosition);
    continueCanvasGroup->SetAlpha(0);
    EnableContinue(false);
    coopProgressFillImage->SetFillAmount(0);
    coopCounter->Init(0, std::int32_t(result.MaxGoalCount), CounterAnimator::CounterFormat::WithTotalValue);
    coopAnimation->Play(CoopShowProgressAnimation);

    const bool won = result.MyState == LevelResultState::Win;
    Sequence& s = NewSequence();
    s.Insert(0.15f, Tweens::AnchorPos(*eventName, visual.EventNameEndAnchoredPosition, 0.4f).SetEase(Ease::OutBack, 2));
    s.InsertCallback(P, *this, [this] {
        const LevelResult& r = finishGameData->levelResult;
        const std::uint32_t goal = r.GetGoalWalletValue(r.PlayerCharacterId);
        // A money goal ends the level once it is reached, so the last serving's change past it
        // is no progress: the bar reads the goal reached, never more than its total.
        const bool endsAtGoal = r.GetGoalType() == SvConfigCommon::GoalTypeEarnMoney && r.MaxGoalCount > 0;
        // With a money goal of 100 and 120 earned, the counter stops at 100. Another kind of goal,
        // of 10 with a value of 12, runs on to 12. The min below stops the bar at full in both
        // cases.
        coopCounter->Run(endsAtGoal ? std::min(goal, r.MaxGoalCount) : goal);
        Tweens::To<float>(
            *coopProgressFillImage, [this] { return coopProgressFillImage->FillAmount(); },
            [this](const float& v) { coopProgressFillImage->SetFillAmount(v); },
            std::min(1.0f, GoalShare(goal, r.MaxGoalCount)), visual.CounterWinnerLerpTime);
    });
    s.Insert(P, FadeText(*coopPlayerName, 1, 0.5f));
    s.Insert(P, FadeText(*coopPartnerName, 1, 0.5f));
    AddLampMoves(s, P + D, P + L);
    // The bar's tween is created inside the callback, so it is not part of the sequence's length;
    // P + L leaves room for it. The name fades end at P + 0.5, so with L at 0.3 the reveal waits
    // for them instead.
    const float E = std::max(s.Duration(), P + L);
    // From here on one of the two containers is active. The bar fills with the win sprite in
    // either case and changes to the lose sprite only now, so its look does not give the result
    // away early.
    s.InsertCallback(E, *this, [this, won] {
        coopWinContainer->SetActive(won);
        coopLoseContainer->SetActive(!won);
        coopProgressAnimation->Play(CoopScaleProgressAnimation);
        coopAnimation->Play(won ? CoopShowWinAnimation : CoopShowLoseAnimation);
        if (won && playersView->View()) playersView->View()->SetWin();
        if (!won) coopProgressFillImage->SetSprite(visual.CoopLoseProgressFillSprite);
    });
    const float F = E + (won ? W : S);
    s.InsertCallback(F, *this, [this, won] {
        photoFlashes->Play(true);
        // Both chefs get the same outcome, as a co-operative level is won or lost together; the
        // cheering lose variants therefore do not come up here.
        if (playersView->View()) playersView->View()->CharactersPlayFinishAnimations(won, won);
    });
    s.Insert(
        F + 0.3f,
        Tweens::AnchorPos(*continueContainer, visual.ContinueEndAnchoredPosition, 0.5f).SetEase(Ease::OutBack, 1.5f));
    s.Insert(F + 0.3f, Fade(*continueCanvasGroup, 1, 0.5f));
    s.InsertCallback(F + 0.8f, *this, [this] { EnableContinue(true); });
}

namespace {
// A name over a figure's head keeps its own depth in the window.
void FollowHead(Text& name, const CharacterPreview* figure) {
    const Transform* head = figure ? figure->AboveHeadPoint() : nullptr;
    if (!head) return;
    Transform& transform = name.GetTransform();
    const Vec3 point = head->Position();
    transform.SetPosition({point.x, point.y, transform.Position().z});
}
}  // namespace

void FinishGameWindow::LateUpdate() {
    // After the figures' clips of this frame.
    if (!isCoop) return;
    const FinishGameView* view = playersView->View();
    if (!view) return;
    FollowHead(*coopPlayerName, view->PlayerView());
    FollowHead(*coopPartnerName, view->PartnerView());
}

// The button has two jobs, chosen by currentState: the first click goes from the outcome to the
// rewards, the next one leaves the level. The state changes before ShowRewards runs, so when that
// returns early for want of a pool, a further click still exits.
void FinishGameWindow::ContinueButtonClick() {
    if (currentState == State::Reward) {
        if (finishGameActions) finishGameActions->Exit();
        return;
    }
    currentState = State::Reward;
    ReleasePooled();
    ShowRewards();
}

// Collects what the rewards stage needs before anything moves: the reward items, one line per gold
// source, the plan of what the cap lets through, and the coins. RunRewardSequence then plays it
// back.
void FinishGameWindow::ShowRewards() {
    UiPoolManager* pool = Pool();
    if (!pool || !finishGameData) return;
    const LevelResult& result = finishGameData->levelResult;
    const auto sprites = UiConfigs::RewardSprites(Object().GetScene()->GetResources());
    const auto tokenVisual = [&sprites](const char* token) {
        const RewardSpritesConfig::TokenVisual* found = sprites ? sprites->GetTokenVisual(token) : nullptr;
        // A missing config or token gives a default visual, so the item still appears with its
        // amount.
        return found ? static_cast<const RewardSpritesConfig::Visual&>(*found) : RewardSpritesConfig::Visual{};
    };
    const auto addItem = [&](std::function<RewardSpritesConfig::Visual()> look, std::uint32_t amount, bool always,
                             void (FinishGameWindow::*handler)(FinishGameRewardItem&)) {
        // Kinds with nothing earned get no item. Gold always passes, because its counter is the
        // one that the gold lines count into.
        if (amount == 0 && !always) return;
        auto* item = pool->GetElement<FinishGameRewardItem>(&rewardContainer->Object());
        if (!item) return;
        item->Init(look(), [this, handler](FinishGameRewardItem& clicked) { (this->*handler)(clicked); });
        item->Counter().Set(std::int32_t(amount));
        rewardItems.emplace_back(*item);
    };
    const auto token = [&tokenVisual](const char* id) { return [&tokenVisual, id] { return tokenVisual(id); }; };
    // Gold has to be added first: RunRewardSequence attaches the gold block to index 0, and
    // AddGoldBlock takes the front item for the counter.
    addItem(token("gold"), 0, true, &FinishGameWindow::RewardClickedHandler);
    addItem(token("gems"), result.Gems(), false, &FinishGameWindow::RewardClickedHandler);
    addItem(token("exp"), result.Exp(), false, &FinishGameWindow::RewardClickedHandler);
    addItem([&sprites] { return sprites ? sprites->ProgressPointVisual : RewardSpritesConfig::Visual{}; },
            finishGameData->ProgressPoints.TotalPoints(), false, &FinishGameWindow::RewardPointsProgressClickedHandler);

    const std::vector<GoldDetail> details = GoldDetails(result);
    for (const GoldDetail& detail : details) {
        auto* item = pool->GetElement<FinishGameGoldDetailItem>(&goldDetailContainer->Object());
        if (!item) continue;
        item->Init(detail.amount, LocalizedText(detail.descriptionKey), detail.isAffectsCap);
        goldDetailItems.emplace_back(*item);
    }
    const auto [current, threshold] = finishGameData->GetMyPlayerGoldThreshold();
    // A threshold of 0 stands for no cap. RemainingGold cannot tell that case apart, because it is
    // 0 both without a cap and with a full one.
    isCapActive = threshold != 0;
    // The gold the cap still lets through; never below 0, also when the cap was passed.
    const std::uint32_t capLeft = finishGameData->RemainingGold();
    capCounterAnimator->Set(std::int32_t(capLeft));
    // Planned from the same details, in the same order, as the lines above: AddGoldBlock pairs
    // line i with step i.
    goldPlan = PlanGold(details, isCapActive, capLeft);
    // Six is the most that FlyingCoinCount asks for, and the same coins fly again for each gold
    // source. If the pool gives fewer, the loops in AddGoldBlock stop at the number there is.
    for (int i = 0; i < 6; ++i) {
        auto* coin = pool->GetElement<FinishGameFlyingGoldItem>(&rewardContainer->Object());
        if (!coin) break;
        coin->GetTransform().SetLocalScale(visual.GoldDetailFlyingScale);
        coin->Object().SetActive(false);
        flyingGoldItems.emplace_back(*coin);
    }
    (void)current;
    RunRewardSequence();
}

// Clears away the outcome and brings in the rewards. The view, podium and backgrounds change over
// during the first second while the outcome blocks slide out. The reward items start at 0.4; the
// continue button comes last.
void FinishGameWindow::RunRewardSequence() {
    KillShowSequence();
    photoFlashes->Stop(true, true);
    if (EmojiPanel* emoji = Game::uiManager ? Game::uiManager->GetPanel<EmojiPanel>() : nullptr) emoji->Show(false);
    emojiContainer->SetActive(false);
    // A cap hit leaves the text in CapEmptyColor, so the normal colour is restored here.
    capText->SetColor(visual.CapColor);
    backgroundRewardCanvasGroup->Object().SetActive(true);
    backgroundRewardCanvasGroup->SetAlpha(0);
    coopPlayerName->Object().SetActive(false);
    coopPartnerName->Object().SetActive(false);
    // Off until the final callback; currentState is already Reward, so a click now would leave the
    // level.
    EnableContinue(false);
    if (playersView->View()) playersView->View()->PlayFadeAnimation(1, 0);

    Sequence& s = NewSequence();
    if (const StateVisual* reward = GetStateVisual(State::Reward)) {
        s.Insert(0, Tweens::AnchorPos(*playersViewRectTransform, XY(reward->PlayersViewAnchoredPosition), 1)
                        .SetEase(Ease::OutQuart));
        s.Insert(0, Tweens::Scale(playersView->GetTransform(), reward->PlayerViewsScale, 1).SetEase(Ease::OutQuart));
    }
    s.Insert(0, Tweens::LocalMove(*podium, visual.PodiumRewardPosition, 1).SetEase(Ease::OutQuart));
    s.Insert(0, Tweens::Scale(*podium, visual.PodiumRewardScale, 1).SetEase(Ease::OutQuart));
    s.Insert(0, Fade(*backgroundPreviewCanvasGroup, 0, 1));
    s.Insert(0, Fade(*backgroundRewardCanvasGroup, 1, 1));
    if (FinishGameView* view = playersView->View()) {
        const float centre = view->CentreAnchor().Position().x;
        if (CharacterPreview* player = view->PlayerView())
            s.Insert(0, Tweens::MoveX(player->GetTransform(), centre, 1).SetEase(Ease::OutQuart));
        // A partner that is absent is neither moved nor hidden.
        if (CharacterPreview* partner = view->PartnerView()) {
            s.Insert(0, Tweens::MoveX(partner->GetTransform(), centre, 1).SetEase(Ease::OutQuart));
            // The callback holds a Ref because the figure can be destroyed before it runs. At 0.6
            // of the one-second OutQuart fade, 1 - 0.4^4, about 97%, is done, so switching the
            // figure off is hardly visible.
            Ref<CharacterPreview> kept(*partner);
            s.InsertCallback(0.6f, *this, [kept] {
                if (CharacterPreview* p = kept.Get()) p->Object().SetActive(false);
            });
        }
    }
    if (isCoop) {
        s.Insert(0, Tweens::AnchorPos(*coopContainer, visual.CounterWinnerStartAnchoredPosition, 0.5f)
                        .SetEase(Ease::InBack, 1));
    } else {
        s.Insert(0, Tweens::AnchorPos(*winnerContainer, Sided(visual.CounterWinnerStartAnchoredPosition), 0.5f)
                        .SetEase(Ease::InBack, 1));
        s.Insert(0.05f, Tweens::AnchorPos(*loserContainer, Sided(visual.CounterLoserStartAnchoredPosition), 0.5f)
                            .SetEase(Ease::InBack, 1));
    }
    s.Insert(
        0.2f,
        Tweens::AnchorPos(*continueContainer, visual.ContinueStartAnchoredPosition, 0.5f).SetEase(Ease::InBack, 1.5f));
    s.Insert(0.2f, Fade(*continueCanvasGroup, 1, 0.5f));

    rewardContainer->Object().SetActive(true);
    // Without gold lines the items come in at 0.4, 0.6, 0.8 and so on. With them, the first item,
    // gold, comes in at 0.4, the gold block starts at 1 and gives back the time at which it ends,
    // and the rest follow from there 0.05 apart.
    float t = 0.4f, step = 0.2f;
    for (std::size_t i = 0; i < rewardItems.size(); ++i) {
        FinishGameRewardItem& item = *rewardItems[i];
        item.Content().SetAnchoredPosition(visual.RewardStartAnchoredPosition);
        s.Insert(t, Tweens::AnchorPos(item.Content(), {0, 0}, 0.5f).SetEase(Ease::OutBack, 0.75f));
        if (i == 0 && !goldDetailItems.empty()) {
            t = AddGoldBlock(s, std::max(1.0f, s.Duration()));
            step = 0.05f;
        } else {
            t += step;
        }
    }
    s.InsertCallback(t, *this, [this] {
        // The list is checked before the draw, as an empty one has no valid index. The condition
        // is asked when the callback fires, not while the sequence is built.
        if (finishGameActions && finishGameActions->IsNeedToShowHintAfterLose() && !afterLoseHintsKeys.empty()) {
            const int index = GetLoop().GetRandom().Range(0, int(afterLoseHintsKeys.size()));
            const std::string hint = LocalizedText(afterLoseHintsKeys[std::size_t(index)]);
            // The mentor chef says it when the window has his bubble, else a plain line does.
            if (ChiefHeadInfoPanel* chef = chiefHead.Get()) {
                chef->Show(hint, 0, {});
            } else {
                hintText->SetText(hint);
                hintText->Object().SetActive(true);
            }
        }
    });
    // Waits for the last item to land. With three items and no gold lines, the last starts at 0.8
    // and ends at 1.3 while t stands at 1.0, so the continue button moves from 1.3 and accepts
    // clicks at 1.8.
    const float end = std::max(s.Duration(), t);
    s.Insert(
        end,
        Tweens::AnchorPos(*continueContainer, visual.ContinueEndAnchoredPosition, 0.5f).SetEase(Ease::OutBack, 1.5f));
    s.Insert(end, Fade(*continueCanvasGroup, 1, 0.5f));
    s.InsertCallback(end + 0.5f, *this, [this] { EnableContinue(true); });
}

// Lays the gold part onto the sequence from time T and returns the time at which it ends. With a
// cap, the separator and the cap plate take 0.4 seconds first. Each line takes 0.2 to appear,
// RewardCounterLerpTime + 0.17 more if it adds gold, and 0.5 more if it hits the cap. From T at 1,
// with a lerp time of 0.5 and one line that does both, the result is 1 + 0.4 + 0.2 + 0.67 + 0.5 =
// 2.77.
float FinishGameWindow::AddGoldBlock(Sequence& s, float T) {
    if (isCapActive) {
        SetAlpha(*capSeparatorImage, 0);
        capCanvasGroup->SetAlpha(0);
        capRectTransform->SetAnchoredPosition(visual.CapStartAnchoredPosition);
        capBlockerImage->Object().SetActive(false);
        capContainer->SetActive(true);
        UI::Image& separator = *capSeparatorImage;
        s.Insert(T, Tweens::To<float>(
                        separator, [&separator] { return separator.GetColor().a; },
                        [&separator](const float& a) { SetAlpha(separator, a); }, 1, 0.2f)
                        .SetEase(Ease::OutQuart));
        s.Insert(T + 0.2f, Tweens::AnchorPos(*capRectTransform, {0, 0}, 0.2f).SetEase(Ease::OutBack, 4));
        s.Insert(T + 0.2f, Fade(*capCanvasGroup, 1, 0.2f));
        T += 0.4f;
    }
    FinishGameRewardItem* gold = rewardItems.empty() ? nullptr : rewardItems.front().Get();
    for (std::size_t i = 0; i < goldDetailItems.size() && i < goldPlan.steps.size(); ++i) {
        FinishGameGoldDetailItem& detail = *goldDetailItems[i];
        const GoldStep step = goldPlan.steps[i];
        detail.Group().SetAlpha(0);
        detail.Content().SetAnchoredPosition(visual.GoldDetailStartAnchoredPosition);
        s.Insert(T, Tweens::AnchorPos(detail.Content(), {0, 0}, 0.2f).SetEase(Ease::OutBack, 4));
        s.Insert(T, Fade(detail.Group(), 1, 0.2f));
        T += 0.2f;
        float gap = 0;
        if (step.hitsCap) {
            // The cap counter starts at T + 0.17. If it has something to run down, the hit waits
            // CapCounterLerpTime for it; if the cap was already used up, the hit comes at once.
            const float H = T + 0.17f + (step.hitAfterCounter ? visual.CapCounterLerpTime : 0);
            s.Insert(H, Tweens::PunchScale(capRectTransform->GetTransform(), {0.2f, 0.2f, 0.2f}, 0.5f, 10, 1)
                            .SetEase(Ease::OutBack));
            s.InsertCallback(H, *this, [this] {
                capText->SetColor(visual.CapEmptyColor);
                capBlockerImage->Object().SetActive(true);
                capBlockerImage->SetColor(Color{1, 1, 1, 0.6f});
            });
            s.InsertCallback(H + 0.5f, *this, [this] {
                // Sets the scale to exactly 1 after the punch. The text keeps CapEmptyColor, since
                // nothing is left under the cap.
                capRectTransform->SetLocalScale({1, 1, 1});
                capBlockerImage->Object().SetActive(false);
            });
            gap = 0.5f;
        }
        // A line that the cap stops entirely adds 0: no coin flies and the gold counter does not
        // move, only the hit is shown.
        if (step.added != 0) {
            // Counts by what is let through, not by what was earned: 120 gold with 50 left under
            // the cap sends 5 coins, not 6.
            const int coins = FlyingCoinCount(step.added);
            for (int k = 0; k < coins && k < int(flyingGoldItems.size()); ++k) {
                FinishGameFlyingGoldItem& coin = *flyingGoldItems[std::size_t(k)];
                // Coins alternate between two columns 20 units apart: even ones shifted by -10,
                // odd ones by 10, at the start and at the end alike.
                const float shift = k % 2 == 0 ? -10.0f : 10.0f;
                Vec3 end = visual.GoldDetailFlyingEndLocalPosition;
                end.x += shift;
                // The start is read when the coin leaves, as the line is still off its place while
                // the sequence is built. World x and y come from the line's gold image; the shift
                // and the depth are then applied in local space, the space in which the target is
                // given.
                s.InsertCallback(T + 0.1f * float(k), *this, [this, &coin, &detail, shift] {
                    const Vec3 from = detail.GoldImage().Position();
                    coin.GetTransform().SetPosition({from.x, from.y, coin.GetTransform().Position().z});
                    Vec3 local = coin.GetTransform().LocalPosition();
                    local.x += shift;
                    local.z = visual.GoldDetailFlyingEndLocalPosition.z;
                    coin.GetTransform().SetLocalPosition(local);
                    coin.Object().SetActive(true);
                });
                s.Insert(T + 0.1f * float(k),
                         Tweens::LocalMove(coin.GetTransform(), end, 0.8f).SetEase(Ease::OutQuart));
                s.Insert(T + 0.1f * float(k),
                         Tweens::LocalRotate(coin.GetTransform(), {180, 0, 0}, 0.8f).SetEase(Ease::OutQuart));
            }
            // The line's coins vanish together. The first left at T and has flown its full 0.8
            // seconds; a sixth left at T + 0.5, and 0.3 seconds of OutQuart have brought it about
            // 85% of the way. The rotation goes back to 0 because the next line uses the same
            // coins.
            s.InsertCallback(T + 0.8f, *this, [this, coins] {
                for (int k = 0; k < coins && k < int(flyingGoldItems.size()); ++k) {
                    flyingGoldItems[std::size_t(k)]->Object().SetActive(false);
                    flyingGoldItems[std::size_t(k)]->GetTransform().SetLocalEulerAngles({0, 0, 0});
                }
            });
            if (gold) {
                s.Insert(T + 0.17f, Tweens::PunchScale(gold->GetTransform(), {-0.3f, -0.3f, -0.3f}, 0.3f, 10, 1)
                                        .SetEase(Ease::OutQuart));
                // The booster bonus does not count towards the cap, so its line leaves the cap
                // counter alone.
                const bool countsCap = isCapActive && detail.IsAffectsCap;
                s.InsertCallback(T + 0.17f, *this, [this, gold, step, countsCap] {
                    if (countsCap) capCounterAnimator->Run(std::int32_t(step.capLeftAfter));
                    // Adds to the counter's target, not to the number on display, so the lines add
                    // up exactly: 50, 50 and 30 end at 130, as PlanGold worked out.
                    gold->Counter().Run(gold->Counter().TargetValue() + std::int32_t(step.added));
                    goldRewardParticles->Play(true);
                });
            }
            T += visual.RewardCounterLerpTime + 0.17f;
        }
        T += gap;
    }
    // The lines prepared above are transparent by now, so none shows before its own fade.
    goldDetailContainer->Object().SetActive(true);
    return T;
}

void FinishGameWindow::ShowTextTooltip(FinishGameRewardItem& item, std::string text) {
    if (TooltipManager* tooltips = TooltipManager::Instance())
        tooltips->Show<TextAnimatedTooltip>(std::move(text), item.TooltipAnchor(), nullptr,
                                            TooltipAnchor::AnchorType::BottomMiddle);
}

void FinishGameWindow::RewardClickedHandler(FinishGameRewardItem& item) {
    ShowTextTooltip(item, LocalizedText(item.Visual().descriptionKey));
}

void FinishGameWindow::RewardPointsProgressClickedHandler(FinishGameRewardItem& item) {
    if (finishGameData) ShowTextTooltip(item, PointsTooltipText(finishGameData->ProgressPoints, Game::Loc()));
}

void FinishGameWindow::OnCapClick() {
    if (finishGameActions) finishGameActions->OnCapClick();
}

// Shows the cap's time tooltip and keeps a reference to it until it closes. The text comes as a
// function, which is handed on to the tooltip. Without a manager, an anchor or a tooltip made, it
// returns with nothing stored.
void FinishGameWindow::ShowCapTooltip(std::function<std::string()> getTimeAction) {
    TooltipManager* tooltips = TooltipManager::Instance();
    if (!tooltips || !eventCapTooltipAnchor) return;
    TimeTooltip* tooltip = tooltips->Show<TimeTooltip>(std::move(getTimeAction), *eventCapTooltipAnchor, nullptr,
                                                       TooltipAnchor::AnchorType::BottomRight);
    if (!tooltip) return;
    capTooltip = Ref<TimeTooltip>(tooltip);
    // On closing, the window's handlers are removed from that tooltip and the reference is
    // emptied, so showing the same tooltip again does not add a second handler to the first.
    tooltip->onClosedEvent.Add(*this, [this, closing = Ref<TimeTooltip>(tooltip)] {
        if (closing) closing->onClosedEvent.RemoveAll(*this);
        capTooltip.Reset();
    });
}

// Gives the pooled items back and empties the three lists, also when there is no pool. A reference
// can be dead by now, so each is tested. Reward items are reset by their own Release first.
void FinishGameWindow::ReleasePooled() {
    UiPoolManager* pool = Pool();
    for (const Ref<FinishGameRewardItem>& item : rewardItems)
        if (item) {
            item->Release();
            if (pool) pool->ReleaseElement(*item);
        }
    for (const Ref<FinishGameGoldDetailItem>& item : goldDetailItems)
        if (item && pool) pool->ReleaseElement(*item);
    for (const Ref<FinishGameFlyingGoldItem>& item : flyingGoldItems)
        if (item && pool) pool->ReleaseElement(*item);
    rewardItems.clear();
    goldDetailItems.clear();
    flyingGoldItems.clear();
}

// The sequence is killed before the items are released, as its callbacks point at them. The
// preview background's alpha is restored here because RunRewardSequence fades it to 0 and SetData
// does not set it. Clearing the players' view at the end gives back the chefs.
void FinishGameWindow::OnClose() {
    isCapActive = false;
    backgroundPreviewCanvasGroup->SetAlpha(1);
    capCounterAnimator->Set(0);
    KillShowSequence();
    ReleasePooled();
    playersView->Clear();
}

}  // namespace Zestory
