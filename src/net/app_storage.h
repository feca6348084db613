#pragma once
// The back-end client's persistent key-value store: texts, flags and integers by key.
//
// `AppStorage` forwards to one replaceable backend for the whole process; by default a
// `PrefsStorage` over the player's preferences file, which is owner-only (0600) because the
// session and device tokens live there. Every change is on disk when the call returns. Without
// a backend (before the data folder is known) the store holds values in memory only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Zestory {

class Preferences;

class IAppStorage {
public:
    virtual ~IAppStorage() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::string Get(std::string_view key, std::string_view fallback) const = 0;
    virtual void Add(std::string_view key, std::string_view value) = 0;
    virtual bool Get(std::string_view key, bool fallback) const = 0;
    virtual void Add(std::string_view key, bool value) = 0;
    virtual std::int32_t Get(std::string_view key, std::int32_t fallback) const = 0;
    virtual void Add(std::string_view key, std::int32_t value) = 0;
    virtual void Remove(std::string_view key) = 0;
    virtual void Clear() = 0;
};

// Over the preferences file. A flag is stored as the integer 1 or 0 and reads true only for 1.
class PrefsStorage final : public IAppStorage {
public:
    explicit PrefsStorage(std::shared_ptr<Preferences> preferences);

    bool HasKey(std::string_view key) const override;
    std::string Get(std::string_view key, std::string_view fallback) const override;
    void Add(std::string_view key, std::string_view value) override;
    bool Get(std::string_view key, bool fallback) const override;
    void Add(std::string_view key, bool value) override;
    std::int32_t Get(std::string_view key, std::int32_t fallback) const override;
    void Add(std::string_view key, std::int32_t value) override;
    void Remove(std::string_view key) override;
    void Clear() override;

private:
    std::shared_ptr<Preferences> preferences;
};

namespace AppStorage {
// Replaces the backend; null puts an in-memory one in its place.
void Use(std::shared_ptr<IAppStorage> backend);
IAppStorage& Instance();
// Replaces the backend by a new one of type `T`.
template <class T>
void CreateStorage() {
    Use(std::make_shared<T>());
}

inline bool HasKey(std::string_view key) { return Instance().HasKey(key); }
inline std::string Get(std::string_view key, std::string_view fallback) { return Instance().Get(key, fallback); }
inline std::string Get(std::string_view key, const char* fallback) {
    return Instance().Get(key, std::string_view(fallback));
}
inline void Add(std::string_view key, std::string_view value) { Instance().Add(key, value); }
inline void Add(std::string_view key, const char* value) { Instance().Add(key, std::string_view(value)); }
inline void Add(std::string_view key, const std::string& value) { Instance().Add(key, std::string_view(value)); }
inline bool Get(std::string_view key, bool fallback) { return Instance().Get(key, fallback); }
inline void Add(std::string_view key, bool value) { Instance().Add(key, value); }
inline std::int32_t Get(std::string_view key, std::int32_t fallback) { return Instance().Get(key, fallback); }
inline void Add(std::string_view key, std::int32_t value) { Instance().Add(key, value); }
inline void Remove(std::string_view key) { Instance().Remove(key); }
inline void Clear() { Instance().Clear(); }
}  // namespace AppStorage

}  // namespace Zestory
