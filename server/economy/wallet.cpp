/*
 * Changes and reads what the player owns in the game profile: tokens, cards, boosters, kitchen
 * grades and simple tokens. ApplyReward walks a reward through ApplyRewardAt, which hands each
 * kind of entry to its own helper and opens chests by calling back into itself one level deeper,
 * while a list of what was really given grows along the way. Pay checks a whole price before it
 * takes anything. The balance supplies card goals, chest contents and token types, and where it
 * lacks one, a helper falls back or logs and leaves the entry out. The caller owns the profile and
 * its saving.
 */
#include "server/economy/wallet.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/log.h"
#include "configs/booster_configs.h"
#include "configs/economy_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/progression_configs.h"
#include "configs/simple_token_bits.h"

namespace Zestory::Server {
namespace {

// Held in 64 bits so that sums can pass the 32-bit range of the profile's counters before std::min
// cuts them back.
constexpr std::uint64_t MaxCount = std::numeric_limits<std::uint32_t>::max();

const Logger& Log() {
    static const Logger log("Server.Wallet");
    return log;
}

pdata::TokenEntry* FindEntry(google::protobuf::RepeatedPtrField<pdata::TokenEntry>& entries, std::string_view id) {
    for (auto& entry : entries)
        if (entry.tokentypeid() == id) return &entry;
    return nullptr;
}

// Makes the row when the token is new, then adds with a cap: 4294967290 plus 10 becomes
// 4294967295.
void Add(google::protobuf::RepeatedPtrField<pdata::TokenEntry>& entries, std::string_view id, std::uint64_t count) {
    auto* entry = FindEntry(entries, id);
    if (!entry) {
        entry = entries.Add();
        entry->set_tokentypeid(std::string(id));
    }
    entry->set_count(std::uint32_t(std::min(MaxCount, std::uint64_t(entry->count()) + count)));
}

std::uint32_t AddCards(std::uint32_t held, std::uint32_t added) {
    return std::uint32_t(std::min(MaxCount, std::uint64_t(held) + added));
}

void AddSkin(pdata::Skins& skins, const config_game::SkinReward& reward,
             const Configs::ProtobuffConfigContainer& balance) {
    const auto* config = balance.GetConfig<Configs::SkinsConfigEntity>();
    // Without the skins balance the goal is 0, so the skin becomes available with its first card.
    const std::uint32_t needed = config ? config->GetMaxSkinCount(reward.skinid()) : 0;
    pdata::SkinInfo* info = nullptr;
    for (auto& skin : *skins.mutable_collection())
        if (skin.skinid() == reward.skinid()) info = &skin;
    if (!info) {
        info = skins.add_collection();
        info->set_skinid(reward.skinid());
    }
    // A reward that leaves its card count at 0 still gives one card. With a goal of 10, 7 cards
    // held and 3 given make 10, and the skin opens.
    info->set_cards(AddCards(info->cards(), std::max(reward.cards(), 1u)));
    info->set_maxcards(needed);
    // Availability is kept once reached, so a later rise of the goal in the balance does not lock
    // a skin the player already has.
    info->set_available(info->available() || info->cards() >= needed);
}

template <class Info>
Info& FindOrAdd(google::protobuf::RepeatedPtrField<Info>& collection, std::uint32_t id) {
    for (auto& item : collection)
        if (item.id() == id) return item;
    auto* added = collection.Add();
    added->set_id(id);
    return *added;
}

void AddAvatar(pdata::Avatars& avatars, const config_game::AvatarRewardEntry& reward,
               const Configs::ProtobuffConfigContainer& balance) {
    // An avatar that the balance does not list keeps the goal of 1 and opens with its first card.
    std::uint32_t needed = 1;
    if (const auto* config = balance.GetConfig<Configs::AvatarsConfigEntity>())
        for (const auto& avatar : config->Avatars())
            if (avatar.id() == reward.id()) needed = std::max(avatar.cards(), 1u);
    auto& info = FindOrAdd(*avatars.mutable_collection(), reward.id());
    info.set_cards(AddCards(info.cards(), std::max(reward.cards(), 1u)));
    info.set_available(info.available() || info.cards() >= needed);
    // A selection of 0 stands for none chosen, so the first avatar to open is put on; a choice
    // already made is left alone.
    if (avatars.selected() == 0 && info.available()) avatars.set_selected(reward.id());
}

// Follows the avatar rules for cards and availability, but selects nothing.
void AddEmoji(pdata::Emoji& emoji, const config_game::EmojiRewardEntry& reward,
              const Configs::ProtobuffConfigContainer& balance) {
    std::uint32_t needed = 1;
    if (const auto* config = balance.GetConfig<Configs::EmojiConfigEntity>())
        if (const auto cfg = config->GetEmojiCfg(reward.id())) needed = std::max(cfg->cards(), 1u);
    auto& info = FindOrAdd(*emoji.mutable_collection(), reward.id());
    info.set_cards(AddCards(info.cards(), std::max(reward.cards(), 1u)));
    info.set_available(info.available() || info.cards() >= needed);
}

// Id and rank together make the key, so ranks of one booster are counted in separate rows. The
// count is taken as given, without the minimum of one that cards get.
void AddBooster(google::protobuf::RepeatedPtrField<pdata::Booster>& boosters, std::uint32_t id, std::uint32_t rank,
                std::uint32_t count) {
    for (auto& booster : boosters) {
        if (booster.id() == id && booster.graderank() == rank) {
            booster.set_count(AddCards(booster.count(), count));
            return;
        }
    }
    auto* added = boosters.Add();
    added->set_id(id);
    added->set_graderank(rank);
    added->set_count(count);
}

pdata::KitchenInfo& Kitchen(pdata::Kitchens& kitchens, std::uint32_t kitchenId) {
    for (auto& kitchen : *kitchens.mutable_kitchens())
        if (kitchen.id() == kitchenId) return kitchen;
    auto* added = kitchens.add_kitchens();
    added->set_id(kitchenId);
    return *added;
}

// Raises a grade to `level` at least; returns the levels gained.
template <class Item, class TypeId>
std::uint32_t RaiseGrade(google::protobuf::RepeatedPtrField<Item>& items, TypeId typeId,
                         config_common::GradeType gradeType, std::uint32_t level) {
    Item* item = nullptr;
    for (auto& candidate : items)
        if (candidate.typeid_() == typeId) item = &candidate;
    if (!item) {
        item = items.Add();
        item->set_typeid_(typeId);
    }
    // Grades do not go down. Level 5 over a held 3 stores 5 and returns 2; level 2 over a held 3
    // keeps 3 and returns 0.
    for (auto& grade : *item->mutable_grades()) {
        if (grade.gradetype() == gradeType) {
            const std::uint32_t gained = level > grade.gradelevel() ? level - grade.gradelevel() : 0;
            grade.set_gradelevel(std::max(grade.gradelevel(), level));
            return gained;
        }
    }
    auto* grade = item->add_grades();
    grade->set_gradetype(gradeType);
    grade->set_gradelevel(level);
    // A grade the player did not have counts from 0, so a first grade at level 3 is three levels
    // gained.
    return level;
}

// Each level a kitchen gains is one step of its upgrade progress, counted in its upgrade token.
void AddUpgradeProgress(pdata::PDataGameBase& game, std::uint32_t kitchenId, std::uint32_t steps,
                        const Configs::ProtobuffConfigContainer& balance) {
    if (steps == 0) return;
    const auto* kitchens = balance.GetConfig<Configs::KitchenConfigEntity>();
    const auto kitchen = kitchens ? kitchens->GetKitchenConfig(kitchenId) : nullptr;
    if (!kitchen || kitchen->upgradetokentypeid().empty()) return;
    // Goes through AddTokens like other income, and KitchenUpgradeReward later compares this
    // token's count with the kitchen's maximum progress. A kitchen unknown to the balance, or one
    // without an upgrade token, gets its grades but no progress.
    AddTokens(*game.mutable_tokens(), kitchen->upgradetokentypeid(), steps);
}

void SetSimpleToken(pdata::SimpleTokens& tokens, std::string_view tokenTypeId,
                    const Configs::ProtobuffConfigContainer& balance) {
    const auto* config = balance.GetConfig<Configs::SimpleTokenTypesConfigEntity>();
    const auto type = config ? config->GetSimpleTokenType(tokenTypeId) : nullptr;
    if (!type) {
        Log().WithField("simpleToken", std::string(tokenTypeId)).Warn("reward names an unknown simple token; left out");
        return;
    }
    const auto& words = tokens.bitarraysimpletokens();
    // The coding returns the complete sequence of words, so the field is replaced as a whole and
    // takes whatever length comes back.
    const auto coded =
        Configs::WithSimpleTokenBit(std::span(words.data(), std::size_t(words.size())), type->inttokentypeid());
    tokens.mutable_bitarraysimpletokens()->Assign(coded.begin(), coded.end());
}

void WarnLeftOut(std::string_view kind) {
    Log().WithField("entry", std::string(kind)).Warn("reward entry has no place in the game profile; left out");
}

}  // namespace

// Reads the spendable balance, not the history; a token without a row counts as 0.
std::uint32_t TokenCount(const pdata::Tokens& tokens, std::string_view tokenTypeId) {
    for (const auto& entry : tokens.actualtokens())
        if (entry.tokentypeid() == tokenTypeId) return entry.count();
    return 0;
}

// Income goes into both lists while Pay lowers just the actual one, so the history shows what was
// received, spent or not. Zero amounts and empty ids are dropped before they can make rows.
void AddTokens(pdata::Tokens& tokens, std::string_view tokenTypeId, std::uint64_t count) {
    if (count == 0 || tokenTypeId.empty()) return;
    Add(*tokens.mutable_actualtokens(), tokenTypeId, count);
    Add(*tokens.mutable_historytokens(), tokenTypeId, count);
}

// Adds up lines that name the same token. With 100 held and two lines of 60, each line alone looks
// affordable, but the total of 120 is not. Totals keep the order in which tokens first appear.
std::vector<std::pair<std::string, std::uint64_t>> PriceTotals(const config_game::Price& price) {
    std::vector<std::pair<std::string, std::uint64_t>> totals;
    for (const auto& token : price.tokens()) {
        auto found = std::find_if(totals.begin(), totals.end(),
                                  [&token](const auto& total) { return total.first == token.tokentypeid(); });
        if (found == totals.end()) {
            totals.emplace_back(token.tokentypeid(), token.count());
        } else {
            found->second += token.count();
        }
    }
    return totals;
}

bool CanPay(const pdata::Tokens& tokens, const config_game::Price& price) {
    for (const auto& [id, count] : PriceTotals(price))
        if (TokenCount(tokens, id) < count) return false;
    return true;
}

bool Pay(pdata::Tokens& tokens, const config_game::Price& price) {
    // The whole price is checked before the first subtraction, so a price in two tokens cannot
    // take one and then fail on the other. A price without tokens succeeds and changes nothing.
    if (!CanPay(tokens, price)) return false;
    for (const auto& [id, count] : PriceTotals(price)) {
        // A zero price passes CanPay even when the player has no row for the token, and FindEntry
        // would then return null. For counts above zero, CanPay has shown that the row exists and
        // holds enough, so the subtraction cannot wrap.
        if (count == 0) continue;
        auto* entry = FindEntry(*tokens.mutable_actualtokens(), id);
        entry->set_count(std::uint32_t(entry->count() - count));
    }
    return true;
}

namespace {

// A chest's slots may hold chests again; deeper than this the balance is taken to loop.
constexpr int MaxChestDepth = 4;
// More chests of one entry than this are taken as a balance fault, not opened one by one.
constexpr std::uint32_t MaxChestsOfOneEntry = 100;

// Declared ahead because OpenChests and ApplyRewardAt call each other.
void ApplyRewardAt(pdata::PDataGameBase& game, const config_game::Reward& reward,
                   const Configs::ProtobuffConfigContainer& balance, int depth, config_game::RewardList& given);

// The profile keeps no chests: a chest given is opened at once, and what its slots hold is given.
// A type of several variations yields its first.
void OpenChests(pdata::PDataGameBase& game, const config_game::Chest& chest,
                const Configs::ProtobuffConfigContainer& balance, int depth, config_game::RewardList& given) {
    const auto* types = balance.GetConfig<Configs::ChestConfigEntity>();
    // Resolved in two steps: the chest type gives the id of its first variation, and that id is
    // searched among the configured variations. If either step finds nothing, the variation stays
    // null and the chest is left out below.
    const auto type = types ? types->FindChest(chest.chesttype()) : nullptr;
    const auto* variations = balance.GetConfig<Configs::ChestVariationsConfigEntity>();
    const config_game::ChestVariationCfg* variation = nullptr;
    if (type && !type->chestvariations().empty() && variations && variations->Config())
        for (const auto& candidate : variations->Config()->chestvariations())
            if (candidate.chestvariationid() == type->chestvariations(0)) {
                variation = &candidate;
                break;
            }
    // ApplyReward starts at depth 0, so chests at depths 0 to 3 open and one at depth 4 is left
    // out with a warning. That ends the recursion even if a chest contains itself.
    if (!variation || depth >= MaxChestDepth) {
        Log()
            .WithField("chestType", std::int64_t(chest.chesttype()))
            .Warn("reward names a chest that the balance cannot open; left out");
        return;
    }
    // A count of 0 opens one chest and a count of 250 opens 100.
    const std::uint32_t count = std::min(std::max(chest.count(), 1u), MaxChestsOfOneEntry);
    for (std::uint32_t opened = 0; opened < count; ++opened)
        for (const auto& slot : variation->slots()) ApplyRewardAt(game, slot.reward(), balance, depth + 1, given);
}

std::uint32_t CardsHeld(const pdata::Skins& skins, config_common::SkinID skinId) {
    for (const auto& skin : skins.collection())
        if (skin.skinid() == skinId) return skin.cards();
    return 0;
}

// Skin cards by rarity become cards of named skins: of the rarity's skins that the wardrobe offers
// (of the worn skin's gender when the reward asks so, and some of it exist), each card goes to the
// one that lacks the most cards to its whole, else to the one held least; the first in the
// balance's order on a tie.
std::vector<config_game::SkinReward> DrawSkins(const pdata::Skins& skins, const config_game::SkinRarityReward& reward,
                                               const Configs::ProtobuffConfigContainer& balance) {
    std::vector<config_game::SkinReward> drawn;
    const auto* config = balance.GetConfig<Configs::SkinsConfigEntity>();
    if (!config) return drawn;
    std::optional<config_common::Gender> gender;
    if (reward.droptype() == config_common::DropTypeCurrentGender)
        for (const auto* skin : config->AllSkins())
            if (skin->skinid() == skins.selected()) gender = skin->gender();
    for (const auto& rarity : reward.skinrarities()) {
        std::vector<const config_game::SkinCfg*> candidates;
        // The first pass takes skins of the worn skin's gender. When the reward did not ask for
        // that, the worn skin is unknown or none fits, it collects nothing and the second pass
        // takes the whole rarity.
        for (const bool byGender : {true, false}) {
            for (const auto* skin : config->AllSkins())
                if (config->GetRarityTypeId(skin->skinid()) == rarity.raritytypeid() &&
                    (!byGender || (gender && skin->gender() == *gender)))
                    candidates.push_back(skin);
            if (!candidates.empty()) break;
        }
        if (candidates.empty()) {
            Log()
                .WithField("rarity", std::int64_t(rarity.raritytypeid()))
                .Warn("no skin of the rarity to draw; left out");
            continue;
        }
        std::vector<std::uint64_t> held;
        // A working copy of the card counts, raised as cards are drawn so that the next card sees
        // the earlier ones. The profile itself changes later, when ApplyRewardAt adds the drawn
        // skins.
        for (const auto* skin : candidates) held.push_back(CardsHeld(skins, skin->skinid()));
        for (std::uint32_t card = 0; card < std::min(rarity.cards(), MaxChestsOfOneEntry); ++card) {
            const auto lacking = [&](std::size_t i) {
                const std::uint64_t whole = std::max(candidates[i]->cards(), 1u);
                // The comparison comes first because the subtraction is unsigned: a skin held
                // beyond its whole would otherwise seem to lack a huge number.
                return held[i] < whole ? whole - held[i] : 0;
            };
            std::size_t pick = 0;
            // With wholes of 10 and 5 and 4 and 3 cards held, the skins lack 6 and 2. The first
            // skin takes four cards until both lack 2, wins the tie for the fifth, and the sixth
            // goes to the second skin.
            for (std::size_t i = 1; i < candidates.size(); ++i)
                if (lacking(i) > lacking(pick) || (lacking(pick) == 0 && lacking(i) == 0 && held[i] < held[pick]))
                    pick = i;
            ++held[pick];
            const auto same = std::find_if(drawn.begin(), drawn.end(), [&](const config_game::SkinReward& skin) {
                return skin.skinid() == candidates[pick]->skinid();
            });
            // Cards for a skin drawn before are merged, so the player sees one entry of several
            // cards rather than a row of single ones.
            if (same != drawn.end()) {
                same->set_cards(same->cards() + 1);
            } else {
                auto& added = drawn.emplace_back();
                added.set_skinid(candidates[pick]->skinid());
                added.set_cards(1);
            }
        }
    }
    return drawn;
}

// Whether a reward, its identity and group aside, still names anything.
bool GivesAnything(config_game::Reward reward) {
    reward.clear_id();
    reward.clear_rewardgrouptypeid();
    return reward.ByteSizeLong() != 0;
}

// Applies one reward at its depth and appends to `given` what the player got. Chests come last, so
// their contents are listed after the reward that held them and a draw inside them sees the cards
// given here.
void ApplyRewardAt(pdata::PDataGameBase& game, const config_game::Reward& reward,
                   const Configs::ProtobuffConfigContainer& balance, int depth, config_game::RewardList& given) {
    // What the player sees of this reward: its chests stand for what they held, which follows it,
    // and its skin cards by rarity for the skins that they turned into.
    config_game::Reward shown = reward;
    shown.clear_chests();
    shown.clear_skinrarityreward();
    for (const auto& token : reward.tokens()) AddTokens(*game.mutable_tokens(), token.tokentypeid(), token.count());
    for (const auto& token : reward.simpletokens())
        SetSimpleToken(*game.mutable_simpletokens(), token.simpletokentypeid(), balance);
    for (const auto& skin : reward.skins()) AddSkin(*game.mutable_skins(), skin, balance);
    // Runs after the named skins are added, so the draw counts those cards when it looks for the
    // skin that lacks most. DrawSkins returns its own list, which lets AddSkin change the
    // collection during the loop.
    if (reward.has_skinrarityreward())
        for (const auto& skin : DrawSkins(game.skins(), reward.skinrarityreward(), balance)) {
            AddSkin(*game.mutable_skins(), skin, balance);
            *shown.add_skins() = skin;
        }
    for (const auto& avatar : reward.avatars()) AddAvatar(*game.mutable_avatars(), avatar, balance);
    for (const auto& emoji : reward.emoji()) AddEmoji(*game.mutable_emoji(), emoji, balance);
    for (const auto& booster : reward.activeboosters())
        AddBooster(*game.mutable_boosters()->mutable_active()->mutable_boosters(), booster.boosterid(),
                   booster.graderank(), booster.count());
    for (const auto& booster : reward.passiveboosters())
        AddBooster(*game.mutable_boosters()->mutable_passive()->mutable_boosters(), booster.boosterid(),
                   booster.graderank(), booster.count());
    for (const auto& grade : reward.kitchendevicegrades()) {
        // Kitchen and RaiseGrade make missing rows on the way, so a grade for a kitchen the player
        // has not entered yet is still stored. The gained levels, not the target level, go on as
        // progress; granting the same grade twice adds nothing the second time.
        const std::uint32_t gained = RaiseGrade(*Kitchen(*game.mutable_kitchens(), grade.kitchenid()).mutable_devices(),
                                                grade.devicetypeid(), grade.gradetype(), grade.gradelevel());
        AddUpgradeProgress(game, grade.kitchenid(), gained, balance);
    }
    for (const auto& grade : reward.kitchenproductgrades()) {
        const std::uint32_t gained =
            RaiseGrade(*Kitchen(*game.mutable_kitchens(), grade.kitchenid()).mutable_products(), grade.producttypeid(),
                       grade.gradetype(), grade.gradelevel());
        AddUpgradeProgress(game, grade.kitchenid(), gained, balance);
    }
    if (reward.has_seasonprogress() || reward.has_seasonpass()) WarnLeftOut("Season");
    // A reward made up of chests alone gets no empty entry of its own. One without chests is
    // listed even when empty, so the caller still finds its id in the list.
    if (GivesAnything(shown) || reward.chests().empty()) *given.add_rewards() = std::move(shown);
    for (const auto& chest : reward.chests()) OpenChests(game, chest, balance, depth, given);
}

}  // namespace

config_game::RewardList ApplyReward(pdata::PDataGameBase& game, const config_game::Reward& reward,
                                    const Configs::ProtobuffConfigContainer& balance) {
    config_game::RewardList given;
    ApplyRewardAt(game, reward, balance, 0, given);
    return given;
}

// Returns 0 when the kitchen, the device or the grade is missing, the same base from which
// RaiseGrade counts a first grade.
std::uint32_t DeviceGradeLevel(const pdata::PDataGameBase& game, std::uint32_t kitchenId,
                               config_common::DeviceTypeID device, config_common::GradeType gradeType) {
    for (const auto& kitchen : game.kitchens().kitchens()) {
        if (kitchen.id() != kitchenId) continue;
        for (const auto& held : kitchen.devices())
            if (held.typeid_() == device)
                for (const auto& grade : held.grades())
                    if (grade.gradetype() == gradeType) return grade.gradelevel();
    }
    return 0;
}

std::uint32_t ProductGradeLevel(const pdata::PDataGameBase& game, std::uint32_t kitchenId,
                                config_common::ProductTypeID product, config_common::GradeType gradeType) {
    for (const auto& kitchen : game.kitchens().kitchens()) {
        if (kitchen.id() != kitchenId) continue;
        for (const auto& held : kitchen.products())
            if (held.typeid_() == product)
                for (const auto& grade : held.grades())
                    if (grade.gradetype() == gradeType) return grade.gradelevel();
    }
    return 0;
}

bool HasSimpleToken(const pdata::PDataGameBase& game, std::string_view tokenTypeId,
                    const Configs::ProtobuffConfigContainer& balance) {
    const auto* config = balance.GetConfig<Configs::SimpleTokenTypesConfigEntity>();
    const auto type = config ? config->GetSimpleTokenType(tokenTypeId) : nullptr;
    // A type missing from the balance reads as not held, and quietly, whereas SetSimpleToken logs
    // a warning for it.
    if (!type) return false;
    const auto& words = game.simpletokens().bitarraysimpletokens();
    return Configs::HasSimpleTokenBit(std::span(words.data(), std::size_t(words.size())), type->inttokentypeid());
}

}  // namespace Zestory::Server
