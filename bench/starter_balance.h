#pragma once
// The starter balance for the benchmarks: its folder in the checkout, and a kind replaced from
// protobuf text.

#include <google/protobuf/text_format.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "configs/config_container.h"

namespace Zestory::Bench {

inline std::filesystem::path StarterBalanceFolder() { return std::filesystem::path(ZESTORY_CONTENT_DIR) / "balance"; }

inline void ApplyText(Configs::ProtobuffConfigContainer& balance, std::uint32_t kind, const std::string& text) {
    std::shared_ptr<Configs::ConfigMessage> message(balance.Entity(kind)->MessageParser().New());
    google::protobuf::TextFormat::ParseFromString(text, message.get());
    balance.UpdateConfig(kind, message);
}

}  // namespace Zestory::Bench
