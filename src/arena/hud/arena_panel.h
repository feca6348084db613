#pragma once
// The HUD's overlay over the 3D kitchen: order bubbles over seated customers, progress bars over
// products and devices, name plates over the cooks, locks over locked devices, the "+N" of
// collected money, the tutorial's hand, the level's finish message and developer labels.
//
// Every element comes from the interface pool and goes back to it; the panel keeps each kind by
// the uid or the view it decorates, so a second request for a key does nothing and a removal
// finds the element again. Elements that follow moving things are placed again once a frame,
// late in the frame. Device bars go through an anchor cache: over a device that stays put they
// are placed once.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "arena/hud/level_widgets.h"
#include "arena/hud/process_progress.h"
#include "base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "level/grid/coord.h"
#include "level/level_presenter.h"
#include "level/timers/timer.h"
#include "view/customers/customer_status.h"

namespace Zestory {

class Camera;
class DeviceViewAbstract;
class UiPoolManager;
namespace Timers {
class TimersBucket;
}

class ArenaPanel : public Component {
public:
    // Offset above an anchor of device bars and device check marks.
    static constexpr Vec3 EntityOffset{0, 0.5f, 0};

    // The finish message may show; set by whoever runs the level.
    bool IsFinishMessageEnabled = false;

    // Every level start: the hide-progress developer flag switches the bar containers.
    void Init(bool hideProgress = false);
    // When the window closes: every element back to the pool, and the last notice per cook
    // forgotten, so that a later match's first notice shows.
    void Release();
    // A cook was handed to a bot or back to its player: the key's text flies up, unless it is the
    // key last shown for that cook.
    void ShowCharacterTransformNotification(std::uint32_t characterId, const std::string& notificationKey);
    // The level's timers, for the device bars; null without a level.
    void SetTimers(Timers::TimersBucket* bucket) { timersBucket = bucket; }
    // An order bubble was tapped: (seat uid, its cell). The HUD's presenter turns it into the
    // player's tap on the seat.
    std::function<void(std::int32_t seatUid, Coord cell)> OnCustomerInput;
    // Whether the level's pointer is held; a finger dragged onto a bubble then taps it.
    std::function<bool()> IsPointerDown;

    // Customers. A bubble is placed once over its seat view (again only when the camera moves, or
    // when a neighbouring seat's bubble comes or goes) and keeps the state it was given; a second
    // add for the customer returns the same bubble.
    CustomerStatus* AddCustomerOrder(const Customer& customer, const Transform* seatView);
    void SetCustomerOrderState(const Customer& customer, const Transform* seatView, CustomerStatus::StateType state);
    CustomerStatus* GetCustomerOrder(std::int32_t customerUid) const;
    // The bubble ticks the served dishes.
    void UpdateRecipe(const Customer& customer);
    void RemoveCustomerOrder(std::int32_t customerUid);
    // Smiles: nothing adds one (a customer's verdict shows in its figure's clip); these keep the
    // map's other half.
    void RemoveCustomerSmile(std::int32_t customerUid);
    void UpdateCustomerSmilesView();
    void AddCustomerId(std::int32_t customerUid, const Transform& customerView, std::uint32_t indexNumber,
                       std::uint32_t levelCustomerId);
    void RemoveCustomerId(std::int32_t customerUid);

    // Cooks. `name` is the player's raw name: it shows up to its last "|", literally.
    void AddCharacterName(const Transform& characterView, const std::string& name, bool isPlayer, bool showArrow);
    void RemoveCharacterName(const Transform& characterView);
    PlayerName* GetCharacterName(const Transform& characterView) const;

    // Products: the bars of a product view, indexed by `ProgressType`.
    std::array<IProcessProgress*, 4> AddProductProgress(const Transform& productView, std::int32_t uid,
                                                        std::span<const ProgressType> progressTypes);
    void RemoveProductProgress(const Transform& productView);
    void AddCheckMark(const Transform& productView);
    void UpdateCheckMark(const Transform& productView, const Transform& newProductView);
    void RemoveCheckMark(const Transform& productView);
    void AddProductPrice(const Transform& productView, std::uint32_t oneCost);
    void UpdateProductPrice(const Transform& productView, std::uint32_t oneCost);
    void RemoveProductPrice(const Transform& productView);

    // Devices.
    void AddDeviceProgress(std::int32_t entityId, const Transform& anchor, ProgressType progressType,
                           Timers::TimerType timerType, bool addCheckmark, std::function<bool()> shouldBeVisible);
    void AddDeviceGrade(const Transform& deviceView, std::uint32_t gradeLevel);
    void LockDeviceVisual(std::int32_t deviceUid, std::int32_t deviceTypeId, const Transform& cellView);
    void UnlockDeviceVisual(std::int32_t deviceTypeId, bool showEndAnimation);
    void UnlockDeviceVisualByUid(std::int32_t deviceUid, bool showEndAnimation);
    void ClearLockedDevicesHistory() { lockedDevices.clear(); }

    // Others.
    void ShowFlyingText(const Vec3& worldObjectPosition, int itemsCount);
    void ShowHandTap(float delay, const Vec3& deviceWorldPosition);
    // The hand over the place where the device holds its product (the cone on its box, the bowl
    // on its table), which the player looks at; half a unit above the device without one.
    void ShowHandTap(float delay, DeviceViewAbstract& device);
    void HideHandTap();
    HandTapEffect* HandTap() const { return handTapEffect.Get(); }
    void ShowFinishMessage(const FinishMessageData& messageData);
    void ShowFinishMessage(const std::string& message);
    // The key of the finish message of a level's end.
    static std::string FinishMessageKey(const FinishMessageData& messageData);

    bool FinishMessageShown() const { return isFinishMessageShown; }
    // Counts, for tests and the bench.
    std::size_t OrderCount() const { return orders.size(); }
    std::size_t NameCount() const { return names.size(); }
    std::size_t LockCount() const { return locks.size(); }
    std::size_t DeviceProgressCount() const { return deviceProgresses.size(); }
    std::size_t ProductCount() const { return products.size(); }

    // The point of the panel's rectangle under a world point; false when it cannot be mapped.
    bool GetUIPosition(const Vec3& worldPosition, Vec2& localPoint) const;

    void Describe(Fields& fields) override;

protected:
    void LateUpdate() override;

private:
    void ShowHandAt(float delay, const Vec3& worldPoint);
    // Per cook, the key of the last notice shown in this level.
    std::map<std::uint32_t, std::string> characterTransformNotifications;

    struct Anchored {
        Ref<Transform> view;
        IPoolableUIElement* element = nullptr;
        Ref<SceneObject> object;
    };
    struct ProductPack {
        Ref<Transform> view;
        std::int32_t uid = 0;
        std::vector<IProcessProgress*> bars;
        std::vector<Ref<SceneObject>> objects;
        // Where the bars were last placed from; a product that stays put is not placed again.
        Vec3 placedAt{0, 0, 0};
        std::size_t placedBars = 0;
    };
    struct KeyedElement {
        std::int32_t uid = 0;
        Ref<Transform> view;
        Ref<SceneObject> object;
        IPoolableUIElement* element = nullptr;
        // From the view's position to where the element stands.
        Vec3 offset{0, 0, 0};
        // An order bubble's seat cell, and whether it hangs in the lower row.
        std::optional<Coord> cell;
        bool lower = false;
    };
    struct EntityProgress {
        std::int32_t entityId = 0;
        Timers::TimerType timerType{};
        Ref<Transform> anchor;
        TimerProgress* progress = nullptr;
        Ref<SceneObject> object;
        bool addCheckMark = false;
        std::function<bool()> shouldBeVisible;
        Vec3 placedAt{0, 0, 0};
        bool placed = false;
    };

    template <class T>
    T* Take(const std::string& name, SceneObject* container, bool first = false);
    void ReleaseElement(IPoolableUIElement* element, const Ref<SceneObject>& object);
    Vec3 OrderOffset(bool lower) const;
    bool HasNeighbourBubble(Coord cell) const;
    // A bubble with a neighbour hangs one row lower when its seat's column is odd; one alone hangs
    // right under its customer.
    void ArrangeOrderRows();
    void Place(RectTransform& rect, const Vec3& world) const;
    IProcessProgress* TakeBar(ProgressType type, ProductPack& pack);
    void RefreshDeviceBars();
    // Back to the pool at once, or after their hide animation.
    void ReleaseLocks(const std::vector<Ref<UiLockElement>>& unlocked, bool showEndAnimation);
    void OnBubbleInput(std::int32_t seatUid, Coord coord);
    // The world camera moved since the last frame's refresh: everything is placed again.
    bool CameraMoved();
    static const Logger& Log();

    UiPoolManager* Pool() const;
    Camera* WorldCamera() const;

    Ref<SceneObject> orderContainer;
    Ref<SceneObject> queueProgressContainer;
    Ref<SceneObject> timerProgressContainer;
    Ref<SceneObject> numericProgressContainer;
    Ref<SceneObject> deviceGradeContainer;
    Ref<SceneObject> productPriceContainer;
    Ref<SceneObject> customerContainer;
    Ref<SceneObject> smilesContainer;
    Ref<SceneObject> namesContainer;
    Ref<SceneObject> deviceLockContainer;
    Ref<SceneObject> flyingTextContainer;
    Ref<RectTransform> handTapContainer;
    Ref<RectTransform> anchor;
    Color playerNameColor{1, 1, 1, 1};
    Color partnerNameColor{1, 1, 1, 1};
    float customerStatusYOffset = 5;
    // Towards the camera (world -Z) from the seat, and `customerStatusStagger` further for a seat
    // of an odd column while a neighbouring seat shows a bubble too: the bubbles of neighbouring
    // seats then stand in two rows and never overlap, and a bubble with no neighbour hangs right
    // under its customer.
    float customerStatusZOffset = 0;
    float customerStatusStagger = 0;

    std::vector<KeyedElement> orders;
    std::vector<KeyedElement> smiles;
    std::vector<Anchored> names;
    std::vector<ProductPack> products;
    std::vector<std::pair<Ref<SceneObject>, DiscreteProgress*>> removedNumericProgress;
    std::vector<Anchored> checkMarks;
    std::vector<Anchored> deviceGrades;
    std::vector<Anchored> productPrices;
    std::vector<KeyedElement> customerIds;
    std::vector<EntityProgress> deviceProgresses;
    std::vector<Anchored> entityCheckMarks;
    std::vector<std::pair<Ref<UiLockElement>, Ref<Transform>>> locks;
    std::vector<std::int32_t> lockedDevices;
    Ref<HandTapEffect> handTapEffect;
    bool isFinishMessageShown = false;
    Timers::TimersBucket* timersBucket = nullptr;
    Vec3 cameraPosition{0, 0, 0};
    Quat cameraRotation = IdentityRotation;
    float cameraFov = 0;
    Vec2 cameraTarget{0, 0};
    Vec2 panelSize{0, 0};
    bool cameraMoved = true;
};

}  // namespace Zestory
