// A client that means harm, on the same machine or the same network: what it can learn from the
// store, and what it can do with replayed or repeated requests.

#include <sys/stat.h>

#include <google/protobuf/stubs/logging.h>

#include <algorithm>
#include <fstream>

#include "base/files.h"
#include "base/log_setup.h"
#include "server/accounts/registration_budget.h"
#include "server/store/account_store.h"
#include "server/store/tokens.h"
#include "server_fixture.h"
#include "srv/matchmake/matchmake.pb.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "support/log_guard.h"

namespace Zestory::Testing {
namespace {

using HostileClient = ServerTest;

constexpr std::int64_t Minute = 60 * 1000;
constexpr std::int64_t Hour = 60 * Minute;

unsigned ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// 403 when the token names no live session; a call that a live one may make answers otherwise.
int SessionStatus(TestClient& client, const std::string& token) {
    return client.Post("/profiles/GetUsersSettings", "", {{"Authorization", token}}).status;
}

TEST_F(HostileClient, NoOneElseCanReadTheStoreOrTakeAnAccountOverWithWhatItHolds) {
    // A folder and a store left wide by an earlier run.
    StopBackEnd();
    const auto folder = Options().dataDir;
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    std::ofstream(folder / "back_end.sqlite").close();
    std::filesystem::permissions(folder / "back_end.sqlite", std::filesystem::perms(0644));
    StartBackEnd();

    const std::string deviceId = "victim-device-0001", requestId = "6f1c0e52-9a0b-4d8e-b2a1-3c5d7e9f1a2b";
    const Device victim = Client().Register(deviceId, requestId);
    EXPECT_EQ(ModeOf(folder), 0700u);
    int storeFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("back_end.sqlite")) {
            EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path();
            ++storeFiles;
        }
        // Whoever reads the files finds neither value that names the registration.
        const std::string bytes = ReadFile(entry.path()).value_or("");
        EXPECT_EQ(bytes.find(deviceId), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find(requestId), std::string::npos) << entry.path();
    }
    EXPECT_GE(storeFiles, 1) << "the store's files were among those checked";

    // One who saw the registration on the wire and replays it gets the answer it saw, nothing new,
    // and the victim keeps its device.
    Device replayed = Client().Register(deviceId, requestId);
    EXPECT_EQ(replayed.userId, victim.userId);
    EXPECT_EQ(replayed.sessionToken, victim.sessionToken);
    EXPECT_EQ(replayed.deviceToken, victim.deviceToken);
    Device again = victim;
    EXPECT_EQ(Client().Authenticate(again), 200);
    EXPECT_EQ(again.userId, victim.userId);

    // Once the repeats of a real client are over, the same values register anew.
    clock.AdvanceMillis(Server::AccountStore::RegistrationKeptMs + Minute);
    EXPECT_NE(Client().Register(deviceId, requestId).userId, victim.userId);
    again = victim;
    EXPECT_EQ(Client().Authenticate(again), 200);
}

TEST_F(HostileClient, SessionsAreBoundedPerAccountAndLapse) {
    Device device = Client().Register();
    std::vector<std::string> sessions{device.sessionToken};
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(Client().Authenticate(device), 200);
        sessions.push_back(device.sessionToken);
    }
    int live = 0;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const bool newest = i + Server::AccountStore::SessionsPerAccount >= sessions.size();
        EXPECT_EQ(SessionStatus(Client(), sessions[i]) != 403, newest) << i;
        live += SessionStatus(Client(), sessions[i]) != 403;
    }
    EXPECT_EQ(live, Server::AccountStore::SessionsPerAccount);
    // A socket goes with its session.
    ASSERT_EQ(Client().OpenSocket(sessions.back()), 101);
    for (int i = 0; i < Server::AccountStore::SessionsPerAccount; ++i) ASSERT_EQ(Client().Authenticate(device), 200);
    Client().WaitClosed();
    EXPECT_FALSE(Client().SocketOpen());

    // One left unused lapses; one in use lapses at its age.
    const std::string idle = device.sessionToken;
    ASSERT_EQ(Client().Authenticate(device), 200);
    const std::string used = device.sessionToken;
    for (std::int64_t at = 0; at < Server::AccountStore::SessionLifeMs - Hour; at += Hour) {
        clock.AdvanceMillis(Hour);
        ASSERT_NE(SessionStatus(Client(), used), 403) << at;
    }
    EXPECT_EQ(SessionStatus(Client(), idle), 403);
    clock.AdvanceMillis(Hour);
    EXPECT_EQ(SessionStatus(Client(), used), 403);
    // The device still signs in.
    ASSERT_EQ(Client().Authenticate(device), 200);
    EXPECT_NE(SessionStatus(Client(), device.sessionToken), 403);
}

TEST_F(HostileClient, ARepeatedPurchaseIsChargedOnceHoweverManyCallsCameBetween) {
    StartBackEnd([](Server::BackEndOptions& options) { options.newAccount = "regular"; });
    Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    tavo::MakeInGamePurchaseRequest purchase;
    purchase.set_lottypeid("gems_small");
    const auto first = Client().Call("/tavo/MakeInGamePurchase", purchase, "purchase-1");
    ASSERT_EQ(first.statuscode(), 200u);
    const std::uint32_t gold = TokenCount(GameProfile(Client()), "gold");
    ASSERT_GE(gold, 600u);  // enough to be charged again
    for (int i = 0; i < 300; ++i) {
        profiles::UpdateClientSettingsRequest settings;
        auto* param = settings.add_params();
        param->set_name("probe");
        param->set_value(std::to_string(i));
        ASSERT_EQ(
            Client().Call("/profiles/UpdateClientSettings", settings, "settings-" + std::to_string(i)).statuscode(),
            200u);
    }
    // A day later, after the 403 of its lapsed session, the game signs in and repeats.
    clock.AdvanceMillis(24 * Hour);
    ASSERT_EQ(Client().Authenticate(device), 200);
    Client().WaitClosed();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    const auto again = Client().Call("/tavo/MakeInGamePurchase", purchase, "purchase-1");
    EXPECT_EQ(again.statuscode(), 200u);
    EXPECT_EQ(again.payload(), first.payload());
    EXPECT_EQ(TokenCount(GameProfile(Client()), "gold"), gold);
}

// One call writes or deletes at most 100 client settings.
TEST_F(HostileClient, ClientSettingsCallsTakeAHundredSettingsAtMost) {
    StartBackEnd();
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    for (const int count : {100, 101}) {
        profiles::UpdateClientSettingsRequest update;
        profiles::DeleteClientSettingsRequest removal;
        for (int i = 0; i < count; ++i) {
            auto* param = update.add_params();
            param->set_name("s" + std::to_string(i));
            param->set_value("v");
            removal.add_names("s" + std::to_string(i));
        }
        const std::uint32_t wanted = count == 100 ? 200u : 400u;
        EXPECT_EQ(Client().Call("/profiles/UpdateClientSettings", update).statuscode(), wanted) << count;
        EXPECT_EQ(Client().Call("/profiles/DeleteClientSettings", removal).statuscode(), wanted) << count;
    }
    // A name of 100 characters and a value of 2048 at most.
    const struct {
        std::size_t name, value;
        std::uint32_t status;
    } sizes[] = {{100, 2048, 200}, {101, 1, 400}, {1, 2049, 400}};
    for (const auto& size : sizes) {
        profiles::UpdateClientSettingsRequest update;
        auto* param = update.add_params();
        param->set_name(std::string(size.name, 'n'));
        param->set_value(std::string(size.value, 'v'));
        EXPECT_EQ(Client().Call("/profiles/UpdateClientSettings", update).statuscode(), size.status)
            << size.name << " " << size.value;
    }
}

// A player keeps 500 client settings at most: with 500 stored a new name is refused, and one
// already stored may still be rewritten.
TEST_F(HostileClient, AShelfOfFiveHundredClientSettingsTakesNoNewName) {
    StartBackEnd();
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    const auto update = [&](int first, int count, const std::string& value) {
        profiles::UpdateClientSettingsRequest request;
        for (int i = first; i < first + count; ++i) {
            auto* param = request.add_params();
            param->set_name("s" + std::to_string(i));
            param->set_value(value);
        }
        return Client().Call("/profiles/UpdateClientSettings", request).statuscode();
    };
    for (int first = 0; first < 500; first += 100) ASSERT_EQ(update(first, 100, "v"), 200u) << first;
    EXPECT_EQ(update(500, 1, "v"), 400u) << "a 501st name";
    EXPECT_EQ(update(499, 1, "w"), 200u) << "a stored name rewritten";
}

// Only changes are kept under their request id: a read repeated with its id reads afresh, and
// the id stays free for a change.
TEST_F(HostileClient, AReadIsNeverKeptUnderItsRequestId) {
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    const auto version = [&] {
        const auto answer = Client().CallOk<profiles::GetProfileResponse>("/profiles/GetProfile",
                                                                          profiles::GetProfileRequest(), "read-1");
        return answer.profiles().at(1).version();
    };
    EXPECT_EQ(version(), 1u);
    profiles::UpdateClientSettingsRequest update;
    auto* param = update.add_params();
    param->set_name("music");
    param->set_value("off");
    ASSERT_EQ(Client().Call("/profiles/UpdateClientSettings", update, "change-1").statuscode(), 200u);
    EXPECT_EQ(version(), 2u);
    param->set_value("on");
    EXPECT_EQ(Client().Call("/profiles/UpdateClientSettings", update, "read-1").statuscode(), 200u);
    EXPECT_EQ(version(), 3u);
}

TEST_F(HostileClient, AFreshPlayerIsNotMatchedInAnEventItHasNotOpened) {
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    for (const std::uint32_t activity : {21u, 22u}) {  // they ask for "tutorial_done" and "event_online_open"
        tavo::EnterMatchmakeRequest request;
        request.set_matchmakeid("7d1b2c3e-0000-4000-8000-00000000000" + std::to_string(activity % 10));
        request.set_activityid(activity);
        request.set_playerscount(1);
        EXPECT_EQ(Client().Call("/tavo/EnterMatchmake", request).statuscode(), 400u) << activity;
    }
    EXPECT_EQ(Client().Call("/matchmake/CheckState", matchmake::CheckStateRequest()).statuscode(), 200u);
    EXPECT_TRUE(Client().pushes.empty());
}

TEST_F(HostileClient, TheLessonsPayInTheirOrderAndStepsAreCapped) {
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    const auto complete = [&](std::uint32_t id) {
        tavo::CompleteTutorialRequest request;
        request.set_tutorialid(id);
        return Client().Call("/tavo/CompleteTutorial", request).statuscode();
    };
    const std::uint32_t gold = TokenCount(GameProfile(Client()), "gold");
    EXPECT_EQ(complete(2099), 400u) << "the last lesson, before the first";
    EXPECT_EQ(complete(409), 400u) << "the second lesson, before the first";
    EXPECT_EQ(TokenCount(GameProfile(Client()), "gold"), gold);
    EXPECT_EQ(complete(299), 200u);
    EXPECT_EQ(complete(409), 200u);
    EXPECT_EQ(TokenCount(GameProfile(Client()), "gold"), gold + 50 + 60);
    // Steps the balance does not list are recorded, up to a bound of 256 records in all.
    std::uint32_t id = 100000;
    while (complete(id) == 200u && id < 101000) ++id;
    EXPECT_EQ(GameProfile(Client()).tutorial().completedtutorials_size(), 256);
    EXPECT_EQ(id - 100000 + 2, 256u);
}

TEST_F(HostileClient, OneAddressCannotMakeAccountsByTheHundred) {
    auth::RegisterRequest request;
    request.set_deviceid("flood-device-0001");
    request.set_region("US");
    int made = 0;
    while (made < 1000 && Client().Post("/auth/register", request.SerializeAsString()).status == 200) ++made;
    EXPECT_EQ(made, Server::RegistrationBudget::Burst);
    EXPECT_EQ(Client().Post("/auth/register", request.SerializeAsString()).status, 429);
    clock.AdvanceMillis(Server::RegistrationBudget::RefillMs);
    const Device device = Client().Register("flood-device-0002");
    EXPECT_EQ(Client().Post("/auth/register", request.SerializeAsString()).status, 429);
    // Nor by the event socket, which registration does not travel by.
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    EXPECT_EQ(Client().Call("/auth/register", request).statuscode(), 404u);
}

TEST_F(HostileClient, TextThatIsNotUtf8IsRefusedAndLoggedByUs) {
    auth::RegisterRequest request;
    request.set_deviceid("bad-XX-device");
    request.set_region("US");
    std::string bytes = request.SerializeAsString();
    bytes.replace(bytes.find("XX"), 2, "\xff\xfe");
    ::testing::internal::CaptureStderr();
    const int status = Client().Post("/auth/register", bytes).status;
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 400);
    EXPECT_EQ(printed.find("UTF-8"), std::string::npos) << printed;
    EXPECT_TRUE(LogContains("invalid UTF-8"));
}

// What any sender may have refused as often as it likes is written now and then, not once a
// request: the console, where the program writes its warnings, and the log stay readable under a
// flood.
TEST_F(HostileClient, RequestsRefusedByTheHundredWriteAFewLinesNotOneEach) {
    auth::AuthRequest notUtf8;
    notUtf8.set_deviceid("bad-XX-device");
    notUtf8.mutable_device()->set_devicetoken(std::string(32, 'd'));
    std::string notUtf8Bytes = notUtf8.SerializeAsString();
    notUtf8Bytes.replace(notUtf8Bytes.find("XX"), 2, "\xff\xfe");
    auth::RegisterRequest registration;
    registration.set_deviceid("flood-device-0001");
    registration.set_region("US");
    for (int i = 0; i < Server::RegistrationBudget::Burst; ++i)
        ASSERT_EQ(Client().Post("/auth/register", registration.SerializeAsString()).status, 200);
    struct Case {
        const char* name;
        const char* path;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"text that is not UTF-8", "/auth/authenticate", notUtf8Bytes, 400},
        {"a registration past its address's budget", "/auth/register", registration.SerializeAsString(), 429},
    };
    constexpr int Requests = 300;
    const auto console = std::make_shared<ConsoleLogSink>(LogLevel::Warn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t logged = CapturedLogs().size();
        Log::AddSink(console);
        ::testing::internal::CaptureStderr();
        int refused = 0;
        for (int i = 0; i < Requests; ++i) refused += Client().Post(c.path, c.body).status == c.status;
        const std::string printed = ::testing::internal::GetCapturedStderr();
        Log::RemoveSink(console);
        EXPECT_EQ(refused, Requests);
        EXPECT_LE(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_LE(CapturedLogs().size() - logged, 1u);
        EXPECT_EQ(printed.find("'bytes' type"), std::string::npos) << "the library's own words: " << printed;
    }
}

// Under a long flood the warning comes back at every thousandth refusal, with the count so far and
// the field that held the text.
TEST_F(HostileClient, AFloodOfTextThatIsNotUtf8IsWarnedOfAtEveryThousandth) {
    const std::size_t before = CapturedLogs().size();
    for (int i = 0; i < 2000; ++i)
        GOOGLE_LOG(ERROR) << "String field 'name' contains invalid UTF-8 data when parsing a protocol buffer.";
    const std::vector<LogRecord> logs = CapturedLogs();
    std::vector<std::int64_t> counts;
    for (std::size_t i = before; i < logs.size(); ++i) {
        if (logs[i].message != "requests refused for text that is invalid UTF-8") continue;
        std::string field;
        for (const LogField& f : logs[i].fields) {
            if (f.name == "count") counts.push_back(std::get<std::int64_t>(f.value));
            if (f.name == "field") field = std::get<std::string>(f.value);
        }
        EXPECT_EQ(field, "name");
    }
    std::erase(counts, 1);  // the very first refusal, when this is the program's first flood
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0] % 1000, 0);
    EXPECT_EQ(counts[1] - counts[0], 1000);
}

// The protocol library's other complaints keep their level in our log: only the one about a
// sender's text is lowered to a warning of our own.
TEST_F(HostileClient, TheProtocolLibrarysOtherComplaintsKeepTheirLevel) {
    {
        ExpectLogError expected("a complaint of the library");
        GOOGLE_LOG(ERROR) << "a complaint of the library";
    }
    GOOGLE_LOG(WARNING) << "a warning of the library";
    GOOGLE_LOG(ERROR) << "String field contains invalid UTF-8 data when parsing a protocol buffer.";
    std::vector<std::pair<LogLevel, std::string>> seen;
    for (const LogRecord& record : CapturedLogs())
        if (record.logger == "Protobuf") seen.emplace_back(record.level, record.message);
    const std::vector<std::pair<LogLevel, std::string>> expected = {
        {LogLevel::Error, "a complaint of the library"},
        {LogLevel::Warn, "a warning of the library"},
        {LogLevel::Warn, "requests refused for text that is invalid UTF-8"}};
    EXPECT_EQ(seen, expected);
}

TEST_F(HostileClient, OnlyASignedInClientUploadsLogsAndABigBatchFits) {
    const Device device = Client().Register();
    const auto upload = [&](std::size_t size, const std::string& token) {
        const std::string body = "--b0und\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file\"\r\n\r\n" +
                                 std::string(size, 'x') + "\r\n--b0und--\r\n";
        std::map<std::string, std::string> headers{{"Content-Type", "multipart/form-data; boundary=b0und"}};
        if (!token.empty()) headers["Authorization"] = token;
        return Client().Post("/upload_file", body, headers).status;
    };
    EXPECT_EQ(upload(10, ""), 403);
    EXPECT_EQ(upload(10, "not-a-session"), 403);
    EXPECT_EQ(upload(2 << 20, device.sessionToken), 200);  // past the 1 MiB of a call, within the upload's 8 MiB
    // Refused from its header on: the connection may end before the body is out.
    EXPECT_NE(upload(9 << 20, device.sessionToken), 200);
}

TEST(KeptAnswers, AreBoundedPerAccountByCountAndAge) {
    TempFolder folder;
    Server::AccountStore store(folder.path / "store.sqlite");
    const std::int64_t start = 1'767'225'600'000;
    {
        Server::Transaction transaction(store.Db());
        for (int i = 0; i < Server::AccountStore::KeptAnswers + 10; ++i)
            store.SaveAnswer("user-1", "call-" + std::to_string(i), {"/tavo/SelectSkin", 200, "x"}, start + i);
        transaction.Commit();
    }
    EXPECT_FALSE(store.FindAnswer("user-1", "call-9"));
    EXPECT_TRUE(store.FindAnswer("user-1", "call-10"));
    store.SaveAnswer("user-2", "call-0", {"/tavo/SelectSkin", 200, "x"}, start);
    store.ForgetLapsed(start + Server::AccountStore::AnswerKeptMs + Server::AccountStore::KeptAnswers + 10);
    EXPECT_FALSE(store.FindAnswer("user-1", "call-100"));
    EXPECT_FALSE(store.FindAnswer("user-2", "call-0"));

    // Saving an answer forgets that account's answers older than the keeping time, not others'.
    store.SaveAnswer("user-3", "old", {"/tavo/SelectSkin", 200, "x"}, start);
    store.SaveAnswer("user-4", "old", {"/tavo/SelectSkin", 200, "x"}, start);
    store.SaveAnswer("user-3", "new", {"/tavo/SelectSkin", 200, "x"}, start + Server::AccountStore::AnswerKeptMs);
    EXPECT_FALSE(store.FindAnswer("user-3", "old"));
    EXPECT_TRUE(store.FindAnswer("user-3", "new"));
    EXPECT_TRUE(store.FindAnswer("user-4", "old"));
}

// A full table of budgets forgets a key whose budget is whole again before the oldest use, which
// may still be spent.
TEST(KeyedBudgets, AFullTableForgetsAWholeBudgetBeforeTheOldestUse) {
    Server::KeyedBudget budget(2, 1000, 2);
    ASSERT_TRUE(budget.Take("spent", 0));
    ASSERT_TRUE(budget.Take("spent", 0));
    ASSERT_TRUE(budget.Take("whole again", 10));
    ASSERT_TRUE(budget.Take("newcomer", 1010));  // "whole again" is whole by now: it goes
    EXPECT_TRUE(budget.Take("spent", 1010));     // 1.01 left
    EXPECT_FALSE(budget.Take("spent", 1010));
}

// With every key spent, a newcomer takes the place of the oldest use: the table never holds more
// than its keys, so the forgotten key starts whole again.
TEST(KeyedBudgets, AFullTableOfSpentKeysForgetsTheOldestUse) {
    Server::KeyedBudget budget(1, 1000, 2);
    ASSERT_TRUE(budget.Take("first", 0));
    ASSERT_TRUE(budget.Take("second", 1));
    ASSERT_TRUE(budget.Take("third", 2));  // "first" goes
    EXPECT_FALSE(budget.Take("third", 2));
    EXPECT_TRUE(budget.Take("first", 3));  // "second" goes
    EXPECT_FALSE(budget.Take("third", 3));

    // Of uses in one millisecond, the key first in order goes, so that a run repeats.
    Server::KeyedBudget tied(1, 1000, 2);
    ASSERT_TRUE(tied.Take("a", 0));
    ASSERT_TRUE(tied.Take("b", 0));
    ASSERT_TRUE(tied.Take("c", 0));  // "a" goes
    EXPECT_FALSE(tied.Take("b", 0));
}

// Each sealing draws a nonce of its own: one text sealed twice under one key differs, and both open.
TEST(SealedAnswers, OneTextSealedTwiceUnderOneKeyDiffersAndBothOpen) {
    const std::string key(32, 'k');
    const std::string first = Server::Tokens::Seal(key, "the first answer");
    const std::string second = Server::Tokens::Seal(key, "the first answer");
    EXPECT_NE(first.substr(0, 12), second.substr(0, 12));
    EXPECT_NE(first, second);
    EXPECT_EQ(Server::Tokens::Unseal(key, first), "the first answer");
    EXPECT_EQ(Server::Tokens::Unseal(key, second), "the first answer");
}

// A sealed text is the standard AES-256-GCM form that the stored answers keep: a 12-byte nonce, the
// cipher text and a 16-byte tag. This one was sealed by the cipher itself under a nonce of 1 to 12.
TEST(SealedAnswers, AStoredAnswerOfTheStandardFormOpens) {
    const std::string hex = "0102030405060708090a0b0c167c760c036af3a65d8ad9fda5d8e40837fc0cd91a7dbd9987";
    std::string sealed;
    for (std::size_t at = 0; at < hex.size(); at += 2) sealed += char(std::stoi(hex.substr(at, 2), nullptr, 16));
    EXPECT_EQ(Server::Tokens::Unseal(std::string(32, 'k'), sealed), "an answer");
    EXPECT_EQ(Server::Tokens::Seal(std::string(32, 'k'), "an answer").size(), sealed.size());
}

// A registration is found again by the lookup that an earlier build of the server stored: the
// lookup and the sealing key of a device and a request are fixed by those two alone.
TEST(SealedAnswers, ARegistrationsSecretsAreTheOnesStoredBefore) {
    const auto hex = [](const std::string& bytes) {
        std::string text;
        static const char digits[] = "0123456789abcdef";
        for (const char c : bytes) {
            text += digits[static_cast<unsigned char>(c) >> 4];
            text += digits[static_cast<unsigned char>(c) & 15];
        }
        return text;
    };
    const auto secrets = Server::Tokens::ForRegistration("test-device-0001", "request-1");
    EXPECT_EQ(hex(secrets.lookup), "2bcefbea39640da7a1bdb06eee1583912c4c05b96437915db02165ca0ef329a5");
    EXPECT_EQ(hex(secrets.key), "49ddef04d64890240843a67f7550321a075bf7ab5f794cdf211739d0c47e7135");
}

// Only the key itself opens a sealed text, and a text too short to hold a nonce and a tag opens to
// nothing, whatever the key.
TEST(SealedAnswers, OpenOnlyWithTheKeyOfTheRightLengthAndWhole) {
    const std::string key(32, 'k');
    const std::string sealed = Server::Tokens::Seal(key, "an answer");
    const struct {
        const char* what;
        std::string key, sealed;
    } cases[] = {
        {"the key and a byte more", key + "k", sealed},
        {"the key less a byte", key.substr(1), sealed},
        {"another key", std::string(32, 'x'), sealed},
        {"a tag changed", key, sealed.substr(0, sealed.size() - 1) + char(sealed.back() ^ 1)},
        {"a nonce and a tag less a byte", key, sealed.substr(0, 27)},
        {"nothing", key, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Server::Tokens::Unseal(c.key, c.sealed), std::nullopt) << c.what;
    EXPECT_EQ(Server::Tokens::Unseal(key, sealed), "an answer");
}

}  // namespace
}  // namespace Zestory::Testing
