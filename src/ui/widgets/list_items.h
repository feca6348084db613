#pragma once
// The two bases of list rows. Both are pooled, made by `UiItemsFactory::CreateItem` with a
// record and their screen, and report a selection through `ItemSelected`.
//
// `WarehouseShopItem` is a storage or shop row: an icon and a second icon, a premium look (a glow
// and its own background), a press that scales the row in and out, filtering and sorting, and a
// tap that selects the row and then installs its item. A concrete row supplies its record's
// name, kind, pictures, premium flag and price, and replaces the info, sell and install actions
// (the bases log an error, since a row that offers one must say what it does).
//
// `BaseQuestsItem` is a bare quest row.

#include <cstdint>
#include <memory>
#include <string>

#include "base/event.h"
#include "base/log.h"
#include "config/game_config/config_reward.pb.h"
#include "engine/input/pointer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "schema/config_namespaces.h"
#include "ui/core/list_filters.h"
#include "ui/core/ui_pool_manager.h"
#include "ui/widgets/object_fly_module.h"
#include "ui/widgets/scroll_views.h"
#include "ui/widgets/small_animators.h"
#include "ui/widgets/tricky_progress.h"

namespace Zestory {

const Logger& WarehouseShopItemLog();

// What every row keeps: its record and its screen, and the selection hooks that the bases leave
// to concrete rows.
template <class TData, class TParent>
class ListItemRecord : public IUiItem<TData, TParent> {
public:
    const TData& Data() const override { return data; }
    TParent* Parent() const override { return parent; }
    void Initialize(const TData& value, TParent* owner) override {
        data = value;
        parent = owner;
        this->PostInitialize();
        Initialized();
    }

    virtual std::string GetTypeName() const = 0;
    virtual void Select() {}
    virtual void UnSelect() {}
    virtual void ClearNotifications() {}
    virtual void SetWasRecommended() {}
    virtual void SetWasUnRecommended() {}

protected:
    // After the record is stored and `PostInitialize` ran.
    virtual void Initialized() {}

private:
    TData data{};
    TParent* parent = nullptr;
};

template <class TData, class TParent>
class WarehouseShopItem : public ScrolledItem,
                          public ListItemRecord<TData, TParent>,
                          public IPoolableUIElement,
                          public IFilteredItem,
                          public IPointerClickHandler,
                          public IPointerDownHandler,
                          public IPointerUpHandler {
public:
    Event<WarehouseShopItem&> ItemSelected;

    void Initialized() override {
        SetIcon();
        isPremium = IsPremiumItem();
        // Only the scale part of the two press motions runs, so they need no anchors.
        scaleTapDownAnimation.Initialize(Object(), Vec3(0, 0, 0), Vec3(0, 0, 0));
        scaleTapUpAnimation.Initialize(Object(), Vec3(0, 0, 0), Vec3(0, 0, 0));
        if (premiumLightImage) premiumLightImage->Object().SetActive(isPremium);
        if (itemBackgroundImage) itemBackgroundImage->SetSprite(isPremium ? premiumBackSprite : normalBackSprite);
    }

    virtual std::shared_ptr<const Sprite> GetSprite() const = 0;
    virtual std::shared_ptr<const Sprite> GetAuxiliarySprite() const = 0;
    virtual bool IsPremiumItem() const = 0;
    virtual SvConfigGame::Price GetPrice() const = 0;

    virtual void SetIcon() {
        if (itemIcon) itemIcon->SetSprite(GetSprite());
        if (auxiliaryImage) auxiliaryImage->SetSprite(GetAuxiliarySprite());
    }
    virtual void OnInfoClick() { WarehouseShopItemLog().Error("Not implemented!"); }
    virtual void OnSellClick() { WarehouseShopItemLog().Error("Not implemented!"); }
    virtual void OnInstallAction() { WarehouseShopItemLog().Error("Don't find override. Check. Maybe it's bug"); }

    bool CanShow() const override { return canShow; }
    void SetCanShow(bool value) { canShow = value; }
    std::int32_t SortedOrder() const override { return sortedOrder; }
    void SetSortedOrder(std::int32_t order) override { sortedOrder = order; }

    void OnPointerDown(PointerEventData&) override { scaleTapDownAnimation.Start(false, true, false); }
    void OnPointerUp(PointerEventData&) override { scaleTapUpAnimation.Start(false, true, false); }
    void OnPointerClick(PointerEventData&) override {
        this->Select();
        if (isCanInstall) OnInstallAction();
    }

    int PreLoadSize() const override { return 3; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}

    void Describe(Fields& fields) override {
        ScrolledItem::Describe(fields);
        fields.Value("scaleTapDownAnimation", scaleTapDownAnimation);
        fields.Value("scaleTapUpAnimation", scaleTapUpAnimation);
        fields.Optional("starsController", starsController);
        fields.Optional("itemIcon", itemIcon);
        fields.Optional("transparencyAnimator", transparencyAnimator);
        fields.Optional("premiumBackSprite", premiumBackSprite);
        fields.Optional("normalBackSprite", normalBackSprite);
        fields.Optional("premiumLightImage", premiumLightImage);
        fields.Optional("itemBackgroundImage", itemBackgroundImage);
        fields.Optional("countItems", countItems);
        fields.Optional("sellButton", sellButton);
        fields.Optional("auxiliaryImage", auxiliaryImage);
        fields.Value("isCanInstall", isCanInstall);
    }

    bool isPremium = false;
    // A tap installs the item.
    bool isCanInstall = true;

protected:
    Ref<StarsController> starsController;
    Ref<UI::Image> itemIcon;
    Ref<TransparencyAnimator> transparencyAnimator;
    std::shared_ptr<const Sprite> premiumBackSprite;
    std::shared_ptr<const Sprite> normalBackSprite;
    Ref<UI::Image> premiumLightImage;
    Ref<UI::Image> itemBackgroundImage;
    Ref<Text> countItems;
    Ref<SceneObject> sellButton;
    Ref<UI::Image> auxiliaryImage;

private:
    ObjectFlyAnimationModule scaleTapDownAnimation;
    ObjectFlyAnimationModule scaleTapUpAnimation;
    bool canShow = true;
    std::int32_t sortedOrder = 0;
};

template <class TData, class TParent>
class BaseQuestsItem : public Component, public ListItemRecord<TData, TParent>, public IPoolableUIElement {
public:
    Event<BaseQuestsItem&> ItemSelected;

    int PreLoadSize() const override { return preloadSize; }
    SceneObject& GetSceneObject() override { return Object(); }
    void OnGetFromPool() override {}
    void OnReturnToPull() override {}

    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Value("preloadSize", preloadSize);
    }

private:
    std::int32_t preloadSize = 4;
};

}  // namespace Zestory
