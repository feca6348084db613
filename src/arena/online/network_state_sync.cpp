// The reconciliation of the online level with a server snapshot: every comparison is an exact
// equality of ids, types and mix history, and what differs is destroyed and rebuilt from the
// snapshot with the server's ids. Events and hand views are held back while the level is
// rewritten. A keeper whose timer in the snapshot has run out here since is left as it is.

#include <algorithm>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer_controller.h"
#include "arena/online/network_messages_processor.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/product_controller.h"
#include "kitchen/wares/ware_controller.h"
#include "level/boosters/active_boosters.h"
#include "level/input/game_input.h"
#include "level/stats/level_stats.h"
#include "schema/message_text.h"

namespace Zestory {

namespace {

// An empty result makes SyncScores skip the stat, so a type outside these four never reaches the
// wallet and the character's other values are still written.
std::optional<CharacterWalletField> WalletFieldOf(int stat) {
    switch (stat) {
        case SvMessages::LevelStatCoins: return CharacterWalletField::Cheque;
        case SvMessages::LevelStatServedCustomers: return CharacterWalletField::ServedCustomers;
        case SvMessages::LevelStatServedRecipes: return CharacterWalletField::SoldRecipes;
        case SvMessages::LevelStatSmiles: return CharacterWalletField::HappyCustomers;
        default: return std::nullopt;
    }
}

// Compares the number with each known kind instead of casting it, so a number the level doesn't
// know gives an empty result and not an enum value that nothing handles.
std::optional<Timers::TimerType> LevelTimerType(int wireType) {
    for (const Timers::TimerType type : Timers::AllTimerTypes)
        if (std::int32_t(type) == wireType) return type;
    return std::nullopt;
}

// The parameter case that a device reads from its state; 0 when it reads none.
SvMessages::DeviceSpecificParams::DataCase NeededParams(const BaseDevice& device) {
    using Case = SvMessages::DeviceSpecificParams::DataCase;
    if (dynamic_cast<const Devices::DirtyBowlTableDevice*>(&device)) return Case::kDirtyBowlTable;
    if (dynamic_cast<const Devices::DirtyBowlWasherDevice*>(&device)) return Case::kDirtyBowlWasher;
    // A seat that can't be locked falls through to DATA_NOT_SET, so SyncDevices passes it no
    // parameters even when the snapshot carries some.
    if (const auto* seat = dynamic_cast<const CustomerSeatDevice*>(&device); seat && seat->IsLockable())
        return Case::kCustomerSeatLockable;
    return Case::DATA_NOT_SET;
}

}  // namespace

// Calls come in pairs, true before the rewrite and false after it; a path that leaves out the
// second call keeps the level silent. The characters' flag has the opposite sense, hence the
// negation. Controllers that are absent are skipped, but gameLevel itself must be set.
void NetworkMessagesProcessor::SetMuted(bool muted) {
    if (ProductController* products = gameLevel->GetProductController()) products->keepSilence = muted;
    if (auto* devices = dynamic_cast<DeviceController*>(gameLevel->GetDeviceController()))
        devices->Level().keepSilence = muted;
    if (ICharacterController* characters = gameLevel->GetCharacterController()) characters->SetSyncVisual(!muted);
}

// The full restart from a snapshot. The order matters: contents and timers come from
// CompareAndSync, UpdateProgresses then reads those timers, and the visuals are refreshed only
// once the level is complete and no longer muted.
void NetworkMessagesProcessor::ProcessGameStart(const SvMessages::GameStart& gameStart) {
    if (!gameLevel) return;
    const SvMessages::StateData& state = gameStart.state();
    SetMuted(true);
    GameInput* input = gameLevel->GetGameInput();
    ICharacterController* characters = gameLevel->GetCharacterController();
    for (const SvMessages::CharacterStatus& status : state.characters()) {
        if (input) input->ResetQueue(status.characterid(), status.finishedinputid());
        if (characters) characters->SetStatus(status);
    }
    // Cleared first because CompareAndSync hands over the customer statuses of the same snapshot;
    // clearing afterwards would throw them away.
    if (ICustomerController* customers = gameLevel->GetCustomerController()) customers->Clear();
    CompareAndSync(state);
    UpdateProgresses();
    SetMuted(false);
    UpdateVisual();
    // Done after the rebuild, so that the id counter ends at the server's value whatever the
    // creation of contents did to it. The records of uses start again from that same id.
    gameLevel->Entities().SetLastEntityId(gameStart.lastentityid());
    serverLastEntityId = std::int32_t(gameStart.lastentityid());
    lastUidAfterUse.clear();
    finishedUsesLastUid = serverLastEntityId;
}

// Opens the bracket that FinishSync closes. Neither checks gameLevel, so the caller must have a
// level, unlike ProcessGameStart and CompareAndSync, which return without one.
void NetworkMessagesProcessor::StartSync() { SetMuted(true); }

void NetworkMessagesProcessor::FinishSync() {
    SetMuted(false);
    if (WareController* wares = gameLevel->GetWareController()) wares->ReleaseUnusedWareViews();
    UpdateVisual();
}

// Returns the first entry for the keeper, or null when the snapshot lists none. The pointer leads
// into the message and is good only while the message lives unchanged. One keeper can have more
// entries, such as a generator's product and next product, so the creation passes walk the whole
// list instead.
const SvMessages::KeeperContent* NetworkMessagesProcessor::GetKeeper(
    const google::protobuf::RepeatedPtrField<SvMessages::KeeperContent>& keepers, std::int64_t entityId) {
    for (const auto& entry : keepers)
        if (std::int64_t(entry.keeperentityid()) == entityId) return &entry;
    return nullptr;
}

// Removal runs over all keepers before creation starts, since an item may have changed hands. Say
// product 12 lies on device 5 here and with a character in the snapshot: the first passes destroy
// it on the device, the later ones create it for the character. Done keeper by keeper, two
// products with uid 12 could exist at once.
void NetworkMessagesProcessor::CompareAndSync(const SvMessages::StateData& state) {
    if (!gameLevel) return;
    // Read once, so that every HasPassed check of this run is made against the same moment.
    now = gameLevel->Time();
    IDeviceController* deviceController = gameLevel->GetDeviceController();
    ICharacterController* characterController = gameLevel->GetCharacterController();
    // Copies: a destroyed product may take a listener that changes nothing here, but the lists
    // must not move under the passes.
    const std::vector<BaseDevice*> devices =
        deviceController ? deviceController->Devices() : std::vector<BaseDevice*>{};
    std::vector<BaseCharacter*> characters;
    if (characterController)
        for (const auto& [id, character] : characterController->Characters()) characters.push_back(character);

    // A keeper whose snapshot timer has already run out here keeps what that end made of it.
    std::vector<std::int32_t> passed;
    // Decided before anything is changed, and the same list then guards both removal and creation.
    // A keeper skipped in just one of them would be emptied and not refilled, or the reverse.
    for (BaseDevice* device : devices)
        if (KeeperHasPassed(state, device->Uid())) passed.push_back(device->Uid());
    // Starts afresh with each run; SetDeviceTimer may still raise it later for a device whose own
    // timer has run out.
    keptPassed = !passed.empty();
    const auto synced = [&passed](std::int32_t uid) {
        return std::find(passed.begin(), passed.end(), uid) == passed.end();
    };
    for (BaseDevice* device : devices)
        if (synced(device->Uid())) RemoveUnsynced(*device, device->Uid(), GetKeeper(state.keepers(), device->Uid()));
    // Characters have no such exemption: their contents are always compared with the snapshot.
    for (BaseCharacter* character : characters)
        RemoveUnsynced(*character, character->Uid(), GetKeeper(state.keepers(), character->Uid()));
    for (BaseDevice* device : devices)
        for (const auto& entry : state.keepers())
            if (entry.keeperentityid() == device->Uid() && synced(device->Uid())) CreateContent(*device, entry);
    for (BaseCharacter* character : characters)
        for (const auto& entry : state.keepers())
            if (entry.keeperentityid() == character->Uid()) CreateContent(*character, entry);

    if (ICustomerController* customers = gameLevel->GetCustomerController())
        customers->SetCustomerStatuses(state.customers());
    SyncDevices(state.devices());
    SyncScores(state.scores());
    if (ActiveBoostersController* boosters = gameLevel->GetActiveBoostersController())
        boosters->UpdateStatus(state.characters());
}

// Only devices listed in the snapshot are touched; one that is missing from it keeps its
// parameters and timer. An unknown id is logged and the rest of the list still goes through.
void NetworkMessagesProcessor::SyncDevices(const google::protobuf::RepeatedPtrField<SvMessages::DeviceState>& states) {
    for (const SvMessages::DeviceState& deviceState : states) {
        BaseDevice* device = gameLevel->Entities().GetEntity<BaseDevice>(std::int32_t(deviceState.entityid()));
        if (!device) {
            log.WithField("entityID", std::int64_t(deviceState.entityid())).Error("state of an unknown device skipped");
            continue;
        }
        const auto needed = NeededParams(*device);
        if (needed != SvMessages::DeviceSpecificParams::DATA_NOT_SET) {
            // The case is checked before the call, so a device never receives the parameters of
            // another kind. On a mismatch only the parameters are left alone; the timer below is
            // still synced.
            if (deviceState.devicespecificparams().Data_case() == needed)
                device->SetSpecificParams(deviceState.devicespecificparams());
            else
                log.WithField("entityID", std::int64_t(deviceState.entityid()))
                    .Error("device state without the parameters of its device: its values stay");
        }
        SetDeviceTimer(*device, deviceState);
    }
}

void NetworkMessagesProcessor::SyncScores(
    const google::protobuf::RepeatedPtrField<SvMessages::CharacterScore>& scores) {
    LevelStats* stats = gameLevel->stats.get();
    if (!stats) return;
    for (const SvMessages::CharacterScore& score : scores)
        for (const SvMessages::LevelStatValue& value : score.stats())
            if (const auto field = WalletFieldOf(value.type()))
                stats->SetWalletValue(score.characterid(), *field, value.value());
}

// No owner is passed along, so the message itself has to say whose timer it is. With an unknown
// kind the bucket stays untouched and the result is false.
bool NetworkMessagesProcessor::SetTimer(const SvMessages::Timer& timer) {
    const auto type = LevelTimerType(timer.type());
    if (!type) {
        log.WithField("timer", MessageText(timer)).Warn("a timer of a kind the level has not skipped");
        return false;
    }
    gameLevel->GetTimersBucket().Set(timer, *type);
    return true;
}

// True when the end lies after passedSince and not later than now. With passedSince 1000 and now
// 1500, an end at 1500 has passed, while 1000 and 1501 have not. A paused timer never counts, and
// without passedSince nothing does.
bool NetworkMessagesProcessor::HasPassed(const SvMessages::Timer& timer) const {
    return passedSince && timer.pausetime() == 0 && timer.endtime() > *passedSince && timer.endtime() <= now;
}

// Looks at the timer of the entry and at that of its content one level down, which covers a
// product inside a ware. One passed timer in any entry is enough to exempt the whole keeper.
bool NetworkMessagesProcessor::KeeperHasPassed(const SvMessages::StateData& state, std::int32_t keeperUid) const {
    if (!passedSince) return false;
    for (const auto& entry : state.keepers()) {
        if (entry.keeperentityid() != keeperUid) continue;
        if ((entry.has_timer() && HasPassed(entry.timer())) ||
            (entry.has_content() && entry.content().has_timer() && HasPassed(entry.content().timer())))
            return true;
    }
    return false;
}

void NetworkMessagesProcessor::SetDeviceTimer(BaseDevice& device, const SvMessages::DeviceState& state) {
    // Set again, a timer that has run out here would end a second time.
    if (state.has_timer() && HasPassed(state.timer())) {
        keptPassed = true;
        return;
    }
    // A device state without a timer means that none runs, so a local one is stopped. This differs
    // from SetProductProgress, where a missing timer changes nothing.
    if (state.has_timer())
        SetTimer(state.timer());
    else
        gameLevel->GetTimersBucket().Stop(device.Uid());
}

// Leaves in the keeper only what may stay, so that CreateContent can simply fill the empty slots.
// An item that matches in uid and content is kept and just has its progress refreshed. Every
// LogRebuilt call precedes the destruction, as it reads the uid and type from the object.
void NetworkMessagesProcessor::RemoveUnsynced(ISuperKeeper& keeper, std::int32_t keeperUid,
                                              const SvMessages::KeeperContent* entry) {
    auto* generator = dynamic_cast<GeneratorDevice*>(&keeper);
    // A conveyor is emptied and filled again by every snapshot.
    if (!entry || generator) {
        // A conveyor's contents are always made again; anything else held was foreseen wrongly.
        if (!generator && keeper.Ware())
            LogRebuilt(keeperUid, keeper.Ware()->Uid(), int(keeper.Ware()->Type()), entry, "the server holds nothing");
        if (!generator && keeper.Product())
            LogRebuilt(keeperUid, keeper.Product()->Uid(), int(keeper.Product()->GetProductTypeID()), entry,
                       "the server holds nothing");
        DestroyWare(keeper);
        DestroyProduct(keeper);
        if (generator) DestroyNextProduct(*generator);
        return;
    }
    if (entry->type() == SvMessages::Product) {
        if (BaseProduct* product = keeper.Product()) {
            const MixRouter* router = product->GetMixRouter();
            // A product without a router counts as a different mix and is rebuilt.
            const bool sameMix = router && router->IsEquals(entry->mixrouter());
            if (sameMix && product->Uid() == entry->entityid()) {
                SetProductProgress(*product, *entry);
            } else {
                // When both mix and uid differ, the log names the mix; "another uid" means the mix
                // was right. For example, local product 40 against server product 41 with an equal
                // mix is still rebuilt, because the ids must agree.
                LogRebuilt(keeperUid, product->Uid(), int(product->GetProductTypeID()), entry,
                           sameMix ? "another uid" : "another mix");
                DestroyProduct(keeper);
            }
        }
        if (keeper.Ware())
            LogRebuilt(keeperUid, keeper.Ware()->Uid(), int(keeper.Ware()->Type()), entry,
                       "the server holds a product");
        // The entry says product, so a ware held here goes even if its own content would match.
        DestroyWare(keeper);
    } else if (entry->type() == SvMessages::Ware) {
        if (BaseWare* ware = keeper.Ware()) {
            if (ware->IsEqual(entry) && ware->Uid() == entry->entityid()) {
                // Progress inside a kept ware is refreshed only if there is a product on this side
                // and the entry's content has a mix that isn't empty.
                if (BaseProduct* inWare = ware->Product();
                    inWare && entry->has_content() && entry->content().mixrouter_size() > 0)
                    SetProductProgress(*inWare, entry->content());
            } else {
                LogRebuilt(keeperUid, ware->Uid(), int(ware->Type()), entry, ware->Difference(*entry));
                DestroyWare(keeper);
            }
        }
        if (keeper.Product())
            LogRebuilt(keeperUid, keeper.Product()->Uid(), int(keeper.Product()->GetProductTypeID()), entry,
                       "the server holds a ware");
        DestroyProduct(keeper);
    }
}

// An entry of null is logged as -1 in both server fields, which tells "nothing there" apart from
// an entity with id 0.
void NetworkMessagesProcessor::LogRebuilt(std::int32_t keeperUid, std::int32_t uid, int item,
                                          const SvMessages::KeeperContent* entry, std::string_view why) const {
    log.WithField("keeper", std::int64_t(keeperUid))
        .WithField("uid", std::int64_t(uid))
        .WithField("item", std::int64_t(item))
        .WithField("serverEntity", entry ? std::int64_t(entry->entityid()) : std::int64_t(-1))
        .WithField("serverItem", entry ? std::int64_t(entry->itemid()) : std::int64_t(-1))
        .WithField("why", std::string(why))
        .WithField("snapshot", syncCause)
        .WithField("time", now)
        .Debug(RebuiltMessage);
}

// Fills only empty slots, so whatever RemoveUnsynced kept survives, and a second entry of the same
// type for one keeper has no effect.
void NetworkMessagesProcessor::CreateContent(ISuperKeeper& keeper, const SvMessages::KeeperContent& entry) {
    if (entry.type() == SvMessages::Product && !keeper.Product()) {
        CreateProduct(keeper, entry);
    } else if (entry.type() == SvMessages::NextProduct) {
        if (auto* generator = dynamic_cast<GeneratorDevice*>(&keeper); generator && !generator->NextProduct()) {
            if (BaseProduct* product = CreateProduct(entry)) {
                generator->SetNextProduct(product);
                SetProductProgress(*product, entry);
            }
        }
    } else if (entry.type() == SvMessages::Ware && !keeper.Ware()) {
        CreateWare(keeper, entry);
    }
}

// The product inside goes first, while the ware can still be reached through the keeper.
// SoftDestroyWare is given the keeper and not the ware, so the slot may be cleared only after that
// call.
void NetworkMessagesProcessor::DestroyWare(IWareKeeper& keeper) {
    BaseWare* ware = keeper.Ware();
    if (!ware) return;
    if (ware->Product()) DestroyProduct(*ware);
    if (WareController* wares = gameLevel->GetWareController()) wares->SoftDestroyWare(keeper);
    keeper.SetWare(nullptr);
}

// Serves devices, characters and wares alike, as each is a product keeper. The slot is cleared
// after the destruction so that no pointer to the old product remains, and it is cleared even
// without a product controller.
void NetworkMessagesProcessor::DestroyProduct(IProductKeeper& keeper) {
    BaseProduct* product = keeper.Product();
    if (!product) return;
    if (ProductController* products = gameLevel->GetProductController()) products->DestroyProduct(product);
    keeper.SetProduct(nullptr);
}

// The next product has a slot of its own, which DestroyProduct doesn't reach.
void NetworkMessagesProcessor::DestroyNextProduct(GeneratorDevice& generator) {
    BaseProduct* product = generator.NextProduct();
    if (!product) return;
    if (ProductController* products = gameLevel->GetProductController()) products->DestroyProduct(product);
    generator.SetNextProduct(nullptr);
}

// Only makes the product, with the server's uid, and places it nowhere; the caller must put it in
// a slot. Null means there is no controller or it made nothing.
BaseProduct* NetworkMessagesProcessor::CreateProduct(const SvMessages::KeeperContent& entry) {
    ProductController* products = gameLevel->GetProductController();
    if (!products) return nullptr;
    return products->CreateProduct(ProductTypeID(entry.itemid()), entry.entityid(), entry.specificparams(),
                                   entry.mixrouter());
}

void NetworkMessagesProcessor::CreateProduct(IProductKeeper& keeper, const SvMessages::KeeperContent& entry) {
    BaseProduct* product = CreateProduct(entry);
    if (!product) return;
    keeper.SetProduct(product);
    SetProductProgress(*product, entry);
}

void NetworkMessagesProcessor::CreateWare(IWareKeeper& keeper, const SvMessages::KeeperContent& entry) {
    WareController* wares = gameLevel->GetWareController();
    if (!wares) return;
    BaseWare* ware = wares->CreateWare(WareTypeID(entry.itemid()), &keeper, entry.entityid(), entry.specificparams());
    if (!ware) return;
    keeper.SetWare(ware);
    // The ware is in its keeper before its content is made. If the product can't be created, the
    // ware stays there empty.
    if (entry.has_content()) CreateProduct(*ware, entry.content());
}

// Takes progress from the snapshot into the level. Fields the entry lacks leave the present values
// and timers as they are.
void NetworkMessagesProcessor::SetProductProgress(BaseProduct& product, const SvMessages::KeeperContent& entry) {
    if (entry.has_specificparams())
        if (ProductController* products = gameLevel->GetProductController())
            products->SetProductSpecificParams(product, entry.specificparams());
    if (entry.has_timer()) SetTimer(entry.timer());
}

// Relies on the timers already being in the bucket. A product held directly comes before one
// inside a ware, so at most one product per keeper is updated.
void NetworkMessagesProcessor::UpdateProgresses() {
    if (!gameLevel) return;
    Timers::TimersBucket& timers = gameLevel->GetTimersBucket();
    if (IDeviceController* devices = gameLevel->GetDeviceController()) {
        for (BaseDevice* device : devices->Devices()) {
            BaseProduct* product = device->Product();
            if (!product && device->Ware()) product = device->Ware()->Product();
            if (product) SetProductProgress(*product);
            // A generator that holds a product and has no generation timer has finished its cycle;
            // no timer end will come to report it, so readiness is set here.
            if (auto* generator = dynamic_cast<GeneratorDevice*>(device);
                generator && generator->Product() &&
                !timers.IsExists(generator->Uid(), Timers::TimerType::DeviceProductGeneration))
                generator->SetGenerationIsReady();
        }
    }
    if (ICharacterController* characters = gameLevel->GetCharacterController()) {
        for (const auto& [id, character] : characters->Characters()) {
            BaseProduct* product = character->Product();
            if (!product && character->Ware()) product = character->Ware()->Product();
            if (product) SetProductProgress(*product);
        }
    }
}

// Derives progress from the level's timers, unlike the overload that takes an entry. The normal
// timer wins; with only the over timer running, progress is full at 1.0 and the over progress
// follows the timer. With neither, an overcooked product gets 1.0 for both, and any other keeps
// its values.
void NetworkMessagesProcessor::SetProductProgress(BaseProduct& product) {
    Timers::TimersBucket& timers = gameLevel->GetTimersBucket();
    Timers::Timer timer;
    const std::int64_t time = gameLevel->Time();
    if (timers.TryGetTimerByEntityID(product.Uid(), Timers::TimerType::ProductProgressNormal, timer)) {
        product.SetProgressType(ProgressType::Timer);
        product.SetProgress(timer.GetNormValue(time));
    } else if (timers.TryGetTimerByEntityID(product.Uid(), Timers::TimerType::ProductProgressOver, timer)) {
        product.SetProgressType(ProgressType::TimerOver);
        product.SetProgress(1.0f);
        product.SetOverProgress(timer.GetNormValue(time));
    } else if (product.HasOvercooked()) {
        product.SetProgress(1.0f);
        product.SetOverProgress(1.0f);
    }
}

}  // namespace Zestory
