#pragma once
// Loading over several frames, with handles that a loading bar can follow.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"

namespace Zestory {

class Resources;
class Scene;
class SceneObject;
class Template;

// A running operation that a loading window follows.
class IGameAsyncOperation {
public:
    virtual ~IGameAsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // 0..1.
    virtual float Progress() const = 0;
};

// Filled by the routine that creates objects over frames, which owns it.
class AsyncInstantiate : public IGameAsyncOperation {
public:
    RoutineHandle routine;
    bool isDone = false;
    int loadedCount = 0;
    int totalCount = 1;  // until the routine knows

    int Loaded() const { return loadedCount; }
    int Total() const { return totalCount; }
    bool IsDone() const override { return isDone; }
    // loaded / total; 1 when there is nothing to create.
    float Progress() const override;
};

// One asynchronous resource request.
class AsyncLoad : public IGameAsyncOperation {
public:
    bool IsDone() const override { return done; }
    float Progress() const override { return done ? 1.0f : 0.0f; }

private:
    friend class ResourcesAsyncLoader;
    friend std::shared_ptr<AsyncLoad> LoadTemplateAsync(Resources&, const std::string&,
                                                        std::function<void(std::shared_ptr<Template>)>);
    bool done = false;
};

// Starts loading a template; `done` runs on the main thread in a later frame.
std::shared_ptr<AsyncLoad> LoadTemplateAsync(Resources& resources, const std::string& path,
                                             std::function<void(std::shared_ptr<Template>)> done);

// Creates `count` copies of a template under `parent`, at most `perFrame` a frame (the first in
// the frame the routine starts), filling `progress`. `created` sees each copy as it is made.
Routine InstantiateOverFrames(Scene& scene, std::shared_ptr<Template> source, Ref<SceneObject> parent, int count,
                              int perFrame, std::shared_ptr<AsyncInstantiate> progress,
                              std::function<void(SceneObject&)> created);

// Loads a list of templates with at most `LoadingRequestsCount` requests in flight and hands
// them all back at once, in the order their requests completed (null for a path with no
// template). One load at a time: `Load` starts over.
class ResourcesAsyncLoader : public Trackable {
public:
    static constexpr int LoadingRequestsCount = 10;

    struct Config {
        std::vector<std::string> Elements;
    };
    using Done = std::function<void(std::vector<std::shared_ptr<Template>>)>;

    explicit ResourcesAsyncLoader(Resources& resources) : resources(resources) {}

    // An empty list completes at once, inside the call.
    void Load(Config config, Done done);
    int InFlight() const { return int(requests.size()); }

private:
    void RequestStep();
    void Completed(std::uint64_t generation, AsyncLoad* request, std::shared_ptr<Template> loaded);

    Resources& resources;
    Config config;
    Done done;
    std::vector<std::shared_ptr<Template>> loadedAssets;
    std::vector<std::shared_ptr<AsyncLoad>> requests;
    int lastAssetIndex = 0;
    std::uint64_t generation = 0;
};

}  // namespace Zestory
