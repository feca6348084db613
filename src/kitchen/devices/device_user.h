#pragma once
// A cook as the devices see it: two hands that hold a product or a ware (which may hold a product
// itself), the character id that counts into the wallets, and the two clean-ups that serving,
// throwing away and clearing bowls need. The character model implements it.

#include <cstdint>

#include "kitchen/keepers.h"

namespace Zestory {

class IDeviceUser : public ISuperKeeper {
public:
    // The character id of the match.
    virtual std::uint32_t Id() const = 0;
    // The local player's cook.
    virtual bool IsPlayer() const = 0;
    // Destroys the product in the hands, then the product in the held ware.
    virtual void DestroyProduct() = 0;
    virtual void DestroyWare() = 0;
};

}  // namespace Zestory
