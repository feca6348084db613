#pragma once
// Everything the game carries in content/, found by resource path: the path below content/
// without extension ("UI/Common/Popup", "en", "Singleton/ProfileManager").
//
// Each kind of asset has its extensions and a loader: templates and data assets are YAML,
// text is .txt or .json, raw bytes are .bytes; the render and audio modules register pictures
// and sounds the same way (`AssetKinds::Register`). Each file is loaded once, when first asked
// for, and kept. A missing resource is null, silently. A path that leaves content/ (absolute,
// "..", a link pointing outside) is refused with one error. A file with a mistake is logged once,
// with its file and line, and then reads as missing.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "base/event.h"
#include "engine/assets/data_node.h"

namespace Zestory {

class Resources;
class Loop;
class Template;
class TemplatesParsedAhead;
class Fields;
class FieldReader;

// Anything loaded from content.
class Asset : public Trackable {
public:
    ~Asset() override = default;
    // The resource path it was loaded from; empty for assets made in code.
    const std::string& ResourcePath() const { return resourcePath; }
    // The last segment of the resource path.
    std::string Name() const;

private:
    friend class Resources;
    std::string resourcePath;
};

// A .txt or .json file.
class TextAsset : public Asset {
public:
    std::string text;
};

// A .bytes file.
class BinaryAsset : public Asset {
public:
    std::vector<std::uint8_t> bytes;
};

// A YAML file whose first key names its class: `asset: Kitchens`. The other keys are the
// fields its `Describe` declares. Clips, animator graphs and materials are data assets too;
// a type with its own format overrides `Load`.
//
//     ZESTORY_DATA_ASSET(EmojiCatalogue);
class DataAsset : public Asset {
public:
    virtual void Describe(Fields& fields);
    // Reads the document's keys other than `asset`. The default reads the declared fields.
    virtual void Load(const DataNode& document, FieldReader& reader);
    std::string_view TypeName() const;
};

class DataAssetRegistry {
public:
    using Factory = std::shared_ptr<DataAsset> (*)();
    template <class T>
    static bool Register(std::string_view name) {
        return Add(std::string(name), typeid(T), [] { return std::shared_ptr<DataAsset>(std::make_shared<T>()); });
    }
    static Factory Find(std::string_view name);
    static std::string_view NameOf(std::type_index type);

private:
    static bool Add(std::string name, std::type_index type, Factory make);
};

#define ZESTORY_DATA_ASSET(Type)                                       \
    [[maybe_unused]] static const bool zestoryRegisteredAsset_##Type = \
        ::Zestory::DataAssetRegistry::Register<Type>(#Type)

// The file a loader is given.
struct AssetSource {
    std::string resourcePath;         // "UI/Icons/Coin"
    std::filesystem::path file;       // the file on disk
    std::string fileName;             // "UI/Icons/Coin.svg", for messages
    std::vector<std::uint8_t> bytes;  // its contents
};

// How each C++ asset type is found and loaded. Registered once, at start-up, by its module.
class AssetKinds {
public:
    // Throws ContentError for a file with a mistake.
    using Loader = std::function<std::shared_ptr<Asset>(const AssetSource& source, Resources& resources)>;

    template <class T>
    static void Register(std::vector<std::string> extensions, Loader loader) {
        Add(typeid(T), std::move(extensions), std::move(loader));
    }
    static void Add(std::type_index type, std::vector<std::string> extensions, Loader loader);
};

class Resources {
public:
    explicit Resources(const std::filesystem::path& contentRoot, Loop& loop);
    ~Resources();
    Resources(const Resources&) = delete;

    const std::filesystem::path& Root() const { return root; }
    // Another folder searched after content/, for what the build makes (sounds and clips) and
    // so may not keep in content/. Its files have resource paths as content/'s do.
    void AddSearchRoot(const std::filesystem::path& folder);
    Loop& GetLoop() const { return loop; }

    // The asset of that type at `path`, or null. Data-asset types check the file's class.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAs(typeid(T), IsDataAsset<T>(), path));
    }
    std::shared_ptr<Template> LoadTemplate(std::string_view path);
    std::shared_ptr<TextAsset> LoadText(std::string_view path) { return Load<TextAsset>(path); }

    // Completes on the main thread in a later frame, never inside the call; the callback may
    // get null. Requests complete in any order. A request made by a completion may complete in
    // the same frame, while that frame's loading has time left (`AsyncLoadSliceNanos`) and no
    // callback posted from another thread waits for the next frame.
    template <class T>
    void LoadAsync(std::string_view path, Callback<std::shared_ptr<T>> done) {
        LoadAsyncAs(typeid(T), IsDataAsset<T>(), path,
                    [done](std::shared_ptr<Asset> a) { done(std::dynamic_pointer_cast<T>(a)); });
    }

    // The same for any type known only at run time. `dataAsset`: check the file's class.
    std::shared_ptr<Asset> LoadAs(std::type_index type, bool dataAsset, std::string_view path);
    void LoadAsyncAs(std::type_index type, bool dataAsset, std::string_view path,
                     std::function<void(std::shared_ptr<Asset>)> done);
    // The time a frame spends on requests made by completions in that frame.
    static constexpr std::int64_t AsyncLoadSliceNanos = 20'000'000;

    // A template whose file exists, parsed when first used; null when there is no such file.
    std::shared_ptr<Template> TemplateHandle(std::string_view path);

    // Parses the files of these templates, and of the templates they use, on threads of their
    // own (two; see parse_ahead.h) until `StopParsingAhead`: a template built meanwhile finds its
    // document parsed. What is built, and every mistake reported, is the same as without.
    void ParseTemplatesAhead(const std::vector<std::string>& paths);
    void StopParsingAhead();

    // Whether `path` stays inside content/ and names something that may be there.
    static bool IsSafePath(std::string_view path);
    // The file at `path` with one of these extensions, or none. Logs an error (once per path)
    // when the path leaves content/.
    std::optional<std::filesystem::path> FindFile(std::string_view path, std::span<const std::string> extensions);
    // Every resource path with one of these extensions in any searched folder, sorted: for the
    // content test.
    std::vector<std::string> List(std::span<const std::string> extensions) const;

    // For readers of content: the asset at the path written in `at`. Throws ContentError for an
    // unknown asset or a path that leaves content/, ReportedError for a broken one.
    std::shared_ptr<Asset> LoadForField(std::type_index type, const DataNode& at);
    std::shared_ptr<Template> TemplateForField(const DataNode& at);

    // Kept assets are few and small: these do nothing, as callers may expect them to exist.
    void UnloadUnused() {}
    void CollectGarbage() {}

private:
    template <class T>
    static constexpr bool IsDataAsset() {
        return std::is_base_of_v<DataAsset, T>;
    }
    friend class Template;
    friend class TemplateCompiler;

    struct Key {
        std::type_index type;
        std::string path;
        bool operator<(const Key& other) const { return type != other.type ? type < other.type : path < other.path; }
    };
    struct Cached {
        std::shared_ptr<Asset> asset;  // null: missing or broken
        bool broken = false;
    };
    Cached& LoadCached(std::type_index type, bool dataAsset, const std::string& path);
    Cached LoadFile(std::type_index type, bool dataAsset, const std::string& path);
    Cached LoadDataAsset(const std::string& path);
    void ReportBroken(const ContentError& error);
    // "UI/Icons/Coin.svg": the file's path below the searched folder that holds it.
    std::string FileNameOf(const std::filesystem::path& file) const;

    std::filesystem::path root;
    std::vector<std::filesystem::path> searchRoots;  // content/ first
    Loop& loop;
    std::map<Key, Cached> cache;
    std::map<std::string, std::shared_ptr<Template>> templates;
    std::unique_ptr<TemplatesParsedAhead> parsedAhead;
    std::vector<std::string> loadingDataAssets;  // for cycles between data assets
    std::vector<std::string> refusedPaths;
    struct PendingLoad {
        std::type_index type;
        bool dataAsset;
        std::string path;
        std::function<void(std::shared_ptr<Asset>)> done;
    };
    void RunPendingLoads();
    std::deque<PendingLoad> pendingLoads;  // asked for, in order
    bool pendingRunPosted = false;
    Trackable life;
};

// The bytes of the .bytes file at `path`, or none.
std::optional<std::vector<std::uint8_t>> ReadBinaryFile(Resources& resources, std::string_view path);

// Those bytes read by `parse` (bytes -> message); none, without calling `parse`, when there is no
// such file.
template <class Parse>
auto ReadBinaryObject(Resources& resources, std::string_view path, Parse parse)
    -> std::optional<decltype(parse(std::span<const std::uint8_t>()))> {
    auto bytes = ReadBinaryFile(resources, path);
    if (!bytes) return std::nullopt;
    return parse(std::span<const std::uint8_t>(*bytes));
}

}  // namespace Zestory
