// The matchmaking window over the real interface: the status lines, the cancel button pressed
// once, the roulette stopping on the partner, and the loading per cent.

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "ui/kit_fixture.h"
#include "ui/screens/matchmaking/matchmaking_window.h"

namespace Zestory {
namespace {

struct Operation : IGameAsyncOperation {
    float progress = 0;
    bool done = false;
    bool IsDone() const override { return done; }
    float Progress() const override { return progress; }
};

struct MatchmakingScreen : Testing::KitFixture {
    MatchmakingWindow* window = nullptr;
    int cancels = 0;

    void SetUp() override {
        StartInterface();
        window = ui->GetWindow<MatchmakingWindow>();
        ASSERT_NE(window, nullptr);
        window->Init({"a1", "a2", "a3"});
    }
    void Open(bool cancel = true, bool coop = false) {
        ui->ShowWindow<MatchmakingWindow>(MatchmakingWindow::Data{
            cancel, MatchmakingPlayerInfo{"Chef <b>Bo</b>|7", "me"}, coop, [this] { ++cancels; }});
        Frames(2);
    }
    SceneObject& Find(const std::string& path) { return *window->Object().Find(path); }
    std::string Shown(const std::string& path) { return Find(path).GetComponent<Text>()->GetText(); }
};

TEST_F(MatchmakingScreen, ShowsTheNameLiterallyAndCancelsOnce) {
    Open();
    EXPECT_EQ(Shown("Content/Player/Name"), "Chef <b>Bo</b>");
    EXPECT_FALSE(Find("Content/Player/Name").GetComponent<Text>()->richText);
    EXPECT_EQ(window->SearchStatus(), "Looking for a partner");
    EXPECT_TRUE(Find("Content/Cancel").ActiveSelf());
    EXPECT_TRUE(Find("Content/Versus").ActiveSelf());
    EXPECT_FALSE(Find("Content/Together").ActiveSelf());
    window->Cancel();
    window->Cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(window->SearchStatus(), "Canceling");
    window->ShowConnecting();
    EXPECT_FALSE(Find("Content/Cancel").ActiveSelf());
    // The partner's name is a player's words too.
    window->ShowOpponent(MatchmakingPlayerInfo{"<color=red>Mate</color>|3", "partner"});
    EXPECT_EQ(Shown("Content/Opponent/Name"), "<color=red>Mate</color>");
    EXPECT_FALSE(Find("Content/Opponent/Name").GetComponent<Text>()->richText);
}

// A roulette without keys keeps its pictures; a second list replaces the first.
TEST_F(MatchmakingScreen, TheRouletteSpinsWithoutKeysAndDrawsFromTheNewestList) {
    window->Init(std::vector<std::string>{});
    Open();
    Frames(30);
    MatchmakingPlayerSearchAnimation& roulette = window->OpponentFrame().Roulette();
    EXPECT_TRUE(roulette.IsRunning());
    // The card back leaves with the first card that scrolls away: the spinning column shows none.
    SceneObject& column = Find("Content/Opponent/Frame/Window/Column");
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        for (std::size_t i = 1; i < column.ChildCount(); ++i)
            EXPECT_EQ(column.GetChild(i).GetComponent<AsyncLoadingAvatar>()->Key(), "") << frame << ", " << i;
    }
    // It spins five pictures a second: each frame of 16 ms moves it 0.08 of a picture (but for a
    // frame that wraps around to the top).
    const float picture = column.GetChild(0).GetRectTransform()->Size().y;
    ASSERT_GT(picture, 0);
    int steady = 0;
    for (int frame = 0; frame < 4; ++frame) {
        const float before = column.GetRectTransform()->AnchoredPosition().y;
        Frames(1);
        const float moved = std::abs(column.GetRectTransform()->AnchoredPosition().y - before);
        steady += std::abs(moved - 0.08f * picture) < 0.01f * picture;
    }
    EXPECT_GE(steady, 3);
    // Cleared mid-spin, it stands still on the card back.
    window->OpponentFrame().Clear();
    EXPECT_FALSE(roulette.IsRunning());
    Frames(20);
    ASSERT_NE(roulette.SlotInView(), nullptr);
    EXPECT_EQ(roulette.SlotInView()->Key(), "avatar_back");
    window->Init({"only"});
    window->Init({"only"});
    ui->CloseAllWindows();
    Open();
    Frames(30);
    for (std::size_t i = 0; i < column.ChildCount(); ++i) {
        const std::string key = column.GetChild(i).GetComponent<AsyncLoadingAvatar>()->Key();
        EXPECT_TRUE(key == "only" || key == "avatar_back") << i << ": " << key;
    }
}

TEST_F(MatchmakingScreen, TheDotsGrowOneAtATimeAndStartAgain) {
    Open();
    Text& label = *Find("Content/SearchStatus").GetComponent<Text>();
    EXPECT_EQ(label.GetText(), "Looking for a partner...");
    // The dots are in the text; the drawn characters reveal them.
    const int letters = 18;
    auto dots = [&] { return int(label.Mesh().vertices.size() / 4) - letters; };
    std::vector<int> shown{dots()};
    for (int i = 0; i < 400 && shown.size() < 5; ++i) {
        Frames(1);
        if (dots() != shown.back()) shown.push_back(dots());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 1}));
}

// The two sides come in first; then the roulette spins, its avatars blurred upright, and stops,
// sharp, on the partner, also when the partner is found before the sides are in.
TEST_F(MatchmakingScreen, TheRouletteStopsOnThePartnerAtAnyFrameRate) {
    MatchmakingPlayerSearchAnimation& roulette = window->OpponentFrame().Roulette();
    const auto blurred = [&] {
        SceneObject& column = Find("Content/Opponent/Frame/Window/Column");
        int count = 0;
        for (std::size_t i = 0; i < column.ChildCount(); ++i)
            count += roulette.BlurOf(*column.GetChild(i).GetComponent<AsyncLoadingAvatar>()) > 0;
        return count;
    };
    for (const Millis frame : {Millis(5), Millis(16), Millis(100)}) {
        ui->CloseAllWindows();
        Open();
        EXPECT_FALSE(roulette.IsRunning()) << "the sides come in first";
        EXPECT_NE(Find("Content/Player").GetRectTransform()->AnchoredPosition().x, -260.0f);
        Frames(int(600 / frame.count()) + 2, frame);
        EXPECT_EQ(Find("Content/Player").GetRectTransform()->AnchoredPosition().x, -260.0f);
        EXPECT_TRUE(roulette.IsRunning());
        EXPECT_GT(blurred(), 0) << frame.count();
        window->ShowOpponent(MatchmakingPlayerInfo{"Mate|x", "partner"});
        EXPECT_EQ(blurred(), 0);
        Frames(int(600 / frame.count()) + 2, frame);
        EXPECT_FALSE(roulette.IsRunning()) << frame.count();
        EXPECT_EQ(blurred(), 0);
        ASSERT_NE(roulette.SlotInView(), nullptr);
        EXPECT_EQ(roulette.SlotInView()->Key(), "partner") << frame.count();
        EXPECT_EQ(window->OpponentFrame().ShownName(), "Mate");
        window->Init({"b"});
        window->OpponentFrame().Clear();
        EXPECT_EQ(window->OpponentFrame().Roulette().SlotInView()->Key(), "avatar_back");
    }
    ui->CloseAllWindows();
    Open(true, true);
    EXPECT_TRUE(Find("Content/Together").ActiveSelf()) << "a shared goal";
    EXPECT_FALSE(Find("Content/Versus").ActiveSelf());
    window->ShowOpponent(MatchmakingPlayerInfo{"Mate|x", "partner"});
    EXPECT_EQ(Find("Content/Player").GetRectTransform()->AnchoredPosition().x, -260.0f) << "the sides are put in";
    Frames(60);
    EXPECT_FALSE(roulette.IsRunning());
    ASSERT_NE(roulette.SlotInView(), nullptr);
    EXPECT_EQ(roulette.SlotInView()->Key(), "partner") << "found before the sides were in";
}

TEST_F(MatchmakingScreen, LoadingShowsThePerCentOfEachHalf) {
    Open();
    auto first = std::make_shared<Operation>();
    first->progress = 0.3f;
    window->ShowLoading(0, 0.5f, first);
    Frames(1);
    EXPECT_EQ(window->LoadingStatus(), "Loading 15%");
    first->done = true;
    auto second = std::make_shared<Operation>();
    second->progress = 0.3f;
    window->ShowLoading(0.5f, 1, second);
    Frames(1);
    EXPECT_EQ(window->LoadingStatus(), "Loading 65%");
    window->ShowResourcesLoaded();
    EXPECT_EQ(window->LoadingStatus(), "Waiting for the game to start");

    // The next search starts with no loading line and looks for a partner again.
    window->Cancel();
    window->Close();
    Frames(30);
    Open();
    EXPECT_EQ(window->LoadingStatus(), "");
    EXPECT_EQ(window->SearchStatus(), "Looking for a partner");
}

// Each slot of the roulette blurs a material of its own, so that the shared one stays sharp for
// every other picture; a slot whose picture has no material stays without one.
struct RouletteSlots : Testing::SceneFixture {};

TEST_F(RouletteSlots, EachSlotBlursAMaterialOfItsOwnAndAPlainSlotStaysPlain) {
    files.Write("Blur.yaml", "asset: Material\nshader: Zs/UI/MotionBlur\n");
    std::string column =
        "RectTransform: {}\nMatchmakingPlayerSearchAnimation: {scrollContent: Column}\n"
        "Column:\n  RectTransform: {sizeDelta: [240, 720]}\n";
    const std::pair<std::string, std::string> slots[] = {
        {"A", "{material: Blur}"}, {"B", "{material: Blur}"}, {"C", "{}"}};
    for (const auto& [name, image] : slots)
        column += "  " + name + ": {RectTransform: {sizeDelta: [240, 240]}, Image: " + image +
                  ", AsyncLoadingAvatar: {image: Column/" + name + "}}\n";
    files.Write("Roulette.yaml", column);
    SceneObject* made = scene.Instantiate("Roulette");
    ASSERT_NE(made, nullptr);
    auto picture = [&](const char* name) -> const UI::Image& {
        return *made->Find(std::string("Column/") + name)->GetComponent<UI::Image>();
    };
    const Material* shared = picture("A").GetMaterial();
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(picture("B").GetMaterial(), shared);
    made->GetComponent<MatchmakingPlayerSearchAnimation>()->Init({});
    EXPECT_NE(picture("A").GetMaterial(), nullptr);
    EXPECT_NE(picture("A").GetMaterial(), shared);
    EXPECT_NE(picture("B").GetMaterial(), picture("A").GetMaterial());
    EXPECT_EQ(picture("C").GetMaterial(), nullptr);
}

TEST_F(MatchmakingScreen, Looks) {
    if (!graphics.Device()) GTEST_SKIP() << "no GPU";
    for (const auto& [w, h] : Testing::ShotSizes) {
        graphics.SetScreenSize(w, h);
        ui->CloseAllWindows();
        Frames(10);
        Open();
        Frames(40);
        Shoot("matchmaking_window");
        ExpectLabelsFit(*root);
    }
}

}  // namespace
}  // namespace Zestory
