#pragma once
// What a level view tells the show staged around some kitchens (a chefs' duel, a television
// studio): after the level is built, when play starts, when a customer's whole order has been
// served, and when the level finishes. The show only plays animations; the level never waits.

namespace Zestory {

class IGameLevel;

namespace Core::Views {

class ILevelViewAnimator {
public:
    virtual ~ILevelViewAnimator() = default;
    virtual void LevelStart() = 0;
    virtual void LevelFinish() = 0;
    virtual void GiveRecipe() = 0;
    virtual void PostInitialize(IGameLevel& level) = 0;
};

}  // namespace Core::Views
}  // namespace Zestory
