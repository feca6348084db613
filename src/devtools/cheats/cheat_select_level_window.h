#pragma once
// The developers' level picker: lists the levels of one activity, starts the chosen one online with
// a bot or offline, and marks a level completed through the server.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/game_config/config_events.pb.h"
#include "engine/text/text.h"
#include "engine/ui/selectable.h"
#include "schema/config_namespaces.h"
#include "ui/core/base_window.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/core/ui_states.h"

namespace Zestory {

class ButtonScaler;
class ILobbyControllerActions;
class ITavoService;

namespace UI::Cheat {

// One level's row: its id, whether it is done, and a button that marks it completed.
class CheatSelectLevelItem : public UiClickableElement, public IPoolableUIElement {
public:
    std::uint32_t LevelId = 0;

    int PreLoadSize() const override { return 0; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override;

    void Init(std::uint32_t levelId, std::uint32_t activityId, bool completed);
    void SetSelected(bool selected);
    void CompleteClick();

    std::uint32_t ActivityId() const { return activityId; }
    const Text& Description() const { return *descriptionText; }
    bool IsSelected() const;
    const Button& CompleteButton() const { return *completeButton; }

    // The complete button was tapped (and is disabled until the answer).
    Event<CheatSelectLevelItem&> CompleteRequestedEvent;

    void Describe(Fields& fields) override;

private:
    std::uint32_t activityId = 0;
    Ref<Text> descriptionText;
    Ref<SceneObject> selectedObject;
    Ref<SceneObject> completedObject;
    Ref<ButtonScaler> buttonScaler;
    Ref<Button> completeButton;
};

class CheatSelectLevelWindow : public BaseDataWindow<SvConfigGame::Activity> {
public:
    // Set by the lobby controller when it initialises.
    ILobbyControllerActions* lobbyControllerActions = nullptr;
    ITavoService* tavo = nullptr;
    // After a level's complete answer, once its row shows it: the survey counts a played level and
    // the offers are fetched again.
    std::function<void()> levelCompleteAnswered;

    void SetData(SvConfigGame::Activity activity) override;
    void UpdateWindow() override {}
    void OnClose() override;

    void PlayLevel();
    void PlayOffline();

    std::uint32_t SelectedLevelId() const { return selectedLevelId; }
    const std::vector<Ref<CheatSelectLevelItem>>& Items() const { return levelItems; }

    // The close button: closes the top window.
    void CloseClick() { Close(); }

    void Describe(Fields& fields) override;

private:
    void ClearItems();
    void OnItemClicked(UiClickableElement& element);
    void OnCompleteRequested(CheatSelectLevelItem& item);

    Ref<SceneObject> eventContainer;
    std::vector<Ref<CheatSelectLevelItem>> levelItems;
    std::uint32_t selectedLevelId = 0;
};

}  // namespace UI::Cheat
}  // namespace Zestory
