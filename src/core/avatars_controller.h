#pragma once
// Turns a player's avatar choice into a picture key and loads the picture: a built-in avatar is a
// sprite of the avatar atlas under its configured view name (with a second version, V + "_arena",
// for the ladders), a social picture is its URL.
//
//     avatars.Initialize(*Game::configs->Get<Configs::AvatarsConfigEntity>());
//     avatars.LoadAvatar(avatars.GetAvatarBuiltinKeyOrURL(infoBytes, url, false), show);
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "engine/render/runtime_texture_loader.h"

namespace profiles {
class ExtendedInfo;
}

namespace Zestory {

class SpriteAtlas;
namespace Configs {
class AvatarsConfigEntity;
}

class AvatarsController {
public:
    static constexpr const char* DummyAvatarKey = "avatar_back";
    static constexpr const char* ArenaAvatarPostfix = "_arena";
    static constexpr std::uint32_t GarbageThreshold = 100;

    // `atlas` may be null: every built-in key then has no sprite.
    AvatarsController(std::shared_ptr<const SpriteAtlas> atlas, TextureFetch fetch);

    // Registers the picture of every configured avatar, then of every made-up player's avatar.
    void Initialize(const Configs::AvatarsConfigEntity& avatarsConfig);
    void LoadAvatar(const std::optional<std::string>& key, TextureCallback callback);

    // Nothing before Initialize or for an avatar the configuration does not know.
    std::optional<std::string> GetAvatarBuiltinKey(std::uint32_t avatarId, bool arena) const;
    std::optional<std::string> GetAvatarBuiltinKeyOrURL(const profiles::ExtendedInfo& info,
                                                        const std::optional<std::string>& url, bool arena) const;
    // Bytes that do not parse are logged and read as an empty record (avatar 1).
    std::optional<std::string> GetAvatarBuiltinKeyOrURL(std::string_view infoBytes,
                                                        const std::optional<std::string>& url, bool arena) const;

    const std::vector<std::string>& BuiltinKeys() const { return builtinKeys; }

private:
    void Register(const std::string& key);

    Logger log{"AvatarsController"};
    RuntimeTextureLoader runtimeTextureLoader;
    std::shared_ptr<const SpriteAtlas> atlas;
    const Configs::AvatarsConfigEntity* avatarsConfig = nullptr;
    std::vector<std::string> builtinKeys;
};

}  // namespace Zestory
