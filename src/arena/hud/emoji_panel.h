#pragma once
// The emoji of an online match: a grid of the player's emoji to send (the selector), and the
// bubbles that play every sent or received emoji, over its author's cook while the match runs or
// at the author's anchor on the finish screen. Choosing one raises `EmojiClickEvent`; the match
// flow sends it and shows it at once. An emoji whose id is negative or has no picture shows nothing.
//
// One panel lives for the application; the windows show it with the HUD and the finish screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/screen_utils.h"

namespace Zestory {

class Camera;
class ClipPlayer;
class HorizontalLayoutGroup;

// One row of the selector.
class EmojiRow : public Component, public IPoolableUIElement {
public:
    enum class Alignment : std::int32_t { Left = 0, Right = 1 };

    // The row's buttons gather at its middle left or its middle right.
    void SetAlignment(Alignment alignment);

    int PreLoadSize() const override { return 2; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}

private:
    Ref<HorizontalLayoutGroup> layout;
};

// One emoji to send.
class EmojiButton : public Component, public IPoolableUIElement {
public:
    Event<std::int32_t> ClickEvent;
    std::int32_t Id = 0;

    void Init(std::int32_t id, std::shared_ptr<const Sprite> picture);
    void Click() { ClickEvent.Raise(Id); }

    int PreLoadSize() const override { return 4; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override { ClickEvent.Clear(); }
    void Describe(Fields& fields) override;

private:
    Ref<UI::Image> image;
};

// The speech bubble that carries one emoji: it pops up, stays, and finishes.
class AnimatingEmoji : public Component, public IPoolableUIElement {
public:
    static constexpr float PopSeconds = 0.2f;
    static constexpr float ShowSeconds = 2.0f;

    Event<AnimatingEmoji&> FinishedEvent;

    // Plays that picture from the start, mirrored when `flipX`.
    void Play(std::shared_ptr<const Sprite> picture, bool flipX);
    bool IsPlaying() const { return playing; }

    int PreLoadSize() const override { return 1; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override { FinishedEvent.Clear(); }
    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    Ref<Transform> bubble;
    Ref<UI::Image> content;
    float elapsed = 0;
    bool playing = false;
};

class EmojiPanel : public BasePanel {
public:
    enum class State : std::int32_t { Arena = 0, FinishGame = 1 };

    // Where the buttons stand in a state, its own background, and whether the panel's toggle
    // button shows there.
    struct StateSettings {
        State state = State::Arena;
        Vec2 ButtonsPosition{0, 0};
        Ref<SceneObject> Background;
        bool IsEmojiButtonActive = true;

        void Describe(Fields& fields);
    };

    // The emoji id chosen in the selector.
    Event<std::int32_t> EmojiClickEvent;
    // Whether the panel may show at all: the level's ArenaElementsState.IsEmojiEnabled.
    bool IsPanelVisible = true;

    // The selector for these ids, in order, `inRowEmojisCount` to a row.
    void Init(const std::vector<std::int32_t>& ids);
    // Places the buttons and shows the backgrounds of that state; every playing emoji finishes.
    void SetState(State state);
    void ToggleVisibility();
    void Show(bool show) override;
    void HideEmoji() { Show(false); }
    void OnOpen() override;
    void OnClose() override;

    // A cook's emoji that follows a world position (over the cook), or that sits at an anchor.
    void ShowAnimatingEmoji(std::uint32_t characterId, std::int32_t emojiId,
                            std::shared_ptr<IPositionProvider> positionProvider, bool flipX);
    void ShowAnimatingEmoji(std::uint32_t characterId, std::int32_t emojiId, RectTransform& anchor, bool flipX);

    // The picture of an emoji: none for a negative id or one without a picture.
    std::shared_ptr<const Sprite> EmojiPicture(std::int32_t emojiId) const;
    // The camera through which followed positions are placed; the level view's main camera.
    Camera* camera = nullptr;

    const std::vector<Ref<EmojiButton>>& Buttons() const { return emojiButtons; }
    const std::vector<Ref<EmojiRow>>& Rows() const { return rows; }
    std::size_t PlayingCount() const { return animatingEmojiDatas.size(); }
    // True once the selector's show clip has ended, false once its hide clip has.
    bool IsSelectorVisible() const { return isSelectorVisible; }

    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;

private:
    struct AnimatingEmojiData {
        Ref<RectTransform> Anchor;
        std::shared_ptr<IPositionProvider> PositionProvider;
        Ref<AnimatingEmoji> Emoji;
        std::uint32_t CharacterId = 0;
    };

    AnimatingEmoji* Play(std::uint32_t characterId, std::int32_t emojiId, std::shared_ptr<IPositionProvider> provider,
                         RectTransform* anchor, bool flipX);
    void OnEmojiFinished(AnimatingEmoji& emoji);
    void FinishAll();
    // The selector's frame as tall as its rows.
    void FitSelectorToRows();
    void OpenSelector();
    // With the hide clip, or at once.
    void CloseSelector(bool animated);
    void OnSelectorShown();
    void OnSelectorHidden();
    UiPoolManager* Pool() const;

    int inRowEmojisCount = 4;
    Ref<SceneObject> rowsContainer;
    Ref<SceneObject> emojisSceneObject;
    Ref<SceneObject> emojiButtonSceneObject;
    Ref<RectTransform> animatedEmojiContainer;
    Ref<RectTransform> buttonsRectTransform;
    Ref<ClipPlayer> animationPlayer;
    std::string showAnimation;
    std::string hideAnimation;
    std::vector<StateSettings> buttonsPositions;
    std::vector<Ref<EmojiButton>> emojiButtons;
    std::vector<Ref<EmojiRow>> rows;
    std::vector<AnimatingEmojiData> animatingEmojiDatas;
    bool isSelectorVisible = false;
    bool closeNextFrame = false;
};

}  // namespace Zestory
