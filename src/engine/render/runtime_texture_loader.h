#pragma once
// Pictures by key: a built-in key registered with a sprite of the game's own, or an http(s)
// URL whose picture is downloaded once, cached and shared by use count (avatars of players).
//
// Every request is answered through its callback with a provider; a caller done with a
// downloaded picture calls `Release`. Built-in keys, cached URLs and keys that are neither
// answer inside `LoadTexture`; a URL being downloaded answers when the download ends, every
// waiting caller with the same provider, in the order they asked. Only absolute http and https
// URLs are downloaded: keys come from other players, so a relative or "file:" one never
// reaches the network or the disk. A failed download is logged once, answered with an empty
// provider and not cached, so a later request tries again. Cached pictures with no users are
// dropped after a release once more than `threshold` URLs are cached. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/render/texture.h"

namespace Zestory {

// A delivered picture.
class ITextureProvider {
public:
    virtual ~ITextureProvider() = default;
    // The key or URL that was asked for.
    virtual const std::optional<std::string>& Key() const = 0;
    virtual std::shared_ptr<const Sprite> GetSprite() const = 0;
    virtual std::shared_ptr<const Texture> GetTexture() const = 0;
    // Gives back one use.
    virtual void Release() = 0;
};

// A built-in picture, or the empty provider (no key, or a key and no sprite).
class BuiltinTextureWrapper : public ITextureProvider {
public:
    explicit BuiltinTextureWrapper(std::optional<std::string> key = std::nullopt,
                                   std::shared_ptr<const Sprite> sprite = nullptr)
        : key(std::move(key)), sprite(std::move(sprite)) {}
    const std::optional<std::string>& Key() const override { return key; }
    std::shared_ptr<const Sprite> GetSprite() const override { return sprite; }
    std::shared_ptr<const Texture> GetTexture() const override { return nullptr; }
    void Release() override {}

private:
    std::optional<std::string> key;
    std::shared_ptr<const Sprite> sprite;
};

// One downloaded picture.
class RuntimeTextureWrapper : public ITextureProvider, public Trackable {
public:
    RuntimeTextureWrapper(std::string url, std::shared_ptr<Texture> texture);
    const std::optional<std::string>& Key() const override { return key; }
    std::shared_ptr<const Sprite> GetSprite() const override { return nullptr; }
    std::shared_ptr<const Texture> GetTexture() const override { return texture; }
    // One use less (it may go below 0), then `ReleaseEvent`.
    void Release() override;
    // Drops the texture and every listener.
    void Dispose();

    std::int32_t UsagesCount = 0;
    Event<> ReleaseEvent;

private:
    std::optional<std::string> key;
    std::shared_ptr<Texture> texture;
};

using TextureCallback = std::function<void(std::shared_ptr<ITextureProvider>)>;

// How the loader downloads: `done` runs once, on the main thread, in a later frame, with the
// response body or an error text (a transport error, or the status and reason).
struct TextureFetchResult {
    bool ok = false;
    std::string body;
    std::string error;
};
using TextureFetch = std::function<void(const std::string& url, std::function<void(TextureFetchResult)> done)>;

class HttpClient;
// Downloads with an HTTP GET; a status outside 200..299 is a failure. Answers stop when
// `owner` dies.
TextureFetch HttpTextureFetch(HttpClient& http, const Trackable& owner);

class RuntimeTextureLoader : public Trackable {
public:
    RuntimeTextureLoader(std::uint32_t garbageCollectTexturesThreshold, TextureFetch fetch);
    ~RuntimeTextureLoader() override;

    // Replaces an earlier sprite of that key; a missing sprite is stored as well.
    void AddBuiltInSprite(const std::string& key, std::shared_ptr<const Sprite> sprite);
    void LoadTexture(const std::optional<std::string>& key, TextureCallback callback);
    // Drops waiting callbacks, built-in keys and every cached picture.
    void Dispose();

    // Whether a key is downloaded rather than answered at once: an absolute http(s) URL.
    static bool IsDownloadable(std::string_view key);

    std::size_t CachedCount() const { return texturesHeap.size(); }
    std::size_t DownloadingCount() const { return activeDownloads.size(); }
    // For the developers' stands: the cached pictures by URL, and the URLs being downloaded.
    const std::map<std::string, std::shared_ptr<RuntimeTextureWrapper>>& TexturesHeap() const { return texturesHeap; }
    const std::map<std::string, std::vector<TextureCallback>>& ActiveDownloads() const { return activeDownloads; }

private:
    void DownloadTexture(const std::string& url);
    void Downloaded(std::uint64_t generation, const std::string& url, TextureFetchResult result);
    void TryCollectGarbage();

    std::uint32_t garbageCollectTexturesThreshold;
    TextureFetch fetch;
    std::map<std::string, std::shared_ptr<RuntimeTextureWrapper>> texturesHeap;
    std::map<std::string, std::shared_ptr<BuiltinTextureWrapper>> builtinTextures;
    std::map<std::string, std::vector<TextureCallback>> activeDownloads;
    std::vector<std::string> removingTextures;
    std::uint64_t generation = 0;  // a download finishing after `Dispose` is dropped
};

}  // namespace Zestory
