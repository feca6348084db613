/*
 * Maps an avatar id or a picture URL to a key, and passes keys to the texture loader. Built-in
 * keys are registered with the loader beforehand: the dummy's in the constructor, the configured
 * ones, plain and arena, in Initialize. The key lookups load nothing; their result is meant for
 * LoadAvatar.
 */
#include "core/avatars_controller.h"

#include "configs/booster_configs.h"
#include "engine/render/texture.h"
#include "srv/profiles/profiles.pb.h"

namespace Zestory {

AvatarsController::AvatarsController(std::shared_ptr<const SpriteAtlas> atlas, TextureFetch fetch)
    : runtimeTextureLoader(GarbageThreshold, std::move(fetch)), atlas(std::move(atlas)) {
    Register(DummyAvatarKey);
}

void AvatarsController::Register(const std::string& key) {
    std::shared_ptr<const Sprite> sprite = atlas ? atlas->Find(key) : nullptr;
    if (!sprite) log.WithField("atlas type", "AvatarSpritesConfig").WithField("name", key).Warn("sprite not found");
    // A key without a sprite is registered too, with null, and is still listed in BuiltinKeys().
    runtimeTextureLoader.AddBuiltInSprite(key, std::move(sprite));
    builtinKeys.push_back(key);
}

void AvatarsController::Initialize(const Configs::AvatarsConfigEntity& config) {
    // Kept as a bare pointer, so the configuration must outlive the controller's key lookups.
    avatarsConfig = &config;
    const auto add = [this](const std::string& view) {
        Register(view);
        Register(view + ArenaAvatarPostfix);
    };
    if (!config.Config()) return;
    for (const auto& avatar : config.Config()->avatars()) add(avatar.view());
    for (const auto& avatar : config.Config()->fakesocialavatars()) add(avatar.view());
}

void AvatarsController::LoadAvatar(const std::optional<std::string>& key, TextureCallback callback) {
    runtimeTextureLoader.LoadTexture(key, std::move(callback));
}

std::optional<std::string> AvatarsController::GetAvatarBuiltinKey(std::uint32_t avatarId, bool arena) const {
    if (!avatarsConfig) return std::nullopt;
    const std::string view = avatarsConfig->GetAvatarView(avatarId);
    // Without this test an unknown id would give the bare key "_arena" when the arena version is
    // asked for.
    if (view.empty()) return std::nullopt;
    return arena ? view + ArenaAvatarPostfix : view;
}

std::optional<std::string> AvatarsController::GetAvatarBuiltinKeyOrURL(const profiles::ExtendedInfo& info,
                                                                       const std::optional<std::string>& url,
                                                                       bool arena) const {
    const auto& values = info.intvalues();
    const auto avatar = values.find("Avatar");
    // An absent "Avatar" and a stored 0 both stand for avatar 1.
    const std::int64_t avatarId = avatar == values.end() || avatar->second == 0 ? 1 : avatar->second;
    const auto ignore = values.find("IgnoreGameAvatar");
    const bool ignoreGameAvatar = ignore != values.end() && ignore->second != 0;
    // A URL alone is not enough: with "Avatar" 5, "IgnoreGameAvatar" 0 and a URL, the key of
    // avatar 5 is returned.
    if (url && !url->empty() && ignoreGameAvatar) return url;
    return GetAvatarBuiltinKey(static_cast<std::uint32_t>(avatarId), arena);
}

std::optional<std::string> AvatarsController::GetAvatarBuiltinKeyOrURL(std::string_view infoBytes,
                                                                       const std::optional<std::string>& url,
                                                                       bool arena) const {
    profiles::ExtendedInfo info;
    if (!info.ParseFromArray(infoBytes.data(), static_cast<int>(infoBytes.size()))) {
        log.Error("extended info does not parse, the default avatar is shown");
        // A failed parse can leave the fields read so far. Clearing drops them, "IgnoreGameAvatar"
        // included, so the URL is not chosen either.
        info.Clear();
    }
    return GetAvatarBuiltinKeyOrURL(info, url, arena);
}

}  // namespace Zestory
