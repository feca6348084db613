#pragma once
// A map that keeps its keys in insertion order, for every place where the order of iteration
// shows up in behaviour (the order listeners run, fields are written, entries are sent).
// Setting an existing key replaces its value in place; erasing closes the gap.

#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zestory {

template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedMap {
public:
    using Entry = std::pair<Key, Value>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

    bool Contains(const Key& key) const { return index.contains(key); }

    Value* Find(const Key& key) {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    const Value* Find(const Key& key) const {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    const Value& At(const Key& key) const {
        if (const Value* v = Find(key)) return *v;
        throw std::out_of_range("OrderedMap: no such key");
    }

    // The value of `key`, appended default-made when missing.
    Value& operator[](const Key& key) {
        if (Value* v = Find(key)) return *v;
        return Append(key, Value{});
    }

    // Replaces the value in place, or appends the pair. Returns the stored value.
    Value& Set(const Key& key, Value value) {
        if (Value* v = Find(key)) return *v = std::move(value);
        return Append(key, std::move(value));
    }

    // Appends only when the key is new; returns whether it was.
    bool TryAdd(const Key& key, Value value) {
        if (Contains(key)) return false;
        Append(key, std::move(value));
        return true;
    }

    bool Erase(const Key& key) {
        auto it = index.find(key);
        if (it == index.end()) return false;
        const std::size_t at = it->second;
        index.erase(it);
        entries.erase(entries.begin() + std::ptrdiff_t(at));
        for (std::size_t i = at; i < entries.size(); ++i) index[entries[i].first] = i;
        return true;
    }

    void Clear() {
        entries.clear();
        index.clear();
    }

private:
    Value& Append(const Key& key, Value value) {
        index.emplace(key, entries.size());
        entries.emplace_back(key, std::move(value));
        return entries.back().second;
    }

    std::vector<Entry> entries;
    std::unordered_map<Key, std::size_t, Hash> index;
};

}  // namespace Zestory
