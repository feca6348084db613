#pragma once
// The meta game on the test balance over the game's real interface: the screens open as the
// controllers open them, and a test taps them as a player would.

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include "meta/metagame.h"
#include "meta_world.h"
#include "ui/kit_fixture.h"

namespace Zestory::Testing {

struct MetaScreens : KitFixture {
    TempContent files;
    ConfigManager configs{files.Content().parent_path(), loop};
    RecordingTavo tavo;
    FakeProfileService profiles;
    Metagame meta;

    MetaScreens() {
        BindMetaServices(configs, loop, clock, tavo, profiles, files.Content().parent_path() / "data");
        PutMetaBalance(configs);
        Put(SvConfigCommon::ConfigDataTypeGlobal, "ProfileSettings { ChangeNameCooldown: 60 }");
    }
    ~MetaScreens() override {
        if (meta.IsInitialized()) meta.Release();
        UnbindMetaServices();
    }

    void Put(std::uint32_t kind, const std::string& text) { PutConfig(configs, kind, text); }
    // The interface, the profile over these documents, the meta game, and the lobby on top.
    void Start(const std::string& game, const std::string& shared = "") {
        StartInterface();
        Game::uiManager = ui;
        BindProfile(configs, tavo, profiles, game, shared);
        Game::meta = &meta;
        meta.Initialize();
        meta.OpenLobbyWindow(false, false);
        Frames(30);
    }
    void PushGame(const std::string& game, const std::vector<std::uint32_t>& changed) {
        PushGameDiff(tavo, game, changed);
    }
    // Keeps this screen at every shot size, and comes back to the window's size.
    void ShootAll(const std::string& name) {
        for (auto [w, h] : ShotSizes) {
            graphics.SetScreenSize(w, h);
            Frames(2);
            Shoot(name);
        }
        graphics.SetScreenSize(540, 960);
        Frames(2);
    }
    void Tap(const Component& target) {
        const auto corners = target.Object().GetRectTransform()->WorldCorners();
        const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
        input.PointerDown(0, {centre.x, centre.y});
        Frames(1);
        input.PointerUp(0, {centre.x, centre.y});
        Frames(1);
    }
};

}  // namespace Zestory::Testing
