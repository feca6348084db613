#pragma once
// A player's picture that arrives later: a built-in avatar by key or a downloaded one by URL,
// shown on the image once the avatars controller has it. Until then, and after `Clear`, the image
// shows the template's own picture, so a reused row never keeps someone else's face.

#include <memory>
#include <string>

#include "engine/render/runtime_texture_loader.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace Zestory {

class AsyncLoadingAvatar : public Component {
public:
    void SetAvatar(const std::string& key);
    void Clear();
    const std::string& Key() const { return key; }
    UI::Image* Picture() const { return image.Get(); }
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Destroyed() override { Release(); }

private:
    void Release();

    Ref<UI::Image> image;
    std::shared_ptr<const Sprite> defaultSprite;
    std::shared_ptr<ITextureProvider> loaded;
    std::string key;
};

}  // namespace Zestory
