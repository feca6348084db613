/*
 * Turns the live state of a level into protocol messages and compares two such messages.
 * DescribeKitchen walks the devices, then the cooks, then the statistics, and appends to the lists
 * of the state it is given; the helpers fill single entries and go from a ware into the product
 * inside it. KitchenDifference reduces two states to maps of text by key, with the timers removed,
 * and stops at the first mismatch. DescribeCharacter stands apart from both and builds the status
 * of one cook. Entries are appended, so whatever the passed state already holds stays in it.
 */
#include "level/net/kitchen_snapshot.h"

#include <map>

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "base/format.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/bowl_devices.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/devices/device_controller.h"
#include "kitchen/devices/generator_device.h"
#include "kitchen/mix/mix_graph.h"
#include "kitchen/mix/mix_router.h"
#include "kitchen/products/base_product.h"
#include "kitchen/wares/base_ware.h"
#include "level/boosters/active_boosters.h"
#include "level/game_level.h"
#include "level/stats/level_stats.h"
#include "level/timers/timers_bucket.h"

namespace Zestory {
namespace {

using Timers::TimerType;

// A null cell is written as 0, 0, the same as a cell at that coordinate.
void SetPosition(SvMessages::Position& position, const Cell* cell) {
    position.set_x(cell ? cell->coord.x : 0);
    position.set_y(cell ? cell->coord.y : 0);
}

// Products other than the two bowl kinds report 0, not 1: the value is a stack size and not the
// number of products held.
std::uint32_t StackCount(const BaseProduct& product) {
    if (const auto* clean = dynamic_cast<const IceCreamBowlProduct*>(&product)) return clean->count;
    if (const auto* dirty = dynamic_cast<const IceCreamDirtyBowlProduct*>(&product)) return dirty->Count();
    return 0;
}

// `keeper` is the uid of the direct holder: a device, a cook, or the ware around the product.
void DescribeProduct(const Timers::TimersBucket& timers, const BaseProduct& product, SvMessages::ContentType type,
                     std::int32_t keeper, SvMessages::KeeperContent& entry) {
    entry.set_type(type);
    entry.set_itemid(std::int32_t(product.GetProductTypeID()));
    entry.set_keeperentityid(keeper);
    entry.set_entityid(product.Uid());
    // The field stays unset for a product without a router. KitchenDifference compares text, so a
    // set and an unset history count as different.
    if (const MixRouter* router = product.GetMixRouter()) *entry.mutable_mixrouter() = router->Histories();
    // Taking the mutable product values selects them in the message, so they are present even when
    // count, additions and taps are all 0.
    auto& values = *entry.mutable_specificparams()->mutable_product();
    values.set_count(StackCount(product));
    values.set_costadditions(product.costAdditions);
    values.set_taps(product.tapsCount);
    Timers::Timer progress;
    // The normal progress timer wins; the over timer is looked up when there is no normal one.
    // When both lookups fail the entry gets no timer at all, rather than one full of zeros.
    if (timers.TryGetTimerByEntityID(product.Uid(), TimerType::ProductProgressNormal, progress) ||
        timers.TryGetTimerByEntityID(product.Uid(), TimerType::ProductProgressOver, progress))
        *entry.mutable_timer() = TimerMessage(progress);
}

void DescribeWare(const Timers::TimersBucket& timers, const BaseWare& ware, std::int32_t keeper,
                  SvMessages::KeeperContent& entry) {
    entry.set_type(SvMessages::Ware);
    entry.set_itemid(std::int32_t(ware.Type()));
    entry.set_keeperentityid(keeper);
    entry.set_entityid(ware.Uid());
    // Other wares leave the specific params unset.
    if (const auto* money = dynamic_cast<const MoneyWare*>(&ware)) {
        auto& values = *entry.mutable_specificparams()->mutable_moneyware();
        values.set_cost(money->cheque);
        values.set_tips(money->tips);
        // Always written: a money ware matches an entry without a bonus never.
        values.mutable_bonus()->set_byactivebooster(money->bonus);
    }
    // The inner product names the ware as its keeper, not the ware's own holder. For ware 12 on
    // device 5 with product 30 inside, the entry has keeper 5 and entity 12, and its content has
    // keeper 12 and entity 30.
    if (const BaseProduct* inside = ware.Product())
        DescribeProduct(timers, *inside, SvMessages::Product, ware.Uid(), *entry.mutable_content());
}

void DescribeHeld(const Timers::TimersBucket& timers, const BaseWare* ware, const BaseProduct* product,
                  std::int32_t keeper, SvMessages::StateData& state) {
    // Ware and product become separate entries, ware first. An entry is added just when there is
    // something to describe, so an empty keeper leaves no trace in the list.
    if (ware) DescribeWare(timers, *ware, keeper, *state.add_keepers());
    if (product) DescribeProduct(timers, *product, SvMessages::Product, keeper, *state.add_keepers());
}

// The device's own timer: the one added last under its uid.
const Timers::Timer* DeviceTimer(const Timers::TimersBucket& timers, std::int32_t uid) {
    const Timers::Timer* last = nullptr;
    // The loop runs to the end on purpose, since a later match replaces an earlier one: with
    // timers under uids 7, 9, 7 the third is the result for 7.
    for (const Timers::Timer& timer : timers.Timers())
        if (timer.entityID == uid) last = &timer;
    return last;
}

void DescribeDevice(const Timers::TimersBucket& timers, const BaseDevice& device, SvMessages::StateData& state) {
    SvMessages::DeviceSpecificParams params;
    // At most one branch fills `params`. Plain devices, and seats that are not lockable, leave it
    // without a case, which the checks below rely on.
    if (const auto* washer = dynamic_cast<const DirtyBowlWasherDevice*>(&device)) {
        params.mutable_dirtybowlwasher()->set_dirtybowlscount(washer->DirtyBowlsCount());
        params.mutable_dirtybowlwasher()->set_cleanbowlscount(washer->CleanBowlsCount());
    } else if (const auto* table = dynamic_cast<const DirtyBowlTableDevice*>(&device)) {
        // Taken before the loop, so the case is set for an empty queue too and the table still
        // gets its entry.
        auto& queue = *params.mutable_dirtybowltable();
        for (const auto& pending : table->PendingQueue()) {
            auto& item = *queue.add_items();
            item.set_finishtime(pending.FinishTime);
            item.set_count(pending.Count);
        }
    } else if (const auto* seat = dynamic_cast<const CustomerSeatDevice*>(&device); seat && seat->IsLockable()) {
        params.mutable_customerseatlockable()->set_lockedbycharacterid(seat->LockedByCharacterId);
    }
    const Timers::Timer* timer = DeviceTimer(timers, device.Uid());
    // A device with neither a timer nor a state of its own is left out of the list.
    if (!timer && params.Data_case() == SvMessages::DeviceSpecificParams::DATA_NOT_SET) return;
    auto& entry = *state.add_devices();
    entry.set_entityid(std::uint32_t(device.Uid()));
    if (timer) *entry.mutable_timer() = TimerMessage(*timer);
    // Tested again because a device may be here for its timer alone; `params` is moved from and
    // must not be read afterwards.
    if (params.Data_case() != SvMessages::DeviceSpecificParams::DATA_NOT_SET)
        *entry.mutable_devicespecificparams() = std::move(params);
}

// Keyed entries of a kitchen, each in its serialized form without timers.
using KitchenEntries = std::map<std::string, std::string>;

// Recurses because a ware's content is an entry too, and the product in it may carry its own
// timer.
void ClearTimers(SvMessages::KeeperContent& entry) {
    entry.clear_timer();
    if (entry.has_content()) ClearTimers(*entry.mutable_content());
}

KitchenEntries EntriesOf(const SvMessages::StateData& state) {
    KitchenEntries entries;
    // The loop variable is a copy, since the timers are cleared in it while the caller's state
    // must stay as it is.
    for (SvMessages::KeeperContent keeper : state.keepers()) {
        ClearTimers(keeper);
        // The key joins holder and content type, so the ware, the product and the next product of
        // device 5 make three entries. A repeated key keeps the last entry.
        entries["keeper " + std::to_string(keeper.keeperentityid()) + " " +
                SvMessages::ContentType_Name(keeper.type())] = keeper.ShortDebugString();
    }
    for (SvMessages::DeviceState device : state.devices()) {
        device.clear_timer();
        // A device known for its timer alone is skipped. Otherwise a timer present on one side
        // would show up as a difference although timers do not count.
        if (device.has_devicespecificparams())
            entries["device " + std::to_string(device.entityid())] = device.ShortDebugString();
    }
    for (const SvMessages::CharacterScore& score : state.scores())
        entries["score " + std::to_string(score.characterid())] = score.ShortDebugString();
    return entries;
}

}  // namespace

// Keys are compared in text order: devices, then keepers, then scores, and "device 10" before
// "device 9". The order of keepers, devices and scores in the messages therefore does not matter,
// but the order of lists inside an entry, such as a table's queue, does.
std::optional<std::string> KitchenDifference(const SvMessages::StateData& mine, const SvMessages::StateData& theirs) {
    const KitchenEntries own = EntriesOf(mine), other = EntriesOf(theirs);
    for (const auto& [key, entry] : own) {
        const auto found = other.find(key);
        if (found == other.end()) return Format("{0}: {1} here, nothing there", key, entry);
        if (found->second != entry) return Format("{0}: {1} here, {2} there", key, entry, found->second);
    }
    // Keys found on both sides were compared above, so what can remain is an entry that exists in
    // `theirs` alone.
    for (const auto& [key, entry] : other)
        if (!own.contains(key)) return Format("{0}: nothing here, {1} there", key, entry);
    return std::nullopt;
}

SvMessages::Timer TimerMessage(const Timers::Timer& timer) {
    SvMessages::Timer message;
    // Converted by number, so both enums must give the same value to the same kind of timer.
    message.set_type(SvMessages::TimerType(timer.type));
    message.set_starttime(timer.startTime);
    message.set_endtime(timer.endTime);
    message.set_pausetime(timer.pauseTime);
    message.set_entityid(std::int32_t(timer.entityID));
    return message;
}

void DescribeKitchen(GameLevel& level, SvMessages::StateData& state) {
    const Timers::TimersBucket& timers = level.GetTimersBucket();
    if (const IDeviceController* devices = level.GetDeviceController()) {
        for (const BaseDevice* device : devices->Devices()) {
            DescribeHeld(timers, device->Ware(), device->Product(), device->Uid(), state);
            // The next product shares the device's uid with the held one; its own content type
            // keeps the two apart.
            if (const auto* generator = dynamic_cast<const GeneratorDevice*>(device);
                generator && generator->NextProduct())
                DescribeProduct(timers, *generator->NextProduct(), SvMessages::NextProduct, device->Uid(),
                                *state.add_keepers());
        }
        // A second pass over the same devices fills the separate device list.
        for (const BaseDevice* device : devices->Devices()) DescribeDevice(timers, *device, state);
    }
    if (const ICharacterController* characters = level.GetCharacterController())
        for (const auto& [id, character] : characters->Characters())
            DescribeHeld(timers, character->Ware(), character->Product(), character->Uid(), state);
    // A level without statistics reports no scores; the keepers and devices above are already
    // written.
    if (!level.stats) return;
    for (const std::uint32_t id : level.stats->CharacterIds()) {
        auto& score = *state.add_scores();
        score.set_characterid(id);
        WriteCounters(*level.stats, id, *score.mutable_stats());
    }
}

void WriteCounters(const LevelStats& stats, std::uint32_t characterId,
                   google::protobuf::RepeatedPtrField<SvMessages::LevelStatValue>& values) {
    const std::pair<SvMessages::LevelStat, CharacterWalletField> counters[] = {
        {SvMessages::LevelStatCoins, CharacterWalletField::Cheque},
        {SvMessages::LevelStatServedCustomers, CharacterWalletField::ServedCustomers},
        {SvMessages::LevelStatServedRecipes, CharacterWalletField::SoldRecipes},
        {SvMessages::LevelStatSmiles, CharacterWalletField::HappyCustomers}};
    // Adds the counters in the table's order, zeros included. Calling it twice on the same list
    // would add them twice.
    for (const auto& [stat, field] : counters) {
        auto& value = *values.Add();
        value.set_type(stat);
        value.set_value(stats.GetWalletValue(characterId, field));
    }
}

SvMessages::CharacterStatus DescribeCharacter(GameLevel& level, const BaseCharacter& character,
                                              const CharacterProgress& progress) {
    SvMessages::CharacterStatus status;
    status.set_characterid(character.Id());
    status.set_inputid(progress.inputId);
    status.set_finishedinputid(progress.finishedInputId);
    // Without a running walk the timer stays unset.
    if (progress.walk) *status.mutable_timer() = *progress.walk;
    const PathFollower2& path = character.PathFollower();
    const Cell* at = path.GetCell();
    const bool moving = path.IsMoving();
    // While moving, start and end are the two cells of the current step; a standing cook reports
    // its own cell for both. Walking from 2, 3 to 3, 3 with target 5, 3 gives these three
    // positions, and standing at 2, 3 without a target gives 2, 3 three times.
    SetPosition(*status.mutable_startposition(), moving && path.FromPathCell() ? path.FromPathCell() : at);
    SetPosition(*status.mutable_endposition(), moving && path.ToPathCell() ? path.ToPathCell() : at);
    SetPosition(*status.mutable_targetposition(), path.TargetCell() ? path.TargetCell() : at);

    // Taken before the controller is checked, so the boosters message is present, though empty, in
    // a level without a booster controller.
    auto& boosters = *status.mutable_activeboosters();
    const ActiveBoostersController* controller = level.GetActiveBoostersController();
    if (!controller) return status;
    for (const Boosters::ActiveBooster* booster : controller->GetActiveBoosters(character.Id())) {
        auto& info = *boosters.add_boosters();
        info.set_id(booster->BoosterId);
        info.set_count(booster->RemainingUsageCount);
        info.set_graderank(booster->GradeRank);
    }
    boosters.set_powerstate(controller->GetActiveBoostersState(character.Id()));
    // A zero timer means no cooldown, and the field is then left unset.
    if (const Timers::Timer cooldown = controller->GetIncreaseTimer(character.Id()); !cooldown.IsZero())
        *boosters.mutable_cooldowntimer() = TimerMessage(cooldown);
    if (const Boosters::ActiveBooster* running = controller->GetCurrentReleasingBooster(character.Id())) {
        auto& activated = *boosters.mutable_activated();
        activated.set_id(running->BoosterId);
        activated.set_graderank(running->GradeRank);
        if (const Timers::Timer release = controller->GetReleaseTimer(character.Id()); !release.IsZero())
            *activated.mutable_timer() = TimerMessage(release);
    }
    return status;
}

}  // namespace Zestory
