#pragma once
// An entity of a level that the match server knows too: a cook, device, product, ware or
// customer. Its uid is the same on the server and on every client of a match; -1 while it is
// not registered. Entities are `Trackable`, so a stored `Ref` to one notices its end.

#include <cstdint>
#include <string>

#include "base/lifetime.h"

namespace Zestory {

class INetEntity : public Trackable {
public:
    static constexpr std::int32_t NoUid = -1;

    ~INetEntity() override = default;

    std::int32_t Uid() const { return uid; }
    void SetUid(std::int32_t value) { uid = value; }
    // The entity's text form, for logs.
    virtual std::string ToString() const = 0;

private:
    std::int32_t uid = NoUid;
};

}  // namespace Zestory
