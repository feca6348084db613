/*
 * Builds a working kitchen without a server or graphics and lets a test drive it by hand.
 * Constructing DeviceKitchen loads the balance files and wires the controllers together; a test
 * then places devices and cooks, calls Use for an action and Run to let time pass. Level time is
 * kept by the timers, while the stepped clock drives the loop, and Frame moves both by the same
 * amount. The recording presenter sits where the views would be, so a test can check what was
 * asked of them and in what order.
 */
#pragma once
// A test kitchen on the stepped clock: the starter balance's mix graphs, recipes, devices and wares
// (the burger bar, the hot dog stand and the ice-cream parlour), a 6 x 9 board, the level's product,
// ware and device controllers, and cooks that use devices the way the character model does.

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/loop.h"
#include "configs/kitchen_content_configs.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/device_timer_logics.h"
#include "kitchen/devices/device_user.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/kitchen_presenter.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/products/base_product.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/base_ware.h"
#include "kitchen/wares/ware_controller.h"
#include "level/grid/grid.h"
#include "level/level_presenter.h"
#include "level/net/net_entity_manager.h"
#include "level/net/net_sync.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"
#include "support/source_tree.h"

namespace Zestory::Testing {

// Takes a name relative to the balance folder of the source tree. A file that cannot be opened
// gives an empty string.
inline std::string ReadBalanceFile(const std::string& name) {
    std::ifstream in(SourceBalance() / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The starter balance's file of that kind.
template <class T>
std::shared_ptr<T> Starter(const std::string& file) {
    // The pointer is never null. A parse error is recorded as a test failure that names the file,
    // but the test goes on with whatever was read.
    auto message = std::make_shared<T>();
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(ReadBalanceFile(file), message.get())) << file;
    return message;
}

template <class T>
std::shared_ptr<T> Parse(const std::string& text) {
    // The same for text written in the test itself, which is printed when it does not parse.
    auto message = std::make_shared<T>();
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << text;
    return message;
}

// Records what the device views are asked to show, and passes every call on to `views` when set.
class RecordingDevicePresenter : public NullKitchenPresenter {
public:
    void UpdateDeviceVisualState(const BaseDevice& device, std::int64_t time) override {
        // Counted per device, so a test can check how often a refresh was asked for as well as
        // where it falls in `calls`.
        ++visualStates[device.Uid()];
        Note("state", device.Uid());
        if (views) views->UpdateDeviceVisualState(device, time);
    }
    void UpdateDeviceAnimation(const BaseDevice& device, std::int64_t time) override {
        // Counted only and not noted in `calls`, so expected call lists do not have to include
        // animation updates.
        ++animations[device.Uid()];
        if (views) views->UpdateDeviceAnimation(device, time);
    }
    void ShowDeviceProductState(const BaseDevice& device, std::uint32_t graphId, std::uint64_t buffer) override {
        // Each call overwrites the last, so only the newest graph and buffer of a device can be
        // checked.
        productStates[device.Uid()] = {graphId, buffer};
        if (views) views->ShowDeviceProductState(device, graphId, buffer);
    }
    void PlayExtraDeviceUnpack(const BaseDevice& device) override {
        unpacked.push_back(device.Uid());
        Note("unpack", device.Uid());
        if (views) views->PlayExtraDeviceUnpack(device);
    }
    void HoldProduct(const BaseDevice& device, const BaseProduct& product, bool showOverProgress) override {
        // Gives, for example, "hold 5 9" for device 5 and product 9; the over-progress flag
        // changes the leading words.
        Note(showOverProgress ? "hold with over-progress" : "hold", device.Uid(), product.Uid());
        if (views) views->HoldProduct(device, product, showOverProgress);
    }
    void HoldWare(const BaseDevice& device, const BaseWare& ware, bool showOverProgress) override {
        // Kept as the latest state in `held` and not written to `calls`, unlike HoldProduct.
        held[device.Uid()] = {ware.Uid(), showOverProgress};
        if (views) views->HoldWare(device, ware, showOverProgress);
    }
    // Without views the answer is true, so the code under test goes on as if the view had been
    // made. With views, their own answer counts.
    bool CreateProductView(const BaseProduct& product) override { return !views || views->CreateProductView(product); }
    void DestroyProductView(const BaseProduct& product) override {
        if (views) views->DestroyProductView(product);
    }
    bool ReplaceProductView(const BaseProduct& product, bool moveCheckMark) override {
        return !views || views->ReplaceProductView(product, moveCheckMark);
    }
    bool CreateWareView(const BaseWare& ware, const IWareKeeper* keeper) override {
        return !views || views->CreateWareView(ware, keeper);
    }
    void DestroyWareView(const BaseWare& ware, const IWareKeeper* keeper) override {
        if (views) views->DestroyWareView(ware, keeper);
    }
    bool ReplaceWareView(const BaseWare& ware) override { return !views || views->ReplaceWareView(ware); }
    void CreateDeviceView(const BaseDevice& device, const Devices::DeviceInfo& info) override {
        // The second number here is the rotation, not a uid: device 3 turned by 90 is noted as
        // "view 3 90".
        Note("view", device.Uid(), info.Rotation);
        if (views) views->CreateDeviceView(device, info);
    }
    void AddDeviceProgress(const BaseDevice& device) override {
        Note("progress", device.Uid());
        if (views) views->AddDeviceProgress(device);
    }
    void ListenToDevice(BaseDevice& device) override {
        listened.push_back(device.Uid());
        Note("listen", device.Uid());
        if (views) views->ListenToDevice(device);
    }
    void InitGeneratorView(const GeneratorDevice& generator, std::int64_t generationTime) override {
        // Keeps the time handed over, which the line in `calls` does not include.
        generatorViews[generator.Uid()] = generationTime;
        Note("generator", generator.Uid());
        if (views) views->InitGeneratorView(generator, generationTime);
    }
    void HoldNextProduct(const GeneratorDevice& generator, const BaseProduct& product) override {
        Note("hold next", generator.Uid(), product.Uid());
        if (views) views->HoldNextProduct(generator, product);
    }
    void ReleaseUnusedWareViews() override {
        if (views) views->ReleaseUnusedWareViews();
    }
    void ReleaseDeviceViews() override {
        // Concerns no single device, so it is written without a number and bypasses Note.
        calls.push_back("release views");
        if (views) views->ReleaseDeviceViews();
    }

    // "what device [other]", in call order: the views made, told to hold, refreshed and released.
    void Note(const char* what, std::int32_t device, std::int64_t other = INetEntity::NoUid) {
        // NoUid stands for "no second number" and is left out: Note("state", 5) gives "state 5". A
        // real second value equal to NoUid would be left out as well.
        calls.push_back(std::string(what) + " " + std::to_string(device) +
                        (other == INetEntity::NoUid ? "" : " " + std::to_string(other)));
    }

    // One list for all devices, so the order of calls between different devices can be checked
    // too.
    std::vector<std::string> calls;
    // A device that was never refreshed has no entry; reading it with [] adds one with a count of
    // 0.
    std::map<std::int32_t, int> visualStates;
    std::map<std::int32_t, int> animations;
    std::map<std::int32_t, std::pair<std::uint32_t, std::uint64_t>> productStates;
    std::vector<std::int32_t> unpacked;
    std::vector<std::int32_t> listened;                   // the devices whose views were told to listen to them
    std::map<std::int32_t, std::int64_t> generatorViews;  // each conveyor's view and its generation time
    // The ware each device's view holds, and whether it shows the over-cooking bar.
    std::map<std::int32_t, std::pair<std::int32_t, bool>> held;
    // Not owned: whoever sets it keeps the object alive while the kitchen makes calls. Null means
    // that calls are only recorded.
    IKitchenPresenter* views = nullptr;
};

// A cook's two hands, as the character model keeps them.
class TestCook : public INetEntity, public IDeviceUser {
public:
    // The cook keeps a reference to the kitchen's NetSync, through which it destroys what it
    // holds.
    TestCook(std::uint32_t id, NetSync& net, bool isPlayer = false) : id(id), player(isPlayer), net(net) {}

    BaseProduct* Product() const override { return product.Get(); }
    void SetProduct(BaseProduct* value) override {
        // Null empties the hand. The new product is stored before it is made visible, and a null
        // value skips that step.
        product = Ref<BaseProduct>(value);
        if (value) value->SetVisible(true);
    }
    BaseWare* Ware() const override { return ware.Get(); }
    void SetWare(BaseWare* value) override { ware = Ref<BaseWare>(value); }
    std::uint32_t Id() const override { return id; }
    bool IsPlayer() const override { return player; }
    // Covers both places a cook can carry food: the bare hand and the ware in the other hand. The
    // ware itself stays.
    void DestroyProduct() override {
        // NetSync is given the keeper and not the product: the cook here, the ware on the next
        // line. Each check makes the call only when there is something to destroy.
        if (Product()) net.DestroyProduct(*this);
        if (Ware() && Ware()->Product()) net.DestroyProduct(*Ware());
    }
    void DestroyWare() override {
        if (Ware()) net.DestroyWare(*this);
    }
    std::string ToString() const override { return "cook " + std::to_string(id); }

private:
    std::uint32_t id;
    bool player;
    NetSync& net;
    Ref<BaseProduct> product;
    Ref<BaseWare> ware;
};

// Members are built in the order of their declaration, whatever the order in the constructor's
// list. WareConfigs() and Mix() run inside that list and fill other members, so those members must
// stay declared above `wares` and `products`.
struct DeviceKitchen {
    // Level time does not begin at 0, so a test can tell a time that was set from one left at
    // zero.
    static constexpr std::int64_t StartTime = 10'000;

    explicit DeviceKitchen(std::int64_t seatsMoneyLockTime = 0,
                           std::shared_ptr<const SvConfigGame::Environment> environment = nullptr)
        : wares(WareConfigs(), entities, timers, loop, presenter),
          products(Mix(), entities, timers, loop, presenter, wares, Coefficients(), {}),
          net(products, wares, levelPresenter, nullptr),
          devices(DeviceLevel{timers, entities, mix, products, wares, net, presenter, nullptr, nullptr, &stats},
                  std::move(environment), seatsMoneyLockTime) {
        // Every timer type gets a plain logic first, and the kitchen's own are bound after that.
        // In the reverse order the plain ones would be set over the kitchen's.
        for (auto type : Timers::AllTimerTypes)
            timers.SetTimerLogic(type, std::make_unique<Timers::AbstractTimerLogic>());
        Timers::BindKitchenTimerLogics(timers, entities);
        // Set before any device is placed, so timers started by a device's first content count
        // from StartTime.
        timers.SetTime(StartTime);
        // The grid has to be ready before Place, which looks its cell up there.
        grid.Init(6, 9, nullptr);
    }

    // Called once, while `products` is being constructed. The four configurations are loaded
    // before Init because the mix is built from them, and Place later reads the device one as
    // well.
    const MixController& Mix() {
        graphs.UpdateConfig(Starter<SvConfigGame::ConfigMixGraphs>("MixGraphs.txtpb"));
        entries.UpdateConfig(Starter<SvConfigGame::ConfigProductsGraphEntry>("ProductsGraphEntry.txtpb"));
        recipes.UpdateConfig(Starter<SvConfigGame::ConfigRecipes>("Recipes.txtpb"));
        deviceConfigs.UpdateConfig(Starter<SvConfigGame::ConfigDevices>("Devices.txtpb"));
        EXPECT_TRUE(mix.Init(graphs, entries, recipes, deviceConfigs));
        return mix;
    }
    // Returns the member and not a temporary, so the reference handed to the ware controller stays
    // valid as long as the kitchen.
    const Configs::WareConfigEntity& WareConfigs() {
        wareConfigs.UpdateConfig(Starter<SvConfigGame::ConfigWares>("Wares.txtpb"));
        return wareConfigs;
    }
    // Static because it runs during construction and needs no member. Only the merge coefficient
    // is set; the others keep their defaults.
    static SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig Coefficients() {
        SvConfigGame::KitchensProductsCosts::CostCoefficientsConfig coefficients;
        coefficients.set_k1merge(0.1);
        return coefficients;
    }

    // A device of that type on the cell, with its starting content.
    // `edit` changes the device's copy of its configuration first.
    template <class Kind = BaseDevice>
    Kind& Place(SvConfigCommon::DeviceTypeID type, Coord at, std::optional<SvMessages::Content> content = std::nullopt,
                std::optional<SvConfigGame::Kitchens::DeviceGrade> grade = std::nullopt,
                const std::function<void(SvConfigGame::DeviceConfig&)>& edit = nullptr) {
        // The default Kind suits any device. A test names a derived class when it needs that
        // class's own members, and the cast below checks that the device really is one.
        Devices::DeviceInfo info;
        const auto config = deviceConfigs.FindDevice(type);
        EXPECT_NE(config, nullptr) << SvConfigCommon::DeviceTypeID_Name(type);
        // A copy, so `edit` changes this one device and leaves the shared configuration, and later
        // devices of the same type, as they were.
        if (config) info.Config = *config;
        if (edit) edit(info.Config);
        info.Content = std::move(content);
        info.GradeConfig = std::move(grade);
        BaseDevice* device = devices.CreateDevice(std::move(info), *grid.GetCell(at), INetEntity::NoUid);
        auto* kind = dynamic_cast<Kind*>(device);
        EXPECT_NE(kind, nullptr);
        return *kind;
    }
    // A box's first content: one product of its kind.
    template <class Kind = BaseDevice>
    Kind& PlaceBox(SvConfigCommon::DeviceTypeID type, Coord at, SvConfigCommon::ProductTypeID product) {
        // Content is evaluated before Place runs, so the product's uid is reserved before the
        // device is created.
        return Place<Kind>(type, at, Content(SvMessages::Product, product));
    }
    // Content under a uid of its own, as the room description gives it.
    SvMessages::Content Content(SvMessages::ContentType type, std::uint32_t item) {
        SvMessages::Content content;
        content.set_type(type);
        content.set_itemid(item);
        // Takes the next uid and records it as used: with a last id of 4 the content gets 5, and
        // the next call gets 6. Without the recording two contents could share a uid.
        const auto uid = std::uint32_t(entities.LastEntityId() + 1);
        entities.SetLastEntityId(uid);
        content.set_entityid(uid);
        return content;
    }

    TestCook& Cook(std::uint32_t id = 1, bool isPlayer = false) {
        // Held by pointer, so a reference returned earlier stays valid when the vector grows for
        // another cook.
        auto& cook = *cooks.emplace_back(std::make_unique<TestCook>(id, net, isPlayer));
        entities.AddEntity(cook, INetEntity::NoUid);
        // Added only when the id has no wallet yet, so a second cook under the same id counts into
        // the same one.
        if (!stats.Wallets().Contains(id)) stats.AddCharacter(id);
        return cook;
    }

    // One use, as the character model runs it: mix, else swap, else process; after a success the
    // product now in the hands stops cooking and the one now in the device starts.
    bool Use(TestCook& cook, BaseDevice& device) {
        // Read once, so the mix, the swap and both timer changes all happen at the same moment.
        const std::int64_t time = Now();
        // Stops at the first action that succeeds, so one use never does two things. Swapping the
        // order would change the result where both a mix and a swap are possible.
        const bool done = device.TryMix(cook, time) || device.TrySwap(cook, time) || device.TryProcess(cook);
        if (!done) return false;
        // Looked up after the action, so this is what the cook holds now. A product on a carried
        // ware is preferred to one in the bare hand.
        BaseProduct* carried = cook.Ware() && cook.Ware()->Product() ? cook.Ware()->Product() : cook.Product();
        if (carried) device.PauseTimer(*carried, time);
        // The same preference on the device's side: a pan's content is what cooks, and a bare
        // product is taken only when there is none.
        BaseProduct* cooking = device.Ware() && device.Ware()->Product() ? device.Ware()->Product() : device.Product();
        // A device without an active process starts no timer, so a product put down there does not
        // cook.
        if (cooking && device.ActiveProcess()) device.RunTimer(*cooking, *device.ActiveProcess(), time);
        // Reached only after a successful action; a refused use returns earlier and registers
        // nothing.
        device.RegisterInteraction();
        return true;
    }

    // Frames of the level: the timers, the devices, their views, the frame's end.
    void Run(std::int64_t ms, std::int64_t frame = 16) {
        // The end is fixed before the first frame, and the last frame is cut to fit: 40 ms at 16
        // ms a frame runs 16, 16 and 8. A length of 0 runs no frame.
        const std::int64_t end = Now() + ms;
        while (Now() < end) Frame(std::min(frame, end - Now()));
    }
    void Frame(std::int64_t ms) {
        const std::int64_t time = Now() + ms;
        // Timers go first, so devices and then their views are updated after the timers due in
        // this frame. This also moves the time that Now returns, on which the loop in Run depends.
        timers.Update(time);
        devices.Update(time);
        devices.UpdateVisual(time);
        // The loop is built on this clock, so the clock moves before the step; otherwise the loop
        // would run one frame behind the timers.
        clock.AdvanceMillis(ms);
        loop.Step();
    }
    // Level time comes from the timers, not from the stepped clock. The two advance together in
    // Frame, but their values need not be equal.
    std::int64_t Now() const { return timers.CurrentTime; }

    std::uint32_t Counted(const TestCook& cook, CharacterWalletField field) const {
        return stats.GetWalletValue(cook.Id(), field);
    }
    bool HasTimer(std::int64_t entity, Timers::TimerType type) const { return timers.IsExists(entity, type); }
    Timers::Timer TimerOf(std::int64_t entity, Timers::TimerType type) const {
        // Returned with its default values when there is no such timer, after the test failure has
        // been recorded. Ask HasTimer first where absence is a valid outcome.
        Timers::Timer timer;
        EXPECT_TRUE(timers.TryGetTimerByEntityID(entity, type, timer)) << Timers::TimerTypeName(type);
        return timer;
    }
    // The (product, stage) pieces of a product's first candidate.
    static std::vector<std::pair<ProductTypeID, StageTypeID>> Pieces(const BaseProduct* product) {
        std::vector<std::pair<ProductTypeID, StageTypeID>> pieces;
        // A null product and a product without a vertex both give an empty list, so callers can
        // pass a device's or a cook's product unchecked.
        if (const MixVertex* vertex = product ? product->Vertex() : nullptr)
            for (const auto& piece : vertex->products) pieces.emplace_back(piece.productTypeId, piece.stageTypeId);
        return pieces;
    }
    static bool HasStage(const BaseProduct* product, ProductTypeID type, StageTypeID stage) {
        // Type and stage must match in the same piece. With (A, raw) and (B, fried), asking for A
        // fried gives false.
        for (const auto& [t, s] : Pieces(product))
            if (t == type && s == stage) return true;
        return false;
    }

    // The clock comes first because the loop is built on it, and the loop comes next because the
    // level presenter and the controllers below take it.
    SteppedClock clock;
    Loop loop{clock, 7};
    NullLevelPresenter levelPresenter{loop};
    RecordingDevicePresenter presenter;
    NetEntityManager entities;
    Timers::TimersBucket timers;
    LevelStats stats;
    Configs::MixGraphsConfigEntity graphs;
    Configs::ProductsGraphEntryConfigEntity entries;
    Configs::RecipeConfigEntity recipes;
    Configs::DeviceConfigEntity deviceConfigs;
    // Empty until Mix() fills it, and handed by reference to both the products and the devices.
    MixController mix;
    Configs::WareConfigEntity wareConfigs;
    WareController wares;
    ProductController products;
    NetSync net;
    Grid grid;
    // Declared after everything its DeviceLevel refers to, so it is built last of these and
    // destroyed before them.
    DeviceController devices;
    // Declared last and so destroyed first, while the products, wares and NetSync that the cooks
    // refer to still exist.
    std::vector<std::unique_ptr<TestCook>> cooks;
};

}  // namespace Zestory::Testing
