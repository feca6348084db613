/*
 * Checks when asynchronous template loads and spread-out instantiation do their work, counted in
 * frames. Requests are made outside a frame, and their completions run only as frames are stepped,
 * in posting order and within a time slice that the test clock measures. Completions may ask for
 * further loads, throw, or be cut short by a reply from another thread. The last tests start a
 * coroutine that places copies in batches and reports through a shared progress handle.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/assets/async_loading.h"
#include "engine_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

struct AsyncLoading : Testing::SceneFixture {
    AsyncLoading() {
        // Only Item0 to Item24 exist; a test that uses a higher number would get an empty
        // template.
        for (int i = 0; i < 25; ++i) files.Write("UI/Item" + std::to_string(i) + ".yaml", "Child: {}\n");
    }
};

TEST_F(AsyncLoading, ALoaderKeepsTenRequestsInFlightAndHandsBackEverythingOnce) {
    ResourcesAsyncLoader loader(resources);
    ResourcesAsyncLoader::Config config;
    for (int i = 0; i < 25; ++i) config.Elements.push_back("UI/Item" + std::to_string(i));
    config.Elements[3] = "UI/Missing";
    int calls = 0;
    std::vector<std::shared_ptr<Template>> result;
    loader.Load(config, [&](std::vector<std::shared_ptr<Template>> loaded) {
        ++calls;
        result = std::move(loaded);
    });
    // Load has already issued the first ten requests here, before any frame has run; the other
    // fifteen wait for a free place.
    EXPECT_EQ(loader.InFlight(), 10);
    int most = 0;
    // The bound of ten frames turns a loader that never finishes into a failed check on `calls`
    // instead of an endless loop.
    for (int frame = 0; frame < 10 && calls == 0; ++frame) {
        Frames(1);
        most = std::max(most, loader.InFlight());
    }
    EXPECT_LE(most, 10);
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(result.size(), 25u);
    EXPECT_EQ(std::count(result.begin(), result.end(), nullptr), 1) << "a path with no template gives an empty entry";
    EXPECT_EQ(result[0]->ResourcePath(), "UI/Item0") << "completions keep the request order here";
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(AsyncLoading, AnEmptyListCompletesAtOnce) {
    ResourcesAsyncLoader loader(resources);
    int calls = 0;
    // With nothing to wait for, the callback runs inside Load itself, with no frame stepped.
    // Single requests differ: they never complete inside the call.
    loader.Load({}, [&](const std::vector<std::shared_ptr<Template>>& loaded) {
        ++calls;
        EXPECT_TRUE(loaded.empty());
    });
    EXPECT_EQ(calls, 1);
}

TEST_F(AsyncLoading, AsyncRequestsNeverCompleteInsideTheCall) {
    std::shared_ptr<Template> got;
    bool called = false;
    auto request = LoadTemplateAsync(resources, "UI/Item1", [&](std::shared_ptr<Template> t) {
        called = true;
        got = std::move(t);
    });
    EXPECT_FALSE(called);
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Progress(), 0.0f);
    Frames(1);
    EXPECT_TRUE(called);
    EXPECT_TRUE(request->IsDone());
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->IsValid());

    // A request made once the earlier ones are done completes at the next frame as well.
    bool later = false;
    auto next = LoadTemplateAsync(resources, "UI/Item2", [&](std::shared_ptr<Template>) { later = true; });
    Frames(1);
    EXPECT_TRUE(later);
    EXPECT_TRUE(next->IsDone());
}

// No run stays posted once the requests are served: a later request completes in posting order,
// after a callback posted before it.
TEST_F(AsyncLoading, ALaterRequestCompletesAfterTheCallbacksPostedBeforeIt) {
    Trackable owner;
    std::vector<std::string> order;
    LoadTemplateAsync(resources, "UI/Item1", [&](std::shared_ptr<Template>) { order.push_back("first load"); });
    // The second frame gives anything the first load might have left posted a chance to run. If
    // such a run stayed queued, the second load could be served from it, ahead of the callback
    // posted below.
    Frames(2);
    loop.Post(Callback<>(owner, [&] { order.push_back("posted"); }));
    LoadTemplateAsync(resources, "UI/Item2", [&](std::shared_ptr<Template>) { order.push_back("second load"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first load", "posted", "second load"}));
}

TEST_F(AsyncLoading, RequestsMadeByCompletionsCompleteInTheSameFrameWhileItsSliceLasts) {
    // A chain of eight requests, each made by the completion before it, each completion taking
    // `cost` of the frame: how many complete in the first frame, and how many after two.
    struct Case {
        Millis cost;
        int inFirstFrame, afterTwo;
    };
    const std::int64_t slice = Resources::AsyncLoadSliceNanos / 1'000'000;
    // Free completions let all eight run in one frame. At a quarter of the slice each, the fourth
    // uses it up and the other four come in the next frame. At a full slice each, one completes
    // per frame, so two after two frames. A slice that four does not divide evenly would round the
    // quarter down and might let a fifth completion in.
    for (const Case& c : {Case{Millis(0), 8, 8}, Case{Millis(slice / 4), 4, 8}, Case{Millis(slice), 1, 2}}) {
        int completed = 0;
        std::function<void()> next = [&] {
            LoadTemplateAsync(resources, "UI/Item" + std::to_string(completed), [&](std::shared_ptr<Template> t) {
                EXPECT_NE(t, nullptr);
                ++completed;
                // Stands in for work done by the completion: the slice is measured on this clock,
                // so no real time has to pass.
                clock.Advance(c.cost);
                if (completed < 8) next();
            });
        };
        next();
        EXPECT_EQ(completed, 0) << "never inside the call";
        Frames(1);
        EXPECT_EQ(completed, c.inFirstFrame) << c.cost.count() << " ms each";
        Frames(1);
        EXPECT_EQ(completed, c.afterTwo) << c.cost.count() << " ms each";
        // Drains the chain before `next`, `completed` and `c`, which the callbacks hold by
        // reference, go out of scope. The slowest case has six requests left at one a frame, so
        // eight frames are enough.
        Frames(8);
    }
}

// A reply from another thread ends the frame's slice at once: the next frame handles it before
// the chain of loads goes on.
TEST_F(AsyncLoading, AReplyFromAnotherThreadEndsTheSliceOfRequestsMadeByCompletions) {
    std::vector<std::string> order;
    int completed = 0;
    std::function<void()> next = [&] {
        LoadTemplateAsync(resources, "UI/Item" + std::to_string(completed), [&](std::shared_ptr<Template>) {
            order.push_back("load " + std::to_string(++completed));
            // Joining guarantees that the reply is posted before this completion returns, which
            // makes the order repeatable. The clock stands still in this test, so the slice ends
            // because of the reply and not because its time ran out.
            if (completed == 2) std::thread([&] { loop.PostFromAnyThread([&] { order.push_back("reply"); }); }).join();
            if (completed < 4) next();
        });
    };
    next();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"load 1", "load 2"})) << "the reply came with the second";
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"load 1", "load 2", "reply", "load 3", "load 4"}));
}

TEST_F(AsyncLoading, AThrowingCompletionLeavesTheOtherRequestsForTheNextFrame) {
    // The exception does not escape the frame: it is caught and logged as this error, so the guard
    // has to be in place before the frames run.
    Testing::ExpectLogError expected("posted callback failed: broken");
    int completed = 0;
    LoadTemplateAsync(resources, "UI/Item1", [](std::shared_ptr<Template>) { throw std::runtime_error("broken"); });
    LoadTemplateAsync(resources, "UI/Item2", [&](std::shared_ptr<Template>) { ++completed; });
    Frames(2);
    EXPECT_EQ(completed, 1);
    LoadTemplateAsync(resources, "UI/Item3", [&](std::shared_ptr<Template>) { ++completed; });
    Frames(1);
    EXPECT_EQ(completed, 2) << "later requests still complete";
}

TEST_F(AsyncLoading, InstantiatingOverFramesReportsProgress) {
    AsyncInstantiate fresh;
    EXPECT_EQ(fresh.Progress(), 0.0f) << "0 of 1 when made";
    fresh.totalCount = 0;
    EXPECT_EQ(fresh.Progress(), 1.0f) << "nothing to make is done, not NaN";

    SceneObject& pool = scene.CreateObject("pool");
    auto progress = std::make_shared<AsyncInstantiate>();
    int made = 0;
    Trackable owner;
    std::function<void(SceneObject&)> count = [&made](SceneObject&) { ++made; };
    // Start runs the coroutine up to its first wait, so the first batch exists before any frame.
    // The remaining copies of the five follow as two in the next frame and one in the frame after.
    progress->routine = loop.Start(owner, InstantiateOverFrames(scene, resources.LoadTemplate("UI/Item2"),
                                                                Ref<SceneObject>(pool), 5, 2, progress, count));
    EXPECT_EQ(made, 2) << "the first batch comes in the starting frame";
    EXPECT_FLOAT_EQ(progress->Progress(), 0.4f);
    Frames(1);
    EXPECT_EQ(progress->Loaded(), 4);
    EXPECT_FALSE(progress->IsDone());
    Frames(1);
    EXPECT_TRUE(progress->IsDone());
    EXPECT_EQ(pool.ChildCount(), 5u);
    EXPECT_EQ(progress->Progress(), 1.0f);

    // The handle of a finished run, given to a second one, counts the second run from 0.
    progress->isDone = false;
    progress->routine = loop.Start(owner, InstantiateOverFrames(scene, resources.LoadTemplate("UI/Item2"),
                                                                Ref<SceneObject>(pool), 3, 2, progress, count));
    EXPECT_EQ(progress->Loaded(), 2);
    EXPECT_EQ(progress->Total(), 3);
    Frames(1);
    EXPECT_TRUE(progress->IsDone());
    EXPECT_EQ(made, 8);
    EXPECT_EQ(pool.ChildCount(), 8u);

    // A batch of none asked is one a frame.
    progress->isDone = false;
    progress->routine = loop.Start(owner, InstantiateOverFrames(scene, resources.LoadTemplate("UI/Item2"),
                                                                Ref<SceneObject>(pool), 3, 0, progress, count));
    EXPECT_EQ(progress->Loaded(), 1);
    Frames(1);
    EXPECT_EQ(progress->Loaded(), 2);
    Frames(1);
    EXPECT_TRUE(progress->IsDone());
}

// A run whose parent goes away stops placing copies, and is done with what it made.
TEST_F(AsyncLoading, InstantiatingUnderAParentThatGoesAwayStops) {
    SceneObject& pool = scene.CreateObject("pool");
    auto progress = std::make_shared<AsyncInstantiate>();
    Trackable owner;
    progress->routine = loop.Start(owner, InstantiateOverFrames(scene, resources.LoadTemplate("UI/Item2"),
                                                                Ref<SceneObject>(pool), 6, 2, progress, {}));
    EXPECT_EQ(progress->Loaded(), 2);
    // Two of the six copies exist at this point. The run ends without the other four, so IsDone
    // means that no more will come, not that Loaded has reached Total.
    pool.Destroy();
    Frames(2);
    EXPECT_TRUE(progress->IsDone());
    EXPECT_EQ(progress->Loaded(), 2);
}

}  // namespace
}  // namespace Zestory
