#pragma once
// What the devices, products and wares of a level show. The kitchen's features add their
// operations here, each with a no-op in `NullKitchenPresenter`; the level hands it out as
// `ILevelPresenter::Kitchen()`.

namespace Zestory {

class IKitchenPresenter {
public:
    virtual ~IKitchenPresenter() = default;
};

class NullKitchenPresenter : public IKitchenPresenter {};

}  // namespace Zestory
