/*
 * Measures one UI screen in three situations: unchanged, scrolled, and drawn into a window. Each
 * benchmark builds its own ShopScreen, whose constructor ends with two undrawn frames, so the
 * first layout falls outside the timed loops. The first two benchmarks call the canvas step
 * directly and compare the canvas system's counters before and after; the third runs whole frames
 * through a frame meter.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "allocation_counter.h"
#include "base/clock.h"
#include "base/loop.h"
#include "engine/assets/resources.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/window/window.h"
#include "frame_meter.h"
#include "hidden_window.h"

namespace Zestory {
namespace {

// A one-colour picture of 64 by 64 with a border of 16 on each side. Drawn sliced, it keeps its
// corners at their size and stretches only the parts between them, so one picture fits panels of
// many sizes.
std::shared_ptr<const Sprite> PanelSprite(Color32 fill) {
    auto texture = std::make_shared<Texture>(Image(64, 64, fill), false);
    auto sprite = std::make_shared<Sprite>(texture);
    sprite->border = {16, 16, 16, 16};
    return sprite;
}

// A shop screen as the game shows one: a backdrop, a top bar of three counters, an outlined
// title, a scrolling list of eight offers (panel, emoji icon, name, price, buy button), four
// tabs and the green main button. Panels and buttons are two nine-sliced pictures; icons and
// text come from the glyph atlas.
struct ShopScreen {
    // Each of the next members is built from those above it, and they are destroyed in reverse, so
    // the scene goes before the loop and the resources it was given.
    SteppedClock clock;
    Loop loop{clock, 1};
    Resources resources{std::filesystem::temp_directory_path(), loop};
    Scene scene{loop, resources};
    Graphics graphics{scene};
    EventSystem events{scene};
    std::shared_ptr<const Sprite> panel = PanelSprite({255, 246, 229, 255});
    std::shared_ptr<const Sprite> button = PanelSprite({80, 200, 90, 255});
    SceneObject* root = nullptr;

    SceneObject& Rect(const std::string& name, SceneObject& parent, Vec2 at, Vec2 size) {
        // The last argument asks for an object with a RectTransform, which the next lines
        // dereference. The camera is made without it.
        SceneObject& o = scene.CreateObject(name, &parent, true);
        o.GetRectTransform()->SetSizeDelta(size);
        o.GetRectTransform()->SetAnchoredPosition(at);
        return o;
    }
    UI::Image& Picture(SceneObject& o, const std::shared_ptr<const Sprite>& sprite) {
        auto& image = o.AddComponent<UI::Image>();
        image.SetSprite(sprite);
        image.type = UI::Image::Type::Sliced;
        return image;
    }
    // Unlike Picture, which adds its component to the object it is given, this makes a child with
    // a rect of its own. The text is returned so that the caller can still change its colour or
    // outline.
    Text& Label(SceneObject& parent, const std::string& text, Vec2 at, Vec2 size, float fontSize) {
        auto& label = Rect("Label", parent, at, size).AddComponent<Text>();
        label.fontSize = fontSize;
        label.SetColor({0.35f, 0.2f, 0.1f, 1});
        label.SetText(text);
        return label;
    }

    ShopScreen() {
        graphics.SetScreenSize(540, 960);
        scene.CreateObject("Camera").AddComponent<Camera>().main = true;
        root = &scene.CreateObject("Canvas", nullptr, true);
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        // The offsets below fit a space of 1080 by 1920 measured from its centre. A counter at y
        // 880 that is 100 high ends at 930, just under the top edge at 960.
        SceneObject& backdrop = Rect("Backdrop", *root, {0, 0}, {1080, 1920});
        backdrop.AddComponent<UI::Image>().SetColor({1, 0.7f, 0.4f, 1});

        const char* counters[] = {"\U0001FA99 1 250", "\U0001F48E 40", "\u26A1 5"};
        for (int i = 0; i < 3; ++i) {
            SceneObject& counter = Rect("Counter", *root, {float(i - 1) * 340, 880}, {300, 100});
            Picture(counter, panel);
            Label(counter, counters[i], {0, 0}, {260, 90}, 44);
        }
        Text& title = Label(*root, "Shop", {0, 720}, {800, 140}, 96);
        title.SetColor({1, 1, 1, 1});
        title.outlineWidth = 6;

        SceneObject& view = Rect("Offers", *root, {0, 0}, {960, 1200});
        Picture(view, panel);
        view.AddComponent<RectMask2D>();
        auto& scroll = view.AddComponent<ScrollRect>();
        scroll.horizontal = false;
        // The height of 1,760 is eight rows of 200, seven gaps of 16, and padding of 24 at both
        // ends. That is 560 more than the view's 1,200, so the list has somewhere to scroll.
        SceneObject& content = Rect("Content", view, {0, 0}, {960, 8 * 220});
        // Anchors and pivot both sit at the top centre, so position zero shows the first offer and
        // a growing y moves the list up.
        content.GetRectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
        content.GetRectTransform()->SetPivot({0.5f, 1});
        auto& column = content.AddComponent<VerticalLayoutGroup>();
        column.spacing = 16;
        column.padding = {24, 24, 24, 24};
        column.childForceExpandHeight = false;
        scroll.content = Ref<RectTransform>(*content.GetRectTransform());
        const char* icons[] = {"\U0001F354", "\U0001F355", "\U0001F35F", "\U0001F32D",
                               "\U0001F369", "\U0001F36A", "\U0001F95E", "\U0001F9C1"};
        for (int i = 0; i < 8; ++i) {
            // The position stays zero because the column places the rows.
            SceneObject& row = Rect("Offer", content, {0, 0}, {900, 200});
            // This must agree with the 200 per row counted in the content's height.
            row.AddComponent<LayoutElement>().preferredHeight = 200;
            Picture(row, panel);
            Label(row, icons[i], {-360, 0}, {140, 140}, 110);
            Label(row, "Offer number " + std::to_string(i + 1), {-60, 30}, {420, 70}, 48);
            Label(row, "<color=#B05A00>x" + std::to_string(10 * (i + 1)) + "</color>", {-60, -40}, {420, 60}, 40);
            SceneObject& buy = Rect("Buy", row, {320, 0}, {220, 120});
            Picture(buy, button);
            buy.AddComponent<Button>();
            Label(buy, "\U0001FA99 " + std::to_string(100 * (i + 1)), {0, 0}, {200, 100}, 44);
        }
        for (int i = 0; i < 4; ++i) {
            // The tabs' centres are at -375, -125, 125 and 375, even about the middle, and a width
            // of 230 leaves 20 between neighbours.
            SceneObject& tab = Rect("Tab", *root, {float(i) * 250 - 375, -700}, {230, 140});
            Picture(tab, panel);
            tab.AddComponent<Toggle>();
            Label(tab, i == 0 ? "Gold" : i == 1 ? "Gems" : i == 2 ? "Chefs" : "Packs", {0, 0}, {210, 120}, 44);
        }
        SceneObject& play = Rect("Play", *root, {0, -860}, {600, 160});
        Picture(play, button);
        play.AddComponent<Button>();
        Label(play, "Buy all", {0, 0}, {560, 140}, 64).outlineWidth = 4;
        Frame(false);
        Frame(false);
    }

    void Frame(bool draw) {
        clock.AdvanceMillis(16);
        scene.RunFrame(draw);
    }
};

// The canvas step of a frame in which nothing on the shop screen changed: no layout, no
// meshes, no draw lists, no allocations.
void UnchangedCanvas(benchmark::State& state) {
    ShopScreen screen;
    CanvasSystem& canvases = CanvasSystem::Of(screen.scene);
    // Both starting values are read after the screen is built, so its own layouts, meshes and
    // allocations are not counted.
    const auto before = canvases.counters;
    const std::uint64_t allocations = Bench::AllocationCount();
    // Only the canvas step runs here. The clock stands still and the scene's frame is not run, so
    // no other work enters the time.
    for (auto _ : state) canvases.ForceUpdateCanvases();
    // The counts are shared out over all iterations, so a single rebuild in 1,000 frames still
    // shows as 0.001 and not as zero.
    const double n = double(state.iterations());
    state.counters["layouts_per_frame"] = double(canvases.counters.layoutRebuilds - before.layoutRebuilds) / n;
    state.counters["meshes_per_frame"] = double(canvases.counters.meshRebuilds - before.meshRebuilds) / n;
    state.counters["draw_lists_per_frame"] = double(canvases.counters.batchRebuilds - before.batchRebuilds) / n;
    state.counters["allocations_per_frame"] = double(Bench::AllocationCount() - allocations) / n;
}
BENCHMARK(UnchangedCanvas)->Unit(benchmark::kMicrosecond);

// The shop screen scrolled a little each frame: the draw list is made again, the meshes not.
void ScrollingCanvas(benchmark::State& state) {
    ShopScreen screen;
    CanvasSystem& canvases = CanvasSystem::Of(screen.scene);
    auto* scroll = screen.scene.FindComponent<ScrollRect>();
    const auto before = canvases.counters;
    float y = 0;
    for (auto _ : state) {
        // y climbs 0, 3, 6 and so on up to 402, then returns to 0. It changes in every iteration,
        // so no frame finds the list where it was, and it stays within the 560 the list can
        // scroll.
        y = y > 400 ? 0 : y + 3;
        scroll->content->SetAnchoredPosition({0, y});
        canvases.ForceUpdateCanvases();
    }
    const double n = double(state.iterations());
    state.counters["meshes_per_frame"] = double(canvases.counters.meshRebuilds - before.meshRebuilds) / n;
}
BENCHMARK(ScrollingCanvas)->Unit(benchmark::kMicrosecond);

// The shop screen drawn into the window, shown and waited for, and its draw calls (at most 15).
void ShopScreenDrawn(benchmark::State& state) {
    auto window = Bench::OpenHiddenWindow(state);
    if (!window) return;
    // Declared after the window and so destroyed before it, while the window is still open.
    ShopScreen screen;
    window->Connect(screen.graphics, nullptr);
    // A first drawn frame before the meter starts, so that what is prepared on first drawing is
    // not part of the measurement.
    screen.Frame(true);
    Bench::FrameMeter meter;
    for (auto _ : state) meter.Measure(*window, [&] { screen.Frame(true); });
    meter.Report(state);
    const Canvas* canvas = screen.root->GetComponent<Canvas>();
    // Taken from the last frame alone, not averaged over the run.
    state.counters["drawCalls"] = screen.graphics.LastFrame().drawCalls;
    state.counters["canvasBatches"] = double(canvas->Batches().size());
}
BENCHMARK(ShopScreenDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Zestory
