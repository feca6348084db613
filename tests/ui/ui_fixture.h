#pragma once
// A scene with the interface root of the game's own shape (window manager, pool, parents, black
// screen), built from templates that the test writes, and test windows and panels that count
// their hooks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "engine/engine_fixture.h"
#include "engine/input/pointer.h"
#include "engine/ui/canvas.h"
#include "ui/core/ui_manager.h"

namespace Zestory::Testing {

// Counts what the window manager does to a window.
template <class Base>
struct Counting : Base {
    int opened = 0, closed = 0, focused = 0, unfocused = 0;
    void OnOpen() override {
        Base::OnOpen();
        ++opened;
    }
    void OnClose() override { ++closed; }
    void OnFocus() override {
        Base::OnFocus();
        ++focused;
    }
    void OnUnfocus() override {
        Base::OnUnfocus();
        ++unfocused;
    }
};

struct UiFixture : SceneFixture {
    EventSystem input{scene};
    SceneObject* root = nullptr;
    UIManager* ui = nullptr;

    // The interface root; `extra` adds children to it.
    // `globalPanels`: children of the global panels' parent, in YAML indented by four.
    static std::string RootTemplate(const std::string& extra = "", const std::string& globalPanels = "") {
        return "RectTransform: {}\n"
               "Canvas: {}\n"
               "CanvasScaler: {}\n"
               "UIManager: {windowsParentTransform: Windows, globalPanelsParentTransform: GlobalPanels,\n"
               "            blackScreen: Black, uiPoolManager: Pool, fadingTime: 1}\n"
               "Windows: {RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}}\n"
               "GlobalPanels:\n"
               "    RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}\n" +
               globalPanels +
               "Black: {active: false, RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]},\n"
               "        Image: {color: '#00000000'}}\n"
               "Pool: {RectTransform: {}, UiPoolManager: {poolContainer: Pool}}\n" +
               extra;
    }
    // An interface root of its own in `scene`, made the game's, with each of `pooled` ready in its
    // pool: for tests of other folders' parts that take pooled interface elements.
    static UIManager* MakePooledRoot(Scene& scene, const TempContent& files, Resources& resources,
                                     const std::vector<std::string>& pooled) {
        files.Write("UIRoot.yaml", RootTemplate());
        SceneObject* made = scene.Instantiate("UIRoot");
        UIManager* manager = made ? made->GetComponent<UIManager>() : nullptr;
        if (!manager) return nullptr;
        Game::uiManager = manager;
        manager->PreLoad();
        manager->Init();
        for (const auto& path : pooled) manager->UIPool()->AddElementNow(resources.LoadTemplate(path));
        return manager;
    }
    // A window or panel template: a full-screen rect with a canvas and the component.
    static std::string ScreenTemplate(const std::string& component, const std::string& fields = "{}") {
        return "RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}\n"
               "Canvas: {}\n" +
               component + ": " + fields + "\n";
    }

    UiFixture() { CanvasSystem::Of(scene).SetScreenSize({540, 960}); }
    ~UiFixture() override {
        if (Game::uiManager == ui) Game::uiManager = nullptr;
    }

    // Builds the root, preloads, adds each resource and initialises, as start-up does.
    void Build(const std::vector<std::string>& resources, const std::string& extra = "",
               const std::string& globalPanels = "") {
        files.Write("UIRoot.yaml", RootTemplate(extra, globalPanels));
        root = scene.Instantiate("UIRoot");
        ASSERT_NE(root, nullptr);
        ui = root->GetComponent<UIManager>();
        Game::uiManager = ui;
        ui->PreLoad();
        for (const auto& path : resources) ASSERT_TRUE(ui->AddResource(this->resources.LoadTemplate(path))) << path;
        ui->Init();
    }

    // Every object of the scene, for checks that nothing is made.
    std::size_t ObjectCount() const {
        std::size_t count = 0;
        for (std::size_t i = 0; i < scene.RootCount(); ++i) count += CountBelow(scene.GetRoot(i));
        return count;
    }
    static std::size_t CountBelow(const SceneObject& object) {
        std::size_t count = 1;
        for (std::size_t i = 0; i < object.ChildCount(); ++i) count += CountBelow(object.GetChild(i));
        return count;
    }
};

// The order the screen draws and takes taps at: its canvas's own only once it sorts apart from the
// interface root.
inline int SortingOrder(Component& screen) { return screen.Object().GetComponent<Canvas>()->SortingOrderInEffect(); }
inline float LocalZ(const Component& screen) { return screen.GetTransform().LocalPosition().z; }

}  // namespace Zestory::Testing
