/*
 * Creates the bot's standing housekeeping tasks and watches who uses the slicing tables. Start
 * makes one task per kind, with a data record where the kind needs settings, and leaves renewal to
 * BaseRule::OnFinishTask, which passes the same record on. It then subscribes to the device
 * interactions of the characters in the level. OnInteractWithDevice turns those events into a
 * timeout on the table, or lifts it, in the bot's own device data. Dispose has to unsubscribe
 * while the bot is still set.
 */
#include "bots/brain/rules/create_simple_devices_interaction_tasks_rule.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "bots/brain/bot_control_player_module.h"
#include "bots/tasks/housekeeping_tasks.h"
#include "kitchen/devices/slicing_table_device.h"
#include "level/game_level.h"

namespace Zestory::Bots::Rules {
namespace {

// The configured percentages become fractions.
float Fraction(std::uint32_t percent) { return float(percent) * 0.01f; }

}  // namespace

// The timeout is converted once, ahead of Start, because the interaction handler uses it in
// seconds: 2500 ms becomes 2.5.
void CreateSimpleDevicesInteractionTasksRule::PostInitialize() {
    slicingTableInteractionTimeout = float(Data.RuleConfig.slicingtableinteractiontimeoutmilliseconds()) * 0.001f;
}

void CreateSimpleDevicesInteractionTasksRule::Start() {
    using namespace Tasks;
    const auto& config = Data.RuleConfig;
    auto trash = std::make_shared<ThrowToTrashTaskContainer>();
    // Renewal hands on the finished task's current weight, which may differ from the configured
    // one, so the record carries the configured value along with the increment.
    trash->DefaultWeight = config.throwtotrashtaskweight();
    trash->IncrementWeight = config.throwtotrashincweight();
    trash->WaitIdlesCount = config.throwtotrashwaitidlescount();
    CreateTask<ThrowToTrashTask>(config.throwtotrashtaskweight(), &BaseRule::OnFinishTask<ThrowToTrashTask>, trash);
    // This kind needs no settings. The typed null pointer lets the compiler deduce the Data
    // parameter, which a bare nullptr would not, and CreateTask turns it into an empty std::any.
    CreateTask<SetWareForDeviceTask>(config.setwarefordevicetaskweight(), &BaseRule::OnFinishTask<SetWareForDeviceTask>,
                                     std::shared_ptr<std::nullptr_t>());
    CreateTask<TakeWareOutOfPlaceTask>(config.takewareoutofplacetaskweight(),
                                       &BaseRule::OnFinishTask<TakeWareOutOfPlaceTask>,
                                       std::shared_ptr<std::nullptr_t>());
    auto slicing = std::make_shared<SliceProductTaskContainer>();
    // The slicing time stays in milliseconds, unlike the interaction timeout.
    slicing->TimeMilliseconds = config.slicingtaskslicetimemilliseconds();
    CreateTask<SliceProductTask>(config.slicingtaskweight(), &BaseRule::OnFinishTask<SliceProductTask>, slicing);
    CreateTask<SetProductToOwnEmptyTableTask>(config.setproducttoownemptytabletaskweight(),
                                              &BaseRule::OnFinishTask<SetProductToOwnEmptyTableTask>,
                                              std::shared_ptr<std::nullptr_t>());
    CreateTask<SetProductToSharedEmptyTableTask>(config.setproducttosharedemptytabletaskweight(),
                                                 &BaseRule::OnFinishTask<SetProductToSharedEmptyTableTask>,
                                                 std::shared_ptr<std::nullptr_t>());
    auto burnt = std::make_shared<ThrowInTrashBoxBurntProductTaskContainer>();
    // The group's common parameters are copied into the record, so the task does not depend on the
    // rule to read them.
    burnt->CommonRulesParams = Data.CommonConfig;
    CreateTask<ThrowInTrashBoxBurntProductTask>(config.throwintrashboxburntproducttaskweight(),
                                                &BaseRule::OnFinishTask<ThrowInTrashBoxBurntProductTask>, burnt);
    CreateTask<TakeBurntProductTask>(config.takeburntproducttaskweight(), &BaseRule::OnFinishTask<TakeBurntProductTask>,
                                     std::shared_ptr<std::nullptr_t>());
    CreateTask<TakeProductFromGeneratorTask>(config.takeproductfromgeneratordeviceweight(),
                                             &BaseRule::OnFinishTask<TakeProductFromGeneratorTask>,
                                             std::shared_ptr<std::nullptr_t>());
    CreateTask<SetToEmptyTableWareWithReadyProductTask>(
        config.settoemptytablewarewithreadyproducttaskweight(),
        &BaseRule::OnFinishTask<SetToEmptyTableWareWithReadyProductTask>, std::shared_ptr<std::nullptr_t>());
    auto ready = std::make_shared<TakeReadyProductContainer>();
    // A configured 80 becomes 0.8.
    ready->Process = Fraction(config.takereadyproducttaskprocess());
    CreateTask<TakeReadyProductTask>(config.takereadyproducttaskweight(), &BaseRule::OnFinishTask<TakeReadyProductTask>,
                                     ready);
    // Other areas have their own percentage and weight, so the bot can be tuned to treat ready
    // products there differently from those covered by the task above.
    auto readyOther = std::make_shared<TakeReadyProductOtherAreasContainer>();
    readyOther->Process = Fraction(config.takereadyproductotherareastaskprocess());
    CreateTask<TakeReadyProductOtherAreasTask>(config.takereadyproductotherareastaskweight(),
                                               &BaseRule::OnFinishTask<TakeReadyProductOtherAreasTask>, readyOther);
    CreateTask<TakeDirtyBowlTask>(config.takedirtybowltaskweight(), &BaseRule::OnFinishTask<TakeDirtyBowlTask>,
                                  std::shared_ptr<std::nullptr_t>());
    CreateTask<SetDirtyBowlToWasherTask>(config.setdirtybowltowashertaskweight(),
                                         &BaseRule::OnFinishTask<SetDirtyBowlToWasherTask>,
                                         std::shared_ptr<std::nullptr_t>());
    // The bot's own character is included on purpose: its interactions lift the timeout, while
    // those of the others set it. Characters that join the level after this point are not
    // subscribed here.
    ForEachCharacter([this](BaseCharacter& character) {
        character.InteractWithDeviceEvent.Add(*this, &CreateSimpleDevicesInteractionTasksRule::OnInteractWithDevice);
    });
}

void CreateSimpleDevicesInteractionTasksRule::ForEachCharacter(
    const std::function<void(BaseCharacter&)>& action) const {
    // Start and Dispose both come through here, so a missing bot, a released level or an absent
    // character controller ends the walk quietly.
    if (!bot || bot->Level().IsReleased()) return;
    const ICharacterController* characters = bot->Level().GetCharacterController();
    if (!characters) return;
    for (const auto& [id, character] : characters->Characters()) action(*character);
}

// The unnamed flag is not consulted, so the timeout is handled the same way whatever its value.
// Devices that are not slicing tables are ignored.
void CreateSimpleDevicesInteractionTasksRule::OnInteractWithDevice(std::int32_t deviceUid, bool,
                                                                   std::uint32_t characterId) {
    if (!bot) return;
    auto* table = bot->Level().Entities().GetEntity<SlicingTableDevice>(deviceUid);
    if (!table) return;
    // Another cook's use starts the timeout afresh: with 2.5 s configured, the bot is to leave the
    // table alone for that long. The bot's own use clears it, so it can go on slicing at once; a
    // table without runtime data is left as it is.
    if (characterId != bot->ControlledPlayer().Id())
        bot->AvailableItems().SetInteractionTimeout(table, slicingTableInteractionTimeout);
    else if (auto* data = bot->AvailableItems().DeviceRuntimeDatas().Find(deviceUid))
        data->ResetInteractionTimeOut();
}

// Unsubscribing comes first because ForEachCharacter needs the bot, which BaseRule::Dispose sets
// to null. In the reverse order the handlers would stay attached. A second call finds no bot and
// detaches nothing.
void CreateSimpleDevicesInteractionTasksRule::Dispose() {
    ForEachCharacter([this](BaseCharacter& character) { character.InteractWithDeviceEvent.RemoveAll(*this); });
    BaseRule::Dispose();
}

}  // namespace Zestory::Bots::Rules
