// The calls of the client's start-up, from a new device to a loaded balance.

#include <gmock/gmock.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "base/files.h"
#include "config/game_config/config_shop.pb.h"
#include "pdata/invites/pdata_invites.pb.h"
#include "server/accounts/account_template.h"
#include "server/accounts/new_account.h"
#include "server_fixture.h"
#include "srv/config/config.pb.h"
#include "srv/invites/invites.pb.h"
#include "srv/invoices/invoices.pb.h"
#include "srv/matchmake/matchmake.pb.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/ratings/ratings.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory::Testing {
namespace {

using StartUp = ServerTest;

// A new account's template is named by letters, digits, '-' and '_' only: a name cannot reach out
// of the accounts folder.
// The stand-alone server run with `arguments`: its exit status and what it wrote, for a run that
// should stop by itself. One that starts to listen instead is stopped, with the status -1.
std::pair<int, std::string> RunServerProgram(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        // Both output streams go into the one pipe, so the text returned holds ordinary output and
        // error messages in the order they were written.
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv{const_cast<char*>(ZESTORY_SERVER_PROGRAM)};
        // execv wants pointers to mutable characters, hence the casts. The strings belong to
        // `arguments`, which outlives the call, and the list must end with a null pointer.
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(ZESTORY_SERVER_PROGRAM, argv.data());
        // Reached only when execv fails. _exit leaves at once, without running exit handlers or
        // flushing buffers that the child copied from the test program; the caller then sees the
        // status 127.
        _exit(127);
    }
    // The parent must give up its own write end. While it is open, read would not report the end
    // of the output after the child has gone, and the loop below would hang.
    close(out[1]);
    std::string text;
    char c = 0;
    bool listening = false;
    // Reading byte by byte lets the loop stop exactly at the newline that completes the "listening
    // on" line. A program that stops by itself ends the loop another way: its end of the pipe
    // closes and read returns 0.
    while (!listening && read(out[0], &c, 1) == 1) {
        text += c;
        listening = c == '\n' && text.find("listening on ") != std::string::npos;
    }
    if (listening) kill(pid, SIGTERM);
    close(out[0]);
    int status = 0;
    // Waiting reaps the child and also makes sure it has let go of its data folder and port before
    // the caller looks at them or runs the program again.
    waitpid(pid, &status, 0);
    // A refusal that exits with 1 gives 1. A program that listened gives -1 whatever its exit
    // status was, and so does one ended by a signal, for which WEXITSTATUS has no meaning.
    return {listening || !WIFEXITED(status) ? -1 : WEXITSTATUS(status), text};
}

// An address the server cannot listen on (malformed, or a port another program holds), or one open
// to every interface without the address that players' games reach, stops the program with one
// line that says why; a call for help prints the options and stops.
TEST(ServerProgram, RefusesAnAddressItCannotServe) {
    TempFolder data;
    // 65536 is one above the highest port, 65535, while "80x" and "-1" must not be read as 80 or
    // wrapped round. The last two are well formed and port 0 is allowed, so the missing match
    // address is all that stops them.
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1", "--listen wants ADDRESS:PORT"},  {":8080", "--listen wants ADDRESS:PORT"},
        {"127.0.0.1:", "--listen wants ADDRESS:PORT"}, {"127.0.0.1:65536", "not a port: 65536"},
        {"127.0.0.1:80x", "not a port: 80x"},          {"127.0.0.1:-1", "not a port: -1"},
        {"0.0.0.0:0", "needs --match-address"},        {"[::]:0", "needs --match-address"},
    };
    for (const auto& [listen, reason] : cases) {
        // The data folder is given in each run that names an address, so that even a program which
        // wrongly starts does not touch the user's own store.
        const auto [status, text] = RunServerProgram({"--listen", listen, "--data-dir", data.path.string()});
        EXPECT_EQ(status, 1) << listen;
        EXPECT_TRUE(text.starts_with("zestory-server: ")) << text;
        EXPECT_NE(text.find(reason), std::string::npos) << listen << ": " << text;
    }
    const auto [status, text] = RunServerProgram({"--no-such-option"});
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(text.starts_with("zestory-server: ")) << text;

    // A port that another program holds: the program cannot start, and says so.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed structure leaves the port at 0, which asks the system for any free one.
    // getsockname then tells which port it chose, in network byte order, so ntohs is needed before
    // printing it.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof any;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&any), &length), 0);
    const std::string held = "127.0.0.1:" + std::to_string(ntohs(any.sin_port));
    // The holder is closed only after this run. Closed earlier, it would free the port and the
    // program could start.
    const auto [heldStatus, heldText] = RunServerProgram({"--listen", held, "--data-dir", data.path.string()});
    ::close(holder);
    EXPECT_EQ(heldStatus, 1) << heldText;
    // Here the prefix may stand anywhere in the text, so output written before the failed attempt
    // to listen does not matter.
    EXPECT_NE(heldText.find("zestory-server: "), std::string::npos) << heldText;

    // Asked for help, it prints its options and stops at once.
    const auto [helpStatus, help] = RunServerProgram({"--help"});
    EXPECT_EQ(helpStatus, 0);
    EXPECT_NE(help.find("--data-dir"), std::string::npos) << help;
}

// Without --data-dir the program keeps its store in the user's data folder: under XDG_DATA_HOME
// when that is set, else under HOME's .local/share.
TEST(ServerProgram, KeepsItsStoreInTheUsersDataFolder) {
    TempFolder xdg, home;
    // The value is copied into a string, since the pointer from getenv may not survive a later
    // setenv. An unset variable stays apart from a set one, so each can be restored as it was.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> oldXdg = keep("XDG_DATA_HOME"), oldHome = keep("HOME");
    const struct {
        std::string xdg;
        std::filesystem::path expected;
    } cases[] = {
        {xdg.path.string(), xdg.path / "zestory" / "server"},
        {"", home.path / ".local" / "share" / "zestory" / "server"},
    };
    // HOME points to a temporary folder for both cases, so neither run can reach the real user's
    // data. The program inherits these variables through execv.
    setenv("HOME", home.path.c_str(), 1);
    for (const auto& c : cases) {
        setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
        const auto [status, text] = RunServerProgram({"--listen", "127.0.0.1:0"});
        // Here -1 is the wanted result: the program got as far as listening and was then stopped
        // by the helper.
        EXPECT_EQ(status, -1) << "it listened: " << text;
        // Each case has its own temporary folder, so a store left by the first run cannot pass for
        // that of the second.
        EXPECT_TRUE(std::filesystem::exists(c.expected / "back_end.sqlite")) << c.expected;
    }
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    // The environment belongs to the whole test process, so later tests would see the changes. The
    // loop checks with EXPECT, which does not leave the test on a failure, so these lines are
    // still reached.
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);
}

TEST(NewAccountNames, AreLettersDigitsDashesAndUnderscoresOnly) {
    for (const char* name : {"regular", "fresh-2", "a_b"}) EXPECT_TRUE(Server::IsTemplateName(name)) << name;
    // A single dot inside a name is refused just as "../" is. The rule is a list of allowed
    // characters, not a search for path tricks.
    for (const char* name : {"", "../regular", "a.b", "a b", "x/y"}) EXPECT_FALSE(Server::IsTemplateName(name)) << name;
}

// A new player's name is the template's, a bar and four digits from 0 to 8, each of them as likely.
TEST(NewAccountNames, TakeASuffixOfFourDigitsFromZeroToEight) {
    // The fixed seed makes the run repeatable. A hundred names give 400 digits, about 44 for each
    // of the nine, so all nine can be expected to turn up.
    Random random(7);
    std::set<char> digits;
    for (int i = 0; i < 100; ++i) {
        const std::string name = Server::NameWithRandomSuffix("Chef", random);
        ASSERT_THAT(name, ::testing::MatchesRegex("Chef\\|[0-8]{4}"));
        // "Chef|" is five characters, so the digits start at offset 5: "Chef|0381" adds 0, 3, 8
        // and 1. The assertion above guarantees that there are four of them.
        digits.insert(name.begin() + 5, name.end());
    }
    EXPECT_EQ(digits, (std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8'}));
}

// Follows a new device through registration and the opening of its socket, then reads both
// documents. Each starts at version 1 and must match what the registration and the balance say.
TEST_F(StartUp, NewDeviceGetsBothDocumentsOfAFreshAccount) {
    const Device device = Client().Register();
    // 36 characters is the length of a UUID written out: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(device.userId.size(), 36u);
    EXPECT_GE(device.sessionToken.size(), 20u);
    EXPECT_GE(device.deviceToken.size(), 20u);
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);

    std::uint64_t sharedVersion = 0;
    const auto shared = SharedProfile(Client(), &sharedVersion);
    EXPECT_EQ(sharedVersion, 1u);
    EXPECT_EQ(shared.settings().commoninfo().userid(), device.userId);
    EXPECT_EQ(shared.settings().regiondata().region(), "US");
    EXPECT_THAT(shared.settings().namedata().name(), ::testing::MatchesRegex("Chef\\|[0-8]{4}"));
    // The back end's log names the template that the account was made from.
    std::vector<std::string> templates;
    for (const LogRecord& record : CapturedLogs())
        if (record.message == "account made")
            for (const LogField& field : record.fields)
                if (field.name == "template") templates.push_back(LogValueText(field.value));
    // Comparing whole lists demands exactly one such record: an account made twice would fail
    // here, as would one made from another template.
    EXPECT_EQ(templates, std::vector<std::string>{Options().newAccount});

    std::uint64_t gameVersion = 0;
    const auto game = GameProfile(Client(), &gameVersion);
    EXPECT_EQ(gameVersion, 1u);
    // The profile counts in whole seconds and the clock in milliseconds, so the remainder is
    // dropped: 1,999 ms is second 1. Both sides use the fixture's clock, which allows an exact
    // comparison.
    EXPECT_EQ(game.stats().accountcreationtime(), std::uint32_t(clock.WallMillis() / 1000));
    // The balance's initial reward: 300 gold, 20 gems, avatar 1 and two kinds of boosters.
    EXPECT_EQ(TokenCount(game, "gold"), 300u);
    EXPECT_EQ(TokenCount(game, "gems"), 20u);
    EXPECT_EQ(game.avatars().selected(), 1u);
    EXPECT_EQ(game.boosters().active().boosters_size(), 2);
    EXPECT_EQ(game.boosters().passive().boosters_size(), 3);
    // No chef chosen yet: the client asks for the first character choice.
    EXPECT_EQ(game.skins().collection_size(), 0);

    // A reload is answered and changes nothing.
    EXPECT_EQ(Client().Call("/tavo/ReloadProfile", tavo::ReloadProfileRequest()).statuscode(), 200u);
    // The documents are compared as bytes, so the serialiser has to write map entries in a fixed
    // order; otherwise equal documents could differ. The same read fills in the version checked
    // next.
    EXPECT_EQ(Server::SerializeDeterministic(GameProfile(Client(), &gameVersion)),
              Server::SerializeDeterministic(game));
    EXPECT_EQ(gameVersion, 1u);
}

// The balance's label changes with any one kind, and only that kind's checksum changes with it.
TEST(BalanceLabel, ChangesWhenOneKindDoes) {
    TempFolder folder;
    std::filesystem::copy(SourceTree() / "content" / "balance", folder.path, std::filesystem::copy_options::recursive);
    // Must be built before the file is rewritten below, since it stands for the balance as it was.
    const Server::Balance before(folder.path);
    // An unreadable file becomes empty text, which then fails at the search below and not with a
    // null value here.
    std::string text = ReadFile(folder.path / "InitialParams.txtpb").value_or("");
    const auto at = text.find("Avatars { ID: 1 Cards: 1 }");
    ASSERT_NE(at, std::string::npos);
    // 26 is the length of the text that was found. One digit changes, so the file stays valid and
    // a single kind is affected.
    text.replace(at, 26, "Avatars { ID: 1 Cards: 2 }");
    IOUtils::WriteTextFile(folder.path, "InitialParams.txtpb", text);
    const Server::Balance after(folder.path);
    EXPECT_NE(after.Version(), before.Version());
    int changed = 0;
    // Each comparison adds 0 or 1, so the sum is the number of kinds whose checksum differs.
    // Looking every kind up in `before` works because both balances come from the same set of
    // files.
    for (const auto& [kind, blob] : after.Blobs()) changed += blob.crc != before.Blob(kind)->crc;
    EXPECT_EQ(changed, 1);
}

// A kind with nothing set serialises to no bytes, whose CRC-32 is 0; its checksum is still not 0,
// which would tell a client "no copy" and leave it asking for the kind again and again.
TEST(BalanceLabel, AnEmptyKindStillHasAChecksum) {
    TempFolder folder;
    std::filesystem::copy(SourceTree() / "content" / "balance", folder.path, std::filesystem::copy_options::recursive);
    IOUtils::WriteTextFile(folder.path, "OffersVisual.txtpb", "");
    const Server::Balance balance(folder.path);
    // 47 is the kind that OffersVisual.txtpb fills. The lookup gives a pointer, so the kind's
    // presence is checked before its contents.
    const Server::BalanceBlob* blob = balance.Blob(47);
    ASSERT_NE(blob, nullptr);
    EXPECT_TRUE(blob->bytes.empty());
    EXPECT_NE(blob->crc, 0u);
}

// Walks through the client's cache of the balance: everything at first, then nothing while its
// checksums match, then the single kind it reports as lost.
TEST_F(StartUp, BalanceComesWholeThenOnlyWhatChanged) {
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);

    const auto full =
        Client().CallOk<config::GetFullConfigResponse>("/config/GetFullConfig", config::GetFullConfigRequest());
    EXPECT_GE(full.configs_size(), 41);
    EXPECT_FALSE(full.configversion().empty());
    const auto metadata =
        Client().CallOk<config::GetMetadataResponse>("/config/GetMetadata", config::GetMetadataRequest());
    // Equal counts, together with the lookup of each kind in the loop, show that both answers
    // cover the same kinds.
    ASSERT_EQ(metadata.crcs_size(), full.configs_size());
    config::GetFullConfigRequest cached;
    for (const auto& [kind, crc] : metadata.crcs()) {
        EXPECT_NE(crc, 0u) << kind;
        const auto& bytes = full.configs().at(kind);
        // The checksum is taken over the bytes exactly as they were sent, so a client can work it
        // out from its own copy. A result of 0 is replaced by 1: an empty kind gives 0 from crc32
        // and travels as 1.
        const auto expected = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        EXPECT_EQ(crc, expected == 0 ? 1u : expected) << kind;
        (*cached.mutable_crcs())[kind] = crc;
    }
    // A client holding every kind gets none again; one that lost a kind gets that kind alone.
    EXPECT_EQ(Client().CallOk<config::GetFullConfigResponse>("/config/GetFullConfig", cached).configs_size(), 0);
    (*cached.mutable_crcs())[23] = 0;
    // Checksum 0 stands for a missing copy. The other entries still match, so one kind comes back.
    const auto one = Client().CallOk<config::GetFullConfigResponse>("/config/GetFullConfig", cached);
    ASSERT_EQ(one.configs_size(), 1);
    EXPECT_TRUE(one.configs().contains(23));

    const auto dynamic =
        Client().CallOk<config::GetDynamicItemsResponse>("/config/GetDynamicItems", config::GetDynamicItemsRequest());
    ASSERT_GE(dynamic.items_size(), 1);
    EXPECT_EQ(dynamic.items(0).id(), 46u);
    config_game::ConfigShop relations;
    EXPECT_TRUE(relations.ParseFromString(dynamic.items(0).payload()));
    // The dynamic item carries the same bytes as kind 46 of the full balance, so a client gets the
    // same shop by either call.
    EXPECT_EQ(dynamic.items(0).payload(), full.configs().at(46));

    // The server's time, in milliseconds of its clock.
    clock.AdvanceMillis(1234);
    const auto time = Client().CallOk<config::GetTimeResponse>("/config/GetTime", config::GetTimeRequest());
    EXPECT_EQ(time.time(), clock.WallMillis());
}

// Checks what a new account gets from the services around the game: an invite code, no invoices,
// no rating boards and no match under way.
TEST_F(StartUp, SocialServicesAnswerAtEveryStart) {
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);

    const auto invites =
        Client().CallOk<invites::GetProfileResponse>("/invites/GetProfile", invites::GetProfileRequest());
    pdata::PDataInvites document;
    // The document travels as bytes inside the answer and needs a parse of its own.
    ASSERT_TRUE(document.ParseFromString(invites.profileentry().profile()));
    EXPECT_EQ(document.invites().invitecode().size(), 6u);
    EXPECT_EQ(invites.profileentry().version(), 1u) << "the invites document never changes";

    const auto invoices =
        Client().CallOk<invoices::GetInvoicesResponse>("/invoices/GetInvoices", invoices::GetInvoicesRequest());
    // Neither size can be negative, so a sum of 0 means that both lists are empty.
    EXPECT_EQ(invoices.invoices_size() + invoices.globalinvoices_size(), 0);

    // More than one board and at most ten.
    const std::pair<std::uint32_t, std::uint32_t> limits[] = {{0, 400},  {1, 400},  {2, 200},
                                                              {10, 200}, {11, 400}, {50, 400}};
    // 2 and 10 are the ends of the accepted range, and 1 and 11 lie just outside it. 0 and 50 are
    // further out on each side.
    for (const auto& [limit, status] : limits) {
        ratings::GetUserLastBoardsRequest boards;
        boards.set_limit(limit);
        const auto answer = Client().Call("/ratings/GetUserLastBoards", boards);
        EXPECT_EQ(answer.statuscode(), status) << limit;
        ratings::GetUserLastBoardsResponse last;
        // Refused answers go through this parse as well. An empty payload parses as a message with
        // nothing set, so it passes and shows no boards.
        EXPECT_TRUE(last.ParseFromString(answer.payload()));
        EXPECT_EQ(last.boards_size(), 0) << limit;
    }

    const auto state =
        Client().CallOk<matchmake::CheckStateResponse>("/matchmake/CheckState", matchmake::CheckStateRequest());
    EXPECT_EQ(state.state(), matchmake::StateNone);
}

// The header is expected on every kind of answer tried here: an HTTP call to a known path, one to
// an unknown path, and a call over the socket.
TEST_F(StartUp, EveryAnswerTellsTheServerTime) {
    clock.AdvanceMillis(12'345);
    // Taken once, after the clock was moved. The answers below can equal it to the millisecond
    // because the test does not move the clock again.
    const std::string now = std::to_string(clock.WallMillis());
    const Device device = Client().Register();
    // The status does not matter here. Header names are kept in lower case, and a missing header
    // would read as empty text and fail the comparison.
    EXPECT_EQ(Client().Post("/auth/register", "").headers["x-server-time"], now);
    EXPECT_EQ(Client().Post("/nowhere", "").headers["x-server-time"], now);
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    const auto answer = Client().Call("/tavo/GetProfile", tavo::GetProfileRequest());
    EXPECT_EQ(answer.headers().at("x-server-time"), now);
}

TEST_F(StartUp, WhatNothingServesIsNotFound) {
    const Device device = Client().Register();
    // This call sends no Authorization header and still gets 404, not 403: an unknown path is
    // reported as such whether or not the caller has a session.
    EXPECT_EQ(Client().Post("/tavo/NoSuchCall", "").status, 404);
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    EXPECT_EQ(Client().Call("/tavo/NoSuchCall", tavo::GetProfileRequest()).statuscode(), 404u);
    EXPECT_EQ(Client().Call("/friends/List", tavo::GetProfileRequest()).statuscode(), 404u);
}

// Reads the account, starts the back end again over the same data folder, and expects the old
// device token to lead to the same documents.
TEST_F(StartUp, AccountOutlivesARestart) {
    // Not const, because Authenticate below writes the new session into it.
    Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    const auto before = GameProfile(Client());
    const std::string name = SharedProfile(Client()).settings().namedata().name();

    // Both documents were read before this line, so what is compared later has to come from the
    // stored data.
    StartBackEnd();
    const std::string oldSession = device.sessionToken;
    ASSERT_EQ(Client().Authenticate(device), 200);
    EXPECT_NE(device.sessionToken, oldSession);
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    // The whole game document is compared, so a field lost in storage fails here even if no other
    // test looks at it.
    EXPECT_EQ(GameProfile(Client()).SerializeAsString(), before.SerializeAsString());
    EXPECT_EQ(SharedProfile(Client()).settings().namedata().name(), name);
}

TEST_F(StartUp, RegularAccountHasDoneTheLessons) {
    // The template is used when an account is made, so the back end has to be started again with
    // it before the device registers.
    StartBackEnd([](Server::BackEndOptions& options) { options.newAccount = "regular"; });
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    const auto game = GameProfile(Client());
    EXPECT_EQ(TokenCount(game, "gold"), 1800u);
    // Both lessons, the chef and name choice, the lobby's lessons and the event map's first visit.
    EXPECT_THAT(std::vector<std::uint32_t>(game.tutorial().completedtutorials().begin(),
                                           game.tutorial().completedtutorials().end()),
                ::testing::IsSupersetOf({2u, 299u, 409u, 1099u, 1199u, 1299u, 1350u, 1370u}));
    // The eight named above and six more. The exact count catches a lesson added to the template
    // or dropped from it.
    EXPECT_EQ(game.tutorial().completedtutorials_size(), 14);
    // A fresh account has no chef until the player chooses; this one comes with the choice made.
    ASSERT_EQ(game.skins().collection_size(), 1);
    EXPECT_TRUE(game.skins().collection(0).available());
    // tutorial_done, kitchen_burger_open and event_online_open are bits 0 to 2, event_default_open
    // bit 5, name_chosen bit 62.
    EXPECT_EQ(std::vector<std::uint32_t>(game.simpletokens().bitarraysimpletokens().begin(),
                                         game.simpletokens().bitarraysimpletokens().end()),
              (std::vector<std::uint32_t>{0x72000000u, 0x8000001Fu, 0x40000000u}));
    // The name comes from this template, so it begins with "Sam" where the fresh account's begins
    // with "Chef". The random suffix is added in the same way.
    EXPECT_THAT(SharedProfile(Client()).settings().namedata().name(), ::testing::MatchesRegex("Sam\\|[0-8]{4}"));
}

}  // namespace
}  // namespace Zestory::Testing

namespace Zestory::Testing {
namespace {

// One player asks for another's settings and its own in one request, then asks again after the
// other has changed its picture. The answer depends on who is asking: the wallet appears in the
// asker's own entry and not in the other's.
TEST_F(StartUp, OtherPlayersSettingsShowTheirPublicValues) {
    const Device me = Client().Register("test-device-0001");
    const Device other = Client().Register("test-device-0002");
    profiles::GetUsersSettingsRequest request;
    request.add_users()->set_userid(other.userId);
    request.add_users()->set_userid("00000000-0000-4000-8000-000000000000");  // unknown: left out
    request.add_users()->set_userid(me.userId);
    // With this flag the unknown user is skipped and the request does not fail. Three users are
    // asked for and two come back, in the order asked, so entry 0 is the other player and entry 1
    // the asker.
    request.set_ignoreunknownusers(true);
    // Sends the same request each time it is called, with the asker's session, so the answers
    // before and after the change can be compared.
    const auto settings = [&] {
        const HttpAnswer answer = Client().Post("/profiles/GetUsersSettings", request.SerializeAsString(),
                                                {{"Authorization", me.sessionToken}});
        EXPECT_EQ(answer.status, 200);
        profiles::GetUsersSettingsResponse response;
        EXPECT_TRUE(response.ParseFromString(answer.body));
        return response;
    };
    const auto valueOf = [](const profiles::ExtendedInfo& info, const std::string& key) {
        const auto found = info.intvalues().find(key);
        return found == info.intvalues().end() ? std::int64_t(0) : found->second;  // a missing key reads as 0
    };
    const profiles::GetUsersSettingsResponse response = settings();
    ASSERT_EQ(response.usersettings_size(), 2);
    const auto& entry = response.usersettings(0);
    EXPECT_EQ(entry.userid(), other.userId);
    EXPECT_EQ(entry.region(), "US");
    profiles::ExtendedInfo info;
    ASSERT_TRUE(info.ParseFromString(entry.extendedinfo()));
    // Read with at(), so these keys must be present, unlike IgnoreGameAvatar, for which absence
    // and 0 mean the same.
    EXPECT_EQ(info.intvalues().at("AccountLevel"), 1);
    EXPECT_EQ(info.intvalues().at("Avatar"), 1);
    EXPECT_EQ(valueOf(info, "IgnoreGameAvatar"), 0) << "the built-in avatar is shown";
    // Another player's wallet is its own business; the player sees its own.
    EXPECT_FALSE(info.intvalues().contains("gold"));
    EXPECT_FALSE(info.intvalues().contains("gems"));
    profiles::ExtendedInfo mine;
    ASSERT_TRUE(mine.ParseFromString(response.usersettings(1).extendedinfo()));
    // 300 gold and 20 gems are the initial reward, as nothing has been spent or earned yet.
    EXPECT_EQ(mine.intvalues().at("gold"), 300);
    EXPECT_EQ(mine.intvalues().at("gems"), 20);

    // The other player shows its social picture: the others are told to show it too.
    tavo::SelectAvatarRequest picture;
    picture.set_ignoregameavatar(true);
    picture.set_avatarurl("https://pictures.example/chef.png");
    ASSERT_EQ(Client()
                  .Post("/tavo/SelectAvatar", picture.SerializeAsString(), {{"Authorization", other.sessionToken}})
                  .status,
              200);
    const profiles::GetUsersSettingsResponse changed = settings();
    ASSERT_EQ(changed.usersettings_size(), 2);
    EXPECT_EQ(changed.usersettings(0).avatarurl(), "https://pictures.example/chef.png");
    // Parsing clears the message first, so reusing `info` leaves no values from the earlier
    // answer.
    ASSERT_TRUE(info.ParseFromString(changed.usersettings(0).extendedinfo()));
    EXPECT_EQ(valueOf(info, "IgnoreGameAvatar"), 1);
}

// Writes settings, removes them one by one, and follows the shared profile's version through each
// step.
TEST_F(StartUp, ClientSettingsAreKeptInTheSharedProfile) {
    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    profiles::UpdateClientSettingsRequest update;
    // "music" is given twice in one request. It must end up as one entry, which the count after
    // removing "sound" confirms.
    for (const char* name : {"music", "sound", "music"}) {
        auto* entry = update.add_params();
        entry->set_name(name);
        entry->set_value(std::string(name) + "-on");
    }
    const auto answer = Client().Call("/profiles/UpdateClientSettings", update);
    ASSERT_EQ(answer.statuscode(), 200u);
    profiles::UpdateClientSettingsResponse response;
    ASSERT_TRUE(response.ParseFromString(answer.payload()));
    const auto diff = DiffEntries(response.pdatadiff());
    // One document changed, and in it one section. Kind 1 is the shared profile, so the game
    // profile is left out of the diff.
    ASSERT_EQ(diff.size(), 1u);
    EXPECT_EQ(diff[0].kind, 1u);
    EXPECT_THAT(diff[0].changed, ::testing::ElementsAre(4));

    profiles::DeleteClientSettingsRequest remove;
    remove.add_names("sound");
    ASSERT_EQ(Client().Call("/profiles/DeleteClientSettings", remove).statuscode(), 200u);
    std::uint64_t version = 0;
    const auto shared = SharedProfile(Client(), &version);
    // The account began at 1, the update made it 2 although it carried three parameters, and the
    // removal made it 3. A version counts requests that changed something, not entries.
    EXPECT_EQ(version, 3u);
    ASSERT_EQ(shared.clientsettings().entries_size(), 1);
    EXPECT_EQ(shared.clientsettings().entries(0).name(), "music");
    // The first entry goes as any other.
    profiles::DeleteClientSettingsRequest first;
    first.add_names("music");
    ASSERT_EQ(Client().Call("/profiles/DeleteClientSettings", first).statuscode(), 200u);
    EXPECT_EQ(SharedProfile(Client(), &version).clientsettings().entries_size(), 0);
    EXPECT_EQ(version, 4u);
    // Nothing to change is no new version.
    ASSERT_EQ(Client().Call("/profiles/DeleteClientSettings", remove).statuscode(), 200u);
    // Called for the version alone. The request before it removes "sound" a second time: it is
    // answered with 200, finds nothing to remove, and leaves the version at 4.
    SharedProfile(Client(), &version);
    EXPECT_EQ(version, 4u);
}

}  // namespace
}  // namespace Zestory::Testing
