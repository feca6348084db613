#pragma once
// The meta game on the test balance over the game's real interface: the screens open as the
// controllers open them, and a test taps them as a player would.

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include "meta/metagame.h"
#include "meta_balance.h"
#include "meta_fixture.h"
#include "ui/kit_fixture.h"

namespace Zestory::Testing {

struct MetaScreens : KitFixture {
    TempContent files;
    ConfigManager configs{files.Content().parent_path(), loop};
    RecordingTavo tavo;
    FakeProfileService profiles;
    Metagame meta;

    MetaScreens() {
        ProfileManager::persistentDataPath = files.Content().parent_path() / "data";
        TimeData::SetClock(&clock);
        Game::configs = &configs;
        Game::routines = &loop;
        Game::SetVexo(std::make_shared<FakeVexo>(tavo, profiles));
        Put(SvConfigCommon::ConfigDataTypeEvents, MetaEvents);
        Put(SvConfigCommon::ConfigDataTypeEventsActivitiesSchedule, MetaSchedule);
        Put(SvConfigCommon::ConfigDataTypeSimpleTokenTypes, MetaSimpleTokens);
        Put(SvConfigCommon::ConfigDataTypeTutorial, MetaTutorial);
        Put(SvConfigCommon::ConfigDataTypeLevels, MetaLevels);
        Put(SvConfigCommon::ConfigDataTypeBoosters, MetaBoosters);
        Put(SvConfigCommon::ConfigDataTypeKitchens, "Kitchens { ID: 1 Visual { LocNameKey: 'kitchen_burger_bar' } }");
        Put(SvConfigCommon::ConfigDataTypeExpRoad, "ExpRoad { ID: 1 Threshold: 0 NewAccountLevel {} }");
        Put(SvConfigCommon::ConfigDataTypeAvatars, "Avatars { ID: 1 View: 'avatar_chef' }");
        Put(SvConfigCommon::ConfigDataTypeGameSettings, "");
        Put(SvConfigCommon::ConfigDataTypeGlobal, "ProfileSettings { ChangeNameCooldown: 60 }");
        Put(SvConfigCommon::ConfigDataTypeSkins, "");
        Put(SvConfigCommon::ConfigDataTypeSeasons, "");
        Put(SvConfigCommon::ConfigDataTypeRatingBoards, "");
    }
    ~MetaScreens() override {
        if (meta.IsInitialized()) meta.Release();
        Game::Reset();
        Game::meta = nullptr;
        Game::configs = nullptr;
        Game::routines = nullptr;
        TimeData::SetClock(nullptr);
    }

    void Put(std::uint32_t kind, const std::string& text) {
        std::shared_ptr<Configs::ConfigMessage> message(configs.Container().Entity(kind)->MessageParser().New());
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << text;
        configs.Container().UpdateConfig(kind, message);
    }
    // The interface, the profile over these documents, the meta game, and the lobby on top.
    void Start(const std::string& game, const std::string& shared = "") {
        StartInterface();
        Game::uiManager = ui;
        tavo.SetSilently(Parse<pdata::PDataGameBase>(game));
        profiles.document = std::make_shared<pdata::PDataShared>(Parse<pdata::PDataShared>(shared));
        auto& profile = Game::Profile();
        profile.Initialize(tavo, profiles);
        profile.InitializeClientFields(configs);
        profile.SubscribeToDocuments(tavo, profiles);
        Game::meta = &meta;
        meta.Initialize();
        meta.OpenLobbyWindow(false, false);
        Frames(30);
    }
    void PushGame(const std::string& game, std::vector<std::uint32_t> changed) {
        tavo.Push(Parse<pdata::PDataGameBase>(game), std::move(changed));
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
