/*
 * Declares the window and its pooled row. A row keeps no selection flag of its own: its toggle
 * holds the tick, and selecting, clearing and reading all go through it. The window takes the
 * start state, the level and the lobby interface through the three-argument Init and works on raw
 * pointers to its rows. Rows share the IFriendItem interface with the friends window, though they
 * carry no cups and show no presence.
 */
#pragma once
// Picks online friends for a co-operative match: one ticked row per online, not busy friend, a
// select-all box, and Play, which is usable exactly while a row is ticked. Play hands the match to
// the lobby, which opens the start-level window; the picker stays open under it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/text/text.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "meta/lobby/lobby_controller_actions.h"
#include "ui/core/base_window.h"
#include "ui/screens/social/social_window.h"

namespace Zestory {

class GrayscaleAnimator;
class InProgressIndicator;
class PickFriendWindow;

enum class StartGameState : std::int32_t { SpecialCooperative = 0, Challenge = 1, Normal = 2, Daily = 3 };

class PickFriendItem : public BaseSocialItem<::friends::Friend, PickFriendWindow>, public IFriendItem {
public:
    Event<PickFriendItem&> SelectionChangedEvent;

    std::string UserId() const override;
    std::string UserName() const override;
    // With a constant zero, an ordering that compares cups first, as the friends tabs do, falls
    // through to names.
    int CupsCount() const override { return 0; }
    SceneObject& LayoutNode() override { return Object(); }
    // Presence changes are ignored here, so a friend who goes offline or busy does not alter the
    // row through this call.
    void UpdateStatus(::topics::UserStatus, ::topics::UserSubStatus) override {}

    bool IsSelected() const { return playerChecked->IsOn(); }
    void Select() override { playerChecked->SetIsOn(true); }
    void UnSelect() override { playerChecked->SetIsOn(false); }
    const Text& Name() const { return *playerName; }
    Toggle& Check() const { return *playerChecked; }

    void PostInitialize() override;
    void OnReturnToPull() override;
    void Describe(Fields& fields) override;

protected:
    void Created() override;

private:
    void OnCheckChanged(bool);

    Ref<Text> playerName;
    Ref<Toggle> playerChecked;
};

class PickFriendWindow : public BaseWindow {
public:
    // Declaring Init here hides the base class's overloads; the using line below brings them back,
    // while the parameterless one is overridden.
    void Init(StartGameState state, std::uint32_t levelId, ILobbyControllerActions* actions);
    using BaseWindow::Init;
    void Init() override;

    void OnOpen() override;
    void OnClose() override;

    // Buttons.
    void Play();
    void CloseClick() { Close(true); }

    // The live list, not a copy: iterators taken from it may dangle once the rows are rebuilt.
    const std::vector<PickFriendItem*>& Items() const { return items; }
    Button& PlayButton() const { return *playButton; }
    Toggle& SelectAll() const { return *selectAllCheckbox; }
    bool IsNoFriendsShown() const { return noFriendsObject->ActiveSelf(); }
    bool IsSpinnerShown() const;
    const Text& Online() const { return *online; }

    void Describe(Fields& fields) override;

private:
    void UpdateFriendsOnline();
    void OnSelectionChanged(PickFriendItem& item);
    void OnSelectAll(bool on);
    void UpdatePlayAndSelectAll();
    void SetPlayable(bool playable);
    void ClearContent();
    void Reset();
    SceneObject* Content() const;

    Ref<SceneObject> addFriendButton, socialNetworkButton, noFriendsObject;
    Ref<ScrollRect> scrollRect;
    Ref<GrayscaleAnimator> grayscaleAnimator;
    Ref<Text> playTextShadow;
    Color greenShadowColor{0.16f, 0.43f, 0.13f, 1};
    Color grayShadowColor{0.4f, 0.4f, 0.4f, 1};
    Ref<Toggle> selectAllCheckbox;
    Ref<Button> playButton;
    Ref<Text> online;
    Ref<InProgressIndicator> inProgressIndicator;
    std::vector<PickFriendItem*> items;
    StartGameState gameState = StartGameState::Normal;
    std::uint32_t gameLevelId = 0;
    // A plain pointer, null by default: the window does not own the lobby side.
    ILobbyControllerActions* lobbyActions = nullptr;
    bool ignoreSelectAll = false;
    IFriendsManager* subscribed = nullptr;
};

}  // namespace Zestory
