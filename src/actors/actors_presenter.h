#pragma once
// What the characters and customers of a level show. Their features add their operations here,
// each with a no-op in `NullActorsPresenter`; the level hands it out as `ILevelPresenter::Actors()`.

namespace Zestory {

class IActorsPresenter {
public:
    virtual ~IActorsPresenter() = default;
};

class NullActorsPresenter : public IActorsPresenter {};

}  // namespace Zestory
