/*
 * Finds content files by resource path, loads them into assets and keeps what it loaded. `Locate`
 * tries the search folders in order and refuses a path that leads out of them. Templates then get
 * a handle from a table of their own, while other assets pass through `LoadCached` to the loader
 * of their type or to the data asset reader. A load that ends broken is cached as such, so a field
 * naming it fails without a second log entry. Asynchronous requests wait in a queue and later run
 * through the same calls on the loop.
 */
#include "engine/assets/resources.h"

#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/log.h"
#include "base/loop.h"
#include "engine/assets/parse_ahead.h"
#include "engine/assets/template.h"
#include "engine/scene/fields.h"

namespace Zestory {
namespace {

const Logger& ContentLog() {
    static const Logger log("Content");
    return log;
}

struct Kind {
    std::vector<std::string> extensions;
    // Gets the whole file in memory; null from it counts as a broken file.
    AssetKinds::Loader loader;
};

// A static inside the function exists from the first call on, so a registration can run even
// during the static start-up of another source file.
std::map<std::type_index, Kind>& Kinds() {
    static std::map<std::type_index, Kind> kinds;
    return kinds;
}

struct DataAssetEntry {
    std::string name;
    std::type_index type;
    DataAssetRegistry::Factory make;
};

std::vector<DataAssetEntry>& DataAssetEntries() {
    static std::vector<DataAssetEntry> entries;
    return entries;
}

const std::vector<std::string> YamlExtensions{".yaml"};

// Threads that parse templates ahead: with three the start was no faster than with two, and each
// keeps about half a MiB of its heap for the process's life.
constexpr int ParseAheadThreads = 2;

// Binary mode hands over the bytes untranslated. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    // A byte-order mark is not part of the text.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

bool Within(const std::filesystem::path& file, const std::filesystem::path& root) {
    std::error_code ec;
    // Resolves symbolic links, so a link inside the folder that points out of it is caught, which
    // the text of the path does not show. The comparison goes part by part, so `/data/content2`
    // does not count as within `/data/content`. A path that cannot be resolved counts as outside.
    const auto real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    auto r = root.begin();
    auto f = real.begin();
    for (; r != root.end(); ++r, ++f)
        if (f == real.end() || *r != *f) return false;
    return true;
}

// Where a resource path's file is, among the searched folders in order; refused when the path
// leaves content/. Touches nothing but the file system: any thread may ask.
struct Found {
    std::optional<std::filesystem::path> file;
    // Tells a path that leads out from one that simply has no file; `file` is empty for both.
    bool refused = false;
};
Found Locate(std::span<const std::filesystem::path> folders, std::string_view path,
             std::span<const std::string> extensions) {
    if (!Resources::IsSafePath(path)) return Found{std::nullopt, true};
    // Folders come before extensions: with `.txt` and `.json`, a `.json` in the first folder wins
    // over a `.txt` in the second.
    for (const auto& folder : folders) {
        for (const std::string& extension : extensions) {
            // The extension is appended and not replaced, so a dot within the resource path stays
            // part of the name.
            std::filesystem::path file = folder / (std::string(path) + extension);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            // A match that leads out ends the search; the later folders are not tried.
            if (!Within(file, folder)) return Found{std::nullopt, true};
            return Found{file, false};
        }
    }
    return {};
}

bool IsDataAssetType(std::type_index type) {
    // The base class is accepted by itself, so it needs no name in the registry.
    return type == std::type_index(typeid(DataAsset)) || !DataAssetRegistry::NameOf(type).empty();
}

// Reads a data asset's fields; data assets can name other assets but no scene objects.
class DataAssetReader : public FieldReader {
public:
    explicit DataAssetReader(Resources& resources) : resources(resources) {}
    // Held back until `Finish`, which runs after all fields have been read.
    void Defer(std::function<void()> resolve) override { deferred.push_back(std::move(resolve)); }
    SceneObject& FindObject(const DataNode& at) override { at.Fail("a data asset cannot refer to scene objects"); }
    SceneObject* Holder() override { return nullptr; }
    std::shared_ptr<Asset> LoadAsset(std::type_index type, const DataNode& at) override {
        return resources.LoadForField(type, at);
    }
    std::shared_ptr<Template> TemplateHandle(const DataNode& at) override { return resources.TemplateForField(at); }
    void Finish() {
        for (auto& d : deferred) d();
    }

private:
    Resources& resources;
    std::vector<std::function<void()>> deferred;
};

}  // namespace

// `UI/Common/Popup` gives `Popup`; a path without a slash is its own name.
std::string Asset::Name() const {
    const std::size_t slash = resourcePath.rfind('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

void DataAsset::Describe(Fields&) {}

// The same `Describe` that reads the fields here is run again by `LoadDataAsset` to check the
// required ones.
void DataAsset::Load(const DataNode& document, FieldReader& reader) {
    reader.ReadFields(
        document, [this](Fields& f) { Describe(f); }, std::string(TypeName()));
}

// `typeid` of the object gives the class it was made as, not `DataAsset`. The name is empty for a
// class that was not registered.
std::string_view DataAsset::TypeName() const { return DataAssetRegistry::NameOf(typeid(*this)); }

bool DataAssetRegistry::Add(std::string name, std::type_index type, Factory make) {
    auto& entries = DataAssetEntries();
    for (const auto& e : entries)
        if (e.name == name) {
            // Registering a class again under its name changes nothing; a second class under that
            // name would make the `asset:` line of a file ambiguous.
            if (e.type != type) throw std::logic_error("data asset name registered twice: " + name);
            return true;
        }
    entries.push_back(DataAssetEntry{std::move(name), type, make});
    return true;
}

DataAssetRegistry::Factory DataAssetRegistry::Find(std::string_view name) {
    for (const auto& e : DataAssetEntries())
        if (e.name == name) return e.make;
    return nullptr;
}

std::string_view DataAssetRegistry::NameOf(std::type_index type) {
    for (const auto& e : DataAssetEntries())
        if (e.type == type) return e.name;
    return {};
}

// A later registration of a type replaces the earlier one, so a second `Resources` can register
// its kinds again.
void AssetKinds::Add(std::type_index type, std::vector<std::string> extensions, Loader loader) {
    Kinds()[type] = Kind{std::move(extensions), std::move(loader)};
}

Resources::Resources(const std::filesystem::path& contentRoot, Loop& l) : loop(l) {
    std::error_code ec;
    // Canonical, because `Within` compares it part by part with a canonical file path.
    root = std::filesystem::weakly_canonical(contentRoot, ec);
    if (ec) root = contentRoot;
    // First in the list, so the content folder wins over folders added later.
    searchRoots.push_back(root);
    AssetKinds::Register<TextAsset>({".txt", ".json"}, [](const AssetSource& source, Resources&) {
        auto text = std::make_shared<TextAsset>();
        text->text = AsText(source.bytes);
        return text;
    });
    AssetKinds::Register<BinaryAsset>({".bytes"}, [](const AssetSource& source, Resources&) {
        auto binary = std::make_shared<BinaryAsset>();
        binary->bytes = source.bytes;
        return binary;
    });
}

// Defined where `TemplatesParsedAhead` is a complete type, which the pointer that owns one needs
// to delete it.
Resources::~Resources() = default;

void Resources::AddSearchRoot(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    if (ec) canonical = folder;
    // Compared in canonical form, so a folder given twice, even by another spelling or through a
    // link, is searched once.
    if (std::find(searchRoots.begin(), searchRoots.end(), canonical) == searchRoots.end())
        searchRoots.push_back(canonical);
}

// In the folder `/data/content`, the file `/data/content/UI/Popup.txt` gives `UI/Popup.txt`. A
// folder fits when all its parts lead the file's path; if none fits, the bare file name is used.
std::string Resources::FileNameOf(const std::filesystem::path& file) const {
    // The file was found as a folder's path joined with a resource path (`Locate`, which checked
    // where it leads), so its name is read off the path without asking the file system again.
    for (const auto& folder : searchRoots)
        if (std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first == folder.end())
            return file.lexically_relative(folder).generic_string();
    return file.filename().generic_string();
}

// Judges the text alone. Links are not seen here, which is why `Locate` also runs `Within` on the
// file it found.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        // After the last slash `find` gives `npos`, which the minimum turns into the end. For
        // `a/b`, of size 3, the segments start at 0 and 2; then `start` becomes 4 and the loop
        // ends.
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        // A backslash or a colon can mean a separator or a drive on Windows, so both are refused
        // everywhere. The cast matters where `char` is signed: without it, the bytes of non-ASCII
        // letters would be negative and pass for control characters.
        for (char c : segment)
            if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
        start = slash + 1;
    }
    return true;
}

// Adds to `refusedPaths` and logs, so it is not for the parsing threads; those call `Locate`
// directly.
std::optional<std::filesystem::path> Resources::FindFile(std::string_view path,
                                                         std::span<const std::string> extensions) {
    const Found found = Locate(searchRoots, path, extensions);
    if (found.refused) {
        const std::string text(path);
        // A refused path is logged the first time only, however often it is asked for.
        if (std::find(refusedPaths.begin(), refusedPaths.end(), text) == refusedPaths.end()) {
            refusedPaths.push_back(text);
            ContentLog().WithField("path", text).Error("resource path leaves content/");
        }
    }
    return found.file;
}

std::vector<std::string> Resources::List(std::span<const std::string> extensions) const {
    std::vector<std::string> paths;
    for (const auto& folder : searchRoots) {
        std::error_code ec;
        // A folder that cannot be opened sets `ec` and adds nothing, and an error on the way ends
        // the walk of that folder only.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            const std::string extension = it->path().extension().string();
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
            std::filesystem::path relative = std::filesystem::relative(it->path(), folder);
            // Leaves the form that the loading calls take: `UI/Popup.yaml` becomes `UI/Popup`.
            relative.replace_extension();
            paths.push_back(relative.generic_string());
        }
    }
    // `unique` drops only neighbours, so the sort has to come first. Repeats arise when a path
    // exists in several folders or with several of the extensions.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

void Resources::ReportBroken(const ContentError& error) {
    // The cast looks at the dynamic type, so callers have to catch by reference; a copy would be a
    // plain `ContentError` and be logged again.
    if (!dynamic_cast<const ReportedError*>(&error)) ContentLog().Error(error.what());
}

// One handle for each path, shared by whoever asks. It does not ask for the template's root;
// `LoadTemplate` does.
std::shared_ptr<Template> Resources::TemplateHandle(std::string_view path) {
    const std::string key(path);
    if (auto it = templates.find(key); it != templates.end()) return it->second;
    auto file = FindFile(path, YamlExtensions);
    // Nothing is remembered about a path without a file, so a file that appears later is found.
    if (!file) return nullptr;
    std::shared_ptr<Template> made(new Template(*this, key + ".yaml", *file));
    made->resourcePath = key;
    templates.emplace(key, made);
    return made;
}

void Resources::ParseTemplatesAhead(const std::vector<std::string>& paths) {
    // Joins the old threads first. The assignment alone would start the new set before it
    // destroyed the old one.
    parsedAhead.reset();
    // The threads get their own copy of the folders: this object's may grow meanwhile.
    parsedAhead = std::make_unique<TemplatesParsedAhead>(
        paths, [folders = searchRoots](const std::string& path) { return Locate(folders, path, YamlExtensions).file; },
        ParseAheadThreads);
}

void Resources::StopParsingAhead() {
    if (!parsedAhead) return;
    parsedAhead.reset();
    // The documents were made in the threads' own heaps and freed here: what those heaps hold
    // free goes back to the system rather than staying in the process for its whole life.
    malloc_trim(0);
}

std::shared_ptr<Template> Resources::LoadTemplate(std::string_view path) {
    auto handle = TemplateHandle(path);
    // Null also when the handle exists but yields no root; the handle stays in `templates` all the
    // same.
    return handle && handle->Root() ? handle : nullptr;
}

std::shared_ptr<Asset> Resources::LoadAs(std::type_index type, bool dataAsset, std::string_view path) {
    if (type == std::type_index(typeid(Template))) return LoadTemplate(path);
    return LoadCached(type, dataAsset, std::string(path)).asset;
}

Resources::Cached& Resources::LoadCached(std::type_index type, bool dataAsset, const std::string& path) {
    // Data assets share one key type whatever class was asked for, so a file wanted once as its
    // base class and once as its own is loaded once.
    const Key key{dataAsset ? std::type_index(typeid(DataAsset)) : type, path};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Cached loaded = LoadFile(type, dataAsset, path);
    // Loading may add the assets that this file names to `cache`, so the entry is made only
    // afterwards. A path without a file is cached too and not looked for again; a load that throws
    // leaves no entry.
    return cache.insert_or_assign(key, std::move(loaded)).first->second;
}

Resources::Cached Resources::LoadFile(std::type_index type, bool dataAsset, const std::string& path) {
    if (dataAsset) return LoadDataAsset(path);
    auto kind = Kinds().find(type);
    if (kind == Kinds().end()) {
        ContentLog().WithField("path", path).Error(std::string("no loader for assets of type ") + type.name());
        return {};
    }
    auto file = FindFile(path, kind->second.extensions);
    // An empty result means unknown, while `broken` means that a file was there but failed.
    // `LoadForField` words its errors by this difference.
    if (!file) return {};
    AssetSource source{path, *file, FileNameOf(*file), ReadAll(*file)};
    try {
        std::shared_ptr<Asset> asset = kind->second.loader(source, *this);
        if (asset) asset->resourcePath = path;
        return Cached{asset, asset == nullptr};
    } catch (const ContentError& e) {
        ReportBroken(e);
    } catch (const std::exception& e) {
        // A `ContentError` names its place itself; other exceptions get the file name put in
        // front.
        ContentLog().Error(source.fileName + ": " + e.what());
    }
    return Cached{nullptr, true};
}

Resources::Cached Resources::LoadDataAsset(const std::string& path) {
    auto file = FindFile(path, YamlExtensions);
    if (!file) return {};
    const std::string fileName = path + ".yaml";
    // `loadingDataAssets` is the stack of files being read, outermost first. If A names B and B
    // names A, the second request for A throws here; B's load drops its entry and passes the error
    // on, and A's load, the last on the stack, logs it and ends broken.
    if (std::find(loadingDataAssets.begin(), loadingDataAssets.end(), path) != loadingDataAssets.end()) {
        // Reported by the outermost load, where the cycle closes.
        throw ContentError(SourcePlace{std::make_shared<const std::string>(fileName), 1},
                           "data assets refer to each other in a cycle");
    }
    loadingDataAssets.push_back(path);
    Cached result{nullptr, true};
    try {
        const DataNode document = DataNode::Parse(AsText(ReadAll(*file)), fileName);
        const DataNode* className = document.IsMap() ? document.Find("asset") : nullptr;
        // Being first is checked as well, because the fields below are everything from the second
        // entry on. `front` is reached only when the key was found, so the map is not empty.
        if (!className || document.Entries().front().first != "asset")
            document.Fail("a data asset starts with 'asset: ClassName'");
        auto make = DataAssetRegistry::Find(className->Text());
        if (!make) className->Fail("unknown data asset class '" + className->Text() + "'");
        std::vector<DataNode::Entry> fields(document.Entries().begin() + 1, document.Entries().end());
        const DataNode body = DataNode::MakeMap(std::move(fields), document.Place());
        std::shared_ptr<DataAsset> asset = make();
        asset->resourcePath = path;
        DataAssetReader reader(*this);
        asset->Load(body, reader);
        reader.Finish();
        // Comes after `Finish`, so the check sees the fields as the deferred steps left them.
        CheckRequired([&asset](Fields& f) { asset->Describe(f); }, document.Place(), asset->TypeName());
        result = Cached{asset, false};
    } catch (const ContentError& e) {
        loadingDataAssets.pop_back();
        // An inner load passes the error up, so the asset that names it fails too and only the
        // outermost load logs. The exception also leaves `LoadCached`, so the inner asset gets no
        // cache entry.
        if (!loadingDataAssets.empty()) throw;
        ReportBroken(e);
        return result;
    }
    loadingDataAssets.pop_back();
    return result;
}

std::shared_ptr<Asset> Resources::LoadForField(std::type_index type, const DataNode& at) {
    const std::string& path = at.Text();
    // `Locate` would refuse the path as well, but failing here names the place in the file where
    // it was written.
    if (!IsSafePath(path)) at.Fail("the path '" + path + "' leaves content/");
    if (type == std::type_index(typeid(Template))) return TemplateForField(at);
    const bool dataAsset = IsDataAssetType(type);
    Cached& loaded = LoadCached(type, dataAsset, path);
    // A broken file gives an error that is not logged again; an unknown one fails below with a
    // plain `ContentError`, which is.
    if (loaded.broken) throw ReportedError(at.Place(), "'" + path + "' is broken");
    if (!loaded.asset) at.Fail("unknown asset '" + path + "'");
    return loaded.asset;
}

std::shared_ptr<Template> Resources::TemplateForField(const DataNode& at) {
    const std::string& path = at.Text();
    if (!IsSafePath(path)) at.Fail("the path '" + path + "' leaves content/");
    auto handle = TemplateHandle(path);
    if (!handle) at.Fail("unknown template '" + path + "'");
    // Only the handle is given out, without asking for its root, so a mistake inside that template
    // does not show here.
    return handle;
}

void Resources::LoadAsyncAs(std::type_index type, bool dataAsset, std::string_view path,
                            std::function<void(std::shared_ptr<Asset>)> done) {
    // `done` is only queued: it does not run inside this call, even for an asset already in the
    // cache.
    pendingLoads.push_back(PendingLoad{type, dataAsset, std::string(path), std::move(done)});
    // One run a frame takes every request; while it runs, the requests it makes join it.
    if (pendingRunPosted) return;
    pendingRunPosted = true;
    loop.Post(Callback<>(life, [this] { RunPendingLoads(); }));
}

void Resources::RunPendingLoads() {
    // What was asked before this frame completes now; what the completions ask for then, while
    // the frame's slice lasts (a list loaded a few requests at a time would take a frame each)
    // and no reply from another thread waits: the next frame handles it at once, and start-up's
    // back-end requests go on beside a long list instead of one a slice.
    // The rest waits for the next frame, also when a completion throws.
    struct PostTheRest {
        Resources& self;
        ~PostTheRest() {
            // The flag stays set while requests are left, so that `LoadAsyncAs` does not post a
            // second run beside this one.
            self.pendingRunPosted = !self.pendingLoads.empty();
            if (self.pendingRunPosted) self.loop.Post(Callback<>(self.life, [s = &self] { s->RunPendingLoads(); }));
        }
    } postTheRest{*this};
    const Clock& clock = loop.GetClock();
    const std::int64_t start = clock.MonotonicNanos();
    // If 3 requests wait and a completion asks for a fourth, the first 3 run however long they
    // take; before the fourth, the time used and waiting replies are checked.
    std::size_t askedBefore = pendingLoads.size();
    while (!pendingLoads.empty()) {
        if (askedBefore == 0 &&
            (clock.MonotonicNanos() - start >= AsyncLoadSliceNanos || loop.WaitForPostFromAnyThread(0)))
            break;
        if (askedBefore > 0) --askedBefore;
        // Taken off the queue before it runs, so a request whose completion throws is not run
        // again next frame.
        PendingLoad next = std::move(pendingLoads.front());
        pendingLoads.pop_front();
        next.done(LoadAs(next.type, next.dataAsset, next.path));
    }
}

std::optional<std::vector<std::uint8_t>> ReadBinaryFile(Resources& resources, std::string_view path) {
    auto binary = resources.Load<BinaryAsset>(path);
    if (!binary) return std::nullopt;
    // A copy of the bytes, so the caller may change them without touching the asset. An empty file
    // gives an empty vector, not none.
    return binary->bytes;
}

}  // namespace Zestory
