/*
 * Runs one picture request at a time for a UI row. SetAvatar clears the row, records the key and
 * asks the avatars controller; the callback compares that key with the current one before Show
 * puts the picture up. The held provider is released on each clear, replacement and destruction.
 */
#include "ui/widgets/async_loading_avatar.h"

#include "core/avatars_controller.h"
#include "core/game.h"
#include "engine/scene/scene_object.h"

namespace Zestory {

ZESTORY_COMPONENT(AsyncLoadingAvatar);

void AsyncLoadingAvatar::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Required("image", image);
    fields.Optional("rawImage", rawImage);
    fields.Optional("loadingSpinner", loadingSpinner);
}

// Taken before a request can replace the sprite, since Clear restores the image from it.
void AsyncLoadingAvatar::Created() { defaultSprite = image->GetSprite(); }

void AsyncLoadingAvatar::Release() {
    if (loaded) loaded->Release();
    loaded.reset();
}

void AsyncLoadingAvatar::ShowSpinner(bool show) {
    if (SceneObject* spinner = loadingSpinner.Get()) spinner->SetActive(show);
}

void AsyncLoadingAvatar::Clear() {
    Release();
    // Forgotten, so that a picture still on its way is given back when it comes.
    key.clear();
    image->SetSprite(defaultSprite);
    // Undoes the hiding that Show does for a downloaded texture.
    image->Object().SetActive(true);
    if (UI::RawImage* raw = rawImage.Get()) {
        raw->SetTexture(nullptr);
        raw->Object().SetActive(false);
    }
    ShowSpinner(false);
}

void AsyncLoadingAvatar::SetAvatar(const std::string& avatarKey) {
    Clear();
    key = avatarKey;
    if (key.empty() || !Game::avatarsController) return;
    // Switched on before the request, so a callback that ran inside LoadAvatar could still switch
    // it off.
    ShowSpinner(true);
    Ref<AsyncLoadingAvatar> self(this);
    const std::string asked = key;
    Game::avatarsController->LoadAvatar(key, [self, asked](std::shared_ptr<ITextureProvider> picture) {
        // A row rebound or cleared meanwhile: this one is given back.
        if (!self || self->key != asked) {
            if (picture) picture->Release();
            return;
        }
        self->Show(std::move(picture));
    });
}

void AsyncLoadingAvatar::Show(std::shared_ptr<ITextureProvider> picture) {
    ShowSpinner(false);
    // Two requests for the same key both pass the callback's check, so the second gives back the
    // first's picture here.
    Release();
    loaded = std::move(picture);
    if (!loaded) return;
    if (auto sprite = loaded->GetSprite()) {
        image->SetSprite(std::move(sprite));
        return;
    }
    UI::RawImage* raw = rawImage.Get();
    auto texture = loaded->GetTexture();
    if (!raw || !texture) return;
    raw->SetTexture(std::move(texture));
    raw->Object().SetActive(true);
    // Hidden, so that the template's picture does not show around the downloaded one.
    if (&image->Object() != &Object()) image->Object().SetActive(false);
}

}  // namespace Zestory
