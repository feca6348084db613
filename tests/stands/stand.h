#pragma once
// What the stands share: the scripted run that ends with the pass line, and the log they write to.

#include <string>

#include "base/log.h"
#include "engine/scene/component.h"

namespace Zestory::Tests {

const Logger& StandLog();

// Runs once, in its first frame; reaching the end without an error logs the pass line. It compares
// nothing itself: a missing pass line marks a failed run.
class ScriptedStand : public Component {
public:
    static constexpr const char* PassLine = "<color=green>TESTS PASSED</color>";

protected:
    void Start() override;
    virtual void Run() = 0;
    void Passed() const;
};

// A stand driven by a key: the stands' program hands it what is typed in its window.
class KeyedStand : public Component {
public:
    virtual void OnTyped(const std::string& text) = 0;
};

}  // namespace Zestory::Tests
