#pragma once
// A store that holds nothing and refuses every write, as a full or read-only disk does: each Add
// throws, each read gives its fallback.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/app_storage.h"

namespace Zestory::Testing {

class UnwritableStorage final : public IAppStorage {
public:
    bool HasKey(std::string_view) const override { return false; }
    std::string Get(std::string_view, std::string_view fallback) const override { return std::string(fallback); }
    void Add(std::string_view, std::string_view) override { Refuse(); }
    bool Get(std::string_view, bool fallback) const override { return fallback; }
    void Add(std::string_view, bool) override { Refuse(); }
    std::int32_t Get(std::string_view, std::int32_t fallback) const override { return fallback; }
    void Add(std::string_view, std::int32_t) override { Refuse(); }
    void Remove(std::string_view) override {}
    void Clear() override {}

private:
    [[noreturn]] static void Refuse() { throw std::runtime_error("disk full"); }
};

}  // namespace Zestory::Testing
