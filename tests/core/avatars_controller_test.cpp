/*
 * Checks how AvatarsController turns a player's stored choice into a built-in key or a picture's
 * address, and how LoadAvatar answers for either. The choice arrives as serialized ExtendedInfo
 * beside an optional social picture URL. Initialize must run before choices resolve, since the
 * config maps IDs to views. The controller is built from an atlas and a fetch function, and the
 * tests leave out whichever they do not need.
 */
#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include "configs/booster_configs.h"
#include "core/avatars_controller.h"
#include "engine/engine_fixture.h"
#include "engine/render/texture.h"
#include "srv/profiles/profiles.pb.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// Lets a case be written as protobuf text: it is parsed and serialized again, since the controller
// takes the wire bytes. Empty text becomes an empty message.
std::optional<std::string> Key(const AvatarsController& avatars, const std::string& info,
                               const std::optional<std::string>& url, bool arena) {
    profiles::ExtendedInfo parsed;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(info, &parsed));
    return avatars.GetAvatarBuiltinKeyOrURL(parsed.SerializeAsString(), url, arena);
}

TEST(Avatars, ChoiceBecomesAKeyOrTheSocialPicture) {
    // No atlas and no fetch function: this test asks for keys and loads no picture.
    AvatarsController avatars(nullptr, {});
    EXPECT_EQ(avatars.BuiltinKeys(), std::vector<std::string>{"avatar_back"});
    EXPECT_EQ(avatars.GetAvatarBuiltinKey(1, false), std::nullopt) << "before Initialize";

    Configs::AvatarsConfigEntity config;
    auto message = std::make_shared<SvConfigGame::ConfigAvatars>();
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
        "Avatars { ID: 1 View: 'chef' } Avatars { ID: 7 View: 'cat' } FakeSocialAvatars { ID: 50 View: 'fox' }",
        message.get()));
    config.UpdateConfig(message);
    avatars.Initialize(config);
    // Each view gives a plain key and an arena key, after avatar_back and in config order with the
    // social ones last: 1 + 3 * 2 = 7 keys.
    EXPECT_EQ(avatars.BuiltinKeys(),
              (std::vector<std::string>{"avatar_back", "chef", "chef_arena", "cat", "cat_arena", "fox", "fox_arena"}));
    // Without an atlas no key has its picture, and each says so.
    std::vector<std::string> missing;
    for (const LogRecord& record : Testing::CapturedLogs())
        if (record.level == LogLevel::Warn && record.message == "sprite not found")
            for (const LogField& field : record.fields)
                if (field.name == "name") missing.push_back(LogValueText(field.value));
    // The lists are compared whole and in order, so a key reported twice fails as well.
    EXPECT_EQ(missing, avatars.BuiltinKeys());

    struct Case {
        const char* info;
        std::optional<std::string> url;
        bool arena;
        std::optional<std::string> key;
    };
    // With nothing chosen the answer is ID 1, even if a URL is there. The URL wins only when
    // IgnoreGameAvatar is set and the URL is not empty. Avatar 0 counts as no choice, but an ID
    // the config lacks, such as 8, gives no key instead of the default. The last value is 2^32 +
    // 7, which is cut to 32 bits and so finds 7, the cat.
    const Case cases[] = {
        {"", "http://pic", false, "chef"},
        {"IntValues { key: 'IgnoreGameAvatar' value: 1 }", "", false, "chef"},
        {"IntValues { key: 'IgnoreGameAvatar' value: 1 }", "http://pic", false, "http://pic"},
        {"IntValues { key: 'Avatar' value: 7 }", std::nullopt, true, "cat_arena"},
        {"IntValues { key: 'Avatar' value: 0 }", std::nullopt, false, "chef"},
        {"IntValues { key: 'Avatar' value: 8 }", std::nullopt, true, std::nullopt},
        {"IntValues { key: 'Avatar' value: 4294967303 }", std::nullopt, false, "cat"},
    };
    for (const auto& c : cases) EXPECT_EQ(Key(avatars, c.info, c.url, c.arena), c.key) << c.info;

    // Unreadable info is logged and treated as empty, so both calls below end at the default,
    // chef.
    Testing::ExpectLogError broken("extended info does not parse");
    EXPECT_EQ(avatars.GetAvatarBuiltinKeyOrURL(std::string_view("\xff\xff\xff"), "http://pic", false), "chef");
    // What parsed before the break counts for nothing either.
    profiles::ExtendedInfo cat;
    // The valid bytes stand in front of the broken ones, so a parser may have read Avatar 7 before
    // it fails; using that would give "cat".
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString("IntValues { key: 'Avatar' value: 7 }", &cat));
    EXPECT_EQ(avatars.GetAvatarBuiltinKeyOrURL(cat.SerializeAsString() + "\xff\xff\xff", std::nullopt, false), "chef");
}

// A built-in key answers at once; a picture's address is fetched.
TEST(Avatars, LoadingABuiltInKeyAnswersAtOnceAndAnAddressIsFetched) {
    std::vector<std::string> fetched;
    // The fetch function notes the address and drops the callback, so a download here stays
    // unanswered.
    AvatarsController avatars(nullptr, [&fetched](const std::string& url, auto) { fetched.push_back(url); });
    int answered = 0;
    // avatar_back is built in even without Initialize, and it gets a texture provider although
    // there is no atlas.
    avatars.LoadAvatar("avatar_back",
                       [&answered](std::shared_ptr<ITextureProvider> texture) { answered += texture != nullptr; });
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(fetched.empty());
    avatars.LoadAvatar("https://pictures.example/cat.png", [&answered](auto) { ++answered; });
    EXPECT_EQ(fetched, std::vector<std::string>{"https://pictures.example/cat.png"});
    EXPECT_EQ(answered, 1) << "the download has not come yet";
}

// A built-in key answers with its picture from the avatars' atlas; a key the atlas lacks answers
// with its name and no picture.
struct AvatarPictures : Testing::SceneFixture {};

TEST_F(AvatarPictures, ABuiltInKeyAnswersWithItsAtlasPicture) {
    files.Write("UI/Avatars/chef.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)");
    // The atlas holds chef alone, while the config below also makes the key chef_arena: one key
    // with a picture and one without.
    files.Write("UI/Avatars/Atlas.yaml", "asset: SpriteAtlas\nsprites: [UI/Avatars/chef]\n");
    const auto atlas = resources.Load<SpriteAtlas>("UI/Avatars/Atlas");
    ASSERT_TRUE(atlas && atlas->Find("chef"));
    AvatarsController avatars(atlas, {});
    Configs::AvatarsConfigEntity config;
    auto message = std::make_shared<SvConfigGame::ConfigAvatars>();
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString("Avatars { ID: 1 View: 'chef' }", message.get()));
    config.UpdateConfig(message);
    avatars.Initialize(config);
    // A null sprite marks the key that the atlas lacks.
    for (const auto& [key, sprite] : {std::pair{"chef", atlas->Find("chef")}, {"chef_arena", nullptr}}) {
        std::shared_ptr<ITextureProvider> answered;
        avatars.LoadAvatar(key, [&answered](std::shared_ptr<ITextureProvider> texture) { answered = texture; });
        // Checked right after the call with no loop step between, so the answer must come inside
        // LoadAvatar. A missing picture still gives a provider, not null.
        ASSERT_TRUE(answered) << key;
        EXPECT_EQ(answered->Key(), std::optional<std::string>(key));
        EXPECT_EQ(answered->GetSprite(), sprite) << key;
    }
}

}  // namespace
}  // namespace Zestory
