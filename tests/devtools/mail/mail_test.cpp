// Developer and feedback mails: what they say and to whom, and that they reach a real SMTP server
// over STARTTLS with a verified certificate, or fail with the reason.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include <google/protobuf/text_format.h>

#include "base/files.h"
#include "core/game.h"
#include "devtools/mail/mail_sender.h"
#include "devtools/mail/mailer.h"
#include "devtools/mail/send_logs_window.h"
#include "engine/platform/curl_service.h"
#include "engine/platform/sdk.h"
#include "engine/platform/smtp_client.h"
#include "engine/platform/temp_folder.h"
#include "engine/platform/test_certificates.h"
#include "meta/fake_friends_manager.h"
#include "profile/profile_facade.h"
#include "smtp_test_server.h"
#include "support/fake_game_services.h"
#include "support/log_guard.h"
#include "support/stub_vexo.h"
#include "ui/ui_fixture.h"

namespace Zestory {
namespace {

using Testing::ReceivedMail;
using Testing::SmtpTestServer;
using Testing::TestCertificates;

// Both the login name and the sender's address, so the server must see it in either place.
constexpr const char* Account = "tools@kitchen.test";
// Searched for in every captured log message later, so it has to be a text that no message would
// hold by chance.
constexpr const char* Password = "s3cret-Pa55";

// A type of its own, since windows are shown and looked up by their class; it serves to cover the
// window under test.
struct OtherWindow : Testing::Counting<BaseWindow> {};
ZESTORY_COMPONENT(OtherWindow);

// Only the name and the model are set. The other facts keep their defaults, which the body test
// sees as the type Desktop and a memory size of 0.
DeviceFacts Pixel() {
    DeviceFacts facts;
    facts.name = "Pixel";
    facts.model = "Pixel 7";
    return facts;
}

// The mail client and the server run on network threads of their own: curl's STARTTLS waits for the
// server inside its step, so neither can be pumped on the test's thread. The stepped clock stands
// still while the test waits, so the mail's time-out never fires early.
struct MailTest : Testing::UiFixture {
    // The server is built on this service and the members go in reverse order, so the service must
    // stay declared before the server.
    AsioService serverAsio{NetworkMode::Threaded};
    CurlService curl{NetworkMode::Threaded};
    const TestCertificates& certificates = TestCertificates::Get();
    SmtpTestServer server{serverAsio, {certificates.serverCertPem, certificates.serverKeyPem, Account, Password}};
    Testing::TempFolder folder;
    // Belongs to the scene and not to the fixture; a test may point it at another mailer, and
    // MakeSender then uses that one.
    Mailer* mailer = nullptr;
    std::unique_ptr<MailSender> sender;

    // The game keeps a plain pointer to the sender owned here, which would dangle after the test.
    // It is cleared only while it still points to this sender.
    ~MailTest() override {
        if (Game::mailSender == sender.get()) Game::mailSender = nullptr;
    }

    // Gives every test a mailer that already has its way to send; the test of a mailer without one
    // has to make its own.
    void SetUp() override {
        files.Write("Mailer.yaml", "Mailer: {}\n");
        mailer = scene.Instantiate("Mailer")->GetComponent<Mailer>();
        mailer->UseSmtp(curl);
    }

    // Settings with which a mail goes through; a test spoils the one part that it is about. The
    // server tells its own port, and the CA file is what lets the client verify the server's
    // certificate.
    MailSettings Settings() const {
        MailSettings settings;
        settings.senderMailAddress = Account;
        settings.senderPassword = Password;
        settings.developerEmails = {"dev1@kitchen.test", "dev2@kitchen.test"};
        settings.marketingEmails = {"market@kitchen.test"};
        settings.smtpHost = "127.0.0.1";
        settings.smtpPort = server.Port();
        settings.caFile = certificates.caFile;
        return settings;
    }
    // Replaces the sender of an earlier call, so a table of cases can make one for each. The old
    // sender is destroyed by the assignment, and the game's pointer is moved to the new one right
    // after it.
    MailSender& MakeSender(MailSettings settings) {
        // The surroundings are fixed here, the server's address, the client version and the
        // device, so that subjects and bodies can be compared word for word.
        sender = std::make_unique<MailSender>(
            std::move(settings), *mailer,
            MailSender::Environment{[] { return "https://127.0.0.1:8080"; }, "1.2.3", Pixel});
        Game::mailSender = sender.get();
        return *sender;
    }

    // Runs frames, the clock standing still, until `done` holds; false after 20 s.
    bool RunUntil(const std::function<bool()>& done) {
        // Measured on the real clock, because the game's clock does not move during the wait and
        // could not end it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // An answer that comes from a network thread needs frames to reach the game; a step of
            // zero runs one without moving the clock.
            Frames(1, Millis(0));
            std::this_thread::yield();
        }
        return true;
    }

    // Starts as a failure with no calls, so a mail that was not answered cannot look like a
    // success. The count shows an answer given twice.
    struct Answer {
        int calls = 0;
        std::string message;
        Mailer::Result result = Mailer::Result::Fail;
    };
    // Sends one mail and waits for its answer; MakeSender has to come first, as `sender` is empty
    // until then.
    Answer Send(MailSender::Recipient recipient, const std::vector<std::filesystem::path>& attachments = {}) {
        Answer answer;
        // The callback writes into a local of this function, so the answer has to come before the
        // function returns.
        sender->SendMails("LOG", recipient, "the fryer froze", attachments,
                          [&answer](const std::string& message, Mailer::Result result) {
                              ++answer.calls;
                              answer.message = message;
                              answer.result = result;
                          });
        EXPECT_TRUE(RunUntil([&] { return answer.calls > 0; }));
        // A few frames more give a second, unwanted answer the time to show up in `calls`.
        Frames(3);
        return answer;
    }

    // Each call writes over the same Log.txt, so a test has one log at a time.
    std::filesystem::path LogFile(const std::string& text) const {
        IOUtils::WriteTextFile(folder.path, "Log.txt", text);
        return folder.path / "Log.txt";
    }
};

TEST_F(MailTest, RecipientsFollowTheListDevelopersFirstWithoutRemovingDuplicates) {
    MailSettings settings = Settings();
    // This address is now in both lists: it comes twice among all the recipients, first as a
    // developer and last for marketing.
    settings.marketingEmails.push_back("dev1@kitchen.test");
    MailSender& mail = MakeSender(settings);
    using R = MailSender::Recipient;
    EXPECT_EQ(mail.Recipients(R::All), (std::vector<std::string>{"dev1@kitchen.test", "dev2@kitchen.test",
                                                                 "market@kitchen.test", "dev1@kitchen.test"}));
    EXPECT_EQ(mail.Recipients(R::Marketing), (std::vector<std::string>{"market@kitchen.test", "dev1@kitchen.test"}));
    EXPECT_EQ(mail.Recipients(R::Developers), settings.developerEmails);
    // A value outside the enumeration reaches nobody instead of falling back to one of the lists.
    EXPECT_TRUE(mail.Recipients(R(7)).empty());
}

TEST_F(MailTest, SubjectNamesPlayerAndDeviceAndNoNameCanStartAHeader) {
    MailSender::Fields fields;
    fields.playerName = "Ann";
    EXPECT_EQ(MailSender::Subject("LOG", fields, Pixel()), "[LOG] (Ann:Pixel)");
    // A line break in a subject would start a new mail header. Only the break is taken out, so the
    // words after it stay as harmless text of the subject.
    fields.playerName = "Ann\r\nBcc: all@kitchen.test";
    DeviceFacts device = Pixel();
    device.name = "Pix\nel";
    EXPECT_EQ(MailSender::Subject("LOG", fields, device), "[LOG] (AnnBcc: all@kitchen.test:Pixel)");
    // With no player name the brackets and the colon stay, so the subject keeps its shape.
    EXPECT_EQ(MailSender::Subject("FEEDBACK", MailSender::Fields{}, Pixel()), "[FEEDBACK] (:Pixel)");
}

TEST_F(MailTest, BodyWithoutAProfileCarriesTheBareLabelsAndTheSystemBlock) {
    MailSender& mail = MakeSender(Settings());
    // No profile is loaded here, so the fields read from the game are empty and their labels stand
    // alone, each still followed by its space.
    const std::string body = mail.Body(MailSender::ReadFields(), "the fryer froze", Pixel());
    const std::string head =
        "UserID : \nPlayerName : \nInviteCode : \nCountry Code : \nServer : https://127.0.0.1:8080\n"
        "Client version : 1.2.3\nCurrent level : \nGold count : \nSkins count : \n\nthe fryer froze\n\n"
        "deviceModel : Pixel 7\ndeviceName : Pixel\ndeviceType : Desktop\n";
    // Only the beginning is compared whole; from the rest of the system block one line and the
    // closing newline are picked.
    EXPECT_EQ(body.substr(0, head.size()), head);
    EXPECT_NE(body.find("\nsystemMemorySize : 0\n"), std::string::npos);
    EXPECT_EQ(body.back(), '\n');
}

// With the profile loaded, the body names the player, the gold ever earned and the skins owned;
// a document without skins leaves that count bare and says why.
TEST_F(MailTest, BodyFromALoadedProfileCarriesItsFieldsAndWarnsOfAMissingPart) {
    // One profile and what the body must make of it; `warnings` is how many times the missing
    // skins are to be logged while the body is made.
    struct Case {
        const char* name;
        std::string game;
        std::string skins;
        int warnings;
        std::string invite = "";  // the friends list's invite code, when the back end has one
    };
    // The amount in the token history, 1005, is what has to appear as the gold count.
    const std::string gold = "Tokens { HistoryTokens { TokenTypeID: 'gold' Count: 1005 } }";
    // Three skins are listed and two of them are available, so the count is 2; skin 10, which does
    // not say that it is available, is left out.
    const std::string skins =
        " Skins { Collection { SkinID: 9 Available: true } Collection { SkinID: 10 } "
        "Collection { SkinID: 11 Available: true } }";
    const Case cases[] = {
        {"skins", gold + skins, "Skins count : 2", 0},
        {"no skins document", gold, "Skins count : ", 1},
        {"an invite code", gold + skins, "Skins count : 2", 0, "KITCHEN42"},
    };
    // Stands in for the back end and hands out a friends manager that it does not own.
    struct FriendsVexo : Testing::StubVexo {
        IFriendsManager* friends = nullptr;
        IFriendsManager* FriendsList() override { return friends; }
    };
    MailSender& mail = MakeSender(Settings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes below live for one turn of the loop only, so the game is emptied before they
        // are made and again at the end of the turn, while they still exist.
        Game::Reset();
        Testing::FakeTavoService tavo;
        Testing::FakeProfileService profiles;
        pdata::PDataGameBase game;
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(c.game, &game));
        tavo.SetSilently(game);
        auto shared = std::make_shared<pdata::PDataShared>();
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
            "Settings { CommonInfo { UserID: 'u7' } NameData { Name: 'Ann' } RegionData { Region: 'DE' } }",
            shared.get()));
        // Both documents have to be in place before the profile is initialised from the two
        // services on the next line.
        profiles.document = shared;
        Game::Profile().Initialize(tavo, profiles);
        Testing::FakeFriendsManager friends;
        // Without an invite code no back end is set at all, and the label must then stay bare.
        if (!c.invite.empty()) {
            friends.SetInviteCode(c.invite);
            auto vexo = std::make_shared<FriendsVexo>();
            vexo->friends = &friends;
            Game::SetVexo(vexo);
        }
        // The captured messages pile up over the cases, so a case looks at how many were added
        // since `before` and not at the total.
        const auto warned = [] {
            int count = 0;
            for (const LogRecord& record : Testing::CapturedLogs())
                count += record.message == "CANT_GET_SKINS_COUNT_no skins document";
            return count;
        };
        const int before = warned();
        // The fields are read from the game anew for each case, while the sender made before the
        // loop serves them all.
        const std::string body = mail.Body(MailSender::ReadFields(), "the fryer froze", Pixel());
        const std::string head = "UserID : u7\nPlayerName : Ann\nInviteCode : " + c.invite +
                                 "\nCountry Code : DE\n"
                                 "Server : https://127.0.0.1:8080\nClient version : 1.2.3\nCurrent level : \n"
                                 "Gold count : 1005\n" +
                                 c.skins + "\n\nthe fryer froze\n";
        EXPECT_EQ(body.substr(0, head.size()), head);
        EXPECT_EQ(warned() - before, c.warnings);
        Game::Reset();
    }
}

TEST_F(MailTest, ALogMailReachesTheServerOverStartTlsWithItsAttachment) {
    MakeSender(Settings());
    const std::filesystem::path log = LogFile("ERROR the fryer froze\nstack of the fryer\n");
    const Answer answer = Send(MailSender::Recipient::Developers, {log});
    // Exactly one answer, even after the extra frames that Send runs.
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, Mailer::Result::Success);
    EXPECT_EQ(answer.message, "Message sent.");

    const std::vector<ReceivedMail> mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    const ReceivedMail& mail = mails.front();
    // The login and the mail must have come after the switch to TLS, not on the plain connection
    // that STARTTLS begins with.
    EXPECT_TRUE(mail.secure);
    EXPECT_EQ(mail.user, Account);
    EXPECT_EQ(mail.from, Account);
    // These are the recipients told to the server, which decide where the mail goes; the To line
    // checked below is only text inside the mail.
    EXPECT_EQ(mail.to, (std::vector<std::string>{"dev1@kitchen.test", "dev2@kitchen.test"}));
    // No profile is loaded, so nothing stands before the colon.
    EXPECT_NE(mail.data.find("Subject: [LOG] (:Pixel)\r\n"), std::string::npos);
    EXPECT_NE(mail.data.find("From: " + std::string(Account) + "\r\n"), std::string::npos);
    EXPECT_NE(mail.data.find("To: dev1@kitchen.test, dev2@kitchen.test\r\n"), std::string::npos);
    // Dated by the game's clock, which stands at its first day.
    EXPECT_NE(mail.data.find("Date: Thu, 01 Jan 2026 00:00:00 +0000\r\n"), std::string::npos)
        << mail.data.substr(0, 300);
    EXPECT_NE(mail.data.find("the fryer froze"), std::string::npos);
    EXPECT_NE(mail.data.find("filename=\"Log.txt\""), std::string::npos);
    // The attachment, in base64: "ERROR the fryer froze\nstack of the fryer\n".
    EXPECT_NE(mail.data.find("RVJST1IgdGhlIGZyeWVyIGZyb3plCnN0YWNrIG9mIHRoZSBmcnllcgo="), std::string::npos);
    // The password went to the server and nowhere else; once the mail is sent the mailer keeps
    // neither the account nor the mail.
    EXPECT_EQ(server.TriedPasswords(), std::vector<std::string>{Password});
    // The joined text is empty only if each of the five parts is, so one comparison covers them
    // all.
    EXPECT_EQ(mailer->host + mailer->sender + mailer->password + mailer->subject + mailer->body, "");
    EXPECT_TRUE(mailer->to.empty());
    EXPECT_TRUE(mailer->attachments.empty());
    for (const LogRecord& record : Testing::CapturedLogs())
        EXPECT_EQ(record.message.find(Password), std::string::npos) << record.message;
}

// The cases differ in how far the mail gets: some are refused before any connection, others only
// by the server or by the check of its certificate.
TEST_F(MailTest, AFailedMailReportsFailWithItsReasonAndNeverTheSentText) {
    struct Case {
        const char* name;
        // Spoils one thing in settings that would otherwise work, so the failure can have no other
        // cause.
        std::function<void(MailSettings&)> change;
        bool missingAttachment;
        const char* reason;  // part of the message
        // How many new connections the case makes; 0 proves that the mail was refused before the
        // network was touched.
        int connections;
    };
    // The two cases that reach the server expect "[] ", the opening of a message about a failed
    // transport. The words after it are left open, as they come from the transport.
    const std::vector<Case> cases = {
        {"unconfigured", [](MailSettings& s) { s = MailSettings{}; }, false, "not configured", 0},
        {"no password", [](MailSettings& s) { s.senderPassword.clear(); }, false, "not configured", 0},
        {"no host", [](MailSettings& s) { s.smtpHost.clear(); }, false, "not configured", 0},
        {"no sender", [](MailSettings& s) { s.senderMailAddress.clear(); }, false, "not configured", 0},
        {"wrong password", [](MailSettings& s) { s.senderPassword = "guess"; }, false, "[] ", 1},
        {"untrusted certificate", [](MailSettings& s) { s.caFile.clear(); }, false, "[] ", 1},
        {"missing attachment", [](MailSettings&) {}, true, "cannot read attachment", 0},
    };
    // The server counts over the whole test, so the expected number is a running total: 0 through
    // the first four cases, then 1, then 2, and still 2 after the missing attachment.
    int connections = 0;
    for (const Case& c : cases) {
        MailSettings settings = Settings();
        c.change(settings);
        MakeSender(settings);
        std::vector<std::filesystem::path> attachments;
        if (c.missingAttachment) attachments.push_back(folder.path / "NoSuchLog.txt");
        // The answer has to come through the callback even when the mail is refused at once.
        const Answer answer = Send(MailSender::Recipient::Developers, attachments);
        EXPECT_EQ(answer.calls, 1) << c.name;
        EXPECT_EQ(answer.result, Mailer::Result::Fail) << c.name;
        EXPECT_NE(answer.message, "Message sent.") << c.name;
        EXPECT_NE(answer.message.find(c.reason), std::string::npos) << c.name << ": " << answer.message;
        connections += c.connections;
        EXPECT_EQ(server.Connections(), connections) << c.name;
    }
    // Two cases did connect, yet neither a refused login nor an untrusted certificate may leave a
    // mail behind.
    EXPECT_TRUE(server.Mails().empty());
    EXPECT_FALSE(mailer->mailSentCallback) << "once told, the mailer forgets whom it told";
    // A mail refused before any connection is told in a warning with its reason.
    EXPECT_TRUE(
        Testing::LogContains("mail refused: cannot read attachment " + (folder.path / "NoSuchLog.txt").string()));

    // A send the transport cancelled brings no error text of its own.
    Answer cancelled;
    // Set by hand, since the mailer dropped the last callback when it answered.
    mailer->mailSentCallback = [&cancelled](const std::string& message, Mailer::Result result) {
        ++cancelled.calls;
        cancelled.message = message;
        cancelled.result = result;
    };
    // Called directly with a failure that has an empty text, which is how a cancelled send looks
    // to the mailer; it then has to supply words of its own.
    mailer->SendCompletedEditorCallback(MailResult{false, ""});
    Frames(1);
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_EQ(cancelled.result, Mailer::Result::Fail);
    EXPECT_EQ(cancelled.message, "[] the mail was cancelled");
}

// A mailer never given a way to send fails the mail and says so; a sender whose mailer is gone
// drops the mail with a warning and tells its caller.
TEST_F(MailTest, AMailWithoutATransportOrAMailerFailsAndSaysWhy) {
    files.Write("Bare.yaml", "Mailer: {}\n");
    // From here `mailer` is one that was given no transport. It is set before MakeSender, because
    // the sender takes the mailer that it finds there.
    mailer = scene.Instantiate("Bare")->GetComponent<Mailer>();
    MakeSender(Settings());
    const Answer bare = Send(MailSender::Recipient::Developers);
    EXPECT_EQ(bare.calls, 1);
    EXPECT_EQ(bare.result, Mailer::Result::Fail);
    EXPECT_NE(bare.message.find("no mail transport"), std::string::npos) << bare.message;
    EXPECT_EQ(server.Connections(), 0);

    // The sender made above is kept and now has to notice by itself that its mailer is gone.
    // `mailer` must not be used after this line.
    mailer->Object().DestroyNow();
    const Answer gone = Send(MailSender::Recipient::Developers);
    EXPECT_EQ(gone.calls, 1);
    EXPECT_EQ(gone.result, Mailer::Result::Fail);
    EXPECT_EQ(gone.message, "no mailer");
    EXPECT_TRUE(Testing::LogContains("no mailer: the mail is dropped"));
    EXPECT_TRUE(server.Mails().empty());
}

TEST_F(MailTest, TheSendLogsWindowMailsItsMessageAndClosesOnlyItself) {
    // The window's messageLabel is bound to an input field, so the text typed there is the message
    // that is sent.
    files.Write("SendLogs.yaml", ScreenTemplate("SendLogsWindow",
                                                "{messageLabel: Input}\n"
                                                "Input: {RectTransform: {}, InputField: {textComponent: Input/Label},\n"
                                                "        Label: {RectTransform: {}, Text: {}}}\n"));
    files.Write("Other.yaml", ScreenTemplate("OtherWindow"));
    Build({"SendLogs", "Other"});
    MakeSender(Settings());
    auto* window = ui->GetWindow<SendLogsWindow>();
    ASSERT_NE(window, nullptr);

    // Answered while still on top: the window closes.
    window->attachments = {LogFile("one run's log\n")};
    ui->ShowWindow<SendLogsWindow>();
    Frames(1);
    window->Object().GetComponentInChildren<InputField>()->SetText("the oven vanished");
    // Send returns before the mail is through; the window closes when the answer comes, which
    // takes many frames with a real server.
    window->Send();
    // It was the only window open, so closing it leaves none on top.
    ASSERT_TRUE(RunUntil([&] { return ui->TopWindow() == nullptr; }));
    ASSERT_EQ(server.Mails().size(), 1u);
    EXPECT_NE(server.Mails().back().data.find("the oven vanished"), std::string::npos);

    // Answered (here with a failure) after another window opened over it: both stay.
    ui->ShowWindow<SendLogsWindow>();
    Frames(1);
    // A file that does not exist fails the mail without any network, so the few frames below are
    // enough for the answer.
    window->attachments = {folder.path / "gone.txt"};
    window->Send();
    // Opened between the sending and the answer. An answer that closed whatever is on top would
    // take this window away.
    ui->ShowWindow<OtherWindow>();
    Frames(5);
    EXPECT_EQ(ui->TopWindow(), ui->GetWindow<OtherWindow>());
    // The window beneath is left open too, although its mail was answered.
    EXPECT_TRUE(window->IsActive());

    // With no way to mail, the window still answers, and closes.
    ui->CloseTopWindow();
    Frames(1);
    ASSERT_EQ(ui->TopWindow(), window);
    // With no sender there is nobody to wait for, so the window has to close inside Send itself;
    // no frame is run before the check.
    Game::mailSender = nullptr;
    window->Send();
    EXPECT_EQ(ui->TopWindow(), nullptr);
}

}  // namespace
}  // namespace Zestory

namespace Zestory {
namespace {

// On a phone the mail goes to the plug-in, whose state text is the answer: only its own "sent"
// text is a success.
TEST_F(MailTest, ThePhonesPlugInTakesTheMailAndItsStateTextIsTheAnswer) {
    // Records the mail and answers with a set text from inside SendMail, so the mailer must be
    // ready for the answer before it hands the mail over.
    struct Plugin : IMailPlugin {
        std::string state;
        std::vector<PluginMail> mails;
        void SendMail(PluginMail mail, std::function<void(std::string)> done) override {
            mails.push_back(std::move(mail));
            done(state);
        }
    };
    // The second text is one that the plug-in does not use for a sent mail, and anything of that
    // kind has to count as a failure.
    for (const auto& [state, result] : {std::pair{std::string(IMailPlugin::SentState), Mailer::Result::Success},
                                        std::pair{std::string("no mail account on the phone"), Mailer::Result::Fail}}) {
        Plugin plugin;
        plugin.state = state;
        // Takes the place of the SMTP transport that SetUp gave to the same mailer. The plug-in
        // lives for one turn of the loop, and the next turn sets its own before sending.
        mailer->UsePlugin(plugin);
        MakeSender(Settings());
        const Answer answer = Send(MailSender::Recipient::Developers);
        EXPECT_EQ(answer.calls, 1) << state;
        EXPECT_EQ(answer.result, result) << state;
        // The state text is passed on unchanged, for a success as well as a failure.
        EXPECT_EQ(answer.message, state);
        EXPECT_TRUE(Testing::LogContains("RESULT_" + state)) << "the log tells the answer too";
        ASSERT_EQ(plugin.mails.size(), 1u) << state;
        EXPECT_EQ(plugin.mails[0].sender, Account);
        EXPECT_EQ(plugin.mails[0].to, (std::vector<std::string>{"dev1@kitchen.test", "dev2@kitchen.test"}));
    }
    // Neither mail went to the server, so the plug-in was used instead of SMTP and not beside it.
    EXPECT_EQ(server.Connections(), 0);
}

// Each phone's mail screen answers in its own words: only its own "sent" text is a success, and the
// text is the answer's message either way.
TEST_F(MailTest, APhonesStateTextIsASuccessOnlyInThatPhonesOwnWords) {
    // Each phone is given the other one's success text as well, which must fail: the two callbacks
    // may not share one list of good answers.
    const struct {
        bool ios;
        std::string_view state;
        Mailer::Result result;
    } cases[] = {
        {false, Mailer::androidSuccessSengingStr, Mailer::Result::Success},
        {false, Mailer::iosSuccessSengingStr, Mailer::Result::Fail},
        {true, Mailer::iosSuccessSengingStr, Mailer::Result::Success},
        {true, Mailer::androidSuccessSengingStr, Mailer::Result::Fail},
        {true, "cancelled", Mailer::Result::Fail},
    };
    for (const auto& c : cases) {
        Answer answer;
        // Set again for every case, because the mailer forgets its callback once it has answered.
        mailer->mailSentCallback = [&answer](const std::string& message, Mailer::Result result) {
            ++answer.calls;
            answer.message = message;
            answer.result = result;
        };
        const std::string state(c.state);
        if (c.ios)
            mailer->SendCompletedIosCallback(state);
        else
            mailer->SendCompletedAndroidCallback(state);
        Frames(1);
        EXPECT_EQ(answer.calls, 1) << c.ios << " " << state;
        EXPECT_EQ(answer.result, c.result) << c.ios << " " << state;
        EXPECT_EQ(answer.message, state) << c.ios;
    }
}

TEST(MailSettingsFile, IsReadOnlyWhenNobodyElseMayReadIt) {
    Testing::TempFolder folder;
    // A folder without the file gives settings that are not configured, and no error.
    EXPECT_FALSE(MailSettings::Load(folder.path).Configured());

    // The 7 among the developers is there to be skipped: an entry that is not a text must not
    // spoil the rest of the list.
    IOUtils::WriteTextFile(
        folder.path, MailSettings::FileName,
        R"({"senderMailAddress": "tools@kitchen.test", "senderPassword": "pw", "smtpHost": "smtp.test",
            "caFile": "/etc/kitchen-ca.pem", "smtpPort": 2525, "developerEmails": ["a@kitchen.test", 7],
            "marketingEmails": ["m@kitchen.test"]})");
    // The mode of a newly written file depends on the process's umask and may let others read it,
    // so it is set to the owner's alone before each load that has to succeed.
    const std::filesystem::path file = folder.path / MailSettings::FileName;
    ::chmod(file.c_str(), 0600);
    const MailSettings settings = MailSettings::Load(folder.path);
    EXPECT_TRUE(settings.Configured());
    EXPECT_EQ(settings.senderMailAddress, "tools@kitchen.test");
    EXPECT_EQ(settings.senderPassword, "pw");
    EXPECT_EQ(settings.smtpHost, "smtp.test");
    EXPECT_EQ(settings.caFile, "/etc/kitchen-ca.pem");
    EXPECT_EQ(settings.smtpPort, 2525);
    EXPECT_EQ(settings.developerEmails, std::vector<std::string>{"a@kitchen.test"}) << "only the texts";
    EXPECT_EQ(settings.marketingEmails, std::vector<std::string>{"m@kitchen.test"});
    // A text given as anything else is no text.
    IOUtils::WriteTextFile(
        folder.path, MailSettings::FileName,
        R"({"senderMailAddress": ["tools@kitchen.test"], "senderPassword": 7, "smtpHost": true, "caFile": null})");
    ::chmod(file.c_str(), 0600);
    const MailSettings odd = MailSettings::Load(folder.path);
    EXPECT_FALSE(odd.Configured());
    // Four texts in one comparison: a list, a number, a truth value and a null must each leave its
    // setting empty.
    EXPECT_EQ(odd.senderMailAddress + odd.senderPassword + odd.smtpHost + odd.caFile, "");

    // A port outside 1..65535, or not a whole number, leaves the usual one.
    for (const auto& [port, kept] :
         {std::pair{"65535", 65535}, std::pair{"1", 1}, std::pair{"65536", 587}, std::pair{"0", 587},
          std::pair{"-25", 587}, std::pair{"25.5", 587}, std::pair{"\"2525\"", 587}}) {
        // The port goes into the JSON as raw text, which is how 25.5 and a quoted "2525" can be
        // tried beside whole numbers.
        IOUtils::WriteTextFile(folder.path, MailSettings::FileName,
                               std::string(R"({"senderMailAddress": "tools@kitchen.test", "smtpPort": )") + port + "}");
        ::chmod(file.c_str(), 0600);
        // Both ends of the range are kept, and one step beyond either gives 587: 65535 stays,
        // 65536 does not.
        EXPECT_EQ(MailSettings::Load(folder.path).smtpPort, kept) << port;
    }

    // The whole file again: any bit of its group or of others refuses it, the owner's alone keep it.
    IOUtils::WriteTextFile(
        folder.path, MailSettings::FileName,
        R"({"senderMailAddress": "tools@kitchen.test", "senderPassword": "pw", "smtpHost": "smtp.test"})");
    // Reading is not the only bit that counts: 0620 lets the group write and 0601 lets others
    // execute, and both are refused. The owner's own bits make no difference, so 0400 and 0700
    // pass.
    for (const auto& [mode, kept] :
         {std::pair{0600, true}, std::pair{0400, true}, std::pair{0700, true}, std::pair{0640, false},
          std::pair{0620, false}, std::pair{0610, false}, std::pair{0604, false}, std::pair{0602, false},
          std::pair{0601, false}, std::pair{0644, false}}) {
        ::chmod(file.c_str(), mode_t(mode));
        // The text is a full set of settings, so only the mode can make them come out as not
        // configured.
        EXPECT_EQ(MailSettings::Load(folder.path).Configured(), kept) << std::oct << mode;
    }
    EXPECT_TRUE(Testing::LogContains("mail settings ignored: others may read the file")) << "a refusal says why";
    ::chmod(file.c_str(), 0600);
    // The mode is right this time, so what is tried is the text: broken JSON gives empty settings
    // and must not throw.
    IOUtils::WriteTextFile(folder.path, MailSettings::FileName, "not json");
    ::chmod(file.c_str(), 0600);
    EXPECT_FALSE(MailSettings::Load(folder.path).Configured());
}

}  // namespace
}  // namespace Zestory
