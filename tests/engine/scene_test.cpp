/*
 * Checks the life of scene objects and their components: creation, activation, frames, routines,
 * destruction, look-ups and calls by name. A Recorder appends the hooks it gets to one journal
 * that the tests share, and Take hands the entries over and leaves it empty, so a comparison
 * covers exactly what happened since the last Take. Where a test drops the result of Take, it is
 * clearing the entries of its own set-up. Frames moves the scene on, which must happen before
 * Start, Update and the freeing of destroyed objects can show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/fields.h"
#include "engine_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// Kept outside the components, so that the entries of Disabled and Destroyed can still be read
// once their component is gone.
std::vector<std::string> journal;

// Writes each hook into the journal as "name.Hook".
class Recorder : public Component {
public:
    std::string tag = "r";
    // Makes Created switch off the component's own object while that object is still being
    // activated. It must be set while the object is inactive, since Created has otherwise run
    // before AddComponent returns.
    bool deactivateOnCreate = false;
    bool throwInUpdate = false;

    void Describe(Fields& fields) override { fields.Value("tag", tag); }

protected:
    void Created() override {
        Note("Created");
        if (deactivateOnCreate) Object().SetActive(false);
    }
    void Enabled() override { Note("Enabled"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Noted before the throw, so that a failing update still leaves its entry.
        Note("Update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void Disabled() override { Note("Disabled"); }
    void Destroyed() override { Note("Destroyed"); }
    void ApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void Quit() override { Note("Quit"); }

private:
    // The tag is read when the hook runs. On an active object a tag set after AddComponent comes
    // too late for Created and Enabled, which are noted under "r".
    void Note(const char* hook) { journal.push_back(tag + "." + hook); }
};
ZESTORY_COMPONENT(Recorder);

struct SceneLife : Testing::SceneFixture {
    // The journal outlives the scene of a test, and a closing scene runs its last hooks after the
    // test's last Take. Without this the next test could start with those entries.
    SceneLife() { journal.clear(); }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Hooks = std::vector<std::string>;

TEST_F(SceneLife, HooksRunInOrderOverALife) {
    const std::uint64_t madeAtStart = scene.MadeComponentCount();
    SceneObject& object = scene.CreateObject("o");
    object.AddComponent<Recorder>();
    EXPECT_EQ(scene.MadeComponentCount() - madeAtStart, 2u) << "its transform and the recorder";
    EXPECT_EQ(Take(), (Hooks{"r.Created", "r.Enabled"})) << "inside AddComponent";

    const std::uint64_t madeBefore = scene.MadeComponentCount();
    // Start comes once, in the first frame and before the first Update; the second frame has just
    // the two updates.
    Frames(2);
    EXPECT_EQ(Take(), (Hooks{"r.Start", "r.Update", "r.LateUpdate", "r.Update", "r.LateUpdate"}));

    object.SetActive(false);
    Frames(1);
    object.SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Hooks{"r.Disabled", "r.Enabled", "r.Update", "r.LateUpdate"}))
        << "created and started once only";
    EXPECT_EQ(scene.MadeComponentCount(), madeBefore) << "shown again, it makes nothing";

    // Both are taken while their targets live, so that they show Destroy emptying them even though
    // the object stays in the scene's list until the frame ends.
    Ref<SceneObject> ref(object);
    Ref<Recorder> component(object.GetComponent<Recorder>());
    object.Destroy();
    EXPECT_EQ(Take(), (Hooks{"r.Disabled", "r.Destroyed"}));
    EXPECT_FALSE(ref) << "dead to Refs at once";
    EXPECT_FALSE(component);
    EXPECT_EQ(scene.RootCount(), 1u) << "freed only at the frame's end";
    EXPECT_EQ(scene.Find("o"), nullptr) << "but no longer found";
    SceneObject& first = scene.CreateObject("first");
    SceneObject& second = scene.CreateObject("second");
    EXPECT_EQ(scene.Find("second"), &second) << "a root found by its name among others";
    EXPECT_EQ(scene.Find("first"), &first);
    // A path goes on into the first root of its name that has the rest, and finds nothing past an end.
    SceneObject& twin = scene.CreateObject("first");
    SceneObject& inside = scene.CreateObject("inside", &twin);
    EXPECT_EQ(scene.Find("first/inside"), &inside);
    EXPECT_EQ(scene.Find("first/none"), nullptr);
    EXPECT_EQ(scene.Find("nobody/inside"), nullptr);
    twin.Destroy();
    first.Destroy();
    second.Destroy();
    Frames(1);
    EXPECT_EQ(scene.RootCount(), 0u);
    // The later roots have no recorder, and o had its last hooks inside Destroy, so an empty
    // journal shows that freeing o did not run them a second time.
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneLife, InactiveObjectsWaitForTheirFirstActivation) {
    SceneObject& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = scene.CreateObject("child", &parent);
    child.AddComponent<Recorder>();
    Frames(1);
    // The child's own switch is on, but it counts as active only when its parent is active too.
    // Its component therefore has had no hook yet, not even Created.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Hooks{"r.Created", "r.Enabled"}));
    Frames(1);
    EXPECT_EQ(Take(), (Hooks{"r.Start", "r.Update", "r.LateUpdate"}));

    // Switched off again, the parent takes its children's components out of the frame.
    parent.SetActive(false);
    EXPECT_EQ(Take(), (Hooks{"r.Disabled"}));
    EXPECT_FALSE(child.ActiveInHierarchy());
    Frames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneLife, DisabledComponentIsCreatedButNeverRuns) {
    SceneObject& object = scene.CreateObject("o");
    // The object is off while the component is added. On an active object Enabled would run inside
    // AddComponent, before SetEnabled could prevent it.
    object.SetActive(false);
    auto& r = object.AddComponent<Recorder>();
    r.SetEnabled(false);
    object.SetActive(true);
    Frames(1);
    // Created follows the activation of the object even for a disabled component. Enabled and
    // Start wait until the component itself is switched on.
    EXPECT_EQ(Take(), (Hooks{"r.Created"}));
    r.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Hooks{"r.Enabled", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(SceneLife, AComponentMayDeactivateItsObjectWhileCreated) {
    SceneObject& object = scene.CreateObject("o");
    object.SetActive(false);
    auto& r = object.AddComponent<Recorder>();
    r.deactivateOnCreate = true;
    SceneObject& child = scene.CreateObject("child", &object);
    child.AddComponent<Recorder>().tag = "child";
    object.SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), (Hooks{"r.Created"})) << "neither enabled nor updated, and the child never woke";
    EXPECT_FALSE(object.ActiveSelf());
}

TEST_F(SceneLife, AFailingHookIsLoggedAndTheFrameGoesOn) {
    SceneObject& a = scene.CreateObject("a");
    a.AddComponent<Recorder>().throwInUpdate = true;
    SceneObject& b = scene.CreateObject("b");
    b.AddComponent<Recorder>().tag = "b";
    Take();
    Testing::ExpectLogError expected("Update failed: boom");
    Frames(1);
    EXPECT_EQ(expected.Count(), 1);
    // The frame goes stage by stage over the objects: both Starts, then both Updates, then both
    // LateUpdates. The failing recorder loses nothing but the rest of its Update and still gets
    // LateUpdate.
    EXPECT_EQ(Take(), (Hooks{"r.Start", "b.Start", "r.Update", "b.Update", "r.LateUpdate", "b.LateUpdate"}));
}

TEST_F(SceneLife, ApplicationEventsReachCreatedComponentsOfActiveObjects) {
    scene.CreateObject("on").AddComponent<Recorder>();
    SceneObject& off = scene.CreateObject("off");
    off.SetActive(false);
    // This object is switched off before it gets its component, so the component has not been
    // created and hears none of the three events.
    off.AddComponent<Recorder>().tag = "off";
    Take();
    scene.ApplicationPause(true);
    scene.ApplicationPause(false);
    scene.Quit();
    EXPECT_EQ(Take(), (Hooks{"r.Pause", "r.Resume", "r.Quit"}));
}

// Adds one at each step and has no end of its own, so it runs until its component stops it. The
// counter must outlive the routine, which keeps a bare pointer to it.
Routine Ticks(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame();
    }
}

TEST_F(SceneLife, RoutinesOfAComponentStopWhenItsObjectIsDeactivated) {
    SceneObject& object = scene.CreateObject("o");
    auto& r = object.AddComponent<Recorder>();
    int ticks = 0;
    r.StartRoutine(Ticks(&ticks));
    EXPECT_EQ(ticks, 1) << "the first step runs inside the start";
    Frames(2);
    // One step from the start and one from each of the two frames.
    EXPECT_EQ(ticks, 3);
    object.SetActive(false);
    Frames(2);
    EXPECT_EQ(ticks, 3);

    object.SetActive(true);
    // The first step of this new routine takes the count from 3 to 4. Destroy comes before the
    // next frame, so the count must stay there.
    r.StartRoutine(Ticks(&ticks));
    object.Destroy();
    Frames(2);
    EXPECT_EQ(ticks, 4) << "a destroyed component's routines end too";

    SceneObject& inactive = scene.CreateObject("inactive");
    inactive.SetActive(false);
    auto& sleeping = inactive.AddComponent<Recorder>();
    // A routine refused on an inactive object does not take even its first step, so the count is
    // still 4.
    EXPECT_FALSE(sleeping.StartRoutine(Ticks(&ticks)).IsRunning());
    EXPECT_EQ(ticks, 4);
}

TEST_F(SceneLife, DestroyInsideAnUpdateIsSafeAndSkipsNothingElse) {
    // Destroys another object and then its own while the frame is still going through the
    // components. The victim is held by a Ref, which reads as null once the object is destroyed.
    struct Killer : Component {
        Ref<SceneObject> victim;
        void Update() override {
            if (auto* v = victim.Get()) v->Destroy();
            Object().Destroy();
        }
    };
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    auto& killer = a.AddComponent<Killer>();
    b.AddComponent<Recorder>().tag = "b";
    killer.victim = Ref<SceneObject>(b);
    Take();
    Frames(1);
    // Start had already run for b when the killer's Update destroyed it, so its last hooks follow
    // at once and its own Update is left out. The killer itself writes nothing.
    EXPECT_EQ(Take(), (Hooks{"b.Start", "b.Disabled", "b.Destroyed"}));
    Frames(1);
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(SceneLife, ClearingTheSceneDestroysEveryObjectTheFirstIncluded) {
    for (const char* name : {"first", "second", "third"}) {
        SceneObject& o = scene.CreateObject(name);
        o.AddComponent<Recorder>().tag = name;
        scene.CreateObject(std::string(name) + "/child", &o);
    }
    Frames(1);
    Take();
    scene.Clear();
    // The roots go in the order of their creation, and one has both of its last hooks before the
    // next one's begin.
    EXPECT_EQ(Take(), (Hooks{"first.Disabled", "first.Destroyed", "second.Disabled", "second.Destroyed",
                             "third.Disabled", "third.Destroyed"}));
    Frames(1);
    EXPECT_EQ(scene.RootCount(), 0u);
}

// A scene that closes (a level that ends) runs the last hooks of every component in it, so that
// what they hold outside the scene is let go.
TEST_F(SceneLife, AClosingSceneRunsTheLastHooksOfEveryComponent) {
    {
        Scene closing{loop, resources};
        SceneObject& o = closing.CreateObject("o");
        o.AddComponent<Recorder>().tag = "parent";
        closing.CreateObject("child", &o).AddComponent<Recorder>().tag = "child";
        // Clears the entries of creation, so that what follows comes from the scene's destructor
        // at the end of this block.
        Take();
    }
    // Both components are disabled before either is destroyed, with the parent ahead of the child
    // in both rounds.
    EXPECT_EQ(Take(), (Hooks{"parent.Disabled", "child.Disabled", "parent.Destroyed", "child.Destroyed"}));
}

TEST_F(SceneLife, ComponentLookUpsSeeInactiveObjectsOnlyWhenAsked) {
    SceneObject& root = scene.CreateObject("root");
    SceneObject& hidden = scene.CreateObject("hidden", &root);
    SceneObject& deep = scene.CreateObject("deep", &hidden);
    hidden.SetActive(false);
    deep.AddComponent<Recorder>();
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
    // FindDeep takes a bare name at any depth and Find a path from the object. Both pass through
    // the inactive object without being asked to.
    EXPECT_EQ(root.FindDeep("deep"), &deep);
    EXPECT_EQ(root.Find("hidden/deep"), &deep);
    // The search upwards begins with the object itself, so deep's own transform is the answer and
    // not that of its parent.
    EXPECT_EQ(deep.GetComponentInParent<Transform>(true), &deep.GetTransform());
    EXPECT_EQ(root.GetComponent("Recorder"), nullptr);
    EXPECT_EQ(deep.GetComponent("Recorder"), deep.GetComponent<Recorder>());
    EXPECT_EQ(deep.GetComponent<Recorder>()->TypeName(), "Recorder");
}

TEST_F(SceneLife, AComponentCanBeRemovedAtRunTime) {
    SceneObject& o = scene.CreateObject("o");
    auto& r = o.AddComponent<Recorder>();
    EXPECT_EQ(r.FullTypeName(), "Zestory::(anonymous namespace)::Recorder");
    Frames(1);
    Take();
    r.Destroy();
    EXPECT_EQ(Take(), (Hooks{"r.Disabled", "r.Destroyed"}));
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr) << "gone from look-ups at once";
    // The transform and the removed recorder: look-ups skip the recorder already, but it is
    // counted until the frame ends.
    EXPECT_EQ(o.ComponentCount(), 2u);
    Frames(1);
    EXPECT_EQ(o.ComponentCount(), 1u) << "freed at the frame's end";
    EXPECT_TRUE(Take().empty());
    Testing::ExpectLogError expected("a transform goes only with its object");
    o.GetTransform().Destroy();
    EXPECT_EQ(o.ComponentCount(), 1u);
}

// A component added by its registered name lives as one added by type; an unknown name or a
// second transform is an error and adds nothing.
TEST_F(SceneLife, AComponentIsAddedByItsName) {
    SceneObject& o = scene.CreateObject("o");
    Component* added = o.AddComponent("Recorder");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added, o.GetComponent<Recorder>());
    Frames(1);
    EXPECT_EQ(Take(), (Hooks{"r.Created", "r.Enabled", "r.Start", "r.Update", "r.LateUpdate"}));
    for (const char* refused : {"Nothing", "Transform"}) {
        // A guard is made anew for each name, so that each refusal has to log its own message.
        Testing::ExpectLogError error(std::string(refused) == "Nothing" ? "unknown component 'Nothing'"
                                                                        : "an object has one transform");
        EXPECT_EQ(o.AddComponent(refused), nullptr) << refused;
        EXPECT_EQ(o.ComponentCount(), 2u) << refused;
    }
}

TEST_F(SceneLife, OperationsAreCalledByName) {
    struct Counter : Component {
        int hits = 0;
        std::string last;
        void Describe(Fields& fields) override {
            fields.Operation("Hit", &Counter::Hit);
            fields.Operation("Add", &Counter::Add);
            fields.Operation("Say", &Counter::Say);
        }
        void Hit() { ++hits; }
        void Add(int n) { hits += n; }
        void Say(const std::string& text) { last = text; }
    };
    SceneObject& o = scene.CreateObject("o");
    auto& counter = o.AddComponent<Counter>();
    // The result is 1 where the counter took the call and 0 where nothing did, whether the name or
    // the argument was wrong.
    EXPECT_EQ(o.CallOperation("Hit"), 1);
    EXPECT_EQ(o.CallOperation("Add", 5), 1);
    EXPECT_EQ(o.CallOperation("Say", "hello"), 1);
    EXPECT_EQ(o.CallOperation("Add", "text"), 0) << "an argument of the wrong kind calls nothing";
    EXPECT_EQ(o.CallOperation("Missing"), 0);
    // One from Hit and five from Add; the refused call with a text changed nothing.
    EXPECT_EQ(counter.hits, 6);
    EXPECT_EQ(counter.last, "hello");
}

}  // namespace
}  // namespace Zestory
