/*
 * Guards the contract of the messages exchanged during a match, at three levels. Descriptor checks
 * hold the order of declarations and the link between a message's kind and the oneof member that
 * carries its payload. Byte checks hold what is written and how older, newer or unusual input is
 * read back. The last tests cover the two lookup helpers that search a device or character list by
 * id.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "schema/config_namespaces.h"
#include "schema/match_messages.h"
#include "schema/wire_bytes.h"

namespace Zestory {
namespace {

using Testing::ExpectWireCases;
using Testing::RoundTripHex;
using Testing::Wire;
using Testing::WireBytes;

// The descriptors of the match messages are fixed by their place in the file.
TEST(MatchMessages, KeepTheirPlaceInTheFile) {
    const auto* file = SvMessages::GameMessage::descriptor()->file();
    // Indexes left out of this list, such as 9, 10 and 16, are covered only by the total count
    // below.
    const std::vector<std::pair<int, std::string>> messages = {{0, "Position"},
                                                               {1, "Content"},
                                                               {2, "Cell"},
                                                               {3, "History"},
                                                               {4, "SpecificParams"},
                                                               {5, "DeviceSpecificParams"},
                                                               {6, "KeeperContent"},
                                                               {7, "CharacterStatus"},
                                                               {8, "LinearSpeedBoost"},
                                                               {11, "UserSettings"},
                                                               {12, "Recipe"},
                                                               {13, "Timer"},
                                                               {14, "CustomerStatus"},
                                                               {15, "Env"},
                                                               {17, "GamePlayer"},
                                                               {18, "ActivityInfo"},
                                                               {19, "LoadRoom"},
                                                               {32, "ProductsQueueMsg"},
                                                               {33, "ProductsQueue"},
                                                               {34, "StateData"},
                                                               {37, "StateUpdate"},
                                                               {43, "BoostersOverview"},
                                                               {44, "ActiveBoosterInfo"},
                                                               {45, "PassiveBoosterInfo"},
                                                               {46, "DeviceState"}};
    // Checked first and fatally, because asking a descriptor for an index past its count is
    // invalid; the highest index used is 46.
    ASSERT_EQ(file->message_type_count(), 47);
    for (const auto& [index, name] : messages) EXPECT_EQ(file->message_type(index)->name(), name) << index;
    const std::vector<std::string> enums = {"GameMessageType", "ContentType",  "LevelStat", "BoosterPowerState",
                                            "CustomerState",   "CustomerView", "TimerType"};
    // Here the position in the vector is itself the expected index, so a new name must go where
    // the schema declares it.
    for (int i = 0; i < static_cast<int>(enums.size()); ++i) EXPECT_EQ(file->enum_type(i)->name(), enums[i]);

    // Nested types are counted within their parent, starting again from 0, so they need lists of
    // their own.
    const std::vector<std::pair<const google::protobuf::Descriptor*, std::vector<std::string>>> nested = {
        {SvMessages::SpecificParams::descriptor(), {"Product", "MoneyWare", "Bonus"}},
        {SvMessages::DeviceSpecificParams::descriptor(),
         {"DirtyBowlWasher", "DirtyBowlTable", "DirtyBowlPendingItem", "CustomerSeatLockable"}},
        {SvMessages::CharacterStatus::descriptor(), {"ActiveBoostersInfo", "ActivatedBooster"}},
        {SvMessages::GamePlayer::descriptor(), {"Product", "GoldCap", "AvatarInfo"}},
        {SvMessages::ProductsQueueMsg::descriptor(), {"Item", "ProductGenerator"}}};
    for (const auto& [parent, names] : nested) {
        // The loop below runs to the descriptor's count but also indexes names, so unequal sizes
        // must stop the test before it.
        ASSERT_EQ(parent->nested_type_count(), static_cast<int>(names.size())) << parent->name();
        for (int i = 0; i < parent->nested_type_count(); ++i) EXPECT_EQ(parent->nested_type(i)->name(), names[i]);
    }
}

// Every payload travels in the field numbered its kind plus 2, and every kind has its payload.
TEST(MatchMessages, CarryEachPayloadInTheFieldOfItsKind) {
    const auto* data = SvMessages::GameMessage::descriptor()->FindOneofByName("Data");
    const auto* kinds = SvMessages::GameMessageType_descriptor();
    ASSERT_NE(data, nullptr);
    // Each member is matched to a kind of its own below, so one fewer member than kinds means that
    // exactly one kind goes without a payload.
    EXPECT_EQ(data->field_count(), kinds->value_count() - 1);
    for (int i = 0; i < data->field_count(); ++i) {
        const auto* member = data->field(i);
        // The one member whose kind is not spelled like it: ProductsQueue travels under
        // GameMessageTypeSyncProductQueue. Another mismatch in names would need its own exception
        // here.
        const std::string kindName = member->name() == "ProductsQueue" ? "SyncProductQueue" : member->name();
        const auto* kind = kinds->FindValueByName("GameMessageType" + kindName);
        // Must be fatal, since the next line dereferences the kind.
        ASSERT_NE(kind, nullptr) << member->name();
        // Kind 12 gives field 14, for example, and kind 20 gives field 22. The offset leaves field
        // 1 to the kind itself.
        EXPECT_EQ(member->number(), kind->number() + 2) << member->name();
        EXPECT_EQ(member->message_type()->name(), member->name());
    }
    // By the same rule field 11 would belong to kind 9. It has to stay undeclared, and a later
    // test relies on that to use it as an unknown field.
    EXPECT_EQ(SvMessages::GameMessage::descriptor()->FindFieldByNumber(11), nullptr);
}

// Each message writes exactly these bytes, and the bytes parse back to an equal message.
TEST(MatchMessages, WriteTheirWireBytesAndReadThemBack) {
    // Each case gives a label, a function that fills a fresh message, and the expected hex. The
    // kind and the payload are set separately, because choosing a oneof member does not touch the
    // type field.
    ExpectWireCases({
        Wire<SvMessages::GameMessage>(
            "ready, kind alone", [](auto& m) { m.set_type(SvMessages::GameMessageTypeGameReady); }, "08 02"),
        Wire<SvMessages::GameMessage>(
            "leave, kind alone", [](auto& m) { m.set_type(SvMessages::GameMessageTypeGameLeave); }, "08 05"),
        Wire<SvMessages::GameMessage>(
            "products queue in field 14",
            [](auto& m) {
                m.set_type(SvMessages::GameMessageTypeSyncProductQueue);
                // Touching the member is enough to make it present: an empty payload still writes
                // its tag and a zero length, 72 00.
                m.mutable_productsqueue();
            },
            "08 0C 72 00"),
        Wire<SvMessages::GameMessage>(
            "activated booster in field 22",
            [](auto& m) {
                m.set_type(SvMessages::GameMessageTypeActivatedBooster);
                // Field 22 needs a two-byte tag: 22 * 8 + 2 = 178, which is B2 01 as a varint.
                m.mutable_activatedbooster()->set_boosterid(1);
            },
            "08 14 B2 01 02 10 01"),
        Wire<SvMessages::GameMessage>(
            "emoji 5 as four bytes",
            [](auto& m) {
                m.set_type(SvMessages::GameMessageTypePlayerReaction);
                m.mutable_playerreaction()->set_characterid(1);
                // The reaction is a bytes field, so its four bytes are copied as they are, low
                // byte first, after 12 04. A varint would have taken a single byte.
                m.mutable_playerreaction()->set_reaction(WireBytes("05 00 00 00"));
            },
            "08 11 9A 01 08 08 01 12 04 05 00 00 00"),
        Wire<SvMessages::GameStart>(
            "bot characters packed",
            [](auto& m) {
                m.add_botcharacters(3);
                // Both numbers share one tag and length, 42 02 03 04, instead of a tag for each.
                m.add_botcharacters(4);
                m.set_lastentityid(40);
            },
            "42 02 03 04 48 28"),
        Wire<SvMessages::GameFinish>(
            "defeat conditions packed",
            [](auto& m) {
                m.add_additionaldefeatconditions(SvConfigCommon::AdditionalDefeatConditionMissedSmile);
                // Repeated enums are packed like numbers; the two conditions have the values 1 and
                // 3.
                m.add_additionaldefeatconditions(SvConfigCommon::AdditionalDefeatConditionBurntFood);
            },
            "12 02 01 03"),
        Wire<SvMessages::CustomerStatus>(
            "signed entity id, timer in lower case",
            [](auto& m) {
                // A negative varint is sign-extended to 64 bits, so -2 takes ten bytes: FE, eight
                // times FF, then 01.
                m.set_customerentityid(-2);
                // The timer is a nested message in field 5, and its type has the number 11: 2A 02
                // 08 0B.
                m.mutable_timer()->set_type(SvMessages::TimerTypeCustomerOrderWaiting);
                m.set_seqnumber(7);
            },
            "08 FE FF FF FF FF FF FF FF FF 01 2A 02 08 0B 50 07"),
        Wire<SvMessages::KeeperContent>(
            "product with mix router and money values",
            [](auto& m) {
                m.set_type(SvMessages::Product);
                m.set_progresstype(1);
                // The returned pointer refers to the element inside the message, so the two
                // indexes added through it land in this router entry: 4A 04 wraps 12 02 01 02.
                auto* history = m.add_mixrouter();
                history->add_vertexindexes(1);
                history->add_vertexindexes(2);
                // Creates both levels on the way: 62 04 wraps the specific params, 1A 02 the money
                // ware, and 08 1E is the cost of 30.
                m.mutable_specificparams()->mutable_moneyware()->set_cost(30);
            },
            "08 04 40 01 4A 04 12 02 01 02 62 04 1A 02 08 1E"),
    });
}

// A sender may write repeated numbers one by one, with wire type 0, or packed, with wire type 2.
// The parser takes both, and the writer normalizes them to packed: the tag 40 of field 8 becomes
// 42.
TEST(MatchMessages, ReadRepeatedNumbersPackedOrNotAndWriteThemPacked) {
    EXPECT_EQ(RoundTripHex<SvMessages::GameStart>("40 03 40 04"), "42 02 03 04");
    EXPECT_EQ(RoundTripHex<SvMessages::GamePlayer>("28 01 28 02"), "2A 02 01 02");
    EXPECT_EQ(RoundTripHex<SvMessages::GameFinish>("10 01 10 03"), "12 02 01 03");
    EXPECT_EQ(RoundTripHex<SvMessages::History>("10 05 10 06"), "12 02 05 06");
    // A single element is packed too, so the output is a byte longer than the input.
    EXPECT_EQ(RoundTripHex<SvMessages::PlayersUpdate>("10 01"), "12 01 01");
}

// A newer server's fields and enum numbers pass through a client unchanged.
TEST(MatchMessages, KeepUnknownFieldsAndUnlistedEnumNumbers) {
    // A GameMessage with a field 11, and a StateUpdate whose customer has view 42 and a timer of kind 99.
    const std::string hex = "08 0F 58 05 8A 01 0C 0A 0A 0A 08 2A 02 08 63 38 2A 78 09";
    SvMessages::GameMessage parsed;
    // Field 11 (58 05) stood before the payload but comes out behind it, because unknown fields
    // follow the known ones. Its content is unchanged.
    EXPECT_EQ(RoundTripHex(hex, &parsed), "08 0F 8A 01 0C 0A 0A 0A 08 2A 02 08 63 38 2A 78 09 58 05");
    const auto& customer = parsed.stateupdate().state().customers(0);
    EXPECT_EQ(customer.view(), 42);
    EXPECT_EQ(customer.timer().type(), 99);
    // The undeclared field does not disturb the oneof: the case still follows from field 17.
    EXPECT_EQ(parsed.Data_case(), SvMessages::GameMessage::kStateUpdate);

    // Enum numbers that no value names, in every file-level enum of the match messages.
    EXPECT_EQ(RoundTripHex<SvMessages::Content>("08 09"), "08 09");
    EXPECT_EQ(RoundTripHex<SvMessages::LevelStatValue>("08 07 10 01"), "08 07 10 01");
    EXPECT_EQ(RoundTripHex<SvMessages::CharacterStatus::ActiveBoostersInfo>("10 05"), "10 05");
    EXPECT_EQ(RoundTripHex<SvMessages::PlayersUpdate>("08 03"), "08 03");
    EXPECT_EQ(RoundTripHex<SvMessages::TeleportEvent>("10 04"), "10 04");
}

// When two members of a oneof arrive, the parser drops the first on meeting the second. The order
// on the wire decides, not the type field.
TEST(MatchMessages, TakeTheLastPayloadReadWhenAMessageCarriesTwo) {
    SvMessages::GameMessage parsed;
    // An InputACK in field 15, then a StateUpdate in field 17.
    ASSERT_TRUE(parsed.ParseFromString(WireBytes("08 0F 7A 00 8A 01 00")));
    EXPECT_EQ(parsed.Data_case(), SvMessages::GameMessage::kStateUpdate);
    EXPECT_FALSE(parsed.has_inputack());
}

// An absent device gives 0, as in the empty environment and for id 8, so callers need no separate
// check for presence. With duplicates the earlier entry wins: device 7 is listed with levels 2 and
// 5 and yields 2.
TEST(MatchMessages, FindTheGradeLevelOfADeviceByItsFirstEntry) {
    SvMessages::Env env;
    EXPECT_EQ(GetDeviceGradeLevel(env, 7), 0u);
    // The first element spells out its type so that the element type can be deduced; the bare
    // braces after it then convert to that pair.
    for (auto [id, level] : {std::pair{7u, 2u}, {9u, 1u}, {7u, 5u}}) {
        auto* device = env.add_devices();
        device->set_deviceid(id);
        device->set_gradelevel(level);
    }
    EXPECT_EQ(GetDeviceGradeLevel(env, 7), 2u);
    EXPECT_EQ(GetDeviceGradeLevel(env, 9), 1u);
    EXPECT_EQ(GetDeviceGradeLevel(env, 8), 0u);
}

TEST(MatchMessages, FindTheFirstStatusOfACharacter) {
    SvMessages::StateData state;
    // 0 is also the default character id, so an empty state has to give null rather than a default
    // status that would look like character 0.
    EXPECT_EQ(GetCharacterStatus(state, 0), nullptr);
    for (auto [character, input] : {std::pair{1u, 10u}, {0u, 20u}, {1u, 30u}}) {
        auto* status = state.add_characters();
        status->set_characterid(character);
        status->set_inputid(input);
    }
    ASSERT_NE(GetCharacterStatus(state, 1), nullptr);
    EXPECT_EQ(GetCharacterStatus(state, 1)->inputid(), 10u);
    // Comparing addresses shows that the result points into the state and is no copy. It must not
    // be used after the state is gone or its list is cleared.
    EXPECT_EQ(GetCharacterStatus(state, 0), &state.characters(1));
    EXPECT_EQ(GetCharacterStatus(state, 2), nullptr);
}

}  // namespace
}  // namespace Zestory
