/*
 * Builds small widgets from YAML text, drives them through their public calls and through frames
 * of time, and checks what the scene shows afterwards. A test writes its content files first and
 * instantiates the object after, because the object takes its fields, clips and sprites from them.
 * Checks made with no frame in between read the immediate effect of a call; checks after Frames
 * read what the per-frame update did. Animation tests pass an explicit frame length so that their
 * fractions come out exactly, while countdown tests set their end relative to the server's clock.
 * The chest test also writes to the shared profile and puts the old value back.
 */
#include <gtest/gtest.h>

#include "base/time_data.h"
#include "core/game.h"
#include "core/localization_manager.h"
#include "engine/animation/clip_player.h"
#include "engine/engine_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "profile/profile_facade.h"
#include "profile/profile_fields.h"
#include "ui/screens/map/event_widgets.h"

namespace Zestory {
namespace {

struct EventWidgets : Testing::SceneFixture {
    // The file name and the instantiated name have to agree: "Thing" is looked up as Thing.yaml.
    // The result may be null when the content can't be built, so tests that go on to use it assert
    // on it first.
    SceneObject* Make(const char* yaml) {
        files.Write("Thing.yaml", yaml);
        return scene.Instantiate("Thing");
    }
};

TEST_F(EventWidgets, ATimerLockWithoutAnOpeningTimeShowsTheLockAndNoCountdown) {
    SceneObject* tooltip = Make(
        "RectTransform: {}\nEventTooltipTimerLockedState: {lockState: Lock, timerState: Timer, timerText: "
        "Timer/Words}\n"
        "Lock: {RectTransform: {}}\nTimer:\n  RectTransform: {}\n  Words: {RectTransform: {}, Text: {}}\n");
    ASSERT_NE(tooltip, nullptr);
    auto* state = tooltip->GetComponent<EventTooltipTimerLockedState>();
    // Zero means that no opening time is known: the lock object is shown, the timer object hidden,
    // and HasTimer reports false.
    state->Init(0);
    EXPECT_TRUE(tooltip->Find("Lock")->ActiveSelf());
    EXPECT_FALSE(tooltip->Find("Timer")->ActiveSelf());
    EXPECT_FALSE(state->HasTimer());
    // 5000 ms is a moment long past on the server's clock, yet the timer object is still chosen.
    // The choice between the two objects rests on the time being set, not on its lying ahead.
    state->Init(5000);
    EXPECT_FALSE(tooltip->Find("Lock")->ActiveSelf());
    EXPECT_TRUE(tooltip->Find("Timer")->ActiveSelf());
}

// With an opening time the countdown to it is written each frame; once the time has passed it
// rests at what it last showed, and without one nothing is written.
TEST_F(EventWidgets, ATimerLockCountsDownToItsOpening) {
    // Two formats are needed: one with minutes and seconds, and one for less than a minute. They
    // are written before the object is made, so the strings are there when the first countdown
    // text is asked for.
    files.Write("en.json", R"({"language": "en", "strings": [{"key": "common_countdown_m_s", "value": "{0}m {1}s"},)"
                           R"({"key": "common_countdown_s", "value": "{0}s"}]})");
    SceneObject* tooltip = Make(
        "RectTransform: {}\nEventTooltipTimerLockedState: {lockState: Lock, timerState: Timer, timerText: "
        "Timer/Words}\n"
        "Lock: {RectTransform: {}}\nTimer:\n  RectTransform: {}\n  Words: {RectTransform: {}, Text: {}}\n");
    ASSERT_NE(tooltip, nullptr);
    ASSERT_NE(LocalizationManager::Instance(), nullptr);
    auto* state = tooltip->GetComponent<EventTooltipTimerLockedState>();
    const auto words = [&] { return tooltip->Find("Timer/Words")->GetComponent<Text>()->GetText(); };
    // The extra 500 ms absorbs the time that passes before the text is written. With 90.5 s set
    // and a few milliseconds gone, 90 whole seconds remain and the text is "1m 30s"; with exactly
    // 90 s it could already read "1m 29s".
    state->Init(std::int64_t(TimeData::ServerUnixTimeNowMs()) + 90'500);
    Frames(1);
    EXPECT_EQ(words(), "1m 30s");
    // An opening one second ago writes no "0s" over the old text. This differs from the story
    // button's countdown further down, which does come to rest at "0s".
    state->Init(std::int64_t(TimeData::ServerUnixTimeNowMs()) - 1000);
    Frames(2);
    EXPECT_EQ(words(), "1m 30s");
    state->Init(0);
    Frames(2);
    EXPECT_EQ(words(), "1m 30s");
}

// An event's progress reads "done / total" from its two counts; fewer counts, or counts of another
// kind, leave it as it was.
TEST_F(EventWidgets, AnEventInProgressCountsItsStepsFromTwoNumbers) {
    SceneObject* tooltip = Make(
        "RectTransform: {}\nEventTooltipInProgressState: {progressCount: Count}\n"
        "Count: {RectTransform: {}, Text: {text: '-'}}\n");
    ASSERT_NE(tooltip, nullptr);
    auto& state = *tooltip->GetComponent<EventTooltipInProgressState>();
    const Text& count = *tooltip->Find("Count")->GetComponent<Text>();
    // A single count is too few, so the call returns with the placeholder "-" untouched.
    state.Execute({std::any(3)});
    EXPECT_EQ(count.GetText(), "-");
    // The second value is the text "7" and not a number. Both values must hold the expected type,
    // so the label isn't half written as "3 / " or converted from the string.
    state.Execute({std::any(3), std::any(std::string("7"))});
    EXPECT_EQ(count.GetText(), "-");
    state.Execute({std::any(3), std::any(7)});
    EXPECT_EQ(count.GetText(), "3 / 7");
}

// The story's event button names the event and its level, says whether it is done, counts down
// to its end and shows the chest that the event, or else the tutorial, holds for the player.
TEST_F(EventWidgets, TheStoryButtonShowsTheEventItsLevelCountdownAndChest) {
    files.Write(
        "en.json",
        R"({"language": "en", "strings": [{"key": "activity_burger_party", "value": "Burger party"},)"
        R"({"key": "level_number", "value": "Level {0}"}, {"key": "common_countdown_m_s", "value": "{0}m {1}s"},)"
        R"({"key": "common_countdown_s", "value": "{0}s"}]})");
    // The button's chestSprite field names Box, so this picture must exist before the button is
    // made. Without it the later check that a shown chest has a sprite could not pass.
    files.Write("Box.svg",
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)");
    // Each label, the chest and the timer get an object of their own here, so that the visibility
    // of one can be checked apart from the others. The timer's text sits under the timer object
    // and is hidden along with it.
    SceneObject* button = Make(
        "RectTransform: {}\n"
        "StoryCurrentEventButton: {eventNameText: Name, completedText: Done, levelText: Level, chestIcon: Chest,\n"
        "  chestEffect: Sparks, chestSprite: Box, eventTimer: Timer, eventTimerText: Timer/Left, currentEvent: 1}\n"
        "Name: {RectTransform: {}, Text: {}}\nDone: {RectTransform: {}, Text: {}}\nLevel: {RectTransform: {}, Text: "
        "{}}\n"
        "Chest: {RectTransform: {}, Image: {}}\nSparks: {RectTransform: {}}\n"
        "Timer:\n  RectTransform: {}\n  Left: {RectTransform: {}, Text: {}}\n");
    ASSERT_NE(button, nullptr);
    auto& story = *button->GetComponent<StoryCurrentEventButton>();
    ASSERT_NE(LocalizationManager::Instance(), nullptr);
    const auto text = [&](const char* path) { return button->Find(path)->GetComponent<Text>()->GetText(); };
    const auto shown = [&](const char* path) { return button->Find(path)->ActiveSelf(); };

    EventData event;
    // The event carries a localization key as its name, and the button shows its translation:
    // "activity_burger_party" becomes "Burger party".
    event.Activity.Visual.VisualInfo.set_name("activity_burger_party");
    event.Activity.FinishTime = std::int64_t(TimeData::ServerUnixTimeNowMs()) + 90'500;
    story.UpdateEvent(event, 3);
    EXPECT_EQ(text("Name"), "Burger party");
    EXPECT_EQ(text("Level"), "Level 3");
    EXPECT_TRUE(shown("Level"));
    EXPECT_FALSE(shown("Done"));
    EXPECT_TRUE(shown("Timer"));
    Frames(1);
    EXPECT_EQ(text("Timer/Left"), "1m 30s");

    // Completion, a finish time of 0 and level 0 are changed together, and each drives its own
    // part: the done label appears, the timer object hides, and the level label hides instead of
    // reading "Level 0".
    event.Activity.IsCompleted = true;
    event.Activity.FinishTime = 0;
    story.UpdateEvent(event, 0);
    EXPECT_TRUE(shown("Done"));
    EXPECT_FALSE(shown("Level"));
    EXPECT_FALSE(shown("Timer"));
    // Past its end the countdown rests at nothing left.
    story.UpdateTimer(std::int64_t(TimeData::ServerUnixTimeNowMs()) - 5000);
    Frames(2);
    EXPECT_EQ(text("Timer/Left"), "0s");

    // The chest: the event's own source (5 for this event), else the tutorial's (1), when it holds any.
    const auto held = Game::Profile().Chests().GetValue();
    // Puts one chest entry of type 3 into the profile, with its sources read from a compact
    // string. The string is taken two characters at a time, a source digit and then a count digit:
    // "5012" gives source 5 with count 0 and source 1 with count 2. Its length must be even, or
    // the step of two would jump over the terminating zero.
    const auto chests = [](const char* sources) {
        pdatalegacy::Chests value;
        auto* entry = value.add_chestentries();
        entry->set_chesttype(config_common::ChestType(3));
        for (const char* at = sources; *at; at += 2) {
            auto* source = entry->add_chestsources();
            source->set_chestsourceid(config_common::ChestSourceID(at[0] - '0'));
            source->set_count(std::uint32_t(at[1] - '0'));
        }
        // The profile receives a new immutable copy, so the local message can go out of scope and
        // a value read earlier, such as the one held for the end of the test, stays as it was.
        Game::Profile().Chests().SetValue(std::make_shared<const pdatalegacy::Chests>(value));
    };
    // "52" shows the chest from the event's own source and "12" from the tutorial's. "50" is an
    // own source holding nothing, and "62" belongs to another event. "5012" is the subtle one: an
    // own source that exists but is empty still takes precedence, so the tutorial's two chests are
    // not shown.
    const struct {
        const char* sources;  // pairs of source and count
        bool shown;
    } cases[] = {{"", false}, {"52", true}, {"50", false}, {"12", true}, {"62", false}, {"5012", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sources);
        chests(c.sources);
        // The chest is refreshed by this call after the profile has changed; the icon, its effect
        // and its sprite must then agree. The sprite is checked too, since a hidden icon is
        // expected to let go of its picture.
        story.UpdateEventLootBox();
        EXPECT_EQ(shown("Chest"), c.shown);
        EXPECT_EQ(shown("Sparks"), c.shown);
        EXPECT_EQ(button->Find("Chest")->GetComponent<UI::Image>()->GetSprite() != nullptr, c.shown);
    }
    // The profile is reached through a static accessor and outlives this test, so the value read
    // before the cases is put back for whatever runs next.
    Game::Profile().Chests().SetValue(held);
}

// Hiding the list stops the slide, puts the list at its target at once and drops the end action. A
// caller that relies on the action must therefore not expect it after the list was hidden.
TEST_F(EventWidgets, AListHiddenMidSlideEndsAtItsTargetWithoutItsEndAction) {
    SceneObject* list = Make("RectTransform: {}\nLevelListAnimator: {lerpTime: 1, lerpFunction: linear}\n");
    auto* animator = list->GetComponent<LevelListAnimator>();
    int ended = 0;
    animator->Run({0, 300}, [&] { ++ended; });
    // Five frames of 100 ms are half of the one-second slide, and with linear easing half of 300
    // is 150. The tolerance of 1 allows for rounding of the frame times.
    Frames(5, Millis(100));
    EXPECT_NEAR(list->GetRectTransform()->AnchoredPosition().y, 150, 1);
    list->SetActive(false);
    EXPECT_EQ(list->GetRectTransform()->AnchoredPosition(), Vec2(0, 300));
    list->SetActive(true);
    // Two more seconds would be enough to finish the whole slide, so an action that was merely
    // postponed by the hiding would have run by now.
    Frames(20, Millis(100));
    EXPECT_EQ(ended, 0);

    // A new run after an interrupted one works normally. Its 1.2 s outlast the slide of 1 s, and
    // the count of exactly 1 also shows that the dropped action did not come back with it.
    animator->Run({0, 0}, [&] { ++ended; });
    Frames(12, Millis(100));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(list->GetRectTransform()->AnchoredPosition(), Vec2(0, 0));
}

TEST_F(EventWidgets, AnItemHiddenMidGrowthShowsItsEndStateWhenShownAgain) {
    SceneObject* item = Make(
        "RectTransform: {sizeDelta: [100, 50]}\nLevelItemAnimator: {lerpTime: 1, scaleValue: 2, root: Root}\n"
        "Root: {RectTransform: {}}\n");
    auto* animator = item->GetComponent<LevelItemAnimator>();
    animator->Run(true, false);
    // At 0.3 s of 1 s the growth is clearly under way, which the next check confirms; otherwise
    // hiding the item would interrupt nothing.
    Frames(3, Millis(100));
    EXPECT_TRUE(animator->IsRunning());
    item->SetActive(false);
    item->SetActive(true);
    EXPECT_FALSE(animator->IsRunning());
    // The end state is the starting size times scaleValue: 100 by 50 doubled is 200 by 100. The
    // root's own scale goes to 2 as well, so both must be set when the growth is cut short.
    EXPECT_EQ(item->GetRectTransform()->SizeDelta(), Vec2(200, 100));
    EXPECT_FLOAT_EQ(item->Find("Root")->GetTransform().LocalScale().x, 2.0f);
}

// A selected item hands its stars over to its level's name: growing, the stars fade out in the
// first half and the name fades in over the second; shrinking, the other way round.
TEST_F(EventWidgets, AGrowingItemFadesItsStarsOutFirstAndItsNameInLast) {
    // One direction of the animation with its expected fades. The starts text is spliced into the
    // item's YAML and gives the alphas from which the name and the stars set out in that
    // direction.
    struct Case {
        bool forward;
        const char* starts;
        float name[2], stars[2];  // after a quarter and three quarters of the time
    };
    // When growing, the stars go from 1 to 0 within the first half, so a quarter of the way they
    // stand at 0.5 and after three quarters at 0. The name waits through the first half at 0 and
    // has reached 0.5 after three quarters. Shrinking swaps the two.
    const Case cases[] = {
        {true, "startlevelAlpha: 0, startStarsAlpha: 1", {0, 0.5f}, {0.5f, 0}},
        {false, "startlevelAlpha: 1, startStarsAlpha: 0", {0.5f, 0}, {0, 0.5f}},
    };
    for (const Case& c : cases) {
        const std::string file = c.forward ? "Growing" : "Shrinking";
        files.Write(file + ".yaml", std::string("RectTransform: {sizeDelta: [100, 50]}\n"
                                                "LevelItemAnimator: {lerpTime: 1, scaleValue: 2, root: Root, "
                                                "levelText: Name, starsGroup: Stars, ") +
                                        c.starts +
                                        "}\nRoot: {RectTransform: {}}\n"
                                        "Name: {RectTransform: {}, CanvasGroup: {}}\n"
                                        "Stars: {RectTransform: {}, CanvasGroup: {}}\n");
        SceneObject* item = scene.Instantiate(file);
        ASSERT_NE(item, nullptr);
        const CanvasGroup& name = *item->Find("Name")->GetComponent<CanvasGroup>();
        const CanvasGroup& stars = *item->Find("Stars")->GetComponent<CanvasGroup>();
        // Made, an item is at rest unselected: its stars show and its name does not.
        EXPECT_EQ(name.Alpha(), 0) << c.forward;
        EXPECT_EQ(stars.Alpha(), 1) << c.forward;
        item->GetComponent<LevelItemAnimator>()->Run(c.forward, true);
        for (int at = 0; at < 2; ++at) {
            // The first pass runs one frame of 250 ms and the second two more, so the checks fall
            // at 0.25 s and 0.75 s of the one-second animation.
            Frames(at == 0 ? 1 : 2, Millis(250));
            EXPECT_NEAR(name.Alpha(), c.name[at], 1e-4f) << c.forward << " " << at;
            EXPECT_NEAR(stars.Alpha(), c.stars[at], 1e-4f) << c.forward << " " << at;
        }
        // A last frame that runs past the time ends exactly at the new state, not past or short of it.
        Frames(1, Millis(400));
        EXPECT_EQ(item->GetRectTransform()->SizeDelta(), c.forward ? Vec2(200, 100) : Vec2(100, 50)) << c.forward;
        EXPECT_FLOAT_EQ(item->Find("Root")->GetTransform().LocalScale().x, c.forward ? 2.0f : 1.0f) << c.forward;
        EXPECT_EQ(name.Alpha(), c.forward ? 1 : 0) << c.forward;
        EXPECT_EQ(stars.Alpha(), c.forward ? 0 : 1) << c.forward;
        // The item is destroyed and a frame is run before the next case builds its own, so that
        // the two don't share the scene.
        item->Destroy();
        Frames(1);
    }
}

// The story button's animation starts from its beginning each time it is played; a level item
// plays its selection clip forward as it grows and back as it shrinks, and shows the one of its
// state when shown again.
TEST_F(EventWidgets, TheStoryButtonAndLevelItemsPlayTheirClipsFromTheStart) {
    // The three clips share one body: a single turn over one second, played once. Their names are
    // what the test tells apart.
    for (const char* name : {"Pulse", "LevelSelectItemIntro", "LevelSelectItemOutro"})
        files.Write(std::string(name) + ".yaml",
                    "asset: AnimationClip\nwrap: Once\nlength: 1\n"
                    "tracks:\n  - {property: rotation, keys: [[0, [0, 0, 0]], [1, "
                    "[0, 0, 10]]]}\n");
    // Several fields point at the same Name object because this test looks at the animation alone.
    // The player does not start by itself, so a playing clip must come from the button's call.
    SceneObject* button = Make(
        "RectTransform: {}\n"
        "StoryCurrentEventButton: {eventNameText: Name, completedText: Name, levelText: Name, chestIcon: Chest,\n"
        "  eventTimer: Name, eventTimerText: Name, eventButtonAnimation: Glow}\n"
        "Name: {RectTransform: {}, Text: {}}\nChest: {RectTransform: {}, Image: {}}\n"
        "Glow: {RectTransform: {}, ClipPlayer: {clip: Pulse, clips: [Pulse], playAutomatically: false}}\n");
    ASSERT_NE(button, nullptr);
    ClipPlayer& glow = *button->Find("Glow")->GetComponent<ClipPlayer>();
    auto& story = *button->GetComponent<StoryCurrentEventButton>();
    story.PlayEventButtonAnimation();
    EXPECT_TRUE(glow.IsPlaying());
    Frames(5, Millis(100));
    // The clip has to be well past its start before it is played again. Otherwise the time of 0
    // expected next would prove nothing about a restart.
    ASSERT_GT(glow.DefaultState()->time, 0.4f);
    story.PlayEventButtonAnimation();
    EXPECT_EQ(glow.DefaultState()->time, 0);
    EXPECT_TRUE(glow.IsPlaying());

    files.Write("Item.yaml",
                "RectTransform: {sizeDelta: [100, 50]}\n"
                "LevelItemAnimator: {lerpTime: 1, scaleValue: 2, root: Root, selectionAnimation: Look}\n"
                "Root: {RectTransform: {}}\n"
                "Look: {RectTransform: {}, ClipPlayer: {clips: [LevelSelectItemIntro, LevelSelectItemOutro], "
                "playAutomatically: false}}\n");
    SceneObject* item = scene.Instantiate("Item");
    ASSERT_NE(item, nullptr);
    ClipPlayer& look = *item->Find("Look")->GetComponent<ClipPlayer>();
    EXPECT_TRUE(look.IsPlaying("LevelSelectItemOutro")) << "made unselected";
    auto& animator = *item->GetComponent<LevelItemAnimator>();
    animator.Run(true, false);
    EXPECT_TRUE(look.IsPlaying("LevelSelectItemIntro"));
    // The 1.2 s outlast the clip's 1 s, and the assertion below makes sure it has ended. If it
    // were still running, finding it playing after the item is shown again would not show that it
    // was started anew.
    Frames(12, Millis(100));
    ASSERT_FALSE(look.IsPlaying("LevelSelectItemIntro"));
    item->SetActive(false);
    item->SetActive(true);
    EXPECT_TRUE(look.IsPlaying("LevelSelectItemIntro")) << "shown again selected";
    animator.Run(false, false);
    EXPECT_TRUE(look.IsPlaying("LevelSelectItemOutro"));
}

}  // namespace
}  // namespace Zestory
