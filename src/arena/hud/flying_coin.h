#pragma once
// The 3D coin that flies from a money ware on a seat to a wallet's icon, and what the HUD needs to
// know of a money ware to send its coins.
//
// A coin waits its delay, then flies for `flyingTime` along its easing towards a target that it
// reads again every frame (so it follows a moving wallet), turning to face its way by half the
// flight. It calls its finish action once, on landing.

#include <functional>
#include <memory>
#include <vector>

#include "base/event.h"
#include "base/lerp_function.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/math.h"
#include "ui/widgets/screen_utils.h"
#include "view/base/view_pools.h"

namespace Zestory {

// One coin shown on a money ware; the flying coin takes its material.
struct CoinLook {
    Vec3 position{0, 0, 0};
    Quat rotation = IdentityRotation;
    Vec3 localScale{1, 1, 1};
    // Null keeps the flying coin's own.
    std::shared_ptr<const Material> material;
};

// A money ware whose money is being taken: where it stands and the coins its state shows.
struct MoneyWareCoins {
    Vec3 position{0, 0, 0};
    std::vector<CoinLook> coins;
};

class FlyingCoin : public Component, public IPoolableObject {
public:
    static constexpr const char* TemplateName = "FlyingCoin";

    // `to` must outlive the flight; `finish` runs once, at the landing.
    void Fly(const Vec3& from, IPositionProvider& to, Callback<> finish, float delay);
    // The look of the coin it stands for; nothing without a renderer or a material.
    void SetMaterial(std::shared_ptr<const Material> material);
    bool IsFlying() const { return timer < flyingTime; }
    bool IsUsed() const override { return isUsed; }
    void SetUsed(bool used) override { isUsed = used; }
    SceneObject& PoolObject() override { return Object(); }
    void OnGetFromPool() override {}
    // Forgets the target; a coin in the air stops without landing.
    void OnReturnToPull() override;

    void Describe(Fields& fields) override;

protected:
    void Update() override;

private:
    FunctionType functionType = FunctionType::easeInQuad;
    float flyingTime = 1;
    Ref<MeshRenderer> renderer;

    float timer = 1;
    bool sent = false;
    Vec3 startPosition{0, 0, 0};
    Quat startRotation = IdentityRotation;
    Quat endRotation = IdentityRotation;
    float startDelay = 0;
    Callback<> finishAction;
    IPositionProvider* toPositionCalculator = nullptr;
    bool isUsed = false;
};

// Where the HUD takes its flying coins from and gives them back: the view's object pool.
class IFlyingCoinPool {
public:
    virtual ~IFlyingCoinPool() = default;
    virtual FlyingCoin* GetCoin() = 0;
    virtual void ReleaseCoin(FlyingCoin& coin) = 0;
};

// The coins of the level's object pools.
class ViewCoinPool final : public IFlyingCoinPool {
public:
    explicit ViewCoinPool(IViewPools& pools) : pools(pools) {}
    FlyingCoin* GetCoin() override;
    void ReleaseCoin(FlyingCoin& coin) override { pools.Return(coin); }

private:
    IViewPools& pools;
};

}  // namespace Zestory
