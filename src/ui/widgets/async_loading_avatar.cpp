#include "ui/widgets/async_loading_avatar.h"

#include "core/avatars_controller.h"
#include "core/game.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(AsyncLoadingAvatar);

void AsyncLoadingAvatar::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("image", image);
}

void AsyncLoadingAvatar::Created() { defaultSprite = image->GetSprite(); }

void AsyncLoadingAvatar::Release() {
    if (loaded) loaded->Release();
    loaded.reset();
}

void AsyncLoadingAvatar::Clear() {
    Release();
    key.clear();
    image->SetSprite(defaultSprite);
}

void AsyncLoadingAvatar::SetAvatar(const std::string& avatarKey) {
    Clear();
    key = avatarKey;
    if (key.empty() || !Game::avatarsController) return;
    Ref<AsyncLoadingAvatar> self(this);
    const std::string asked = key;
    Game::avatarsController->LoadAvatar(key, [self, asked](std::shared_ptr<ITextureProvider> picture) {
        // A row rebound meanwhile asked for another face: this one is given back.
        if (!self || self->key != asked) {
            if (picture) picture->Release();
            return;
        }
        self->Release();
        self->loaded = std::move(picture);
        if (self->loaded)
            if (auto sprite = self->loaded->GetSprite()) self->image->SetSprite(sprite);
    });
}

}  // namespace Zestory
