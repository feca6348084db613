#pragma once
// A pumped back end on a free loopback port with a temporary data folder, and a small client of
// our own that speaks to it over real sockets: HTTP calls, and the event socket with its
// requests, answers and pushes. Nothing sleeps: the client pumps both sides until its answer is in.

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/clock.h"
#include "events/core/base_events.pb.h"
#include "pdata/profiles/pdata_shared.pb.h"
#include "pdata/tavo/pdata_game_base.pb.h"
#include "server/back_end.h"
#include "srv/auth/auth.pb.h"
#include "support/source_tree.h"

namespace Zestory::Testing {

// Keeps standard input aside and puts it back at the end of its scope, for a test that closes
// descriptor 0 so that the next descriptor made is 0.
struct StandardInputKept {
    StandardInputKept() = default;
    ~StandardInputKept() {
        ::dup2(input, 0);
        ::close(input);
    }
    StandardInputKept(const StandardInputKept&) = delete;
    int input = ::dup(0);
};

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    std::filesystem::path path;
};

struct HttpAnswer {
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
};

// The credentials of one registered device.
struct Device {
    std::string deviceId;
    std::string userId;
    std::string sessionToken;
    std::string deviceToken;
};

class TestClient {
public:
    // Pumps `backEnd` while it waits.
    explicit TestClient(Server::BackEnd& backEnd);
    // Waits on a back end in another process.
    explicit TestClient(std::uint16_t port);
    ~TestClient();

    HttpAnswer Post(const std::string& path, const std::string& body,
                    const std::map<std::string, std::string>& headers = {});
    // Sends raw bytes and reads one answer: for requests that are not sound HTTP.
    HttpAnswer Raw(const std::string& bytes);

    Device Register(const std::string& deviceId = "test-device-0001", const std::string& requestId = "");
    // Authenticates by device token; the status of the answer, and the session on 200.
    int Authenticate(Device& device);

    // Opens the event socket with the token; the status of the opening answer (101 when open).
    int OpenSocket(const std::string& sessionToken);
    bool SocketOpen() const;
    // Sends one binary message as it stands.
    void SendRaw(const std::string& bytes);
    // A request envelope and its answer. Pushes that arrive meanwhile go to `pushes`.
    events::Event Call(const std::string& path, const google::protobuf::Message& request,
                       const std::string& requestId = "", const std::map<std::string, std::string>& headers = {});
    // The same, expecting 200, parsed as `Response`.
    template <class Response>
    Response CallOk(const std::string& path, const google::protobuf::Message& request,
                    const std::string& requestId = "") {
        const events::Event answer = Call(path, request, requestId);
        Response response;
        EXPECT_EQ(answer.statuscode(), 200u) << path;
        EXPECT_TRUE(response.ParseFromString(answer.payload())) << path;
        return response;
    }
    // Pumps until the socket closes, or fails.
    void WaitClosed();
    // Pumps until `count` answers have arrived on the socket, keeping them in `answers`.
    void WaitAnswers(std::size_t count);
    // Pumps until `count` pushes have arrived on the socket.
    void WaitPushes(std::size_t count);

    std::deque<events::Event> answers;

    std::deque<events::Event> pushes;

    struct Impl;

private:
    void WaitFor(const std::deque<events::Event>& kept, std::size_t count);
    std::unique_ptr<Impl> impl;
};

// Both documents as GetProfile gives them, with their versions.
pdata::PDataShared SharedProfile(TestClient& client, std::uint64_t* version = nullptr);
pdata::PDataGameBase GameProfile(TestClient& client, std::uint64_t* version = nullptr);
std::uint32_t TokenCount(const pdata::PDataGameBase& game, const std::string& tokenTypeId);

// The one entry of a diff that an answer or a push carries: its version and changed sections, and
// for the game profile the sections as the diff carries them.
struct DiffEntry {
    std::uint32_t kind = 0;
    std::uint64_t version = 0;
    std::vector<std::uint32_t> changed;
    pdata::PDataGameBase game;
};
std::vector<DiffEntry> DiffEntries(const std::string& pdataDiff);

// zestory-server in a process of its own, on a free loopback port.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& dataDir, const std::string& newAccount);
    // Stops it politely, unless it was killed.
    ~ServerProcess();
    std::uint16_t Port() const { return port; }
    // SIGKILL: no chance to finish anything.
    void Kill();

private:
    int pid = -1;
    std::uint16_t port = 0;
};

class ServerTest : public ::testing::Test {
protected:
    ServerTest();
    ~ServerTest() override;

    // Starts (or starts again) a back end over the same data folder.
    void StartBackEnd(std::function<void(Server::BackEndOptions&)> tweak = {});
    void StopBackEnd();
    Server::BackEndOptions Options() const;
    TestClient& Client();

    SteppedClock clock;
    TempFolder data;
    std::unique_ptr<Server::BackEnd> backEnd;
    std::unique_ptr<TestClient> client;
};

}  // namespace Zestory::Testing
