#pragma once
// What the level's own views ask of the cooks' views, which the actors' presenter owns: where a
// cook's view is.

#include <cstdint>

namespace Zestory {

class Transform;

class ICookViews {
public:
    virtual ~ICookViews() = default;
    // The view of a cook by character id, or null.
    virtual Transform* CookView(std::uint32_t characterId) = 0;
    // The mentor chef's view, or null.
    virtual Transform* ChiefView() = 0;
};

}  // namespace Zestory
