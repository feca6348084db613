// The interface kit and every system popup, started from the real content as the game starts it,
// at the three screen sizes. Each screen is checked for labels that do not fit; with
// ZESTORY_UI_SHOTS=folder/ its frames are kept as PNGs to look at.

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "telemetry/reported_events.h"
#include "ui/kit_fixture.h"
#include "ui/screens/profile/enter_name_window.h"
#include "ui/screens/rewards/rewards_window.h"
#include "ui/screens/settings/settings_window.h"
#include "ui/screens/tutorial/tutorial_panel.h"
#include "ui/widgets/feedback_popup.h"
#include "ui/widgets/flying_items.h"
#include "ui/widgets/loading_spinner.h"
#include "ui/widgets/loading_window.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/new_update_panel.h"
#include "ui/widgets/no_internet_connection_panel.h"
#include "ui/widgets/system_popups.h"
#include "ui/widgets/teleport_popup.h"

namespace Zestory {
namespace {

// Adds to the started interface a few helpers that build a sheet of kit parts, which most tests
// here use as the backdrop of the screen they look at.
struct KitScreens : Testing::KitFixture {
    void SetUp() override {
        // AtEachSize returns at once without a graphics device, so the tests built on it would
        // check nothing there. The requirement therefore comes before the costly start of the
        // interface.
        ZESTORY_REQUIRE_GPU();
        StartInterface();
    }

    // Instantiates a template under parent. Without a name the part keeps its template's own,
    // which later lookups such as Find("Card") and FindDeep("Heading") rely on. The path must
    // exist, as the result is used right after the check.
    SceneObject& Add(SceneObject& parent, const std::string& path, const std::string& name = "") {
        SceneObject* made = scene.Instantiate(path, &parent);
        EXPECT_NE(made, nullptr) << path;
        if (!name.empty()) made->SetName(name);
        return *made;
    }
    // Works for parts with a Caption directly below them. A tab has one under each of its looks
    // instead, so tabs are captioned by path.
    static void Caption(SceneObject& button, const std::string& text) {
        button.Find("Caption")->GetComponent<Text>()->SetText(text);
    }
    SceneObject& Row(SceneObject& parent, float height, float spacing = 24) {
        SceneObject& row = scene.CreateObject("Row", &parent, true);
        row.GetRectTransform()->SetSizeDelta({960, height});
        auto& layout = row.AddComponent<HorizontalLayoutGroup>();
        layout.spacing = spacing;
        layout.childAlignment = TextAnchor::MiddleCenter;
        // With control and expansion both off, the row only places its children and they keep the
        // sizes given to them; otherwise the button sizes set in BuildSheet would be overridden.
        layout.childControlWidth = layout.childControlHeight = false;
        layout.childForceExpandWidth = layout.childForceExpandHeight = false;
        return row;
    }

    // Every part of the kit on one sheet, over the lowest layer.
    SceneObject& BuildSheet() {
        SceneObject& lower = *root->Find("LowerPanels");
        SceneObject& sheet = scene.CreateObject("Sheet", &lower, true);
        RectTransform& r = *sheet.GetRectTransform();
        // Anchors in opposite corners with a zero size delta stretch the sheet over its whole
        // parent, whatever the screen size.
        r.SetAnchors({0, 0}, {1, 1});
        r.SetSizeDelta({0, 0});
        auto& floor = sheet.AddComponent<UI::Image>();
        floor.SetSprite(resources.Load<Sprite>("ui/Art/Checker"));
        floor.type = UI::Image::Type::Tiled;
        floor.SetColor(Color{1.0f, 0.83f, 0.6f, 1});
        auto& column = sheet.AddComponent<VerticalLayoutGroup>();
        column.spacing = 24;
        column.childAlignment = TextAnchor::MiddleCenter;
        // As in Row, the column places the parts without resizing them, so each row keeps the
        // height it was made with.
        column.childControlWidth = column.childControlHeight = false;
        column.childForceExpandWidth = column.childForceExpandHeight = false;

        Add(sheet, "ui/Kit/Heading").GetComponent<Text>()->SetText("Zestory kit");
        SceneObject& panel = Add(sheet, "ui/Kit/Panel");
        panel.GetRectTransform()->SetSizeDelta({960, 300});
        SceneObject& words = Add(panel, "ui/Kit/Paragraph");
        words.GetComponent<Text>()->SetText(
            "Cream panels, warm orange and teal, and one green button for the main action.");
        // Leaves 100 units of the panel's width and 80 of its height as margin. The label check
        // measures the text against this rectangle, not against the panel.
        words.GetRectTransform()->SetSizeDelta({860, 220});

        SceneObject& buttons = Row(sheet, 144, 24);
        Caption(Add(buttons, "ui/Kit/MainButton"), "Play");
        SceneObject& orange = Add(buttons, "ui/Kit/Button");
        orange.GetRectTransform()->SetSizeDelta({400, 144});
        Caption(orange, "Shop");
        SceneObject& states = Row(sheet, 144, 24);
        // Named so that TheKitSheet can find this one button again and hold it down.
        SceneObject& teal = Add(states, "ui/Kit/TealButton", "Pressed");
        teal.GetRectTransform()->SetSizeDelta({300, 128});
        Caption(teal, "Pressed");
        SceneObject& cream = Add(states, "ui/Kit/CreamButton");
        cream.GetRectTransform()->SetSizeDelta({300, 128});
        Caption(cream, "Later");
        SceneObject& off = Add(states, "ui/Kit/MainButton");
        off.GetRectTransform()->SetSizeDelta({300, 128});
        // Shows the main button in its disabled look, next to the working one in the row above.
        off.GetComponent<Button>()->SetInteractable(false);
        Caption(off, "Locked");

        SceneObject& tabs = Row(sheet, 120, 8);
        // A tab carries an open and a closed look, each with its own caption. No bar controls
        // these tabs, so the looks are switched by hand, and only the caption of the look on show
        // is filled in.
        SceneObject& open = Add(tabs, "ui/Kit/Tab");
        open.Find("On")->SetActive(true);
        open.Find("Off")->SetActive(false);
        open.Find("On/Caption")->GetComponent<Text>()->SetText("Friends");
        Add(tabs, "ui/Kit/Tab").Find("Off/Caption")->GetComponent<Text>()->SetText("Requests");
        Add(tabs, "ui/Kit/Tab").Find("Off/Caption")->GetComponent<Text>()->SetText("Invites");

        SceneObject& cards = Row(sheet, 296, 24);
        const char* icons[][2] = {{"ui/Icons/Burger", "Burger"}, {"ui/Icons/Gift", "Gift"}, {"ui/Icons/Chef", "Chef"}};
        // Each entry is an array of two strings, which the binding splits into the sprite's path
        // and the caption.
        for (auto& [icon, caption] : icons) {
            SceneObject& card = Add(cards, "ui/Kit/Card");
            card.Find("Icon")->GetComponent<UI::Image>()->SetSprite(resources.Load<Sprite>(icon));
            card.Find("Caption")->GetComponent<Text>()->SetText(caption);
        }
        SceneObject& badge = Add(*cards.Find("Card"), "ui/Kit/Badge");
        // Both anchors in the same corner pin the badge to the card's top right; the offset of
        // -12, -12 then moves it inwards, left and down.
        badge.GetRectTransform()->SetAnchors({1, 1}, {1, 1});
        badge.GetRectTransform()->SetAnchoredPosition({-12, -12});

        SceneObject& controls = Row(sheet, 112, 32);
        Add(controls, "ui/Kit/Toggle");
        Add(controls, "ui/Kit/Toggle").GetComponent<Toggle>()->SetIsOn(false);
        SceneObject& bar = Add(controls, "ui/Kit/Bar");
        bar.GetRectTransform()->SetSizeDelta({440, 56});

        SceneObject& prices = Row(sheet, 96, 24);
        SceneObject& tag = Add(prices, "ui/Kit/PriceTag");
        tag.Find("Amount")->GetComponent<Text>()->SetText("1 500");
        auto* pool = ui->UIPool();
        const auto visuals = UiConfigs::RewardSprites(resources);
        // Price items come from the interface's pool, which StartInterface has filled, and not
        // from a template path as the other parts do.
        auto* gold = pool->GetElement<PriceItem>("TokenPriceItem", &prices);
        gold->SetPrice(*visuals->GetTokenVisual("gold"), 250);
        auto* gems = pool->GetElement<PriceItem>("TokenPriceItem", &prices);
        gems->SetPrice(*visuals->GetTokenVisual("gems"), 20);
        Add(prices, "ui/Kit/Spinner").GetRectTransform()->SetSizeDelta({88, 88});
        return sheet;
    }
};

TEST_F(KitScreens, TheKitSheet) {
    SceneObject& sheet = BuildSheet();
    AtEachSize("kit", [&] {
        // Holds the teal button down for its pressed look.
        SceneObject& pressed = *sheet.FindDeep("Pressed");
        // Corners 0 and 2 lie diagonally opposite, so half their sum is the button's middle. It is
        // worked out anew for each size, because the layout moves with the screen.
        const auto corners = pressed.GetRectTransform()->WorldCorners();
        const Vec2 middle = Vec2((corners[0] + corners[2]) * 0.5f);
        // The pointer is still down when this function returns, so the picture taken afterwards
        // shows the pressed look. It is lifted once, after the last size.
        input.PointerDown(0, middle);
        Frames(8);
        EXPECT_EQ(pressed.GetComponent<Button>()->CurrentState(), Selectable::State::Pressed);
    });
    input.PointerUp(0, {0, 0});
}

TEST_F(KitScreens, TheLoadingWindowCountsTheTimeSinceItOpened) {
    auto* loading = ui->GetLoadingWindow();
    ASSERT_NE(loading, nullptr);
    AtEachSize("loading", [&] {
        // Closing first makes the window open anew at each size, so its stopwatch starts from zero
        // again.
        ui->CloseAllWindows();
        ui->ShowWindow<LoadingWindow>();
        loading->SetProgress(0.65f);
        // 29 steps of 250 ms make 7250 ms, shown as seconds and hundredths. The check has to stand
        // here, since AtEachSize runs more frames before the picture and the stopwatch goes on.
        Frames(29, Millis(250));  // 7.25 s
        EXPECT_EQ(root->FindDeep("Stopwatch")->GetComponent<Text>()->GetText(), "07:25");
        EXPECT_EQ(root->FindDeep("Percent")->GetComponent<Text>()->GetText(), "65%");
    });
}

TEST_F(KitScreens, EverySystemPopup) {
    // The sheet stays behind the popups, and its labels are checked along with theirs, because the
    // label check walks everything below the root.
    BuildSheet();
    AtEachSize("error", [&] {
        ui->CloseAllWindows();
        ui->GetWindow<ErrorPopup>()->Init(
            "Uh-oh! We are experiencing some technical issues and already working on solving them.", "OK", {});
        ui->ShowWindow<ErrorPopup>();
    });
    AtEachSize("confirm", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<ConfirmWindow>(
            ConfirmWindow::Data{{}, {}, "Leave the match?", "Your chef will stop cooking and the match will be lost."});
    });
    AtEachSize("privacy", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<PrivacyPolicyWindow>();
    });
    AtEachSize("survey", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<SurveyRequestWindow>(
            SurveyWindowData{"A quick survey", "Three short questions about your favourite kitchen.", {}});
    });
    AtEachSize("survey_passed", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<SurveyPassedWindow>();
    });
    AtEachSize("compensation", [&] {
        ui->CloseAllWindows();
        WipeCompensationWindow::Data data;
        // The pointer leads into data.Price, which owns both entries, so they are filled in before
        // data is moved into the window.
        auto* token = data.Price.add_tokens();
        token->set_tokentypeid("gold");
        token->set_count(1500);
        token = data.Price.add_tokens();
        token->set_tokentypeid("gems");
        token->set_count(250);
        data.IsPayer = true;
        ui->ShowWindow<WipeCompensationWindow>(std::move(data));
        Frames(1);
        auto* panel = root->FindDeep("Price")->GetComponent<PricePanel>();
        // Stops here on a wrong count, so that the next line does not index an empty list.
        ASSERT_EQ(panel->Items().size(), 2u);
        // Thousands are set apart with a space: 1500 becomes 1 500.
        EXPECT_EQ(panel->Items()[0]->PriceText().GetText(), "1 500");
    });
}

// Each screen that opens tells the analytics its name, once for each opening; one that only gets
// the focus back tells nothing.
TEST_F(KitScreens, EachScreenThatOpensIsReportedByItsName) {
    // Made before the first window opens, so that the recording includes it.
    Testing::ReportedEventsRecorder analytics;
    ui->ShowWindow<LoadingWindow>();
    ui->CloseAllWindows();
    ui->GetWindow<ErrorPopup>()->Init("Something went wrong.", "OK", {});
    ui->ShowWindow<ErrorPopup>();
    ui->CloseAllWindows();
    ui->ShowWindow<FeedbackPopup>();
    ui->CloseAllWindows();
    ui->ShowWindow<SettingsWindow>();
    ui->ShowWindow<EnterNameWindow>(EnterNameWindowData{.PlayerName = "Chef", .State = EnterNamePopupState::Settings});
    // Gives the focus back to the settings window beneath. That is no new opening, so
    // SettingsWindow stands only once in the expected list.
    ui->CloseTopWindow();
    Frames(30);
    ui->ShowWindow<CollectRewardsWindow>(CollectRewardsWindowData{.BoxType = RewardBoxType::Pink});
    Frames(30);
    // The order is that of the openings. The loading and error windows report shorter names than
    // their classes, the others their class names.
    EXPECT_EQ(analytics.reported.Values("set_screen", "screen_name"),
              (std::vector<std::string>{"Loading", "Error", "FeedbackPopup", "SettingsWindow", "EnterNameWindow",
                                        "CollectRewardsWindow"}));
}

TEST_F(KitScreens, FeedbackTeleportSpinnerUpdateAndToasts) {
    BuildSheet();
    AtEachSize("feedback", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<FeedbackPopup>();
    });
    AtEachSize("support", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<EmergencyDealerPopup>()->Init("Player id: 5f2c9a7e-01b4-4c1e-9d33-7a0b8e6c2f10");
    });
    // Declared outside the function because the popup holds a lambda that refers to it, and frames
    // still run after that function has returned.
    std::int64_t levelTime = 0;
    AtEachSize("teleport", [&] {
        ui->CloseAllWindows();
        levelTime = 0;
        ui->GetWindow<TeleportPopup>()->DoPrepare(5000, [&] { return levelTime; });
        ui->ShowWindow<TeleportPopup>();
        Frames(50);
        // 4250 - 1950 = 2300 ms, or 2.30 s, so the label for the fraction reads .30.
        levelTime = 1950;  // 2 300 ms left of the 4 250
        Frames(1);
        EXPECT_EQ(root->FindDeep("Fraction")->GetComponent<Text>()->GetText(), ".30");
    });
    AtEachSize("no_internet", [&] {
        ui->CloseAllWindows();
        auto* panel = ui->GetNoInternetConnectionPanel();
        ASSERT_NE(panel, nullptr);
        panel->Show(true, Callback<>([] {}));
    });
    // Hidden by hand once its pictures are taken, so that it does not lie over the screens that
    // follow.
    ui->GetNoInternetConnectionPanel()->Hide();
    AtEachSize("spinner", [&] {
        ui->CloseAllWindows();
        ui->ShowWindow<LoadingSpinnerPopup>()->Show(true, nullptr);
    });
    AtEachSize("update", [&] {
        ui->CloseAllWindows();
        ui->GetNewUpdatePanel()->TryShow(GameState::Lobby);
    });
    // Two toasts in one frame: only the second shows.
    AtEachSize("toast", [&] {
        ui->CloseAllWindows();
        MessageManager::Instance()->ShowMessageUnique("Feedback field cannot be empty.");
        MessageManager::Instance()->ShowMessageUnique("Link not configured!");
        Frames(20);
        // The count is needed beside the text check: with no toast at all, the loop would pass
        // without checking anything.
        int shown = 0;
        for (auto* text : root->Find("OverAll")->GetComponentsInChildren<FlyingText>()) {
            ++shown;
            EXPECT_EQ(text->Object().GetComponent<Text>()->GetText(), "Link not configured!");
        }
        EXPECT_EQ(shown, 1);
    });
}

// Gains of 3, 30 and 1000 fan out as rows of 3, 5 and 10 icons before they fly to their wallets.
TEST_F(KitScreens, FlyingRewards) {
    SceneObject& sheet = BuildSheet();
    SceneObject& container = scene.CreateObject("Flights", &sheet, true);
    // Takes the container out of the sheet's column; otherwise the layout would place it and undo
    // the position set below.
    container.AddComponent<LayoutElement>().ignoreLayout = true;
    container.GetTransform().SetLocalScale({40, 40, 1});  // as in the resource bar
    container.GetRectTransform()->SetAnchoredPosition({0, 200});
    auto& flying = container.AddComponent<FlyingItems>();
    flying.SetItemContainer(container);
    // A wallet for the test: it names the pool its icons come from, and its end point is the
    // heading, in place of a real wallet in the resource bar.
    struct Wallet : FlyingItems::Item {
        std::string pool;
        std::string GetPoolName() override { return pool; }
    } gold, gems;
    gold.pool = "FlyingGold";
    gems.pool = "FlyingGems";
    SceneObject* heading = sheet.FindDeep("Heading");
    ASSERT_NE(heading, nullptr);
    gold.EndPoint = gems.EndPoint = Ref<Transform>(&heading->GetTransform());
    AtEachSize("flying_rewards", [&] {
        // Starts each size without the icons of the one before.
        flying.Release();
        std::vector<std::size_t> rows;
        for (auto [wallet, amount] : {std::pair{&gold, 3u}, {&gold, 30u}, {&gems, 1000u}}) {
            // The three gains share one list of icons, so each row is measured by how much the
            // list grows: by 3, then 5, then 10.
            const std::size_t before = flying.Icons().size();
            flying.Add(*wallet, FlyingItemsCalculator::GetFlyingItemsCount(amount), {});
            rows.push_back(flying.Icons().size() - before);
        }
        EXPECT_EQ(rows, (std::vector<std::size_t>{3, 5, 10}));
        // Started last, once all three rows are counted; the frames that AtEachSize runs next
        // carry the flight.
        flying.Run();
    });
    // The release inside the function runs only ahead of a new size, so the last size needs its
    // own.
    flying.Release();
}

// The tutorial's highlight over the kit: a 200 x 100 hole in the middle of a darkened screen.
TEST_F(KitScreens, TheImageHole) {
    BuildSheet();
    auto* tutorial = ui->GetPanel<TutorialPanel>();
    ASSERT_NE(tutorial, nullptr);
    // The panel and its container are switched on by hand, as no tutorial step is running to do
    // it.
    tutorial->Object().SetActive(true);
    tutorial->Object().Find("Container")->SetActive(true);
    AtEachSize("image_hole", [&] {
        ImageHoleData data;
        data.Size = {200, 100};
        data.IsRaycastTarget = true;
        tutorial->ShowImageHole(data);
        // No position is set in data, so the hole is expected at its default, the centre.
        EXPECT_EQ(tutorial->Hole()->HolePosition(), (Vec2{0, 0}));
        // 20 frames of 16 ms give the darkening 320 ms to reach its full 0.7 before it is read.
        Frames(20);
        EXPECT_FLOAT_EQ(tutorial->Hole()->Alpha(), 0.7f);
    });
}

}  // namespace
}  // namespace Zestory
