#pragma once
// Is a customer or a device on the player's side of the kitchen, and could a product still serve
// a customer's open order? Shared by the chef's hints and the trash-box hint. The level is the
// one being played.

#include <cstdint>
#include <vector>

#include "schema/match_messages.h"

namespace Zestory {
class BaseDevice;
class Customer;
class MixVertex;
class IGameLevel;
}  // namespace Zestory

namespace Zestory::Tutorial {

namespace TutorialTriggerUtil {
// A customer without a seat counts as the player's.
bool IsPlayerCustomer(IGameLevel& level, const Customer& customer);
bool IsCharacterDevice(IGameLevel& level, std::uint32_t characterId, const BaseDevice& device);
bool IsPlayerDevice(IGameLevel& level, const BaseDevice& device);
}  // namespace TutorialTriggerUtil

namespace RecipeCheckerUtility {
// Some open recipe is this product, or can still be made from it by further mixing.
bool IsMatch(const MixVertex& product, const std::vector<SvMessages::Recipe>& recipes);
// Some open recipe is exactly this product.
bool IsBufferMatch(const MixVertex& product, const std::vector<SvMessages::Recipe>& recipes);
bool HasComponents(const MixVertex& product);
}  // namespace RecipeCheckerUtility

}  // namespace Zestory::Tutorial
