/*
 * Answers two kinds of question without keeping state. Device checks come down to whether a
 * character may use the device's cell, and a customer is judged by the device he sits at. Recipe
 * checks walk the open recipes and compare each one's buffer, taken from the product's own graph,
 * with the product.
 */
#include "tutorial/tutorial_trigger_util.h"

#include "actors/characters/base_character.h"
#include "actors/characters/character_controller.h"
#include "actors/customers/customer.h"
#include "core/game.h"
#include "kitchen/devices/base_device.h"
#include "kitchen/devices/customer_seat_device.h"
#include "kitchen/mix/mix_controller.h"
#include "kitchen/mix/mix_graph.h"
#include "level/game_level.h"

namespace Zestory::Tutorial {

bool TutorialTriggerUtil::IsCharacterDevice(IGameLevel& level, std::uint32_t characterId, const BaseDevice& device) {
    auto* characters = level.GetCharacterController();
    // A device without a cell belongs to nobody, and so does every device while the level has no
    // character controller.
    return characters && device.GetCell() && characters->IsCellAvailable(characterId, *device.GetCell());
}

bool TutorialTriggerUtil::IsPlayerDevice(IGameLevel& level, const BaseDevice& device) {
    auto* characters = level.GetCharacterController();
    auto* player = characters ? characters->GetPlayer() : nullptr;
    return player && IsCharacterDevice(level, player->Id(), device);
}

bool TutorialTriggerUtil::IsPlayerCustomer(IGameLevel& level, const Customer& customer) {
    const CustomerSeatDevice* seat = customer.Seat();
    return !seat || IsPlayerDevice(level, *seat);
}

namespace {

template <class Test>
bool AnyOpenRecipe(const MixVertex& product, const std::vector<SvMessages::Recipe>& recipes, Test test) {
    // Buffers are looked up per graph, so a product without one matches nothing.
    if (!product.graph) return false;
    const MixController& mix = Game::GetMixController();
    for (const auto& recipe : recipes) {
        // Finished recipes are passed over: a product that fits only a served order gives false.
        if (recipe.isdone()) continue;
        if (test(mix.GetBuffer(recipe.typeid_(), product.graph->GraphIndex()))) return true;
    }
    return false;
}

}  // namespace

bool RecipeCheckerUtility::IsMatch(const MixVertex& product, const std::vector<SvMessages::Recipe>& recipes) {
    return AnyOpenRecipe(product, recipes, [&](std::uint64_t buffer) {
        // A buffer of 0 is refused first, else a product whose own buffer is 0 would equal it.
        return buffer != 0 && (product.CanPossibleTransitionOtherTime(buffer) || buffer == product.buffer);
    });
}

bool RecipeCheckerUtility::IsBufferMatch(const MixVertex& product, const std::vector<SvMessages::Recipe>& recipes) {
    return AnyOpenRecipe(product, recipes,
                         [&](std::uint64_t buffer) { return buffer != 0 && buffer == product.buffer; });
}

bool RecipeCheckerUtility::HasComponents(const MixVertex& product) { return !product.components.empty(); }

}  // namespace Zestory::Tutorial
