#pragma once
// The game's own interface over the real content folder, started as the game starts it:
// the root, its preload, the resource list handed over, the pool filled, and the interface
// initialised. Frames are drawn off screen when a GPU is there; ZESTORY_UI_SHOTS=folder/
// keeps each captured frame as a PNG, to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "base/files.h"
#include "base/loop.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/image.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "support/source_tree.h"
#include "ui/core/ui_manager.h"

namespace Zestory::Testing {

// The three screens that every screen is looked at on: the window, a tall phone, a tablet.
inline constexpr std::pair<int, int> ShotSizes[] = {{540, 960}, {1080, 2340}, {768, 1024}};

struct KitFixture : ::testing::Test {
    SteppedClock clock;
    Loop loop{clock, 11};
    Resources resources{SourceContent(), loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};
    EventSystem input{scene};
    SceneObject* root = nullptr;
    UIManager* ui = nullptr;

    KitFixture() {
        scene.MakeActive();
        graphics.SetScreenSize(540, 960);
        graphics.SetQualityLevel(QualitySettings::High);
        if (auto& w = SharedWindow::Get().window) graphics.AttachDevice(&w->Device());
        SceneObject& camera = scene.CreateObject("Camera");
        camera.AddComponent<Camera>().backgroundColor = Color{1.0f, 0.83f, 0.6f, 1};
        LocalizationManager::Instance();
    }
    ~KitFixture() override {
        if (Game::uiManager == ui) Game::uiManager = nullptr;
    }

    void StartInterface() {
        root = scene.Instantiate("ui/UIRoot");
        ASSERT_NE(root, nullptr);
        ui = root->GetComponent<UIManager>();
        ui->PreLoad();
        const auto list = nlohmann::json::parse(resources.LoadText("UIResourcesConfig")->text);
        for (const auto& path : list["Elements"])
            ASSERT_TRUE(ui->AddResource(resources.LoadTemplate(path.get<std::string>()))) << path;
        bool filled = false;
        ui->UIPool()->InstantiateElements([&] { filled = true; });
        ui->Init();
        Frames(2);
        ASSERT_TRUE(filled);
    }

    void Frames(int count, Millis step = Millis(16)) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(step);
            scene.RunFrame();
        }
    }

    // Lays out, draws and keeps the frame as <name>_<width>x<height>.png when asked to.
    void Shoot(const std::string& name) {
        Frames(1);
        if (!graphics.Device()) return;
        graphics.DrawFrame();
        if (const char* folder = std::getenv("ZESTORY_UI_SHOTS")) {
            const std::string file = name + "_" + std::to_string(graphics.screen.width) + "x" +
                                     std::to_string(graphics.screen.height) + ".png";
            IOUtils::WriteBinaryFile(folder, file, EncodePng(graphics.Capture()));
        }
    }

    // At each shot size: `show` the screen, let its opening motion pass, keep the picture, and
    // check that its labels and the top window's body fit. Without a GPU it does nothing.
    template <class F>
    void AtEachSize(const std::string& name, F&& show) {
        if (!graphics.Device()) return;
        for (const auto& [w, h] : ShotSizes) {
            SCOPED_TRACE(name + " at " + std::to_string(w) + "x" + std::to_string(h));
            graphics.SetScreenSize(w, h);
            Frames(30);
            show();
            Frames(40);
            Shoot(name);
            ExpectLabelsFit(*root);
            if (BaseWindow* top = ui->TopWindow()) ExpectBodyFits(top->Object());
        }
    }

    // No shown label is cut: its text fits its rectangle.
    void ExpectLabelsFit(const SceneObject& below) {
        for (Zestory::Text* label : below.GetComponentsInChildren<Zestory::Text>()) {
            if (label->GetText().empty()) continue;
            const Vec2 text = label->TextSize();
            const Vec2 rect = label->Rect().Size();
            EXPECT_LE(text.x, rect.x + 2) << label->Object().Path() << ": " << label->GetText();
            EXPECT_LE(text.y, rect.y + 2) << label->Object().Path() << ": " << label->GetText();
        }
    }

    // A popup's body stays inside its frame, and the frame with what sits over its edges (the
    // ribbon, the close button) inside the screen.
    static void ExpectBodyFits(const SceneObject& window) {
        const SceneObject* content = window.Find("Content");
        const SceneObject* body = window.Find("Content/Body");
        if (!content || !body) return;
        const auto screen = window.GetRectTransform()->WorldCorners();
        for (std::size_t i = 0; i < content->ChildCount(); ++i) {
            const SceneObject& part = content->GetChild(i);
            if (!part.ActiveSelf() || !part.GetRectTransform()) continue;
            const auto corners = part.GetRectTransform()->WorldCorners();
            EXPECT_GE(corners[0].x, screen[0].x - 1) << part.Path();
            EXPECT_GE(corners[0].y, screen[0].y - 1) << part.Path();
            EXPECT_LE(corners[2].x, screen[2].x + 1) << part.Path();
            EXPECT_LE(corners[2].y, screen[2].y + 1) << part.Path();
        }
        const auto frame = content->GetRectTransform()->WorldCorners();
        for (std::size_t i = 0; i < body->ChildCount(); ++i) {
            const SceneObject& child = body->GetChild(i);
            if (!child.ActiveSelf()) continue;
            const auto corners = child.GetRectTransform()->WorldCorners();
            EXPECT_GE(corners[0].y, frame[0].y) << child.Path();
            EXPECT_LE(corners[2].y, frame[2].y) << child.Path();
            EXPECT_GE(corners[0].x, frame[0].x) << child.Path();
            EXPECT_LE(corners[2].x, frame[2].x) << child.Path();
        }
    }
};

}  // namespace Zestory::Testing
