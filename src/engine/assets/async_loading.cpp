/*
 * Spreads loading and instantiating over frames. Requests go to `Resources::LoadAsyncAs`, and a
 * completion marks its handle done before the caller's callback sees the template. The list loader
 * works with a window of requests: `Load` fills it, each completion frees a place and
 * `RequestStep` fills it again, until the list is used up and nothing is in flight. The
 * instantiating routine suspends itself between batches and reports through a shared progress
 * object.
 */
#include "engine/assets/async_loading.h"

#include "base/loop.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene.h"

namespace Zestory {

float AsyncInstantiate::Progress() const {
    // Nothing to create is all done, not 0 / 0.
    if (totalCount <= 0) return 1.0f;
    return float(loadedCount) / float(totalCount);
}

std::shared_ptr<AsyncLoad> LoadTemplateAsync(Resources& resources, const std::string& path,
                                             std::function<void(std::shared_ptr<Template>)> done) {
    auto request = std::make_shared<AsyncLoad>();
    resources.LoadAsyncAs(typeid(Template), false, path,
                          [request, done = std::move(done)](const std::shared_ptr<Asset>& loaded) {
                              request->done = true;
                              if (done) done(std::dynamic_pointer_cast<Template>(loaded));
                          });
    return request;
}

Routine InstantiateOverFrames(Scene& scene, std::shared_ptr<Template> source, Ref<SceneObject> parent, int count,
                              int perFrame, std::shared_ptr<AsyncInstantiate> progress,
                              std::function<void(SceneObject&)> created) {
    progress->totalCount = count;
    progress->loadedCount = 0;
    // Zero or less counts as one. A batch of 0 would match `inFrame` only before the first copy,
    // and a negative one not at all, so the rest would be made in a single frame.
    const int batch = perFrame > 0 ? perFrame : 1;
    int inFrame = 0;
    while (progress->loadedCount < count) {
        // The wait comes before a copy, not after it, so no frame is spent behind the last one: 5
        // copies at 2 a frame take three frames, with 2, 2 and 1.
        if (inFrame == batch) {
            inFrame = 0;
            co_await NextFrame();
        }
        SceneObject* target = parent.Get();
        // The parent went away: nothing more can be placed under it.
        if (parent.Dead()) break;
        SceneObject* made = source ? scene.Instantiate(*source, target) : nullptr;
        if (!made) break;
        ++progress->loadedCount;
        ++inFrame;
        if (created) created(*made);
    }
    // Set also when the loop stopped early, so `isDone` can go with a `loadedCount` below
    // `totalCount`. A follower has to wait for the flag, not for a progress of 1.
    progress->isDone = true;
}

void ResourcesAsyncLoader::Load(Config next, Done whenDone) {
    // Requests under way are not called back; the new number makes `Completed` drop them when they
    // arrive.
    ++generation;
    lastAssetIndex = 0;
    config = std::move(next);
    done = std::move(whenDone);
    loadedAssets.clear();
    requests.clear();
    if (config.Elements.empty()) {
        // Nothing to wait for: report at once rather than never.
        auto finished = std::move(done);
        // A moved-from function is left in an unspecified state, so it is emptied by hand.
        done = nullptr;
        if (finished) finished({});
        return;
    }
    RequestStep();
}

void ResourcesAsyncLoader::RequestStep() {
    // With 25 elements the first call asks for 10, and each completion then asks for one more.
    while (lastAssetIndex < int(config.Elements.size()) && int(requests.size()) < LoadingRequestsCount) {
        const std::string& path = config.Elements[lastAssetIndex];
        ++lastAssetIndex;
        auto request = std::make_shared<AsyncLoad>();
        requests.push_back(request);
        AsyncLoad* raw = request.get();
        const std::uint64_t current = generation;
        // For a matching generation `raw` still points to a live handle: `requests` owns it until
        // it completes, and otherwise only `Load` clears the list, which changes the generation.
        resources.LoadAsyncAs(typeid(Template), false, path,
                              [this, life = LifeToken(*this), current, raw](const std::shared_ptr<Asset>& loaded) {
                                  if (life.Alive())
                                      Completed(current, raw, std::dynamic_pointer_cast<Template>(loaded));
                              });
    }
}

void ResourcesAsyncLoader::Completed(std::uint64_t forGeneration, AsyncLoad* request,
                                     std::shared_ptr<Template> loaded) {
    // A request of a load that `Load` has since replaced.
    if (forGeneration != generation) return;
    request->done = true;
    loadedAssets.push_back(std::move(loaded));
    std::erase_if(requests, [request](const std::shared_ptr<AsyncLoad>& r) { return r.get() == request; });
    // Both halves are needed: with 12 elements the list is used up after the second completion,
    // while ten requests are still in flight.
    if (lastAssetIndex >= int(config.Elements.size()) && requests.empty()) {
        auto finished = std::move(done);
        done = nullptr;
        if (finished) finished(loadedAssets);
    }
    RequestStep();
}

}  // namespace Zestory
