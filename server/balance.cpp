#include "server/balance.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <zlib.h>

#include "configs/balance_folder.h"

namespace Zestory::Server {
namespace {

std::uint32_t Checksum(std::string_view bytes, std::uint32_t seed = 0) {
    const auto crc =
        std::uint32_t(crc32(seed, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    return crc == 0 ? 1 : crc;
}

}  // namespace

std::string SerializeDeterministic(const google::protobuf::Message& message) {
    std::string bytes;
    {
        google::protobuf::io::StringOutputStream stream(&bytes);
        google::protobuf::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        message.SerializeToCodedStream(&coded);
    }
    return bytes;
}

Balance::Balance(const std::filesystem::path& folder)
    : container(std::make_unique<Configs::ProtobuffConfigContainer>()) {
    Configs::LoadBalanceFolder(folder, *container);
    std::uint32_t all = 0;
    for (std::uint32_t kind : container->ConfigDataTypes()) {
        const auto message = container->Entity(kind)->Message();
        BalanceBlob blob;
        blob.bytes = message ? SerializeDeterministic(*message) : std::string();
        blob.crc = Checksum(blob.bytes);
        all = std::uint32_t(crc32(all, reinterpret_cast<const Bytef*>(&blob.crc), sizeof blob.crc));
        blobs.emplace(kind, std::move(blob));
    }
    version = std::to_string(all);
    if (const auto names = folder / "server" / ("BotNames" + std::string(Configs::BalanceFileExtension));
        std::filesystem::exists(names))
        botNames.CopyFrom(*Configs::ParseBalanceFile(names, config_game::BotNames()));
}

const BalanceBlob* Balance::Blob(std::uint32_t kind) const {
    const auto found = blobs.find(kind);
    return found == blobs.end() ? nullptr : &found->second;
}

}  // namespace Zestory::Server
