// The rewards stand: the rewards window and its scene, started as the game starts them (the
// configuration, the window manager, the interface's resource list), showing a list of rewards
// put together in the scene's file.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/loading/start_steps.h"
#include "configs/balance_folder.h"
#include "configs/booster_configs.h"
#include "core/config_manager.h"
#include "core/game.h"
#include "engine/assets/resources.h"
#include "engine/platform/data_folders.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "meta/rewards/rewards_controller.h"
#include "stand.h"
#include "ui/core/ui_manager.h"
#include "ui/screens/rewards/reward_box_view.h"
#include "ui/screens/rewards/rewards_window.h"
#include "view/base/enum_names.h"
#include "view/catalogues/reward_visuals.h"

namespace Zestory::Tests::UIDebug {

// Stands in for the game's start-up around one window. Start loads the configuration, publishes it
// with the window manager and the reward visuals through global pointers, and runs the resource
// step; OnResourcesLoaded then connects the window and leaves it hidden. From there ShowReward
// turns the include flags and lists into reward models, sorts them and hands them to the window,
// while Clear brings the stand back to its idle state. ShowReward therefore has an effect only
// once the window can be found. Destroyed withdraws the globals, since they point into this
// component or at its manager.
class RewardStandController : public KeyedStand {
public:
    // Rewards() casts the enumerator straight to the booster id, so these numbers are data:
    // renumbering one would reward a different booster.
    enum class PassiveBoosters : std::uint32_t {
        ExtraMoneyPassiveBoosterId = 1,
        PatientCustomersPassiveBoosterId = 2,
        NonstickSurfacePassiveBoosterId = 3,
    };
    // Numbered separately from the passive boosters. Id 1 occurs in both enums, and the two are
    // told apart by the model field that Rewards() fills, not by the id.
    enum class ActiveBoosters : std::uint32_t { ChefsComplementActiveBoosterId = 1, SpeedCookingActiveBoosterId = 2 };
    // Cast to the kitchen id of a device reward in Rewards(), so the numbers have to stay those of
    // the balance.
    enum class Kitchens : std::uint32_t { IceCream = 1, Burger = 2, HotDog = 3 };
    // The values double as indices into TokenTypeNames, so they have to run from 0 without gaps.
    enum class TokenType { gold = 0, gems = 1, exp = 2 };

    // Pairs names with the numbers of the enum above, for the Booster field. An enumerator added
    // there needs a row here before it can be chosen by name.
    static constexpr EnumName PassiveBoosterNames[] = {{"ExtraMoneyPassiveBoosterId", 1},
                                                       {"PatientCustomersPassiveBoosterId", 2},
                                                       {"NonstickSurfacePassiveBoosterId", 3}};
    static constexpr EnumName ActiveBoosterNames[] = {{"ChefsComplementActiveBoosterId", 1},
                                                      {"SpeedCookingActiveBoosterId", 2}};
    static constexpr EnumName KitchenNames[] = {{"IceCream", 1}, {"Burger", 2}, {"HotDog", 3}};
    // The row order matters as well as the numbers: Rewards() takes row int(Type) and sends its
    // name as the token type id. For gems that is row 1, the text "gems"; a reordered or renamed
    // row would reward another token.
    static constexpr EnumName TokenTypeNames[] = {{"gold", 0}, {"gems", 1}, {"exp", 2}};
    static constexpr EnumName LootboxAnimationNames[] = {{"None", 0}, {"LootboxOpen", 1}};

    // A booster of one kind and how many of it.
    template <class Kind, const auto& Names>
    struct BoosterReward {
        // Both booster enums start at 1, so Kind(1) is a real booster for either instantiation,
        // while a zero value would match no row of Names.
        Kind Booster = Kind(1);
        std::uint32_t Count = 1;
        void Describe(Fields& fields) {
            fields.Enum("Booster", Booster, Names);
            fields.Value("Count", Count);
        }
    };
    using ActiveBoosterReward = BoosterReward<ActiveBoosters, ActiveBoosterNames>;
    using PassiveBoosterReward = BoosterReward<PassiveBoosters, PassiveBoosterNames>;
    struct TokenReward {
        TokenType Type = TokenType::gold;
        std::uint32_t Count = 1;
        void Describe(Fields& fields) {
            fields.Enum("Type", Type, TokenTypeNames);
            fields.Value("Count", Count);
        }
    };
    struct DeviceReward {
        Kitchens Kitchen = Kitchens::Burger;
        // The device type has no usable default: an entry in the scene has to choose one, or the
        // unknown type goes into the reward model as it is.
        SvConfigCommon::DeviceTypeID DeviceTypeId = SvConfigCommon::DeviceTypeUnknown;
        std::uint32_t GradeLevel = 1;
        void Describe(Fields& fields) {
            fields.Enum("Kitchen", Kitchen, KitchenNames);
            fields.Enum("DeviceTypeId", DeviceTypeId, DeviceTypeNames());
            fields.Value("GradeLevel", GradeLevel);
        }
    };

    // The window is optional because Window() can also ask the manager for it; the manager and the
    // view are used without such a fallback. ShowReward is registered by name so that a button in
    // the scene can call it.
    void Describe(Fields& fields) override {
        KeyedStand::Describe(fields);
        fields.Required("uiManager", uiManager);
        fields.Required("rewardsView", rewardsView);
        fields.Optional("rewardsWindow", rewardsWindow);
        fields.Enum("lootboxAnimationType", lootboxAnimationType, LootboxAnimationNames);
        fields.Enum("boxType", boxType, RewardBoxTypeNames);
        fields.Value("includeSkins", includeSkins);
        fields.Value("skins", skins);
        fields.Value("convertIntoGems", convertIntoGems);
        fields.Value("includeEmojis", includeEmojis);
        fields.Value("emojis", emojis);
        fields.Value("includeAvatars", includeAvatars);
        fields.Value("avatars", avatars);
        fields.Value("includeActiveBoosters", includeActiveBoosters);
        fields.Value("activeBoosters", activeBoosters);
        fields.Value("includePassiveBoosters", includePassiveBoosters);
        fields.Value("passiveBoosters", passiveBoosters);
        fields.Value("includeTokens", includeTokens);
        fields.Value("tokens", tokens);
        fields.Value("includeDevices", includeDevices);
        fields.Value("devices", devices);
        fields.Operation("ShowReward", &RewardStandController::ShowReward);
    }

    // The key I, and the stand's button: the rewards of the include flags, in the window.
    void ShowReward() {
        // The key and the button work from the first frame, possibly before the resource step has
        // finished, so a missing window is an expected case that ends with a warning.
        RewardsWindow* window = Window();
        if (!window) {
            StandLog().Warn("the rewards window is not loaded yet");
            return;
        }
        // Clears what an earlier call left, so that pressing again starts from a hidden, empty
        // window. Clear also switches the view off, which is why the view has to be activated
        // again below, after this call.
        Clear();
        uiManager->ShowWindow<RewardsWindow>();
        rewardsView->Object().SetActive(true);
        std::vector<RewardModel> rewards = Rewards();
        // Sorts the list in place. It runs after Rewards() has added the tokens of converted
        // skins, so they are sorted together with the rest.
        convertedRewardComparer(rewards);
        StandLog().InfoFormat("showing {0} rewards", rewards.size());
        window->ShowRewards(rewards, boxType, lootboxAnimationType);
    }
    // Compares the whole text, so "i" and "I" show the rewards but a longer text such as "ii" does
    // nothing.
    void OnTyped(const std::string& text) override {
        if (text == "i" || text == "I") ShowReward();
    }

protected:
    // Runs straight through up to the resource step, whose callback completes the set-up. The
    // configuration is published and filled before that step starts.
    void Start() override {
        configManager = std::make_unique<ConfigManager>(DataFolders::DefaultDataDir(), GetLoop());
        Game::configs = configManager.get();
        configManager->LoadCachedConfigs();
        // Without a whole balance kept by an earlier run of the game, the starter balance.
        const auto& kinds = configManager->Container().ConfigDataTypes();
        // One missing kind is enough to load the starter balance: if two of three kinds have a
        // file in the balance directory, any_of still answers true because of the third.
        if (std::any_of(kinds.begin(), kinds.end(), [this](std::uint32_t kind) {
                return !configManager->Container().FileExists(kind, configManager->BalanceDirectoryPath());
            }))
            Configs::LoadBalanceFolder(GetScene().GetResources().Root() / "balance", configManager->Container());
        Game::uiManager = uiManager.Get();
        // The boosters' icons and the rewarded devices come from the game's own catalogues.
        IRewardVisuals::installed = &rewardVisuals;
        uiManager->PreLoad();
        // Kept in a member because the step may finish after Start has returned; a local would be
        // destroyed at the end of this function, before its callback could come.
        resourcesStep = std::make_unique<Core::Loading::UIResourcesLoadingStep>(*uiManager, GetScene().GetResources());
        resourcesStep->Run(Callback<>(*this, [this] { OnResourcesLoaded(); }));
    }
    void Destroyed() override {
        // Each global is reset only while it still holds this stand's object. Without the reset it
        // would point at a destroyed object, and without the comparison it would wipe out a
        // pointer that someone else has installed since.
        if (Game::configs == configManager.get()) Game::configs = nullptr;
        if (Game::uiManager == uiManager.Get()) Game::uiManager = nullptr;
        if (IRewardVisuals::installed == &rewardVisuals) IRewardVisuals::installed = nullptr;
    }

private:
    void OnResourcesLoaded() {
        RewardsWindow* window = Window();
        if (!window) {
            StandLog().Error("the interface's resources hold no rewards window");
            return;
        }
        // The two Init calls give the window different things: first the callback that returns the
        // stand to idle, then the view in which the rewards appear.
        window->Init(Callback<>(*this, [this] { Clear(); }));
        window->Init(*rewardsView);
        // The last tap ends the reveal; the window closes as the game's rewards controller closes it.
        window->TakeRewardAnimationFinishEvent.Add(*this, [this] {
            // Looks the window up again when the event fires instead of capturing the pointer
            // found above, and closes it only if it is still active.
            if (RewardsWindow* shown = Window(); shown && shown->IsActive()) shown->Close(false);
            StandLog().Info("the rewards were all shown");
        });
        // Leaves the window hidden and the view inactive, the state from which ShowReward starts.
        Clear();
        StandLog().Info("the rewards stand is ready");
    }

    RewardsWindow* Window() const {
        // The window set in the scene comes first, then the manager's own, then null when there is
        // no manager either. Callers have to test the result.
        return rewardsWindow ? rewardsWindow.Get() : uiManager ? uiManager->GetWindow<RewardsWindow>() : nullptr;
    }

    // Empties the window before hiding it, and skips the hiding when it is not active. The view is
    // a separate object, so it is switched off whether or not there is a window.
    void Clear() {
        if (RewardsWindow* window = Window()) {
            window->Clear(true);
            if (window->IsActive()) window->Show(false);
        }
        rewardsView->Object().SetActive(false);
    }

    // Builds a fresh list on every call from the kinds whose flag is set; a list whose flag is off
    // is ignored, even if it has entries. The order here is just the order of the blocks, since
    // ShowReward sorts afterwards.
    std::vector<RewardModel> Rewards() const {
        std::vector<RewardModel> list;
        if (includeSkins) {
            // May be null when the balance holds no skins configuration; the skins are then still
            // listed, but without a conversion.
            const auto* skinConfigs = configManager->Get<Configs::SkinsConfigEntity>();
            for (const std::int32_t skin : skins) {
                RewardModel model;
                model.SkinReward.emplace().set_skinid(SvConfigCommon::SkinID(skin));
                if (convertIntoGems && skinConfigs)
                    if (const auto price = skinConfigs->GetChangeRate(SvConfigCommon::SkinID(skin)))
                        model.ConversionPrice = *price;
                // The price has to be set before this line, because push_back stores a copy and
                // later changes to `model` would not reach the list.
                list.push_back(model);
                if (!model.ConversionPrice) continue;
                // A shared copy rather than a pointer into `list`, whose elements move when it
                // grows. A skin priced in two kinds of token adds three entries: the skin, then
                // two token rewards that share this one source.
                const auto from = std::make_shared<const RewardModel>(model);
                for (const auto& token : model.ConversionPrice->tokens())
                    list.push_back({.TokenReward = token, .ConvertedFrom = from});
            }
        }
        if (includeEmojis)
            for (const std::uint32_t id : emojis) list.emplace_back().EmojiReward.emplace().set_id(id);
        if (includeAvatars)
            for (const std::uint32_t id : avatars) list.emplace_back().AvatarReward.emplace().set_id(id);
        if (includeTokens)
            for (const TokenReward& token : tokens) {
                // The reference points into the vector, so it may be used only until the next
                // emplace_back.
                auto& entry = list.emplace_back().TokenReward.emplace();
                // The token type travels as text, unlike the boosters, which travel as numbers.
                entry.set_tokentypeid(std::string(TokenTypeNames[int(token.Type)].name));
                entry.set_count(token.Count);
            }
        if (includeActiveBoosters)
            for (const ActiveBoosterReward& booster : activeBoosters) {
                auto& entry = list.emplace_back().ActiveBoosterReward.emplace();
                entry.set_boosterid(std::uint32_t(booster.Booster));
                entry.set_count(booster.Count);
            }
        if (includePassiveBoosters)
            for (const PassiveBoosterReward& booster : passiveBoosters) {
                auto& entry = list.emplace_back().PassiveBoosterReward.emplace();
                entry.set_boosterid(std::uint32_t(booster.Booster));
                entry.set_count(booster.Count);
            }
        if (includeDevices)
            for (const DeviceReward& device : devices) {
                auto& entry = list.emplace_back().KitchenDeviceGrade.emplace();
                entry.set_kitchenid(std::uint32_t(device.Kitchen));
                entry.set_devicetypeid(device.DeviceTypeId);
                entry.set_gradelevel(device.GradeLevel);
                // The grade type is fixed; the scene chooses just the kitchen, the device and the
                // level.
                entry.set_gradetype(SvConfigCommon::GradeTypeQuality);
            }
        return list;
    }

    // The display order of the game's rewards controller.
    static constexpr auto convertedRewardComparer = &RewardsController::SortRewards;

    // Members are destroyed in reverse order, so the resource step goes before the visuals and the
    // configuration manager declared above it.
    std::unique_ptr<ConfigManager> configManager;
    CatalogueRewardVisuals rewardVisuals;
    std::unique_ptr<Core::Loading::UIResourcesLoadingStep> resourcesStep;
    Ref<UIManager> uiManager;
    Ref<RewardsView> rewardsView;
    Ref<RewardsWindow> rewardsWindow;
    LootboxAnimationType lootboxAnimationType = LootboxAnimationType::LootboxOpen;
    RewardBoxType boxType = RewardBoxType::Yellow;
    // With all the flags off, the default, Rewards() returns an empty list; the scene has to
    // switch on the kinds it wants.
    bool includeSkins = false, convertIntoGems = false, includeEmojis = false, includeAvatars = false;
    bool includeActiveBoosters = false, includePassiveBoosters = false, includeTokens = false, includeDevices = false;
    std::vector<std::int32_t> skins;
    std::vector<std::uint32_t> emojis, avatars;
    std::vector<ActiveBoosterReward> activeBoosters;
    std::vector<PassiveBoosterReward> passiveBoosters;
    std::vector<TokenReward> tokens;
    std::vector<DeviceReward> devices;
};
ZESTORY_COMPONENT(RewardStandController);

}  // namespace Zestory::Tests::UIDebug
