#include "net/app_storage.h"

#include <map>
#include <variant>

#include "engine/platform/preferences.h"

namespace Zestory {

PrefsStorage::PrefsStorage(std::shared_ptr<Preferences> p) : preferences(std::move(p)) {}

bool PrefsStorage::HasKey(std::string_view key) const { return preferences->HasKey(key); }

std::string PrefsStorage::Get(std::string_view key, std::string_view fallback) const {
    return preferences->GetString(key, fallback);
}

void PrefsStorage::Add(std::string_view key, std::string_view value) { preferences->SetString(key, value); }

bool PrefsStorage::Get(std::string_view key, bool fallback) const {
    return preferences->GetInt(key, fallback ? 1 : 0) == 1;
}

void PrefsStorage::Add(std::string_view key, bool value) { preferences->SetInt(key, value ? 1 : 0); }

std::int32_t PrefsStorage::Get(std::string_view key, std::int32_t fallback) const {
    return preferences->GetInt(key, fallback);
}

void PrefsStorage::Add(std::string_view key, std::int32_t value) { preferences->SetInt(key, value); }

void PrefsStorage::Remove(std::string_view key) { preferences->Remove(key); }

void PrefsStorage::Clear() { preferences->EraseAll(); }

namespace {

// Values for this run only, until a data folder gives the store a file.
class MemoryStorage final : public IAppStorage {
public:
    bool HasKey(std::string_view key) const override { return values.find(key) != values.end(); }
    std::string Get(std::string_view key, std::string_view fallback) const override {
        auto it = values.find(key);
        if (it == values.end() || !std::holds_alternative<std::string>(it->second)) return std::string(fallback);
        return std::get<std::string>(it->second);
    }
    void Add(std::string_view key, std::string_view value) override { values[std::string(key)] = std::string(value); }
    bool Get(std::string_view key, bool fallback) const override {
        return Get(key, std::int32_t(fallback ? 1 : 0)) == 1;
    }
    void Add(std::string_view key, bool value) override { Add(key, std::int32_t(value ? 1 : 0)); }
    std::int32_t Get(std::string_view key, std::int32_t fallback) const override {
        auto it = values.find(key);
        if (it == values.end() || !std::holds_alternative<std::int32_t>(it->second)) return fallback;
        return std::get<std::int32_t>(it->second);
    }
    void Add(std::string_view key, std::int32_t value) override { values[std::string(key)] = value; }
    void Remove(std::string_view key) override {
        auto it = values.find(key);
        if (it != values.end()) values.erase(it);
    }
    void Clear() override { values.clear(); }

private:
    std::map<std::string, std::variant<std::string, std::int32_t>, std::less<>> values;
};

std::shared_ptr<IAppStorage>& Backend() {
    static std::shared_ptr<IAppStorage> backend = std::make_shared<MemoryStorage>();
    return backend;
}

}  // namespace

namespace AppStorage {

void Use(std::shared_ptr<IAppStorage> backend) {
    Backend() = backend ? std::move(backend) : std::make_shared<MemoryStorage>();
}

IAppStorage& Instance() { return *Backend(); }

}  // namespace AppStorage

}  // namespace Zestory
