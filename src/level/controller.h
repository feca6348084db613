#pragma once
// What the level asks of each of its controllers: a step per frame, and a release at the end.

#include <cstdint>

namespace Zestory {

class IController {
public:
    virtual ~IController() = default;
    virtual void Release() = 0;
    virtual void Update(std::int64_t time) = 0;
};

}  // namespace Zestory
