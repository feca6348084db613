/*
 * Runs the interface's system windows and panels through their calls and buttons, then checks what
 * shows, what closes and how often a handler runs. The Popups fixture starts the interface, and
 * the tests reach the windows through its ui. Time passes in Frames, 16 ms a frame by default, so
 * delays and fades are stepped rather than slept. The outside world is swapped for values a test
 * sets: Network for the back end, Mailbox for the mail and lambdas for opened links. Global Game
 * state outlives a test, so whatever a test changes there must be put back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/time_data.h"
#include "common/game_config/config_initial_data.pb.h"
#include "config/game_config/config_game_settings.pb.h"
#include "configs/config_container.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "net/app_single_point.h"
#include "profile/profile_manager.h"
#include "support/log_guard.h"
#include "support/stub_vexo.h"
#include "ui/kit_fixture.h"
#include "ui/widgets/feedback_popup.h"
#include "ui/widgets/loading_spinner.h"
#include "ui/widgets/message_manager.h"
#include "ui/widgets/new_update_panel.h"
#include "ui/widgets/no_internet_connection_panel.h"
#include "ui/widgets/system_popups.h"
#include "ui/widgets/teleport_popup.h"

namespace Zestory {
namespace {

struct Popups : Testing::KitFixture {
    void SetUp() override { StartInterface(); }
    // The current message is known by its IFlyingText interface, so a cross-cast to Component is
    // needed to reach its scene object and text. With no message up the cast of null gives null,
    // and the result is an empty string.
    std::string Toast() {
        IFlyingText* current = MessageManager::Instance()->Current();
        auto* text = dynamic_cast<Component*>(current);
        return text ? text->Object().GetComponent<Text>()->GetText() : "";
    }
    // GetWindow also finds a window that is not open. The name must exist and carry a Button, as
    // both results are dereferenced unchecked. The template keyword is needed because the object's
    // type depends on T.
    template <class T>
    Button& ButtonOf(const std::string& name) {
        return *ui->GetWindow<T>()->Object().FindDeep(name)->template GetComponent<Button>();
    }
};

TEST_F(Popups, TheErrorButtonShowsOnlyWithACaptionAndRunsItsHandlerOnce) {
    auto& error = *ui->GetWindow<ErrorPopup>();
    int pressed = 0;
    // An empty caption hides the button even though a handler is given: the caption decides, not
    // the handler. Both Init calls raise the same counter, so a run of either handler would be
    // seen.
    error.Init("Lost the kitchen", "", [&] { ++pressed; });
    ui->ShowWindow<ErrorPopup>();
    EXPECT_FALSE(error.Object().FindDeep("Action")->ActiveSelf());
    EXPECT_TRUE(error.Object().FindDeep("Spinner")->ActiveSelf()) << "nothing to press: the game is busy";
    error.Init("Lost the kitchen", "Retry", [&] { ++pressed; });
    EXPECT_TRUE(error.Object().FindDeep("Action")->ActiveSelf());
    EXPECT_FALSE(error.Object().FindDeep("Spinner")->ActiveSelf()) << "a button and a spinner at once";
    // Reopening must not bring the spinner back: the choice made by Init has to hold over a close
    // and a second opening.
    ui->CloseOwnWindow(error);
    ui->ShowWindow<ErrorPopup>();
    EXPECT_FALSE(error.Object().FindDeep("Spinner")->ActiveSelf()) << "opened with its button";
    // The second press finds the handler already spent, so the count stays at 1.
    ButtonOf<ErrorPopup>("Action").Press();
    ButtonOf<ErrorPopup>("Action").Press();
    EXPECT_EQ(pressed, 1);
    error.SetInProgress(true);
    EXPECT_FALSE(ButtonOf<ErrorPopup>("Action").Interactable());
    EXPECT_TRUE(error.Object().FindDeep("Spinner")->ActiveSelf());
    // The busy ring ticks clockwise, a twelfth of a turn each tenth of a second.
    const Transform& ring = error.Object().FindDeep("Spinner")->Find("Ring")->GetTransform();
    // The angle is read from the up vector, so an unturned ring gives 90 degrees rather than 0.
    // That offset drops out, as two readings are subtracted.
    const auto angle = [&] { return glm::degrees(std::atan2(ring.Up().y, ring.Up().x)); };
    const float before = angle();
    // Ten frames of 50 ms make half a second: five ticks of 30 degrees, 150 clockwise, hence the
    // minus sign. The remainder folds the difference into -180 to 180, so a reading of 210 also
    // counts as -150.
    Frames(10, Millis(50));
    EXPECT_NEAR(std::remainder(angle() - before, 360.0f), -150, 1e-2f);
    error.SetInProgress(false);
    EXPECT_FALSE(error.Object().FindDeep("Spinner")->ActiveSelf());
}

// A popup opened over another leaves only its own ribbon and close button in sight: the one below
// shows again when it is back on top.
// The lost-connection panel shows either its message or its small icon, a retry only with an action
// to run; hidden, it shows neither; a retry hides it and runs the action once.
// In an online match the panel watches the match link's heartbeat: two seconds in, a heartbeat it
// cannot hear (no back-end client here) shows it, and one before the start is logged. Switched off
// (a pause), it hides and watches no more; switched on again, it watches again.
TEST_F(Popups, InAnOnlineMatchAnUnheardHeartbeatShowsTheLostConnection) {
    NoInternetConnectionPanel& panel = *ui->GetNoInternetConnectionPanel();
    const GameMode mode = Game::Mode();
    Game::SetMode(GameMode::Master);
    Game::State().SetGameState(GameState::LoadingArena);
    // The mode and the state are global, so the guard's destructor puts them back however the test
    // body ends. It holds the old mode by value, while the state goes back to Loading.
    const struct Restore {
        GameMode mode;
        ~Restore() {
            Game::SetMode(mode);
            Game::State().SetGameState(GameState::Loading);
        }
    } restore{mode};
    int warned = 0;
    panel.Enable();
    Frames(100);  // 1.6 s
    EXPECT_FALSE(panel.IsVisible());
    // Sixty more frames bring the total to 160, or 2.56 s, past the two seconds.
    Frames(60);
    EXPECT_TRUE(panel.IsVisible());
    Frames(60);  // three more looks at the heartbeat while it shows
    // The warning is counted over the captured records rather than just looked for, so a panel
    // that logged at each look while up would fail here.
    for (const LogRecord& record : Testing::CapturedLogs())
        warned += record.level == LogLevel::Warn && record.message == "Long heartbeat time in arena";
    EXPECT_EQ(warned, 1) << "logged once, when it first shows";
    EXPECT_FALSE(panel.Object().Find("Overlay")->ActiveSelf()) << "a match is not blocked by the overlay";

    panel.Disable();
    EXPECT_FALSE(panel.IsVisible());
    // 180 frames are 2.88 s, long enough for a panel that still watched to show itself. The same
    // wait after the second Enable does bring it up.
    Frames(180);
    EXPECT_FALSE(panel.IsVisible());
    panel.Enable();
    Frames(180);
    EXPECT_TRUE(panel.IsVisible());
}

// A back-end client whose network state the test sets.
struct Network : Testing::StubVexo {
    // The getter hands out a copy of this field as it is at the call, so a test may change it
    // after SetVexo and the panel's next look sees the new values.
    NetworkInfo info;
    NetworkInfo GetNetworkInfo() override { return info; }
};

// Out of a match the panel looks at the back end once a second: a request hanging past its limit,
// or one over a socket that has stayed closed past the socket's limit, shows it; an answered
// request over an open socket hides it again.
TEST_F(Popups, OutOfAMatchAHangingRequestShowsTheLostConnectionAndAnAnswerHidesIt) {
    auto network = std::make_shared<Network>();
    Game::SetVexo(network);
    const struct Restore {
        ~Restore() {
            Game::SetVexo(nullptr);
            Game::State().SetGameState(GameState::Loading);
        }
    } restore;
    Game::State().SetGameState(GameState::Lobby);
    NoInternetConnectionPanel& panel = *ui->GetNoInternetConnectionPanel();
    panel.Enable();
    NetworkInfo& info = network->info;
    // Turns an age in milliseconds into a start time: since(16000) is the moment 16 seconds ago.
    const auto since = [](std::int64_t ms) { return TimeData::UnixTimeNowMs() - ms; };
    using Request = NetworkInfo::Request;
    struct Case {
        const char* what;
        Request::State state;
        Request::Type type;
        std::int64_t requestFor, socketClosedFor;
        bool socketOpen, shown;
    };
    // The order of the cases matters, as one panel goes through them and keeps its state. A
    // request of 14000 ms stays hidden and one of 16000 shows; a socket closed for 4000 ms stays
    // hidden and one closed for 6000 shows. The case "answered, the socket still closed" expects
    // the panel up although its socket has been closed for 0 ms: it was shown by the case before,
    // and an answer without an open socket does not hide it.
    const Case cases[] = {
        {"a request well within its time", Request::State::InProcess, Request::Type::Http, 14000, 0, true, false},
        {"a request hanging past its time", Request::State::InProcess, Request::Type::Http, 16000, 0, true, true},
        {"its answer over an open socket", Request::State::Success, Request::Type::Http, 0, 0, true, false},
        {"a request not over the socket, the socket closed long", Request::State::InProcess, Request::Type::Http, 1000,
         6000, false, false},
        {"a socket request, the socket closed a while", Request::State::InProcess, Request::Type::Socket, 1000, 4000,
         false, false},
        {"a socket request, the socket closed too long", Request::State::InProcess, Request::Type::Socket, 1000, 6000,
         false, true},
        {"answered, the socket still closed", Request::State::Success, Request::Type::Socket, 0, 0, false, true},
        {"answered, the socket open again", Request::State::Success, Request::Type::Socket, 0, 0, true, false},
    };
    // Enable was called once before the loop and is not repeated, so each case starts from what
    // the last one left on the screen. Both start times are worked out anew for each case.
    for (const Case& c : cases) {
        info.request.state = c.state;
        info.request.type = c.type;
        info.request.startTime = since(c.requestFor);
        info.webSocket.isOpen = c.socketOpen;
        info.webSocket.isInitialized = true;
        info.webSocket.startTime = since(c.socketClosedFor);
        Frames(70);  // more than a second
        EXPECT_EQ(panel.IsVisible(), c.shown) << c.what;
    }
    panel.Disable();
}

// A back end that does not answer shows the full message when the device has no network at all,
// and only the small icon when it has one, for a hanging request as for a closed socket.
TEST_F(Popups, AnUnansweredBackEndShowsTheMessageOnlyWithoutANetwork) {
    auto network = std::make_shared<Network>();
    Game::SetVexo(network);
    // The lambda below reads this variable by reference, so the loop can change the network
    // without setting the source again. The guard is declared later and therefore destroyed first,
    // which resets the single point while the variable still exists.
    Reachability reachability = Reachability::None;
    AppSinglePoint::Create(nullptr, nullptr).reachabilitySource = [&] { return reachability; };
    const struct Restore {
        ~Restore() {
            AppSinglePoint::Reset();
            Game::SetVexo(nullptr);
            Game::State().SetGameState(GameState::Loading);
        }
    } restore;
    Game::State().SetGameState(GameState::Lobby);
    NoInternetConnectionPanel& panel = *ui->GetNoInternetConnectionPanel();
    const auto shown = [&](const char* path) { return panel.Object().Find(path)->ActiveSelf(); };
    using Request = NetworkInfo::Request;
    // Two request types by three network kinds give six rounds. The panel must show in all six;
    // the network kind decides between the message and the icon.
    for (const Request::Type type : {Request::Type::Http, Request::Type::Socket}) {
        for (const Reachability reach : {Reachability::None, Reachability::Lan, Reachability::Carrier}) {
            SCOPED_TRACE(testing::Message()
                         << "socket " << (type == Request::Type::Socket) << ", network " << int(reach));
            reachability = reach;
            NetworkInfo& info = network->info;
            info.request.state = Request::State::InProcess;
            info.request.type = type;
            // Hanging past its time, or over a socket closed past the socket's.
            info.request.startTime = TimeData::UnixTimeNowMs() - (type == Request::Type::Http ? 16000 : 1000);
            info.webSocket.isInitialized = true;
            // The socket is open just for the Http request, so each type has a single reason to
            // show: an age of 16 s for Http, and for Socket, whose request is 1 s old, the 6 s of
            // closed socket.
            info.webSocket.isOpen = type == Request::Type::Http;
            info.webSocket.startTime = TimeData::UnixTimeNowMs() - 6000;
            panel.Enable();
            Frames(70);
            // An assertion, as the two checks after it say nothing about a panel that is down. The
            // guard still cleans up when it ends the test here.
            ASSERT_TRUE(panel.IsVisible());
            EXPECT_EQ(shown("Overlay/Message"), reach == Reachability::None);
            EXPECT_EQ(shown("Safe/Icon"), reach != Reachability::None);
            // A panel shown again while up keeps its look, so it has to come down before the next
            // round. Otherwise the icon or message of the last network kind could stay and be
            // taken for the new one.
            panel.Disable();
            panel.Hide();
            Frames(2);
        }
    }
}

// In a match only an offline one looks at the back end's requests; an online one listens to its
// own heartbeat instead.
TEST_F(Popups, InAMatchOnlyAnOfflineOneShowsAHangingRequest) {
    auto network = std::make_shared<Network>();
    // The request is 16 s old over an open socket, enough to show the panel out of a match. It
    // stays like this for both modes, so the mode alone makes the difference.
    network->info.request.state = NetworkInfo::Request::State::InProcess;
    network->info.request.type = NetworkInfo::Request::Type::Http;
    network->info.request.startTime = TimeData::UnixTimeNowMs() - 16000;
    network->info.webSocket.isOpen = true;
    network->info.webSocket.isInitialized = true;
    Game::SetVexo(network);
    const GameMode mode = Game::Mode();
    const struct Restore {
        GameMode mode;
        ~Restore() {
            Game::SetVexo(nullptr);
            Game::SetMode(mode);
            Game::State().SetGameState(GameState::Loading);
        }
    } restore{mode};
    NoInternetConnectionPanel& panel = *ui->GetNoInternetConnectionPanel();
    // Offline goes first and brings the panel up, so the Master round also depends on Disable
    // hiding it again.
    for (const GameMode match : {GameMode::Offline, GameMode::Master}) {
        SCOPED_TRACE(int(match));
        Game::SetMode(match);
        Game::State().SetGameState(GameState::Arena);
        panel.Enable();
        Frames(70);  // more than a second, less than a heartbeat's limit
        EXPECT_EQ(panel.IsVisible(), match == GameMode::Offline);
        panel.Disable();
        Frames(2);
    }
}

TEST_F(Popups, TheLostConnectionPanelShowsItsMessageOrItsIconAndRetriesOnce) {
    NoInternetConnectionPanel& panel = *ui->GetNoInternetConnectionPanel();
    const auto shown = [&](const char* path) { return panel.Object().Find(path)->ActiveSelf(); };
    int retried = 0;
    // The first argument picks the look, true for the message and false for the icon; the second
    // is the action that the retry runs.
    panel.Show(true, Callback<>([&] { ++retried; }));
    EXPECT_TRUE(shown("Overlay/Message"));
    EXPECT_FALSE(shown("Safe/Icon"));
    EXPECT_TRUE(shown("Overlay/Message/Card/Body/Retry"));
    panel.Retry();
    EXPECT_EQ(retried, 1);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_FALSE(shown("Overlay/Message"));
    // The panel is already hidden and its action used up, so this call must change nothing.
    panel.Retry();
    EXPECT_EQ(retried, 1) << "one action, one retry";

    // An empty action leaves the retry button off, since there would be nothing to run.
    panel.Show(false, {});
    EXPECT_TRUE(shown("Safe/Icon"));
    EXPECT_FALSE(shown("Overlay/Message"));
    EXPECT_FALSE(shown("Overlay/Message/Card/Body/Retry"));
    // Shown again while up, it keeps its look and takes the new action.
    panel.Show(true, Callback<>([&] { retried += 10; }));
    EXPECT_TRUE(shown("Safe/Icon"));
    EXPECT_FALSE(shown("Overlay/Message"));
    panel.Hide();
    EXPECT_FALSE(shown("Safe/Icon"));
    EXPECT_FALSE(shown("Overlay/Message"));
    // Ends with the message look, so that Hide is seen to clear the message as well as the icon.
    panel.Show(true, {});
    panel.Hide();
    EXPECT_FALSE(shown("Overlay/Message"));
    EXPECT_FALSE(panel.IsVisible());
}

TEST_F(Popups, APopupUnderAnotherShowsOnlyThroughItsDim) {
    // The global manager pointer is set for this test and goes back to null on its last line, so
    // that a later test does not meet this fixture's manager.
    Game::uiManager = ui;
    auto& error = *ui->GetWindow<ErrorPopup>();
    error.Init("Lost the kitchen", "Retry", {});
    ui->ShowWindow<ErrorPopup>();
    // 40 frames, 0.64 s, let the opening settle before the alpha is read.
    Frames(40);
    const auto content = [&] { return error.Object().Find("Content")->GetComponent<CanvasGroup>()->Alpha(); };
    EXPECT_FLOAT_EQ(content(), 1);
    ui->ShowWindow<ConfirmWindow>(ConfirmWindow::Data{{}, {}, "Leave?", "Sure?"});
    Frames(40);
    // The lower popup is still open; its content is just faded to nothing, which is why it can
    // return below without another ShowWindow.
    EXPECT_FLOAT_EQ(content(), 0);
    EXPECT_FLOAT_EQ(ui->GetWindow<ConfirmWindow>()->Object().Find("Content")->GetComponent<CanvasGroup>()->Alpha(), 1);
    ui->GetWindow<ConfirmWindow>()->Cancel();
    // Two frames are 32 ms, so the content has to return almost at once rather than by a long
    // fade.
    Frames(2);
    EXPECT_FLOAT_EQ(content(), 1);
    Game::uiManager = nullptr;
}

TEST_F(Popups, AConfirmationClosesThenRunsTheChosenAnswerOnce) {
    int confirmed = 0, cancelled = 0;
    ui->ShowWindow<ConfirmWindow>(ConfirmWindow::Data{[&] { ++confirmed; }, [&] { ++cancelled; }, "Leave?", "Sure?"});
    EXPECT_EQ(ui->GetWindow<ConfirmWindow>()->Object().FindDeep("Title")->GetComponent<Text>()->GetText(), "Leave?");
    ButtonOf<ConfirmWindow>("Cancel").Press();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(ui->IsOpenedWindow<ConfirmWindow>());
    // The window is closed and its cancel has run, so a late Confirm must find no answer left to
    // run.
    ui->GetWindow<ConfirmWindow>()->Confirm();
    EXPECT_EQ(confirmed, 0);
    // The other way round: a confirmation leaves no cancel behind.
    ui->ShowWindow<ConfirmWindow>(ConfirmWindow::Data{[&] { ++confirmed; }, [&] { ++cancelled; }, "Leave?", "Sure?"});
    ButtonOf<ConfirmWindow>("Confirm").Press();
    EXPECT_EQ(confirmed, 1);
    ui->GetWindow<ConfirmWindow>()->Cancel();
    EXPECT_EQ(cancelled, 1);

    // Without answers the window must still close, and Confirm has to cope with an empty callback.
    ui->ShowWindow<ConfirmWindow>(ConfirmWindow::Data{});
    ui->GetWindow<ConfirmWindow>()->Confirm();
    EXPECT_FALSE(ui->IsOpenedWindow<ConfirmWindow>());
}

// Takes the place of the mail sender and holds back the reply, so a test decides when a send ends
// and whether it succeeded.
struct Mailbox {
    int sent = 0;
    // Holds the completion of the latest send; a further send replaces it. It is empty until the
    // first one, so a send has to come before a call.
    FeedbackPopup::MailDone pending;
    FeedbackPopup::MailSender Sender() {
        // The lambda captures the mailbox by pointer, so the mailbox must outlive the last send
        // made through it. The subject is checked at each send, and the body is ignored.
        return [this](const std::string& subject, const std::string&, FeedbackPopup::MailDone done) {
            EXPECT_EQ(subject, "FEEDBACK");
            ++sent;
            pending = std::move(done);
        };
    }
};

TEST_F(Popups, FeedbackNeedsATextAndClosesOnSuccessOnlyWhenItIsStillOnTop) {
    auto& feedback = *ui->ShowWindow<FeedbackPopup>();
    Mailbox mail;
    feedback.sendMail = mail.Sender();
    feedback.SendFeedback();
    EXPECT_EQ(Toast(), "Feedback field cannot be empty.");
    EXPECT_EQ(mail.sent, 0);

    auto& input = *feedback.Object().FindDeep("Input")->GetComponent<InputField>();
    input.SetText("More burgers!");
    feedback.SendFeedback();
    EXPECT_EQ(mail.sent, 1);
    // While the reply is awaited the button is off, so the same text cannot be sent twice by
    // pressing again.
    EXPECT_FALSE(ButtonOf<FeedbackPopup>("Send").Interactable());

    // Another window opened meanwhile stays when the answer arrives.
    ui->ShowWindow<ConfirmWindow>(ConfirmWindow::Data{});
    // Success clears the input, shows the toast and frees the button, but the popup does not
    // close: it is no longer on top, and closing the top window would take the confirmation
    // instead.
    mail.pending("ok", true);
    EXPECT_TRUE(ui->IsFocusedWindow<ConfirmWindow>());
    EXPECT_EQ(input.GetText(), "");
    EXPECT_EQ(Toast(), LocalizationManager::Instance()->Get("feedback_was_sent"));
    EXPECT_TRUE(ButtonOf<FeedbackPopup>("Send").Interactable());

    // With the confirmation gone the feedback popup is on top again, so the next success may close
    // it.
    ui->CloseTopWindow();
    input.SetText("Again");
    feedback.SendFeedback();
    mail.pending("ok", true);
    EXPECT_FALSE(ui->IsOpenedWindow<FeedbackPopup>());
}

// The send button stays pressable but looks off while there is nothing to send, and on as soon
// as a text is typed; it follows the text as it empties and fills again.
TEST_F(Popups, TheSendButtonLooksOnOnlyWithATextToSend) {
    auto& feedback = *ui->ShowWindow<FeedbackPopup>();
    Button& send = ButtonOf<FeedbackPopup>("Send");
    auto& input = *feedback.Object().FindDeep("Input")->GetComponent<InputField>();
    // If the two colours were equal, the colour check in the loop would pass whatever the button
    // did.
    ASSERT_NE(send.colors.normalColor, send.colors.disabledColor);
    // The sequence covers both changes, from empty to text and back, and a second fill after the
    // field was emptied.
    for (const char* text : {"", "More burgers!", "", "Fries"}) {
        SCOPED_TRACE(text);
        input.SetText(text);
        Frames(2);
        EXPECT_EQ(send.TargetGraphic()->GetColor(), *text ? send.colors.normalColor : send.colors.disabledColor);
        // The button looks off but stays interactable, so a press can still bring the toast about
        // the empty field.
        EXPECT_TRUE(send.Interactable());
    }
}

TEST_F(Popups, AFailedFeedbackKeepsTheTextForAnotherTry) {
    auto& feedback = *ui->ShowWindow<FeedbackPopup>();
    auto& input = *feedback.Object().FindDeep("Input")->GetComponent<InputField>();
    input.SetText("Hello");
    feedback.SendFeedback();  // no sender
    // A missing sender counts as a failed send: the text and the window stay for another try, and
    // the reason goes to the log.
    EXPECT_EQ(Toast(), "Feedback sending failed.");
    EXPECT_EQ(input.GetText(), "Hello");
    EXPECT_TRUE(ui->IsOpenedWindow<FeedbackPopup>());
    EXPECT_TRUE(Testing::LogContains("Can't send feedback with result 'no mail sender'"));
}

TEST_F(Popups, TheSupportVariantRegistersItsSubmitOnceAndSkipsACancelledKeyboard) {
    Mailbox mail;
    // The popup is opened three times here and once more below, so a submit registered at each
    // opening would be there four times when it is raised.
    for (int i = 0; i < 3; ++i) {
        auto& support = *ui->ShowWindow<EmergencyDealerPopup>();
        support.Init("device-7");
        // A call without a name must not wipe the one just given: the last opening has no Init of
        // its own and still shows "device-7".
        support.Init();
        support.sendMail = mail.Sender();
        ui->CloseTopWindow();
    }
    auto& support = *ui->ShowWindow<EmergencyDealerPopup>();
    EXPECT_EQ(support.Object().FindDeep("User")->GetComponent<Text>()->GetText(), "device-7");
    auto& input = *support.Object().FindDeep("Input")->GetComponent<InputField>();
    input.SetText("Stuck");
    input.Submitted.Raise("Stuck");
    EXPECT_EQ(mail.sent, 1);
    // The first send is answered before the next submit, so that submit is not held back by a send
    // still under way.
    mail.pending("ok", false);

    // Escape cancels the keyboard, yet Submitted can still be raised afterwards. The popup must
    // tell such a submit from a real one and send nothing.
    input.ActivateInputField();
    input.PressKey(KeyPress{Key::Escape});
    input.Submitted.Raise("Stuck");
    EXPECT_EQ(mail.sent, 1);
}

// The value is in milliseconds and is cut, not rounded: 1234 leaves 234, which gives ".23", and
// 999 stays "0" and ".99" instead of becoming a full second. 1050 shows that the leading zero is
// kept, as ".05" and not ".5".
TEST(TeleportCountdown, WritesTheSecondsAndTwoDigitsOfHundredths) {
    struct Case {
        std::int64_t left;
        const char* seconds;
        const char* fraction;
    };
    for (const Case c :
         {Case{1234, "1", ".23"}, Case{1050, "1", ".05"}, Case{999, "0", ".99"}, Case{3000, "3", ".00"}}) {
        EXPECT_EQ(TeleportPopup::SecondsText(c.left), c.seconds) << c.left;
        EXPECT_EQ(TeleportPopup::FractionText(c.left), c.fraction) << c.left;
    }
}

TEST_F(Popups, TheTeleportCountsDownOnTheLevelClockAfterItsDelay) {
    auto& teleport = *ui->GetWindow<TeleportPopup>();
    SceneObject& seconds = *teleport.Object().FindDeep("Seconds");
    // Two clocks are at work. This one is the level's, read by the lambda through a reference and
    // moved by hand; the delay and the pop run on the frames.
    std::int64_t now = 0;
    teleport.DoPrepare(5000, [&] { return now; });
    ui->ShowWindow<TeleportPopup>();
    EXPECT_FALSE(seconds.ActiveSelf());
    Frames(50);  // past 750 ms
    EXPECT_TRUE(seconds.ActiveSelf());
    // The countdown ends 750 ms before the given start, at 5000 - 750 = 4250. At 0 there are 4250
    // ms left, shown as "4"; at 1000 there are 3250, shown as "3".
    EXPECT_EQ(seconds.GetComponent<Text>()->GetText(), "4");
    // Every new second pops the seconds, and the pop settles back.
    Frames(3);
    EXPECT_GT(seconds.GetTransform().LocalScale().x, 1.05f);
    Frames(40);
    EXPECT_FLOAT_EQ(seconds.GetTransform().LocalScale().x, 1);
    now = 1000;
    Frames(3);
    EXPECT_EQ(seconds.GetComponent<Text>()->GetText(), "3");
    EXPECT_GT(seconds.GetTransform().LocalScale().x, 1.05f);
    // The end, even in the middle of a pop, leaves the seconds at their own size.
    now = 4249;
    Frames(1);
    // One millisecond is left, 4250 - 4249, which is less than a hundredth and so reads ".00"
    // while the timer is still up.
    EXPECT_EQ(seconds.Find("Fraction")->GetComponent<Text>()->GetText(), ".00");
    now = 4250;
    Frames(1);
    // At 4250 nothing is left, so the timer goes and its scale is set back without waiting for the
    // pop to finish.
    EXPECT_FALSE(seconds.ActiveSelf());
    EXPECT_FLOAT_EQ(seconds.GetTransform().LocalScale().x, 1);
    EXPECT_FALSE(teleport.IsCountingDown());

    // A start already past when the delay ends hides the timer at once.
    now = 10000;
    // The window is prepared again without being reopened. The start at 5000 is long past on a
    // clock at 10000, so the time left is negative and the timer must not appear.
    teleport.DoPrepare(5000, [&] { return now; });
    Frames(50);
    EXPECT_FALSE(seconds.ActiveSelf());
    teleport.DoStart();
    EXPECT_EQ(Toast(), "Abracadabra!");
}

TEST_F(Popups, TheSpinnerCentresAndLetsTapsThroughWhenAsked) {
    auto& spinner = *ui->ShowWindow<LoadingSpinnerPopup>();
    // The first argument says whether the blocker catches taps. With null as the second, the
    // spinner stands at the centre, an anchored position of zero.
    spinner.Show(false, nullptr);
    EXPECT_FALSE(spinner.Object().Find("Blocker")->ActiveSelf());
    EXPECT_EQ(spinner.Object().Find("Spinner")->GetRectTransform()->AnchoredPosition(), Vec2(0, 0));
    EXPECT_TRUE(spinner.IsSpinning());
    // A copy of the angles, not a reference, so it still holds the old turn after the frames have
    // passed.
    const Vec3 turned = spinner.Object().Find("Spinner")->GetTransform().LocalEulerAngles();
    Frames(10);
    EXPECT_NE(spinner.Object().Find("Spinner")->GetTransform().LocalEulerAngles().z, turned.z);
    spinner.Show(true, nullptr);
    EXPECT_TRUE(spinner.Object().Find("Blocker")->ActiveSelf());
    ui->CloseTopWindow();
    EXPECT_FALSE(spinner.IsSpinning());
}

TEST_F(Popups, TheUpdateBannerWaitsForTheLobbyAndOpensTheStorePage) {
    auto& update = *ui->GetNewUpdatePanel();
    EXPECT_FALSE(update.IsShown());
    update.TryShow(GameState::Arena);
    EXPECT_FALSE(update.IsShown());
    update.TryShow(GameState::Lobby);
    EXPECT_TRUE(update.IsShown());
    // A later call from outside the lobby does not take down a banner that is already up.
    update.TryShow(GameState::Arena);
    EXPECT_TRUE(update.IsShown());
    std::string opened;
    // Catches the link instead of opening it, and returns true to report it as opened. The check
    // is just that some link was asked for.
    update.openLink = [&](const std::string& link) {
        opened = link;
        return true;
    };
    update.UpdateGame();
    EXPECT_FALSE(opened.empty());
}

TEST_F(Popups, SurveysCloseAndOpenTheChatOrSayItIsMissing) {
    int went = 0;
    ui->ShowWindow<SurveyRequestWindow>(SurveyWindowData{"Survey", "Three questions", [&] { ++went; }});
    ButtonOf<SurveyRequestWindow>("Go").Press();
    EXPECT_EQ(went, 1);
    EXPECT_FALSE(ui->IsOpenedWindow<SurveyRequestWindow>());

    auto& passed = *ui->ShowWindow<SurveyPassedWindow>();
    passed.GoFeedback();
    EXPECT_FALSE(ui->IsOpenedWindow<SurveyPassedWindow>());
    // No settings supply a link yet, so the window closes and the toast says so.
    EXPECT_EQ(Toast(), "Link not configured!");
    std::string opened;
    // Set on the closed window and still in force at its next opening, because the manager shows
    // the same window object again.
    passed.openLink = [&](const std::string& link) {
        opened = link;
        return true;
    };
    const auto folder = std::filesystem::temp_directory_path() / "zestory-survey-link-test";
    ConfigManager configs(folder, loop);
    auto settings = std::make_shared<SvConfigGame::ConfigGameSettings>();
    settings->set_facebookmessengerlink("https://chat.zestory.example/kitchen");
    // The settings go straight into the container under their data type, so no download or file is
    // needed for the link to be found.
    configs.Container().UpdateConfig(SvConfigCommon::ConfigDataTypeGameSettings, settings);
    Game::configs = &configs;
    ui->ShowWindow<SurveyPassedWindow>();
    passed.GoFeedback();
    // The config manager is a local, so the global pointer must be cleared before it goes out of
    // scope.
    Game::configs = nullptr;
    std::filesystem::remove_all(folder);
    EXPECT_EQ(opened, "https://chat.zestory.example/kitchen");
}

TEST_F(Popups, ThePrivacyConsentClosesAndContinuesOnce) {
    std::string folder = (std::filesystem::temp_directory_path() / "zestory-consent-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself and makes a fresh folder, so no device
    // profile from another run is found there. On failure it returns null, and the test stops
    // before the global path is changed.
    ASSERT_TRUE(mkdtemp(folder.data()));
    ProfileManager::persistentDataPath = folder;
    int accepted = 0;
    auto& privacy = *ui->GetWindow<PrivacyPolicyWindow>();
    privacy.Init("https://zestory.example/privacy", [&] { ++accepted; });
    std::string opened;
    privacy.openLink = [&](const std::string& link) {
        opened = link;
        return true;
    };
    ui->ShowWindow<PrivacyPolicyWindow>();
    ButtonOf<PrivacyPolicyWindow>("Read").Press();
    EXPECT_EQ(opened, "https://zestory.example/privacy");
    ButtonOf<PrivacyPolicyWindow>("Accept").Press();
    // Called directly, as the window is already closed; the second acceptance must not continue
    // again.
    privacy.AcceptGDPR();
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(ui->IsOpenedWindow<PrivacyPolicyWindow>());
    EXPECT_TRUE(ProfileManager::Instance()->GetDeviceProfile()->IsGDPRAccepted());
    // No save is asked for here, so the file can exist only if accepting wrote it.
    EXPECT_TRUE(std::filesystem::exists(ProfileManager::DeviceProfilePath())) << "saved at once";
    ProfileManager::persistentDataPath.clear();
    std::filesystem::remove_all(folder);
}

TEST_F(Popups, TheCompensationSaysWhomItThanksAndIsTakenOnce) {
    int taken = 0;
    // One round for each body text. Each round clicks twice and may count once, which makes the
    // total of 2 at the end.
    for (bool payer : {true, false}) {
        WipeCompensationWindow::Data data;
        data.IsPayer = payer;
        data.TakeCompensationAction = [&] { ++taken; };
        // The message owns the added token, so the pointer is not freed here and is not used after
        // the data is moved into the window.
        auto* token = data.Price.add_tokens();
        token->set_tokentypeid("gems");
        token->set_count(300);
        auto& window = *ui->ShowWindow<WipeCompensationWindow>(std::move(data));
        const std::string key =
            payer ? "wipe_compensation_window_body_payer" : "wipe_compensation_window_body_non_payer";
        EXPECT_EQ(window.Object().FindDeep("Message")->GetComponent<Text>()->GetText(),
                  LocalizationManager::Instance()->Get(key));
        window.TakeCompensationClick();
        window.TakeCompensationClick();
        EXPECT_FALSE(ui->IsOpenedWindow<WipeCompensationWindow>());
    }
    EXPECT_EQ(taken, 2);
}

}  // namespace
}  // namespace Zestory
