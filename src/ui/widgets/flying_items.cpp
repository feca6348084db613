/*
 * Moves reward icons across the screen in two independent ways. FlyingResources clones a template
 * for each icon and flies it in two legs, a scatter and then the trip to EndPoint, driven by the
 * icon's own Update; callbacks chain the legs and share a RunState that counts arrivals.
 * FlyingItems borrows icons from the pool and lets tweens on one sequence move them: Add lays out
 * rows while the sequence is paused, Run plays it, and Release gives the icons back and resets the
 * row count.
 */
#include "ui/widgets/flying_items.h"

#include <cmath>
#include <numbers>

#include "base/loop.h"
#include "core/game.h"
#include "core/singleton.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tweens.h"
#include "ui/core/function_type_names.h"
#include "ui/core/ui_manager.h"

namespace Zestory {

ZESTORY_COMPONENT(FlyingCoinV2);
ZESTORY_COMPONENT(FlyingResources);
ZESTORY_COMPONENT(FlyingItems);

// ---- icon count ----

namespace FlyingItemsCalculator {
namespace {

const std::vector<Range>& Ranges() {
    static const std::vector<Range> ranges{
        {1, 3, 1, 3, FunctionType::linear},
        {4, 500, 4, 10, FunctionType::easeOutCubic},
    };
    return ranges;
}

}  // namespace

const Range& GetRange(std::uint32_t amount) {
    for (const Range& range : Ranges())
        if (range.ResourceMin <= amount && amount <= range.ResourceMax) return range;
    return Ranges().back();
}

std::uint32_t GetFlyingItemsCount(std::uint32_t amount) { return GetFlyingItemsCount(amount, GetRange(amount)); }

std::uint32_t GetFlyingItemsCount(std::uint32_t amount, const Range& range) {
    // The fraction is taken from zero, not from ResourceMin. For 30 in the range 4 to 500, t is
    // 0.06, easeOutCubic gives about 0.169, and 4 + 0.169 * 6 is about 5.02, cut down to 5 icons.
    const float t = float(amount) / float(range.ResourceMax);
    const float e = LerpFunction::Get(0, 1, t, range.Function);
    const float count = float(range.ItemsMin) + e * float(range.ItemsMax - range.ItemsMin);
    return std::uint32_t(count);
}

}  // namespace FlyingItemsCalculator

// ---- one icon ----

void FlyingCoinV2::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("flyingTime", flyingTime);
    fields.Optional("renderer", renderer);
}

void FlyingCoinV2::SetShown(bool shown) {
    if (Graphic* g = renderer.Get()) g->SetEnabled(shown);
}

// Restarts the icon whatever it was doing; calling it from inside the icon's own finish callback
// is allowed, and that is how a burst chains its two legs. Both providers must be non-null, as
// they are read at once.
void FlyingCoinV2::Fly(std::shared_ptr<IPositionProvider> from, std::shared_ptr<IPositionProvider> to, float delay,
                       bool rotate, bool hideForDelay, Callback<> finish) {
    startPositionProvider = std::move(from);
    endPositionProvider = std::move(to);
    startDelay = delay;
    timer = 0;
    finishAction = std::move(finish);
    rotateObject = rotate;
    const Vec3 start = startPositionProvider->Get();
    GetTransform().SetPosition(start);
    // Update turns the icon from here to upright when it isn't spinning, so a second leg begins
    // with whatever angle the first leg's spin left.
    startRotation = GetTransform().Rotation();
    // Longer flights spin faster: a distance of 1.2 gives 6 degrees an update, in a random
    // direction.
    rotationSpeed = glm::length(endPositionProvider->Get() - start) * 5;
    if (GetLoop().GetRandom().Unit() > 0.5) rotationSpeed = -rotationSpeed;
    if (hideForDelay) SetShown(false);
}

void FlyingCoinV2::Update() {
    const float dt = GetLoop().Time().deltaTime;
    if (startDelay > 0) {
        // The flight starts on the update after the delay runs out; time overshot here isn't
        // carried into it.
        startDelay -= dt;
    } else {
        if (Graphic* g = renderer.Get(); g && !g->IsEnabled()) g->SetEnabled(true);
        // A resting icon has timer at flyingTime or above and skips this block. The finish
        // callback is reached only from inside it, so flyingTime must be positive.
        if (timer < flyingTime && startPositionProvider && endPositionProvider) {
            timer += dt;
            const float t = LerpFunction::Get(0, 1, timer / flyingTime, functionType);
            GetTransform().SetPosition(Lerp(startPositionProvider->Get(), endPositionProvider->Get(), t));
            // The doubled time makes the icon upright by the middle of the flight: with flyingTime
            // 1 it is halfway there at 0.25 s and done at 0.5 s.
            if (!rotateObject)
                GetTransform().SetRotation(
                    Nlerp(startRotation, IdentityRotation, std::clamp(2 * timer / flyingTime, 0.0f, 1.0f)));
            if (timer >= flyingTime && finishAction) {
                // The callback and providers are cleared before the call because finish may start
                // a new Fly on this icon, as SecondLeg does. Clearing them afterwards would wipe
                // out the new flight.
                Callback<> finish = std::move(finishAction);
                finishAction = {};
                startPositionProvider.reset();
                endPositionProvider.reset();
                finish();
                // Arrived destroys the icon from inside finish, so its transform must not be
                // touched after that.
                if (IsDestroyed()) return;
            }
        }
    }
    if (rotateObject)
        GetTransform().SetLocalRotation(GetTransform().LocalRotation() * AngleAxis(rotationSpeed, Axis::Up));
}

// ---- the burst ----

void FlyingResources::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("StartPoint", StartPoint);
    fields.Required("EndPoint", EndPoint);
    fields.Required("template", templateCoin);
    fields.Optional("tremblingTransform", tremblingTransform);
    fields.Value("FlyingAnimationDelayInSec", FlyingAnimationDelayInSec);
}

void FlyingResources::Run(std::uint32_t resourceCount) {
    Loop& loop = Game::routines ? *Game::routines : GetLoop();
    loop.Start(*this, RunRoutine(Ref<FlyingResources>(this), resourceCount));
}

// Static and given a Ref because the component can be destroyed during the wait; self is tested
// again before it is used.
Routine FlyingResources::RunRoutine(Ref<FlyingResources> self, std::uint32_t resourceCount) {
    const float delay = self->FlyingAnimationDelayInSec;
    co_await WaitSeconds(delay);
    if (self) self->Launch(resourceCount);
}

void FlyingResources::Launch(std::uint32_t resourceCount) {
    const std::uint32_t n = FlyingItemsCalculator::GetFlyingItemsCount(resourceCount);
    // One state per launch, kept alive by the icons' callbacks, so bursts that overlap count their
    // arrivals separately.
    auto run = std::make_shared<RunState>();
    run->started = int(n);
    run->localPosition = GetTransform().LocalPosition();
    Random& random = GetLoop().GetRandom();
    const Vec3 start = StartPoint->Position();
    float delay = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        SceneObject& copy = GetScene().Clone(templateCoin->Object(), &StartPoint->Object(), false);
        copy.SetActive(true);
        copy.GetTransform().SetRotation(StartPoint->Rotation());
        copy.GetTransform().SetLocalScale(StartPoint->LocalScale());
        copy.GetTransform().SetPosition(start);
        auto* coin = copy.GetComponent<FlyingCoinV2>();
        const float r1 = float(random.Unit());
        const float s1 = random.Unit() > 0.5 ? -1.0f : 1.0f;
        const float r2 = float(random.Unit());
        const float s2 = random.Unit() > 0.5 ? -1.0f : 1.0f;
        Vec3 direction{r1 * s1, r2 * s2, 0};
        // Normalizing a zero vector would give NaN positions; left at zero, the icon simply has
        // its origin and target at the start point.
        if (glm::length(direction) > 0) direction = glm::normalize(direction);
        // Origin and target lie on the same ray, the first at most 0.5 out and the second at least
        // 0.5, so the scatter runs outward.
        const Vec3 origin = start + direction * random.Range(0.0f, 0.5f);
        const Vec3 target = start + direction * random.Range(0.5f, 1.5f);
        auto from = std::make_shared<UIPositionCalculator>(*StartPoint);
        from->SetPositionOffset(origin);
        auto to = std::make_shared<UIPositionCalculator>(*EndPoint);
        to->SetPositionOffset(target);
        Ref<FlyingCoinV2> coinRef(coin);
        coin->Fly(from, to, delay, true, true, Callback<>(*this, [this, coinRef, run] {
                      if (coinRef) SecondLeg(*coinRef, run);
                  }));
        flyingItems.push_back(coinRef);
        // Delays add up, so icons leave one after another: with ten icons the last starts 0.27 to
        // 0.81 s after the first.
        delay += random.Range(0.03f, 0.09f);
    }
}

// The run is taken by value in both legs: the coin's callback that holds the caller's copy is
// replaced or destroyed while they run.
void FlyingResources::SecondLeg(FlyingCoinV2& coin,
                                std::shared_ptr<RunState> run) {  // NOLINT(performance-unnecessary-value-param)
    auto from = std::make_shared<UIPositionCalculator>(*StartPoint);
    // The second leg takes off from where the scatter actually ended, so there is no jump between
    // the legs.
    from->SetPositionOffset(coin.GetTransform().Position());
    auto to = std::make_shared<UIPositionCalculator>(*EndPoint);
    to->SetPositionOffset(EndPoint->Position());
    Ref<FlyingCoinV2> coinRef(&coin);
    coin.Fly(from, to, 0, false, false, Callback<>(*this, [this, coinRef, run] {
                 if (coinRef) Arrived(*coinRef, run);
             }));
}

void FlyingResources::Arrived(FlyingCoinV2& coin,
                              std::shared_ptr<RunState> run) {  // NOLINT(performance-unnecessary-value-param)
    run->finished += 1;
    // Runs before the icon is destroyed, while its Ref can still be matched by address; entries
    // whose icon is already gone are dropped too.
    std::erase_if(flyingItems, [&](const Ref<FlyingCoinV2>& r) { return r.Get() == &coin || !r; });
    coin.Object().Destroy();
    FlyingFinishedEvent.Raise(run->finished);
    if (run->finished == 1 && tremblingTransform) {
        tremblingHome = tremblingTransform->AnchoredPosition();
        tremblingRoutine = StartRoutine(TremblingRoutine());
    }
    if (run->finished == run->started) {
        // The last arrival cuts a running dip short, unless it is also the first: a single icon
        // still makes its target dip once. The target goes back to where the dip began, or each
        // dip cut short would leave it lower.
        if (run->finished > 1 && tremblingRoutine.IsRunning()) {
            StopTremblingRoutine();
            if (tremblingTransform) tremblingTransform->SetAnchoredPosition(tremblingHome);
        }
        GetTransform().SetLocalPosition(run->localPosition);
        flyingItems.clear();
    }
}

// Moves the target 12 units down and back up, 0.05 s each way. With 0.02 s frames the way down
// shows offsets 0, -4.8 and -9.6, then the exact -12 set after the loop, so uneven frames leave no
// drift.
Routine FlyingResources::TremblingRoutine() {
    constexpr float StepTime = 0.05f;
    const Vec2 dip{0, -12};
    RectTransform& rect = *tremblingTransform;
    const Vec2 p = rect.AnchoredPosition();
    for (const auto& [from, to] : {std::pair{p, p + dip}, std::pair{p + dip, p}}) {
        float t = 0;
        while (t < StepTime) {
            rect.SetAnchoredPosition(from + (to - from) * (t / StepTime));
            co_await NextFrame();
            t += GetLoop().Time().deltaTime;
        }
        rect.SetAnchoredPosition(to);
    }
}

void FlyingResources::StopTremblingRoutine() { tremblingRoutine.Stop(); }

bool FlyingResources::Stop() {
    bool any = false;
    for (auto& coin : flyingItems)
        if (coin) {
            coin->Object().Destroy();
            any = true;
        }
    flyingItems.clear();
    StopTremblingRoutine();
    return any;
}

// ---- rows ----

std::string FlyingItems::Item::GetPoolName() { return Template ? Template->Object().Name() : std::string(); }
Transform* FlyingItems::Item::GetEndPoint() { return EndPoint.Get(); }

void FlyingItems::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("maxItemsInRow", maxItemsInRow);
    fields.Value("rowShowDelay", rowShowDelay);
    fields.Value("itemShowDelay", itemShowDelay);
    fields.Value("itemShowDuration", itemShowDuration);
    fields.Value("itemRotateDuration", itemRotateDuration);
    fields.Value("itemFlyDuration", itemFlyDuration);
    fields.Required("itemContainer", itemContainer);
}

bool FlyingItems::IsPlaying() const { return flySequence && flySequence->IsPlaying(); }

void FlyingItems::Add(Item& item, std::uint32_t count, Callback<> callback) {
    if (!flySequence) {
        // Created on the first Add and paused at once, so that nothing plays while further rows
        // are being inserted.
        flySequence = Ref<Sequence>(&Tweens::MakeSequence(*this));
        flySequence->Pause();
    }
    AddRow(item, std::min(count, maxItemsInRow), callback);
    // The row number counts up even if AddRow placed no icon; the next row is then still lower and
    // later by one step.
    currentRow += 1;
}

void FlyingItems::AddRow(Item& item, std::uint32_t n, const Callback<>& callback) {
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    if (n == 0 || !pool) return;
    const float r = float(currentRow);
    // Rows are symmetric about center, which falls between two icons when n is even: 2 for five
    // icons, 1.5 for four. Its whole part c picks the one icon treated as the middle.
    const float center = float(n) * 0.5f - 0.5f;
    const int c = int(center);
    Sequence& sequence = *flySequence;
    for (std::uint32_t index = 0; index < n; ++index) {
        const float i = float(index);
        // Neighbours stand 12 degrees apart on an arc of radius 3, so a row of ten spans 54
        // degrees to each side.
        const float theta = (i - center) * 2 * std::numbers::pi_v<float> / 30;
        const int d = std::abs(int(index) - c);
        auto* coin = pool->GetElement<FlyingCoinV2>(item.GetPoolName(), itemContainer.Get(), false, true);
        if (!coin) continue;
        flyingItems.emplace_back(coin);
        Transform& t = coin->GetTransform();
        t.SetLocalPosition({0, -1 - r, 0});
        t.SetLocalScale({0, 0, 0});
        // Icons appear from the middle outwards, alternating sides. Five icons get steps 4, 2, 0,
        // 1, 3 from left to right, and four get 2, 0, 1, 3, so no two of a row start together.
        const float s = rowShowDelay * r + itemShowDelay * (i > center ? float(2 * d - 1) : float(2 * d));
        sequence.Insert(s, Tweens::LocalMove(t, {3 * std::sin(theta), 3 * std::cos(theta) - r - 3, 0}, itemShowDuration)
                               .SetEase(Ease::OutBack, 2));
        sequence.Insert(s, Tweens::Scale(t, 1.0f, itemShowDuration).SetEase(Ease::OutBack, 5));
        // The stages overlap. With the default durations the middle icon of row 0 grows from 0 to
        // 0.5 s, spins from 0.375 to 1.375 s and flies from 0.875 to 1.875 s, with its callback at
        // 1.375 s.
        const float spin = s + 0.75f * itemShowDuration;
        sequence.Insert(spin, Tweens::LocalRotate(t, {0, 360, 0}, itemRotateDuration, RotateMode::FastBeyond360));
        const float f = spin + 0.5f * itemRotateDuration;
        const Transform* end = item.GetEndPoint();
        // Read once, while the row is added: an end point that moves later isn't followed. Without
        // one, the icon flies back to where it first appeared.
        const Vec3 endPosition = end ? end->Position() : t.Position();
        sequence.Insert(f, Tweens::Move(t, endPosition, itemFlyDuration).SetEase(Ease::OutQuart));
        // d is 0 for exactly one index of a row, which keeps the callback from being inserted once
        // per icon.
        if (callback && d == 0) sequence.InsertCallback(f + 0.5f * itemFlyDuration, callback);
    }
}

void FlyingItems::Run() {
    if (!flySequence) return;
    flySequence->SetDelay(AnimationDelay);
    // Appended after all inserted tweens, so the icons go back to the pool only when the last
    // flight is over.
    flySequence->AppendCallback(*this, [this] { Release(); });
    flySequence->Play();
}

void FlyingItems::KillFlySequence() {
    if (Sequence* s = flySequence.Get()) s->Kill();
    flySequence = {};
}

void FlyingItems::Release() {
    // The sequence goes first: its tweens hold the icons' transforms and would keep moving them
    // after the pool had them back.
    KillFlySequence();
    UiPoolManager* pool = Game::uiManager ? Game::uiManager->UIPool() : nullptr;
    for (auto& coin : flyingItems)
        if (coin && pool) pool->ReleaseElement(*coin);
    flyingItems.clear();
    currentRow = 0;
}

}  // namespace Zestory
