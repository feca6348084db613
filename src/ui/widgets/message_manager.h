#pragma once
// Toasts: short floating messages over the interface that rise and fade by themselves. At most
// one shows at a time; a new one replaces the current one at once, and opening a window removes
// it. The look of a toast is a pooled flying text chosen by its pool name, the preset:
// "FlyingTextDefault", "FlyingTextBigWhite".
//
//     MessageManager::Instance()->ShowMessageUnique("Link not configured!", "FlyingTextDefault");

#include <string>

#include "core/singleton.h"
#include "engine/scene/transform.h"
#include "ui/widgets/flying_text.h"

namespace Zestory {

class MessageManager : public SceneSingleton<MessageManager> {
public:
    static constexpr const char* DefaultPreset = "FlyingTextDefault";
    static constexpr const char* BigWhitePreset = "FlyingTextBigWhite";

    // Shows `message` at `anchor`, or at this object when none is given. A preset the pool does
    // not know shows nothing (the pool says so).
    void ShowMessageUnique(const std::string& message, const std::string& preset = DefaultPreset,
                           RectTransform* anchor = nullptr);
    void HideMessage() { ReleaseCurrent(); }
    IFlyingText* Current() const { return currentObject ? flyingText : nullptr; }

private:
    void ReleaseCurrent();

    IFlyingText* flyingText = nullptr;
    Ref<SceneObject> currentObject;
};

}  // namespace Zestory
