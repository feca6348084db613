#pragma once
// A player's picture that arrives later: a built-in avatar by key (a sprite) or a downloaded one
// by URL (a texture), shown once the avatars controller has it, with the spinner while it loads.
// Until then, and after `Clear`, the sprite image shows the template's own picture, so a reused
// row never keeps someone else's face. A picture that arrives for an older request, or after
// `Clear`, is given back unseen.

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
    UI::RawImage* Texture() const { return rawImage.Get(); }
    bool IsLoading() const { return loadingSpinner && loadingSpinner->ActiveSelf(); }
    void Describe(Fields& fields) override;

protected:
    void Created() override;
    void Destroyed() override { Release(); }

private:
    void Release();
    void Show(std::shared_ptr<ITextureProvider> picture);
    void ShowSpinner(bool show);

    Ref<UI::Image> image;
    Ref<UI::RawImage> rawImage;
    Ref<SceneObject> loadingSpinner;
    std::shared_ptr<const Sprite> defaultSprite;
    std::shared_ptr<ITextureProvider> loaded;
    std::string key;
};

}  // namespace Zestory
