/*
 * Flies a pooled coin from a fixed start to a target. GetCoin takes one, SetMaterial may dress it
 * and Fly only records the flight; Update then spends the delay and moves the coin until it lands.
 * The sent flag gates Update, while IsFlying compares the timer with flyingTime.
 */
#include "arena/hud/flying_coin.h"

#include <algorithm>

#include "base/loop.h"
#include "engine/scene/scene_object.h"
#include "ui/core/function_type_names.h"

namespace Zestory {

ZESTORY_COMPONENT(FlyingCoin);

void FlyingCoin::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Enum("functionType", functionType, FunctionTypeNames);
    fields.Value("flyingTime", flyingTime);
    fields.Optional("renderer", renderer);
}

void FlyingCoin::SetMaterial(std::shared_ptr<const Material> material) {
    if (MeshRenderer* shown = renderer.Get(); shown && material) shown->SetSharedMaterial(std::move(material));
}

void FlyingCoin::Fly(const Vec3& from, IPositionProvider& to, Callback<> finish, float delay) {
    timer = 0;
    sent = true;
    startDelay = delay;
    finishAction = std::move(finish);
    GetTransform().SetPosition(from);
    startPosition = from;
    startRotation = GetTransform().Rotation();
    Vec3 d = to.Get() - from;
    // A target almost on the start is left unnormalised, as dividing by a length near zero gives
    // no usable direction.
    if (glm::length(d) > 1e-5f) d = glm::normalize(d);
    endRotation = LookRotation(d) * AngleAxis(90, Axis::Right);
    toPositionCalculator = &to;
}

void FlyingCoin::OnReturnToPull() {
    toPositionCalculator = nullptr;
    finishAction = {};
    sent = false;
    timer = flyingTime;
}

FlyingCoin* ViewCoinPool::GetCoin() {
    IPoolableObject* taken = pools.Take(FlyingCoin::TemplateName);
    auto* coin = dynamic_cast<FlyingCoin*>(taken);
    // The caller gets null for an object of another type and could not return it, so it goes back
    // here.
    if (taken && !coin) pools.Return(*taken);
    // Idle coins wait under the pools' hidden container, where nothing updates: one in the air
    // flies at the top of the scene, and goes back under the container when it is returned.
    if (coin) coin->PoolObject().SetParent(nullptr, true);
    return coin;
}

void FlyingCoin::Update() {
    if (!sent) return;
    const float dt = GetLoop().Time().deltaTime;
    if (startDelay > 0) {
        startDelay -= dt;
        return;
    }
    if (timer >= flyingTime || !toPositionCalculator) return;
    timer += dt;
    const float share = flyingTime > 0 ? std::min(timer / flyingTime, 1.0f) : 1.0f;
    const float a = LerpFunction::Get(0, 1, share, functionType);
    GetTransform().SetPosition(startPosition + (toPositionCalculator->Get() - startPosition) * a);
    // The turn runs at double pace: with a flyingTime of 1, a timer of 0.25 is half the turn and
    // 0.5 all of it.
    GetTransform().SetRotation(Slerp(startRotation, endRotation, std::min(share * 2, 1.0f)));
    if (timer >= flyingTime) {
        // The flight is closed before the call, so finish may return this coin or send it again
        // without its new state being overwritten.
        sent = false;
        auto finish = std::move(finishAction);
        finishAction = {};
        if (finish) finish();
    }
}

}  // namespace Zestory
