#pragma once
// Flying rewards: when the player gains a resource, a small swarm of icons leaves a start point
// and flies into the wallet that receives it. Presentation only: callers count their wallets up
// from the callbacks.
//
//   FlyingItemsCalculator  an amount -> a number of icons (3 -> 3, 30 -> 5, 1000 -> 10)
//   FlyingCoinV2           one pooled icon flying between two moving points
//   FlyingResources        a burst: icons scatter around a start point, then land one by one
//   FlyingItems            rows on one timeline, one row per wallet, a callback per row
//
//     flyingItems.Add(goldWallet, 60, Callback<>(*this, [this] { gold.SyncWallet(true); }));
//     flyingItems.Run();       // plays the rows, then releases itself
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/event.h"
#include "base/lerp_function.h"
#include "base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/tween/sequence.h"
#include "engine/ui/graphic.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/screen_utils.h"

namespace Zestory {

namespace FlyingItemsCalculator {

struct Range {
    std::uint32_t ResourceMin = 0;
    // Also the divisor of the count rule.
    std::uint32_t ResourceMax = 0;
    std::uint32_t ItemsMin = 0;
    std::uint32_t ItemsMax = 0;
    FunctionType Function = FunctionType::linear;
};

// The first range holding the amount; the last one when none does (so 0 flies 4 icons).
const Range& GetRange(std::uint32_t amount);
std::uint32_t GetFlyingItemsCount(std::uint32_t amount);
std::uint32_t GetFlyingItemsCount(std::uint32_t amount, const Range& range);

}  // namespace FlyingItemsCalculator

// One flying icon. A new one rests until `Fly`.
class FlyingCoinV2 : public PoolableComponent<10> {
public:
    // Waits `delay` seconds (hidden, with `hideForDelay`), then flies from `from` to `to`,
    // both asked every frame, and calls `finish` once on arrival.
    void Fly(std::shared_ptr<IPositionProvider> from, std::shared_ptr<IPositionProvider> to, float delay, bool rotate,
             bool hideForDelay, Callback<> finish);
    bool IsFlying() const { return timer < flyingTime || startDelay > 0; }

    void Describe(Fields& fields) override;

protected:
    void Created() override { timer = flyingTime; }
    void Update() override;

private:
    void SetShown(bool shown);

    FunctionType functionType = FunctionType::linear;
    float flyingTime = 1;
    Ref<Graphic> renderer;
    float timer = 1;
    Quat startRotation;
    float startDelay = 0;
    Callback<> finishAction;
    bool rotateObject = false;
    // Degrees a frame, signed.
    float rotationSpeed = 0;
    std::shared_ptr<IPositionProvider> startPositionProvider;
    std::shared_ptr<IPositionProvider> endPositionProvider;
};

// A burst of copies of one icon from `StartPoint` to `EndPoint`; the first arrival makes
// `tremblingTransform` dip.
class FlyingResources : public Component {
public:
    // The number of icons arrived so far in this run.
    Event<int> FlyingFinishedEvent;

    // Starts the burst on the game's routine runner and returns at once.
    void Run(std::uint32_t resourceCount);
    // Destroys the icons in the air; true when there were any.
    bool Stop();
    void StopTremblingRoutine();
    std::size_t FlyingCount() const { return flyingItems.size(); }

    void Describe(Fields& fields) override;

    Ref<RectTransform> StartPoint;
    Ref<RectTransform> EndPoint;
    // Copied for each icon (not pooled).
    Ref<FlyingCoinV2> templateCoin;
    Ref<RectTransform> tremblingTransform;
    float FlyingAnimationDelayInSec = 0;

private:
    struct RunState {
        int started = 0;
        int finished = 0;
        Vec3 localPosition;
    };
    static Routine RunRoutine(Ref<FlyingResources> self, std::uint32_t resourceCount);
    void Launch(std::uint32_t resourceCount);
    void SecondLeg(FlyingCoinV2& coin, std::shared_ptr<RunState> run);
    void Arrived(FlyingCoinV2& coin, std::shared_ptr<RunState> run);
    Routine TremblingRoutine();

    std::vector<Ref<FlyingCoinV2>> flyingItems;
    RoutineHandle tremblingRoutine;
    // Where the dipping target stood when its dip began: a dip cut short puts it back there.
    Vec2 tremblingHome{0, 0};
};

// Rows of pooled icons on one timeline. Each row fans its icons out on an arc above the
// container, spins them and sends them to its end point; its callback runs halfway through the
// flight of its middle icon.
class FlyingItems : public Component {
public:
    // One kind of icon: the pooled template (its name is the pool name) and where it lands.
    class Item {
    public:
        virtual ~Item() = default;
        Ref<FlyingCoinV2> Template;
        Ref<Transform> EndPoint;
        virtual std::string GetPoolName();
        virtual Transform* GetEndPoint();
    };

    std::uint32_t MaxItemsInRow() const { return maxItemsInRow; }
    // No row was added since the last release.
    bool IsEmpty() const { return currentRow == 0; }
    float AnimationDelay = 0;

    // One row of min(count, MaxItemsInRow) icons; nothing for 0.
    void Add(Item& item, std::uint32_t count, Callback<> callback);
    // Plays what was added (callers check IsEmpty first), then releases itself.
    void Run();
    // Stops the timeline without completing it (pending callbacks never run) and returns the icons.
    void Release();
    // Stops and drops the timeline, leaving the icons out of the pool.
    void KillFlySequence();

    const std::vector<Ref<FlyingCoinV2>>& Icons() const { return flyingItems; }
    void SetItemContainer(SceneObject& container) { itemContainer = Ref<SceneObject>(&container); }
    bool IsPlaying() const;

    void Describe(Fields& fields) override;

protected:
    void Destroyed() override { Release(); }

private:
    void AddRow(Item& item, std::uint32_t count, const Callback<>& callback);

    std::uint32_t maxItemsInRow = 10;
    float rowShowDelay = 0.15f;
    float itemShowDelay = 0.05f;
    float itemShowDuration = 0.5f;
    float itemRotateDuration = 1;
    float itemFlyDuration = 1;
    Ref<SceneObject> itemContainer;
    std::vector<Ref<FlyingCoinV2>> flyingItems;
    std::uint32_t currentRow = 0;
    Ref<Sequence> flySequence;
};

}  // namespace Zestory
