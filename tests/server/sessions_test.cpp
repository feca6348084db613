// Who may call what: registration, authentication, sessions, and requests that are not sound.

#include <unistd.h>

#include <fstream>

#include <gmock/gmock.h>

#include "server/store/folder_lock.h"
#include "server_fixture.h"
#include "srv/profiles/profiles.pb.h"
#include "srv/tavo/tavo.pb.h"
#include "support/log_guard.h"
#include "support/source_tree.h"

namespace Zestory::Testing {
namespace {

using Sessions = ServerTest;

// A device the back end has not registered gets 601, even with an id and a token of plausible
// length. A known device authenticates with the token its registration handed out.
TEST_F(Sessions, AuthenticationKnowsOnlyTheDevicesItRegistered) {
    Device device = Client().Register();
    Device stranger{"test-device-9999", "", "", std::string(64, 'a')};
    EXPECT_EQ(Client().Authenticate(stranger), 601);

    // Copied before the next call, because Authenticate writes the new session into `device` when
    // the answer is 200. Without the copy there would be no old token left to compare or to open a
    // socket with.
    const std::string firstSession = device.sessionToken;
    ASSERT_EQ(Client().Authenticate(device), 200);
    // A new session each time, and the old one still works until the account renews it.
    EXPECT_NE(device.sessionToken, firstSession);
    EXPECT_EQ(Client().OpenSocket(firstSession), 101);
    EXPECT_EQ(Client().OpenSocket(device.sessionToken), 101);
}

// The session is checked at three doors: when the socket opens, on a plain HTTP call, and on a
// call inside a socket that is already open.
TEST_F(Sessions, ABadSessionIsRefusedWith403) {
    const Device device = Client().Register();
    EXPECT_EQ(Client().OpenSocket("not-a-session-token-at-all"), 403);
    EXPECT_EQ(Client().OpenSocket(""), 403);
    EXPECT_EQ(Client().Post("/profiles/GetUsersSettings", "", {{"Authorization", "nonsense"}}).status, 403);

    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    // The socket was opened with a good token, so this 403 can come only from the Authorization
    // header inside the envelope. An open socket does not excuse a bad header, and the refusal
    // carries no payload.
    const auto forged = Client().Call("/tavo/GetProfile", tavo::GetProfileRequest(), "", {{"Authorization", "forged"}});
    EXPECT_EQ(forged.statuscode(), 403u);
    EXPECT_TRUE(forged.payload().empty());
}

TEST_F(Sessions, AnotherPlayersSessionCannotRideThisSocket) {
    const Device mine = Client().Register("test-device-0001");
    const Device theirs = Client().Register("test-device-0002");
    ASSERT_EQ(Client().OpenSocket(mine.sessionToken), 101);
    // This token is a good one, fresh from a registration. The refusal therefore rests on its
    // belonging to a different account than the one that opened the socket.
    const auto answer =
        Client().Call("/tavo/GetProfile", tavo::GetProfileRequest(), "", {{"Authorization", theirs.sessionToken}});
    EXPECT_EQ(answer.statuscode(), 403u);
}

TEST_F(Sessions, RepeatedRegistrationHandsOutTheSameAccount) {
    const Device first = Client().Register("test-device-0001", "registration-1");
    // The first answer was lost on its way: the repeat gets it again, and both tokens work.
    Device again = Client().Register("test-device-0001", "registration-1");
    EXPECT_EQ(again.userId, first.userId);
    EXPECT_EQ(again.sessionToken, first.sessionToken);
    EXPECT_EQ(Client().Authenticate(again), 200);
    EXPECT_EQ(again.userId, first.userId);
    // Another request id, or another device, is another registration.
    EXPECT_NE(Client().Register("test-device-0001", "registration-2").userId, first.userId);
    // Here the request id is one already used and the device is new, so the request id alone does
    // not pick the account. A repeat is recognised by device id and request id together.
    EXPECT_NE(Client().Register("test-device-0002", "registration-1").userId, first.userId);
}

TEST_F(Sessions, RegistrationRefusesWhatTheProtocolDoesNotAllow) {
    struct Case {
        std::string deviceId;
        std::string region;
    };
    // Each case breaks a single rule. The ids have 5, 8 and 64 characters beside a good region;
    // the bad regions go with a 16-character id that is accepted elsewhere, so the region must be
    // what earns the 400.
    for (const Case& bad : {Case{"short", "US"}, Case{std::string(8, 'd'), "US"}, Case{std::string(64, 'd'), "US"},
                            Case{"test-device-0001", "USA"}, Case{"test-device-0001", "1A"},
                            Case{"test-device-0001", "A1"}, Case{"test-device-0001", ""}}) {
        auth::RegisterRequest request;
        request.set_deviceid(bad.deviceId);
        request.set_region(bad.region);
        EXPECT_EQ(Client().Post("/auth/register", request.SerializeAsString()).status, 400)
            << bad.deviceId << " " << bad.region;
    }
    // A device id of 9 to 63 characters is one.
    for (const std::size_t length : {9, 63}) {
        auth::RegisterRequest request;
        // 9 and 63 stand right beside the refused 8 and 64, which pins both ends of the range: a
        // limit moved by one fails either here or above.
        request.set_deviceid(std::string(length, 'e'));
        request.set_region("US");
        EXPECT_EQ(Client().Post("/auth/register", request.SerializeAsString()).status, 200) << length;
    }
    // With neither a device token nor a social sign-in there is nothing to look an account up by.
    // That is a malformed request, 400, and not the 601 of credentials that match no account.
    auth::AuthRequest neither;
    neither.set_deviceid("test-device-0001");
    EXPECT_EQ(Client().Post("/auth/authenticate", neither.SerializeAsString()).status, 400);
    // No social sign-in can be checked here: no account is found by one.
    auth::AuthRequest social;
    social.set_deviceid("test-device-0001");
    social.mutable_social()->set_socialtype("google");
    social.mutable_social()->set_socialtoken("token");
    EXPECT_EQ(Client().Post("/auth/authenticate", social.SerializeAsString()).status, 601);
}

TEST_F(Sessions, GarbledAndOversizedRequestsAreRefusedAndChangeNothing) {
    EXPECT_EQ(Client().Post("/auth/register", "\xff\xff\xff\xff garbage").status, 400);
    // 1 << 20 is 1,048,576, so this body is one byte over 1 MiB.
    EXPECT_EQ(Client().Post("/auth/register", std::string((1 << 20) + 1, '\x08')).status, 400);
    EXPECT_EQ(Client().Raw("THIS IS NOT HTTP\r\n\r\n").status, 400);
    // The header announces 99,999,999 bytes and none follow. The answer has to come from the
    // announced length, since a server that waited for the body would leave this call without one.
    EXPECT_EQ(Client().Raw("POST /auth/register HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n").status, 400);

    const Device device = Client().Register();
    ASSERT_EQ(Client().OpenSocket(device.sessionToken), 101);
    // Nothing waits for an answer to this message. What matters is that the calls after it are
    // still answered on the same socket, so an unreadable message does not end the connection.
    Client().SendRaw("\xff\xfe not an event");
    EXPECT_EQ(Client().Call("/profiles/ChangeName", tavo::GetProfileRequest()).statuscode(), 400u);
    // The envelope is sound and only its payload is broken, so the back end can still read the
    // request id and answer 400 under it.
    events::Event garbled;
    garbled.set_type(events::ETRequest);
    garbled.set_path("profiles/ChangeName");
    garbled.set_payload("\x0a\x7f short");
    garbled.set_requestid("garbled-1");
    Client().SendRaw(garbled.SerializeAsString());
    // SendRaw does not wait, so this call does the pumping for the garbled request too. Call
    // returns the answer to its own request and puts anything else into `pushes`, which is where
    // the 400 for garbled-1 is found.
    const auto answer = Client().Call("/profiles/GetProfile", profiles::GetProfileRequest());
    EXPECT_EQ(answer.statuscode(), 200u);
    ASSERT_FALSE(Client().pushes.empty());
    EXPECT_EQ(Client().pushes.back().requestid(), "garbled-1");
    EXPECT_EQ(Client().pushes.back().statuscode(), 400u);
    profiles::GetProfileResponse profile;
    ASSERT_TRUE(profile.ParseFromString(answer.payload()));
    // Version 1 is what a new account starts with. Any refused request that had been written would
    // have raised it.
    EXPECT_EQ(profile.profiles().at(1).version(), 1u);

    // A message beyond the socket's limit ends the connection.
    Client().SendRaw(std::string((1 << 20) + 1, 'x'));
    Client().WaitClosed();
    EXPECT_FALSE(Client().SocketOpen());
}

// A back end started with its standard input closed may hold its folder on descriptor 0; it lets
// the folder go as on any other.
TEST(FolderLocks, ALockOnDescriptorZeroIsLetGo) {
    TempFolder folder;
    // The copy of standard input is made here, before descriptor 0 is closed, and is put back at
    // the end of the test, after the lock in the inner scope is gone.
    const StandardInputKept restored;
    // Has to hold before descriptor 0 is closed: with a failed copy there would be nothing to put
    // back.
    ASSERT_GE(restored.input, 0);
    {
        ::close(0);
        // A new descriptor takes the lowest free number, which is now 0. The lock ends with this
        // block, so a release that took 0 for "no descriptor" would leave the folder held for the
        // check below.
        const Server::FolderLock held(folder.path);
    }
    EXPECT_NO_THROW(Server::FolderLock again(folder.path));
}

TEST_F(Sessions, ABrokenStartSaysWhyInOneLine) {
    // The data folder is held by the running back end.
    Server::BackEnd second(Options(), clock);
    try {
        // The failure comes from Start and not from the constructor. The line after it runs only
        // if nothing was thrown.
        second.Start();
        ADD_FAILURE() << "a second back end started on a held folder";
    } catch (const Server::StartError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("in use by another back end"));
    }

    // The port is held by the running back end.
    TempFolder other;
    auto options = Options();
    // A folder of its own gets this back end past the folder lock, so that the port is what stops
    // it.
    options.dataDir = other.path;
    options.port = backEnd->Port();
    Server::BackEnd third(options, clock);
    try {
        third.Start();
        ADD_FAILURE() << "a second back end started on a held port";
    } catch (const Server::StartError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("is already in use"));
    }
}

TEST_F(Sessions, ABrokenBalanceFileStopsTheStartAtItsLine) {
    TempFolder content;
    std::filesystem::copy(SourceTree() / "content" / "balance", content.path / "balance");
    std::filesystem::copy(SourceTree() / "content" / "accounts", content.path / "accounts",
                          std::filesystem::copy_options::recursive);
    {
        // Appending keeps the copied balance whole and puts the unknown field on a line of its
        // own. The block closes the stream, so the text is on disk before the back end reads it.
        std::ofstream broken(content.path / "balance" / "Boosters.txtpb", std::ios::app);
        broken << "\nNoSuchField: 1\n";
    }
    TempFolder store;
    auto options = Options();
    // The fixture's back end still holds its own folder. With that one, the start would fail on
    // the lock before saying anything about the balance.
    options.dataDir = store.path;
    options.contentDir = content.path;
    Server::BackEnd broken(options, clock);
    try {
        broken.Start();
        ADD_FAILURE() << "started on a broken balance";
    } catch (const Server::StartError& e) {
        const std::string line = e.what();
        EXPECT_THAT(line, ::testing::HasSubstr("Boosters.txtpb:"));
        EXPECT_THAT(line, ::testing::HasSubstr("NoSuchField"));
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace Zestory::Testing
