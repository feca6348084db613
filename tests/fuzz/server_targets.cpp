// The back end's parsers: each call's request body by path, with and without a session, over
// HTTP and as an event-socket envelope; the raw bytes of the listener itself, an HTTP request of
// any shape and the WebSocket frames after an opening; and a log upload's multipart body.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/clock.h"
#include "events/core/base_events.pb.h"
#include "fuzz/fuzz.h"
#include "server/back_end.h"
#include "server/logs/log_collector.h"
#include "server/store/account_store.h"
#include "srv/auth/auth.pb.h"

namespace Zestory::Fuzz {
namespace {

namespace fs = std::filesystem;

// Every path the back end serves, and one it does not.
constexpr const char* Paths[] = {"/auth/authenticate",
                                 "/auth/register",
                                 "/config/GetDynamicItems",
                                 "/config/GetFullConfig",
                                 "/config/GetMetadata",
                                 "/config/GetTime",
                                 "/friends/FriendsAdd",
                                 "/friends/FriendsAddByInviteCodes",
                                 "/friends/FriendsList",
                                 "/friends/FriendsRemove",
                                 "/invites/GetProfile",
                                 "/invoices/GetInvoices",
                                 "/matchmake/CheckState",
                                 "/notifications/ConfirmNotification",
                                 "/notifications/GetNotifications",
                                 "/profiles/ChangeName",
                                 "/profiles/DeleteClientSettings",
                                 "/profiles/GetProfile",
                                 "/profiles/GetUsersSettings",
                                 "/profiles/UpdateClientSettings",
                                 "/ratings/GetBoardOverview",
                                 "/ratings/GetUserLastBoards",
                                 "/tavo/ApplyReward",
                                 "/tavo/CompleteTutorial",
                                 "/tavo/DeclineInvite",
                                 "/tavo/EnterMatchmake",
                                 "/tavo/GetProfile",
                                 "/tavo/LeaveMatchmake",
                                 "/tavo/MakeExchange",
                                 "/tavo/MakeInGamePurchase",
                                 "/tavo/ReloadProfile",
                                 "/tavo/SelectAvatar",
                                 "/tavo/SelectPassiveBoosters",
                                 "/tavo/SelectSkin",
                                 "/tavo/TakeReward",
                                 "/topics/GetPresences",
                                 "/upload_file",
                                 "/no/such/call"};
// A choice byte is taken modulo this count, so a path added to the list is reached and seeded with
// no other change. CallSeeds also names indexes 0 and 1 directly, so the first two entries have to
// keep their places.
constexpr std::size_t PathCount = std::size(Paths);

// One pumped back end for the whole run, in a folder of its own, with two registered players.
struct World {
    // The folder comes first because the store lives in it, and Start comes before Register
    // because registering goes through HandleHttp like any other call.
    World() {
        const char* tmp = std::getenv("TMPDIR");
        // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp replaces the six X
        // characters in place, so the pattern has to be a writable string that ends in them.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zestory-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        folder = pattern;
        Server::BackEndOptions options;
        options.dataDir = folder / "store";
        options.contentDir = ZESTORY_CONTENT_DIR;
        // Nothing here waits for a listener thread: Connection::Pump calls Poll itself, which
        // keeps the work done for one input bounded.
        options.mode = Server::RunMode::Pumped;
        backEnd = std::make_unique<Server::BackEnd>(options, clock);
        backEnd->Start();
        // Each registration yields two tokens: the returned session token, which expires, and the
        // device token written through the second argument, which SignIn needs later.
        first = Register("fuzz-device-0001", firstDevice);
        second = Register("fuzz-device-0002", secondDevice);
        signedInAt = clock.WallMillis();
    }
    ~World() {
        // The back end is stopped and destroyed before its folder is removed, so the store is not
        // deleted under a running server.
        backEnd->Stop();
        backEnd.reset();
        // With an error code remove_all reports a failure here and does not throw; an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Registers through the same HandleHttp entry the targets use, without a session header.
    // Returns the session token and hands the device token back through the reference; a refusal
    // throws, since no target can run without its players.
    std::string Register(const std::string& deviceId, std::string& deviceToken) {
        auth::RegisterRequest request;
        request.set_deviceid(deviceId);
        request.set_region("US");
        // Touching the sub-message marks it as present even though it stays empty; otherwise the
        // field would be missing from the serialized request.
        request.mutable_deviceinfo();
        Server::HttpRequest http;
        http.method = "POST";
        http.path = "/auth/register";
        http.body = request.SerializeAsString();
        const Server::HttpResponse answer = backEnd->HandleHttp(http);
        auth::RegisterResponse response;
        // The body is parsed only after a 200, so an error answer is not read as a
        // RegisterResponse.
        if (answer.status != 200 || !response.ParseFromString(answer.body))
            throw std::runtime_error("the fuzz world could not register a player");
        deviceToken = response.devicetoken();
        return response.sessiontoken();
    }

    // Gets a new session for a player already registered. The device id is a fixed one that
    // neither player registered with, so the device token alone tells the two players apart.
    std::string SignIn(const std::string& deviceToken) {
        auth::AuthRequest request;
        request.set_deviceid("fuzz-device-0000");
        request.mutable_deviceinfo();
        request.mutable_device()->set_devicetoken(deviceToken);
        Server::HttpRequest http;
        http.method = "POST";
        http.path = "/auth/authenticate";
        http.body = request.SerializeAsString();
        const Server::HttpResponse answer = backEnd->HandleHttp(http);
        auth::AuthResponse response;
        if (answer.status != 200 || !response.ParseFromString(answer.body))
            throw std::runtime_error("the fuzz world could not sign a player in");
        return response.sessiontoken();
    }

    // The inputs step the clock by seconds each, so a long run outlives a session's life: the
    // players sign in again well before theirs ends.
    void KeepSignedIn() {
        // Renewing at half the idle limit leaves room for the steps of the inputs in between: one
        // server_calls input moves the clock by at most 255 * 97 = 24735 ms.
        if (clock.WallMillis() - signedInAt < Server::AccountStore::SessionIdleMs / 2) return;
        first = SignIn(firstDevice);
        second = SignIn(secondDevice);
        // Set only after both sign-ins have succeeded, as SignIn throws on failure; the time then
        // holds for both sessions.
        signedInAt = clock.WallMillis();
    }

    // A session token by choice: either player's, none, or one that was never handed out.
    std::string Token(std::uint8_t choice) {
        // Runs for each choice, even those that use no player's session, so the tokens returned
        // below are fresh whichever input comes next.
        KeepSignedIn();
        // A byte of 7 gives 7 % 4 = 3, the token never handed out. The seeds rely on this mapping:
        // they pass 0 and 1 for the players and 2 for no session.
        switch (choice % 4) {
            case 0: return first;
            case 1: return second;
            case 2: return {};
            default: return std::string(43, 'A');
        }
    }

    fs::path folder;
    // Declared before the back end that is built on it, so it is constructed earlier and destroyed
    // later.
    SteppedClock clock;
    std::unique_ptr<Server::BackEnd> backEnd;
    // The current session tokens. KeepSignedIn replaces them, so read them after calling it and do
    // not keep copies from one input to the next.
    std::string first, second;
    // The device tokens from registration, kept unchanged for the whole run to sign in with.
    std::string firstDevice, secondDevice;
    std::int64_t signedInAt = 0;
};

// Built on the first call and destroyed at normal exit, which removes the folder. The targets that
// use it share its state, so what one input changes in the store is still there for the next.
World& TheWorld() {
    static World world;
    return world;
}

// A call: path, session and request id choices, then the body.
Bytes CallSeed(std::size_t path, std::uint8_t token, std::uint8_t requestId, std::string_view body = {}) {
    // The three leading bytes must stay in the order in which Call reads them, or the seeds no
    // longer reach the paths and sessions they are written for.
    Bytes seed(3 + body.size());
    seed[0] = std::uint8_t(path);
    seed[1] = token;
    seed[2] = requestId;
    std::copy(body.begin(), body.end(), seed.begin() + 3);
    return seed;
}

std::vector<Bytes> CallSeeds() {
    std::vector<Bytes> seeds;
    // One empty body for each path with the first player's session, so that every call is reached
    // before any mutation.
    for (std::size_t path = 0; path < PathCount; ++path) seeds.push_back(CallSeed(path, 0, 0));
    auth::RegisterRequest registration;
    registration.set_deviceid("fuzz-device-0003");
    registration.set_region("DE");
    // Index 1 is /auth/register, token choice 2 sends no session, and request id 7 becomes the
    // header value "fuzz-7".
    seeds.push_back(CallSeed(1, 2, 7, registration.SerializeAsString()));
    auth::AuthRequest authentication;
    authentication.set_deviceid("fuzz-device-0001");
    authentication.mutable_device()->set_devicetoken("token");
    // Index 0 is /auth/authenticate; a request id of 0 leaves that header out.
    seeds.push_back(CallSeed(0, 2, 0, authentication.SerializeAsString()));
    // Short protobuf bodies of the shapes the calls take: a string, a number, a list of both.
    for (std::size_t path = 0; path < PathCount; ++path) {
        // The literal is split because the hex escape before "abcd" would otherwise take those
        // letters as further digits. The explicit length is 2 + 4 + 2 + 2 + 2 = 12 bytes.
        seeds.push_back(CallSeed(path, 0, 3,
                                 std::string("\x0a\x04"
                                             "abcd\x10\x05\x1a\x02"
                                             "xy",
                                             12)));
        // Sent as the second player without a request id, while the body above goes out as the
        // first player with one, so each path is seeded with both sessions and both header
        // choices.
        seeds.push_back(CallSeed(path, 1, 0,
                                 std::string("\x08\x01\x12\x03"
                                             "one\x12\x03"
                                             "two",
                                             12)));
    }
    return seeds;
}

void Call(World& world, std::span<const std::uint8_t> input) {
    InputReader reader(input);
    // Declarators are initialized from left to right, so the bytes are taken as path, token,
    // request id, the layout CallSeed writes.
    const std::uint8_t path = reader.Byte(), token = reader.Byte(), requestId = reader.Byte();
    Server::HttpRequest request;
    request.method = "POST";
    // The list has 38 entries, so a byte of 40 selects index 2, /config/GetDynamicItems.
    request.path = Paths[path % PathCount];
    // An empty token leaves the header out altogether, which is a different request from one with
    // an empty header, as socket_messages sends.
    if (const std::string session = world.Token(token); !session.empty()) request.headers["authorization"] = session;
    if (requestId) request.headers["x-request-id"] = "fuzz-" + std::to_string(requestId);
    request.headers["content-type"] = "application/proto";
    request.body = std::string(AsText(reader.Rest()));
    // The answer is dropped: a refusal is a normal outcome for these inputs, and only a crash or
    // an escaping exception counts.
    world.backEnd->HandleHttp(request);
    // Uses the raw byte, not the index: 40 moves the clock by 3880 ms, and 0 does not move it.
    // This is what ages the sessions that KeepSignedIn renews.
    world.clock.AdvanceMillis(path * 97);
}

}  // namespace

ZESTORY_FUZZ_TARGET(server_calls, CallSeeds)(std::span<const std::uint8_t> input) { Call(TheWorld(), input); }

namespace {

// Stands in for a socket at the far end: one fixed id, and whatever the back end sends is
// discarded. It lives on the stack of a single input.
struct Peer final : Server::SocketPeer {
    std::uint64_t Id() const override { return 1; }
    void Send(std::string) override {}
    void Close() override {}
};

std::vector<Bytes> EnvelopeSeeds() {
    std::vector<Bytes> seeds;
    for (std::size_t path = 0; path < PathCount; ++path) {
        events::Event request;
        request.set_type(events::ETRequest);
        // Envelope paths carry no leading slash, so "/auth/register" becomes "auth/register".
        request.set_path(std::string(Paths[path]).substr(1));
        request.set_requestid("r" + std::to_string(path));
        request.set_payload(
            std::string("\x0a\x02"
                        "id",
                        4));
        (*request.mutable_headers())["Authorization"] = "";
        const std::string bytes = request.SerializeAsString();
        // The first byte is the token choice that the target reads: 0 and 1 are the players, 2 is
        // no session. Choice 3 is left to mutation.
        seeds.push_back(Bytes{std::uint8_t(path % 3)});
        seeds.back().insert(seeds.back().end(), bytes.begin(), bytes.end());
    }
    return seeds;
}

}  // namespace

// An event-socket message of a player's open socket: an envelope of any type, path and headers.
ZESTORY_FUZZ_TARGET(socket_messages, EnvelopeSeeds)(std::span<const std::uint8_t> input) {
    World& world = TheWorld();
    InputReader reader(input);
    // The first byte is consumed here, before the rest is taken as the envelope.
    const std::string token = world.Token(reader.Byte());
    Peer peer;
    Server::HttpRequest opening;
    opening.method = "GET";
    opening.path = Server::BackEnd::SocketPath;
    // Set even when the token is empty, so the opening then carries an authorization header with
    // no value.
    opening.headers["authorization"] = token;
    // Anything but 101 means the socket did not open, so the envelope is not delivered and there
    // is nothing to close.
    if (world.backEnd->OpenSocket(opening, peer) != 101) return;
    world.backEnd->SocketReceived(peer, AsText(reader.Rest()));
    // The peer is a local object, so the back end is told of the close while the peer still
    // exists.
    world.backEnd->SocketClosed(peer);
}

namespace {

// A connection of ours to the pumped listener on loopback: everything it sends is handled
// within a bounded number of the back end's polls, and whatever comes back is read and dropped.
class Connection {
public:
    explicit Connection(World& world) : world(world) {
        // Non-blocking, because this same thread polls the listener: a blocking call could wait
        // for progress that only this thread can make.
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(world.backEnd->Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Gives the listener polls in which to take the connection up before the first bytes are
        // sent.
        Pump(8);
    }
    ~Connection() {
        ::close(fd);
        // Pumped after the close so that the back end can notice the end of this connection now,
        // and not during the next input.
        Pump(4);
    }
    // A copy would close the same descriptor a second time.
    Connection(const Connection&) = delete;

    // Alternates sending with polling, so that a full socket buffer is drained by the listener and
    // the next round can go on from `done`.
    void Send(std::span<const std::uint8_t> bytes) {
        std::size_t done = 0;
        // The cap ends the loop when the back end has closed the connection and no send can
        // succeed any more.
        for (int round = 0; done < bytes.size() && round < 64; ++round) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the fuzzer.
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n > 0) done += std::size_t(n);
            Pump(1);
        }
        // The bytes have been handed to the socket by now; these rounds let the back end read and
        // handle them.
        Pump(16);
    }
    // Reads what came back; true when the answer so far holds `text`.
    bool Received(std::string_view text) {
        std::array<char, 4096> buffer;
        for (;;) {
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            // Zero is the far end's close, and a negative result mostly means that nothing is
            // waiting. Either way there is no more to read now.
            if (n <= 0) break;
            answer.append(buffer.data(), std::size_t(n));
        }
        // Searches everything received since the connection was made, so a text split over two
        // reads is still found. An empty text is found at once, which lets Pump use this just to
        // drain.
        return answer.find(text) != std::string::npos;
    }

private:
    // Each round polls, drains and then steps the clock by 5 ms, so 16 rounds pass 80 ms of server
    // time. Draining keeps unread answers from filling the socket.
    void Pump(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            world.backEnd->Poll();
            Received({});
            world.clock.AdvanceMillis(5);
        }
    }

    World& world;
    int fd = -1;
    std::string answer;
};

std::vector<Bytes> HttpSeeds() {
    auth::AuthRequest authentication;
    authentication.set_deviceid("fuzz-device-0001");
    // Serialized beforehand so that the first seed's Content-Length is the real size of its body.
    const std::string body = authentication.SerializeAsString();
    // The seeds cover a body with a length, a chunked body, a WebSocket upgrade, a multipart
    // upload, and two requests in one write on the same connection.
    return {
        ToBytes("POST /auth/authenticate HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/proto\r\n"
                "Content-Length: " +
                std::to_string(body.size()) + "\r\nX-Request-Id: a1\r\n\r\n" + body),
        ToBytes("POST /config/GetTime HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                "2\r\n\x08\x01\r\n0\r\n\r\n"),
        ToBytes("GET /subscribe HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"),
        ToBytes("POST /upload_file HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                "Content-Length: 60\r\n\r\n--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nlog\r\n--b--\r\n"),
        ToBytes("POST /tavo/GetProfile HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"
                "POST /tavo/GetProfile HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n")};
}

}  // namespace

// Raw bytes on a fresh HTTP connection: request lines, headers and bodies of any shape.
ZESTORY_FUZZ_TARGET(http_requests, HttpSeeds)(std::span<const std::uint8_t> input) {
    // A new connection for each input, so no half-read request is left over from the previous one.
    // Its destructor closes and pumps.
    Connection connection(TheWorld());
    connection.Send(input);
}

namespace {

// One masked binary frame, as a client sends it.
Bytes ClientFrame(std::string_view payload, std::uint8_t opcode = 2) {
    // The top bit marks the frame as final, so the payload is a whole message. Opcode 2 is binary;
    // the seeds also pass 9 for a ping and 8 for a close.
    Bytes frame{std::uint8_t(0x80 | opcode)};
    if (payload.size() < 126) {
        // The top bit of the length byte says that a mask follows, which the protocol requires of
        // a client. Sizes up to 125 fit in the other seven bits.
        frame.push_back(std::uint8_t(0x80 | payload.size()));
    } else {
        // A length of 126 announces a 16-bit size, high byte first: 300 is sent as 1 and 44.
        // Payloads therefore have to stay below 65536 bytes.
        frame.push_back(0x80 | 126);
        frame.push_back(std::uint8_t(payload.size() >> 8));
        frame.push_back(std::uint8_t(payload.size()));
    }
    const std::uint8_t mask[4] = {0x11, 0x22, 0x33, 0x44};
    frame.insert(frame.end(), mask, mask + 4);
    // The mask repeats every four bytes, so byte 5 is combined with mask[1]. The receiver undoes
    // it with the same operation.
    for (std::size_t i = 0; i < payload.size(); ++i) frame.push_back(std::uint8_t(payload[i]) ^ mask[i % 4]);
    return frame;
}

std::vector<Bytes> WebSocketSeeds() {
    events::Event request;
    request.set_type(events::ETRequest);
    request.set_path("tavo/GetProfile");
    request.set_requestid("w1");
    const Bytes call = ClientFrame(request.SerializeAsString());
    // A message followed by a ping in one buffer, so a single read can hold more than one frame.
    Bytes two = call;
    const Bytes ping = ClientFrame("hi", 9);
    two.insert(two.end(), ping.begin(), ping.end());
    // The empty close frame covers a payload of no bytes, and the 300-byte one takes the 16-bit
    // length.
    return {call, two, ClientFrame("", 8), ClientFrame(std::string(300, 'x'))};
}

}  // namespace

// Frames of any shape on an open event socket of a player.
ZESTORY_FUZZ_TARGET(websocket_frames, WebSocketSeeds)(std::span<const std::uint8_t> input) {
    World& world = TheWorld();
    // Needed because the opening below reads world.first directly and not through Token, which
    // would renew the session itself.
    world.KeepSignedIn();
    Connection connection(world);
    const std::string opening =
        "GET /subscribe HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
        "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nAuthorization: " +
        world.first + "\r\n\r\n";
    connection.Send(ToBytes(opening));
    // The opening is fixed, so a failure comes from the fixture and not from the input. Going on
    // would feed the frames to a connection that is still speaking HTTP.
    if (!connection.Received(" 101 ")) throw std::runtime_error("the event socket did not open");
    connection.Send(input);
}

namespace {

std::vector<Bytes> UploadSeeds() {
    const std::string part =
        "Content-Disposition: form-data; name=\"file\"; filename=\"file\"\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n\r\n{\"a\":1}\n{\"a\":2}\r\n";
    // Placed ahead of the wanted part, so the search has to pass over a part with another name.
    const std::string other = "Content-Disposition: form-data; name=\"other\"\r\n\r\nx\r\n";
    std::vector<Bytes> seeds;
    // Ours, and one of the shape the game's HTTP library makes.
    const std::string boundaries[] = {"b0und", "------------------------a1b2c3d4e5f6a7b8c9d0e1"};
    // Two boundaries, each bare and in quotes, make four seeds. The quotes appear only in the
    // content type, not in the delimiter lines.
    for (const std::string& boundary : boundaries)
        for (const bool quoted : {false, true})
            seeds.push_back(ToBytes("multipart/form-data; boundary=" + (quoted ? "\"" + boundary + "\"" : boundary) +
                                    "\n--" + boundary + "\r\n" + other + "--" + boundary + "\r\n" + part + "--" +
                                    boundary + "--\r\n"));
    return seeds;
}

}  // namespace

// A log upload as the collector reads it: the content type up to the first line break, then the
// body. A part that is found lies within the body.
ZESTORY_FUZZ_TARGET(log_uploads, UploadSeeds)(std::span<const std::uint8_t> input) {
    const std::string_view text = AsText(input);
    // Without a line break find gives npos, which the minimum turns into the text's size: the
    // whole input is then the content type.
    const std::size_t split = std::min(text.find('\n'), text.size());
    // Clamped because substr throws for a start beyond the end. For "ab" the split is 2 and the
    // start min(3, 2) = 2, an empty body; for "a\nb" the body is "b".
    const std::string_view body = text.substr(std::min(split + 1, text.size()));
    const auto part = Server::MultipartPart(text.substr(0, split), body, "file");
    // Compares bytes, not addresses, so it holds whether the part is a view or a copy. An empty
    // part is found at position 0 and passes.
    if (part && body.find(*part) == std::string_view::npos)
        throw std::logic_error("a part that the body does not hold");
}

}  // namespace Zestory::Fuzz
