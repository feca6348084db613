// What the game's back-end client reads from the back end: pushes of every kind on the event
// socket, raw socket messages, and the two player documents' answers, against a scripted back end
// on loopback.

#include <memory>
#include <optional>
#include <string>

#include "fuzz/fuzz.h"
#include "net/backend_fixture.h"

namespace Zestory::Fuzz {
namespace {

// The pushes that the client routes to a service.
constexpr ::events::EventType PushTypes[] = {::events::ETProfilesPDataDiff,
                                             ::events::ETGLPDataDiff,
                                             ::events::ETArenaPresence,
                                             ::events::ETDisconnect,
                                             ::events::ETNotifications,
                                             ::events::ETGlobalNotifications,
                                             ::events::ETTopicMessage,
                                             ::events::ETTopicPresence,
                                             ::events::ETTopicStatus,
                                             ::events::ETInvoices,
                                             ::events::ETGlobalInvoices,
                                             ::events::ETMatchmakeResult,
                                             ::events::ETMatchmakeKickNotification,
                                             ::events::ETMatchmakeLeaveConfirmation,
                                             ::events::ETGlobalRelations};
constexpr std::size_t PushTypeCount = std::size(PushTypes);

// One client, started and ready, for the whole run. An answer to a document request may be
// replaced by the input being run.
struct ClientWorld : Testing::BackendWorld {
    ClientWorld() {
        backend->socketRequest = [this](const ::events::Event& request) -> std::optional<::events::Event> {
            if (replacement && request.path() == replacement->first)
                return Testing::ScriptedBackend::Answer(request, 200, replacement->second);
            return backend->DefaultSocket(request);
        };
        if (!StartReady()) throw std::runtime_error("the fuzz client did not get ready");
    }
    void Settle() {
        for (int i = 0; i < 6; ++i) Frame();
    }
    std::optional<std::pair<std::string, std::string>> replacement;
};

ClientWorld& TheClient() {
    static ClientWorld world;
    return world;
}

std::string DefaultAnswer(const std::string& path) {
    ::events::Event request;
    request.set_type(::events::ETRequest);
    request.set_path(path);
    request.set_requestid("seed");
    const auto answer = TheClient().backend->DefaultSocket(request);
    return answer ? answer->payload() : std::string();
}

std::vector<Bytes> PushSeeds() {
    std::vector<Bytes> seeds;
    const std::string documents[] = {DefaultAnswer("profiles/GetProfile"), DefaultAnswer("tavo/GetProfile")};
    for (std::size_t type = 0; type < PushTypeCount; ++type) {
        seeds.push_back(Bytes{std::uint8_t(type)});
        for (const std::string& payload : documents) {
            Bytes seed{std::uint8_t(type)};
            seed.insert(seed.end(), payload.begin(), payload.end());
            seeds.push_back(std::move(seed));
        }
    }
    ::events::Event whole;
    whole.set_type(::events::ETNotifications);
    whole.set_payload(
        "\x0a\x03"
        "abc");
    const std::string raw = whole.SerializeAsString();
    seeds.push_back(Bytes{std::uint8_t(PushTypeCount)});
    seeds.back().insert(seeds.back().end(), raw.begin(), raw.end());
    return seeds;
}

}  // namespace

// A push of any routed kind with any payload, or (choice past the kinds) any raw socket message.
ZESTORY_FUZZ_TARGET(client_pushes, PushSeeds)(std::span<const std::uint8_t> input) {
    ClientWorld& world = TheClient();
    // A message that the client refuses may cost it its socket: it comes back before the next.
    world.RunUntil([&] { return world.backend->OpenSockets() > 0; }, 1000);
    InputReader reader(input);
    const std::uint8_t choice = reader.Byte();
    const std::string payload(AsText(reader.Rest()));
    if (choice % (PushTypeCount + 1) == PushTypeCount) {
        world.backend->PushRaw(payload);
    } else {
        ::events::Event push;
        push.set_type(PushTypes[choice % (PushTypeCount + 1)]);
        push.set_payload(payload);
        world.backend->Push(push);
    }
    world.Settle();
}

namespace {

constexpr const char* DocumentPaths[] = {"profiles/GetProfile", "tavo/GetProfile"};

std::vector<Bytes> DocumentSeeds() {
    std::vector<Bytes> seeds;
    for (std::uint8_t which : {0, 1}) {
        const std::string payload = DefaultAnswer(DocumentPaths[which]);
        Bytes seed{which};
        seed.insert(seed.end(), payload.begin(), payload.end());
        seeds.push_back(std::move(seed));
    }
    return seeds;
}

}  // namespace

// A player document's answer of any shape, after the client asks for both again.
ZESTORY_FUZZ_TARGET(client_documents, DocumentSeeds)(std::span<const std::uint8_t> input) {
    ClientWorld& world = TheClient();
    InputReader reader(input);
    const char* path = DocumentPaths[reader.Byte() % 2];
    world.replacement.emplace(path, std::string(AsText(reader.Rest())));
    world.vexo->ReloadServerData();
    world.Settle();
    world.replacement.reset();
}

}  // namespace Zestory::Fuzz
