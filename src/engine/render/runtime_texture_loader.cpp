/*
 * Answers picture requests at once from the registered sprites or the cache, or after a download
 * shared by everyone who asks for that URL meanwhile. `LoadTexture` picks the route,
 * `DownloadTexture` starts a fetch, and `Downloaded` decodes the body, caches the texture and
 * calls the waiting callbacks. Each answer that hands out a cached texture counts as one use. A
 * release lowers that count and raises an event, which leads the loader to sweep unused textures.
 * `Dispose` moves `generation` on, so that answers to earlier fetches are ignored.
 */
#include "engine/render/runtime_texture_loader.h"

#include <algorithm>
#include <cctype>

#include "base/log.h"
#include "engine/platform/http_client.h"

namespace Zestory {
namespace {

const Logger& LoaderLog() {
    static const Logger log("RuntimeTextureLoader");
    return log;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

TextureFetch HttpTextureFetch(HttpClient& http, const Trackable& owner) {
    // `http` and `owner` are held by reference, so both must outlive the returned function.
    return [&http, &owner](const std::string& url, std::function<void(TextureFetchResult)> done) {
        HttpRequest request;
        request.url = url;
        http.Send(owner, std::move(request), [done = std::move(done)](const HttpResponse& response) {
            TextureFetchResult result;
            // The body is kept for failures too, as the loader logs it after the error text.
            result.body = response.body;
            if (!response.Completed())
                result.error =
                    response.errorText.empty() ? std::string(HttpErrorName(response.error)) : response.errorText;
            else if (response.status < 200 || response.status > 299)
                result.error = "HTTP " + std::to_string(response.status) + " " + response.reason;
            else
                result.ok = true;
            done(std::move(result));
        });
    };
}

RuntimeTextureWrapper::RuntimeTextureWrapper(std::string url, std::shared_ptr<Texture> t)
    : key(std::move(url)), texture(std::move(t)) {}

void RuntimeTextureWrapper::Release() {
    // The count drops before the event, so the listener already sees 0 when the last user lets go.
    --UsagesCount;
    ReleaseEvent.Raise();
}

// Callers may still hold the wrapper; from here on `GetTexture` gives them null.
void RuntimeTextureWrapper::Dispose() {
    texture.reset();
    ReleaseEvent.Clear();
}

RuntimeTextureLoader::RuntimeTextureLoader(std::uint32_t threshold, TextureFetch f)
    : garbageCollectTexturesThreshold(threshold), fetch(std::move(f)) {}

RuntimeTextureLoader::~RuntimeTextureLoader() { Dispose(); }

bool RuntimeTextureLoader::IsDownloadable(std::string_view key) {
    std::string_view rest;
    if (StartsWithNoCase(key, "https://"))
        rest = key.substr(8);
    else if (StartsWithNoCase(key, "http://"))
        rest = key.substr(7);
    else
        return false;
    // A host, and nothing a URL may not hold.
    const std::size_t hostEnd = std::min(rest.find_first_of("/?#"), rest.size());
    if (hostEnd == 0) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' &&
               c != '{' && c != '|' && c != '}';
    });
}

void RuntimeTextureLoader::AddBuiltInSprite(const std::string& key, std::shared_ptr<const Sprite> sprite) {
    builtinTextures[key] = std::make_shared<BuiltinTextureWrapper>(key, std::move(sprite));
}

void RuntimeTextureLoader::LoadTexture(const std::optional<std::string>& key, TextureCallback callback) {
    if (!key) return callback(std::make_shared<BuiltinTextureWrapper>());
    // Built-in keys come before the URL test, so a URL registered as a sprite is never downloaded.
    if (auto it = builtinTextures.find(*key); it != builtinTextures.end()) return callback(it->second);
    if (!IsDownloadable(*key)) return callback(std::make_shared<BuiltinTextureWrapper>(*key));
    if (auto it = texturesHeap.find(*key); it != texturesHeap.end()) {
        ++it->second->UsagesCount;
        return callback(it->second);
    }
    if (auto it = activeDownloads.find(*key); it != activeDownloads.end()) {
        it->second.push_back(std::move(callback));
        return;
    }
    activeDownloads[*key].push_back(std::move(callback));
    DownloadTexture(*key);
}

void RuntimeTextureLoader::DownloadTexture(const std::string& url) {
    const std::uint64_t asked = generation;
    fetch(url, [life = LifeToken(*this), this, asked, url](TextureFetchResult result) {
        // The token covers a loader that was destroyed and must be asked before `this` is used;
        // `generation` covers one that was disposed but lives on.
        if (life.Alive()) Downloaded(asked, url, std::move(result));
    });
}

void RuntimeTextureLoader::Downloaded(std::uint64_t asked, const std::string& url, TextureFetchResult result) {
    if (asked != generation) return;
    auto waiting = activeDownloads.find(url);
    if (waiting == activeDownloads.end()) return;
    std::shared_ptr<Texture> texture;
    if (result.ok) {
        std::string decodeError;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(result.body.data());
        Image image = DecodeImage({bytes, result.body.size()}, &decodeError);
        // A body that cannot be decoded counts as a failure even when the request succeeded.
        if (image.Empty()) {
            result.ok = false;
            result.error = decodeError;
        } else {
            texture = std::make_shared<Texture>(std::move(image));
        }
    }
    // Callbacks may ask again while these run: work on what was waiting now.
    std::vector<TextureCallback> callbacks = std::move(waiting->second);
    if (!texture) {
        LoaderLog()
            .WithField("url", url)
            .WithField("error", result.error + ": " + result.body)
            .Error("Failed to load texture.");
        for (auto& callback : callbacks) callback(std::make_shared<BuiltinTextureWrapper>(url));
        activeDownloads.erase(url);
        return;
    }
    if (auto old = texturesHeap.find(url); old != texturesHeap.end()) old->second->Dispose();
    auto wrapper = std::make_shared<RuntimeTextureWrapper>(url, std::move(texture));
    wrapper->ReleaseEvent.Add(*this, &RuntimeTextureLoader::TryCollectGarbage);
    // All uses are counted before the first callback runs. With three waiting, one that releases
    // at once leaves 2, so a sweep cannot take the texture from the others.
    wrapper->UsagesCount = std::int32_t(callbacks.size());
    // Cached before the callbacks, so one that asks for this URL again is answered from the cache.
    texturesHeap[url] = wrapper;
    for (auto& callback : callbacks) callback(wrapper);
    activeDownloads.erase(url);
}

void RuntimeTextureLoader::TryCollectGarbage() {
    if (texturesHeap.size() <= garbageCollectTexturesThreshold) return;
    // Every unused texture goes, not just the excess over the threshold. The URLs are gathered
    // first because erasing inside this loop would invalidate its iterator.
    for (const auto& [url, wrapper] : texturesHeap)
        if (wrapper->UsagesCount < 1) removingTextures.push_back(url);
    for (const std::string& url : removingTextures) {
        auto it = texturesHeap.find(url);
        it->second->Dispose();
        texturesHeap.erase(it);
    }
    removingTextures.clear();
}

void RuntimeTextureLoader::Dispose() {
    ++generation;
    activeDownloads.clear();
    builtinTextures.clear();
    for (auto& [url, wrapper] : texturesHeap) wrapper->Dispose();
    texturesHeap.clear();
    removingTextures.clear();
}

}  // namespace Zestory
