#pragma once
// The balance as the back end serves it: the starter balance's text files parsed once at start,
// each kind kept also as the bytes that go to the client, with a checksum per kind. Beside them,
// the kinds that only the server reads, in the folder's "server" folder: the bot names.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "config/game_config/config_bot_names.pb.h"
#include "configs/config_container.h"

namespace Zestory::Server {

struct BalanceBlob {
    std::string bytes;      // the kind's message, serialised deterministically
    std::uint32_t crc = 0;  // CRC-32 of the bytes; never 0, which tells "no copy" on the wire
};

class Balance {
public:
    // Throws Configs::BalanceError (with the file and line) for a broken balance file.
    explicit Balance(const std::filesystem::path& folder);

    const Configs::ProtobuffConfigContainer& Configs() const { return *container; }
    // By configuration kind, every kind of the balance.
    const std::map<std::uint32_t, BalanceBlob>& Blobs() const { return blobs; }
    const BalanceBlob* Blob(std::uint32_t kind) const;
    // A label of this whole balance: changes whenever any kind does.
    const std::string& Version() const { return version; }
    // The names of bot partners; none when the file is missing.
    const config_game::BotNames& BotNames() const { return botNames; }

private:
    std::unique_ptr<Configs::ProtobuffConfigContainer> container;
    std::map<std::uint32_t, BalanceBlob> blobs;
    std::string version;
    config_game::BotNames botNames;
};

// The standard encoding of `message`, with map entries in key order so that equal messages
// give equal bytes.
std::string SerializeDeterministic(const google::protobuf::Message& message);

}  // namespace Zestory::Server
