#pragma once
// Small helpers shared by the level, the meta game and the interface.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zestory {

// A stack of reusable objects: `Get` takes the most recently returned one, or makes a new one
// when the pool is empty. The pool does not check where a returned object came from.
template <class T>
class SimplePool {
public:
    SimplePool(std::function<T()> elementCreator, int count) : elementCreator(std::move(elementCreator)) {
        for (int i = 0; i < count; ++i) elements.push_back(this->elementCreator());
    }

    int Count() const { return int(elements.size()); }

    T Get() {
        if (elements.empty()) return elementCreator();
        T element = std::move(elements.back());
        elements.pop_back();
        return element;
    }

    void Return(T element) { elements.push_back(std::move(element)); }

private:
    std::function<T()> elementCreator;
    std::vector<T> elements;
};

// The name of each value of an enumeration, made once: `Get` makes no new text.
template <class E>
class StringCache {
public:
    StringCache(std::initializer_list<std::pair<E, std::string_view>> names) {
        for (auto& [value, name] : names) map.emplace(value, name);
    }
    const std::string& Get(E value) const {
        static const std::string none;
        auto it = map.find(value);
        return it == map.end() ? none : it->second;
    }

private:
    std::unordered_map<E, std::string> map;
};

namespace TextValidator {
// The input check of fields that take ASCII letters and digits only: the character, or '\0'
// to refuse it.
inline char32_t Alphanumeric(std::u32string_view, int, char32_t added) {
    const bool letter = (added >= 'a' && added <= 'z') || (added >= 'A' && added <= 'Z');
    const bool digit = added >= '0' && added <= '9';
    return letter || digit ? added : U'\0';
}
}  // namespace TextValidator

namespace Vector3Util {
// Equal within a millionth of the larger magnitude, or within 8 of the smallest float step.
inline bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(0.000001f * scale, std::numeric_limits<float>::denorm_min() * 8);
}
// Any vector with x, y and z.
template <class V>
bool IsApproximatelySame(const V& a, const V& b) {
    return Approximately(a.x, b.x) && Approximately(a.y, b.y) && Approximately(a.z, b.z);
}
}  // namespace Vector3Util

namespace Extensions {

// "SplitCamelCase" -> "Split Camel Case", "XMLParser" -> "XML Parser".
std::string SplitCamelCase(std::string_view text);

// The localisation keys of the quality levels (by number) and of the event types (by the
// number of config_common.EventType); "default" beyond the tables.
std::string_view QualityLocalizationKey(std::int32_t levelType);
std::string_view EventTypeLocalizationKey(std::int32_t eventType);

template <class M, class Predicate>
void RemoveAll(std::list<M>& list, Predicate&& predicate) {
    list.remove_if(predicate);
}

// Gold(Price) and Gems(Price) are in schema/price_amounts.h; the grid's sizes and the position
// conversions (Coord::From) in level/grid/.
// FindRecursively and TransformUtil::FindChild search the scene: engine/scene/scene_helpers.h.

}  // namespace Extensions
}  // namespace Zestory
