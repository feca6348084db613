#pragma once
// Anything that holds one product or one ware: a device, a cook, a ware (which holds a product).
// A keeper refers to what it holds without owning it: the product and ware controllers own the
// things, and a thing points back to the device it stands on, also without owning it.

namespace Zestory {

class BaseProduct;
class BaseWare;

class IProductKeeper {
public:
    virtual ~IProductKeeper() = default;
    virtual BaseProduct* Product() const = 0;
    // Puts the product (or none) in; the keeper keeps the product's back link right.
    virtual void SetProduct(BaseProduct* product) = 0;
};

class IWareKeeper {
public:
    virtual ~IWareKeeper() = default;
    virtual BaseWare* Ware() const = 0;
    virtual void SetWare(BaseWare* ware) = 0;
};

// Holds both: devices and cooks.
class ISuperKeeper : public IProductKeeper, public IWareKeeper {};

}  // namespace Zestory
