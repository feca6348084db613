/*
 * Runs the emoji selector, with its buttons in rows, and the emojis that pop up for characters.
 * `Init` fills the selector from the pool, and a button's click goes out through
 * `EmojiClickEvent`; nothing plays until `ShowAnimatingEmoji` is called. An emoji then times
 * itself, raises `FinishedEvent` and goes back to the pool in `OnEmojiFinished`, or earlier in
 * `FinishAll` when the state changes or the panel closes. The selector's clips end in callbacks
 * that set `isSelectorVisible`, which both the toggle and `LateUpdate` read.
 */
#include "arena/hud/emoji_panel.h"

#include <cmath>

#include "base/loop.h"
#include "configs/booster_configs.h"
#include "configs/config_container.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "engine/animation/clip_player.h"
#include "engine/assets/resources.h"
#include "engine/input/pointer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(EmojiRow);
ZESTORY_COMPONENT(EmojiButton);
ZESTORY_COMPONENT(AnimatingEmoji);
ZESTORY_COMPONENT(EmojiPanel);

namespace {

const EnumName StateNames[] = {{"Arena", 0}, {"FinishGame", 1}};

}  // namespace

// ---- EmojiRow ----

void EmojiRow::SetAlignment(Alignment alignment) {
    // The layout group is looked up on the first call and kept. A row without one keeps its
    // alignment, and the call does nothing.
    if (!layout)
        if (auto* found = Object().GetComponent<HorizontalLayoutGroup>()) layout = Ref<HorizontalLayoutGroup>(*found);
    if (!layout) return;
    layout->childAlignment = alignment == Alignment::Left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
    layout->SetDirty();
}

// ---- EmojiButton ----

void EmojiButton::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("image", image);
    fields.Operation("Click", &EmojiButton::Click);
}

void EmojiButton::Init(std::int32_t id, std::shared_ptr<const Sprite> picture) {
    Id = id;
    image->SetSprite(std::move(picture));
}

// ---- AnimatingEmoji ----

void AnimatingEmoji::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("bubble", bubble);
    fields.Required("content", content);
}

// Calling this during a run starts it over with the new picture, since the elapsed time goes back
// to 0. The content is scaled to nothing here, so the picture is not seen at full size before the
// first `Update`.
void AnimatingEmoji::Play(std::shared_ptr<const Sprite> picture, bool flipX) {
    content->SetSprite(std::move(picture));
    bubble->SetLocalScale({flipX ? -1.0f : 1.0f, 1, 1});
    content->Object().GetTransform().SetLocalScale({0, 0, 1});
    elapsed = 0;
    playing = true;
}

void AnimatingEmoji::Update() {
    if (!playing) return;
    elapsed += float(GetLoop().Time().deltaTime);
    // Pops out of nothing with a small overshoot, then stays.
    const float t = std::min(1.0f, elapsed / PopSeconds);
    const float overshoot = 1.70158f;
    // At t = 0 this gives 1 - 2.70158 + 1.70158 = 0, near t = 0.58 it peaks at about 1.1, and at t
    // = 1 it is exactly 1. As t is capped at 1, the scale then holds.
    const float s = 1 + (overshoot + 1) * std::pow(t - 1, 3.0f) + overshoot * std::pow(t - 1, 2.0f);
    content->Object().GetTransform().SetLocalScale({s, s, 1});
    if (elapsed < PopSeconds + ShowSeconds) return;
    // Cleared before the event goes out, because the panel's handler returns this object to the
    // pool.
    playing = false;
    FinishedEvent.Raise(*this);
}

// ---- EmojiPanel ----

void EmojiPanel::StateSettings::Describe(Fields& fields) {
    fields.Enum("State", state, StateNames);
    fields.Value("ButtonsPosition", ButtonsPosition);
    fields.Optional("Background", Background);
    fields.Value("IsEmojiButtonActive", IsEmojiButtonActive);
}

void EmojiPanel::Describe(Fields& fields) {
    BasePanel::Describe(fields);
    fields.Value("showAnimation", showAnimation);
    fields.Value("hideAnimation", hideAnimation);
    fields.Value("inRowEmojisCount", inRowEmojisCount);
    fields.Required("rowsContainer", rowsContainer);
    fields.Required("emojisSceneObject", emojisSceneObject);
    fields.Required("emojiButtonSceneObject", emojiButtonSceneObject);
    fields.Required("animatedEmojiContainer", animatedEmojiContainer);
    fields.Required("buttonsRectTransform", buttonsRectTransform);
    fields.Required("animationPlayer", animationPlayer);
    fields.Value("buttonsPositions", buttonsPositions);
    fields.Operation("ToggleVisibility", &EmojiPanel::ToggleVisibility);
}

UiPoolManager* EmojiPanel::Pool() const { return Game::uiManager ? Game::uiManager->UIPool() : nullptr; }

std::shared_ptr<const Sprite> EmojiPanel::EmojiPicture(std::int32_t emojiId) const {
    // The sign is tested before the cast below, which would turn -1 into a huge id. No configs, an
    // unknown id or an emoji without a view name give null as well.
    if (emojiId < 0 || !Game::configs) return nullptr;
    const auto* emoji = Game::configs->Container().GetConfig<Configs::EmojiConfigEntity>();
    if (!emoji) return nullptr;
    const auto item = emoji->GetEmojiCfg(std::uint32_t(emojiId));
    if (!item || item->view().empty()) return nullptr;
    return GetScene().GetResources().Load<Sprite>("ui/Emoji/" + item->view());
}

// Can be called again with another list: rows and buttons are added or given back at the end only,
// and the rest are reused. If the pool has nothing to give, it stops early and keeps what it got,
// so the next call goes on from there.
void EmojiPanel::Init(const std::vector<std::int32_t>& ids) {
    UiPoolManager* pool = Pool();
    if (!pool) return;
    const std::size_t perRow = std::size_t(std::max(1, inRowEmojisCount));
    // Rounds up, so a part-filled row counts: 7 ids at 3 per row give (7 + 2) / 3 = 3 rows, and no
    // ids give none. A row holds at least one emoji, which also rules out a division by zero.
    const std::size_t wanted = (ids.size() + perRow - 1) / perRow;
    while (rows.size() > wanted) {
        if (rows.back()) pool->ReleaseElement(*rows.back());
        rows.pop_back();
    }
    while (rows.size() < wanted) {
        EmojiRow* row = pool->GetElement<EmojiRow>(rowsContainer.Get(), true);
        if (!row) return;
        rows.emplace_back(*row);
    }
    while (emojiButtons.size() > ids.size()) {
        if (emojiButtons.back()) pool->ReleaseElement(*emojiButtons.back());
        emojiButtons.pop_back();
    }
    while (emojiButtons.size() < ids.size()) {
        // The next button's index picks its row: at 3 per row, button 5 goes to row 1. The rows
        // must therefore be complete before this loop.
        EmojiRow* row = rows[emojiButtons.size() / perRow].Get();
        EmojiButton* button = pool->GetElement<EmojiButton>(row ? &row->Object() : nullptr);
        if (!button) return;
        button->ClickEvent.Add(*this, [this](std::int32_t id) { EmojiClickEvent.Raise(id); });
        emojiButtons.emplace_back(*button);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i]) rows[i]->SetAlignment(i == 0 ? EmojiRow::Alignment::Left : EmojiRow::Alignment::Right);
    FitSelectorToRows();
    // Reused buttons still carry the ids of the last call, so each one gets its id and picture
    // anew.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (emojiButtons[i]) emojiButtons[i]->Init(ids[i], EmojiPicture(ids[i]));
}

// Sums the row heights, with the layout's spacing before each row but the first. Three rows of 100
// with a spacing of 10 make 320, and a container size of -40 makes the selector 360 high. It reads
// `rows`, so it has to run after they change.
void EmojiPanel::FitSelectorToRows() {
    RectTransform* selector = emojisSceneObject->GetRectTransform();
    RectTransform* container = rowsContainer->GetRectTransform();
    if (!selector || !container) return;
    const auto* layout = rowsContainer->GetComponent<VerticalLayoutGroup>();
    float height = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i])
            if (const RectTransform* row = rows[i]->Object().GetRectTransform())
                height += row->SizeDelta().y + (i > 0 && layout ? layout->spacing : 0);
    // The rows' container is inset from the selector's frame by its own negative size.
    selector->SetSizeDelta({selector->SizeDelta().x, height - container->SizeDelta().y});
}

// Emojis under way are ended first. A state with no entry in `buttonsPositions` switches the
// listed backgrounds off and leaves the buttons where they were.
void EmojiPanel::SetState(State state) {
    FinishAll();
    for (const StateSettings& settings : buttonsPositions) {
        if (settings.Background) settings.Background->SetActive(settings.state == state);
        if (settings.state != state) continue;
        buttonsRectTransform->SetAnchoredPosition(settings.ButtonsPosition);
        emojiButtonSceneObject->SetActive(settings.IsEmojiButtonActive);
    }
}

void EmojiPanel::Show(bool show) {
    // A request to show is dropped while `IsPanelVisible` is false; a request to hide goes through
    // either way.
    if (show && !IsPanelVisible) return;
    BasePanel::Show(show);
}

void EmojiPanel::OnOpen() {
    BasePanel::OnOpen();
    CloseSelector(false);
}

void EmojiPanel::OnClose() {
    BasePanel::OnClose();
    FinishAll();
}

void EmojiPanel::ToggleVisibility() {
    if (isSelectorVisible)
        CloseSelector(true);
    else
        OpenSelector();
}

void EmojiPanel::OpenSelector() {
    closeNextFrame = false;
    emojisSceneObject->SetActive(true);
    // `Play` returning false means no callback will come, so the end is called by hand. With a
    // clip, the selector counts as visible only once the clip ends, so the release of the tap that
    // opened it does not close it again.
    if (!animationPlayer->Play(showAnimation, Callback<>(*this, [this] { OnSelectorShown(); }))) OnSelectorShown();
}

void EmojiPanel::OnSelectorShown() { isSelectorVisible = true; }

void EmojiPanel::CloseSelector(bool animated) {
    // Drops the close that `LateUpdate` may have put off, which would otherwise repeat on each
    // frame.
    closeNextFrame = false;
    if (animated && animationPlayer->Play(hideAnimation, Callback<>(*this, [this] { OnSelectorHidden(); }))) return;
    // Stopping calls the pending end of a clip still under way; nothing shows by then.
    animationPlayer->Stop();
    // Must follow `Stop`: if the opening clip was cut short, its callback has just set
    // `isSelectorVisible` to true, and this sets it back.
    OnSelectorHidden();
}

void EmojiPanel::OnSelectorHidden() {
    isSelectorVisible = false;
    emojisSceneObject->SetActive(false);
}

void EmojiPanel::ShowAnimatingEmoji(std::uint32_t characterId, std::int32_t emojiId,
                                    std::shared_ptr<IPositionProvider> positionProvider, bool flipX) {
    Play(characterId, emojiId, std::move(positionProvider), nullptr, flipX);
}

void EmojiPanel::ShowAnimatingEmoji(std::uint32_t characterId, std::int32_t emojiId, RectTransform& anchor,
                                    bool flipX) {
    // The emoji becomes a child of the anchor and moves with it. Its new entry has no position
    // provider, so `LateUpdate` leaves it alone.
    if (AnimatingEmoji* emoji = Play(characterId, emojiId, nullptr, &anchor, flipX))
        emoji->Object().SetParent(&anchor.Object(), false);
}

// A character has one live emoji at a time. If one is still playing it is restarted with the new
// picture and flip, and its entry keeps the provider and anchor it began with. Returns null when
// there is no picture or the pool gives nothing.
AnimatingEmoji* EmojiPanel::Play(std::uint32_t characterId, std::int32_t emojiId,
                                 std::shared_ptr<IPositionProvider> provider, RectTransform* anchor, bool flipX) {
    std::shared_ptr<const Sprite> picture = EmojiPicture(emojiId);
    if (!picture) return nullptr;  // a negative id or one without a picture shows nothing
    AnimatingEmojiData* entry = nullptr;
    for (auto& data : animatingEmojiDatas)
        if (data.CharacterId == characterId && data.Emoji) entry = &data;
    if (!entry) {
        UiPoolManager* pool = Pool();
        AnimatingEmoji* emoji = pool ? pool->GetElement<AnimatingEmoji>(&animatedEmojiContainer->Object()) : nullptr;
        if (!emoji) return nullptr;
        emoji->FinishedEvent.Add(*this, &EmojiPanel::OnEmojiFinished);
        AnimatingEmojiData data;
        if (anchor) data.Anchor = Ref<RectTransform>(*anchor);
        data.PositionProvider = std::move(provider);
        data.Emoji = Ref<AnimatingEmoji>(*emoji);
        data.CharacterId = characterId;
        animatingEmojiDatas.push_back(std::move(data));
        // Taken after the push, which may move the entries in memory.
        entry = &animatingEmojiDatas.back();
    }
    entry->Emoji->Play(std::move(picture), flipX);
    return entry->Emoji.Get();
}

void EmojiPanel::OnEmojiFinished(AnimatingEmoji& emoji) {
    std::erase_if(animatingEmojiDatas, [&](const AnimatingEmojiData& data) { return data.Emoji.Get() == &emoji; });
    // The emoji goes back to a shared pool, so the subscription made in `Play` is removed;
    // otherwise a reused one would call the handler twice.
    emoji.FinishedEvent.RemoveAll(*this);
    if (UiPoolManager* pool = Pool()) pool->ReleaseElement(emoji);
}

// Returns the emojis without waiting for their end. `FinishedEvent` is not raised, so
// `OnEmojiFinished` does not run and the list is cleared here.
void EmojiPanel::FinishAll() {
    for (std::size_t i = animatingEmojiDatas.size(); i-- > 0;)
        if (AnimatingEmoji* emoji = animatingEmojiDatas[i].Emoji.Get()) {
            emoji->FinishedEvent.RemoveAll(*this);
            if (UiPoolManager* pool = Pool()) pool->ReleaseElement(*emoji);
        }
    animatingEmojiDatas.clear();
}

// The put-off close is carried out before the release is looked at, so a release seen in this
// frame acts in the next one.
void EmojiPanel::LateUpdate() {
    // A release of the pointer anywhere closes the open selector one frame later: a tap on an
    // emoji sends it first.
    if (closeNextFrame) CloseSelector(true);
    // `isSelectorVisible` stays true until the hiding clip ends, so the clip is tested too;
    // otherwise a release during it would start the hiding again.
    if (const EventSystem* events = EventSystem::Of(GetScene()); isSelectorVisible &&
                                                                 !animationPlayer->IsPlaying(hideAnimation) && events &&
                                                                 events->PointerReleasedThisFrame(0))
        closeNextFrame = true;
    // Positions are set again each frame so that an emoji follows its provider as the provider or
    // the camera moves.
    if (!camera) return;
    for (auto& data : animatingEmojiDatas) {
        if (!data.PositionProvider || !data.Emoji) continue;
        if (RectTransform* rect = data.Emoji->Object().GetRectTransform())
            ScreenUtils::SetPosition(*camera, data.PositionProvider->Get(), *animatedEmojiContainer, *rect);
    }
}

}  // namespace Zestory
