#pragma once
// Asked when a social login that the player links belongs to another player already: the two
// accounts side by side, and two answers, each confirmed once more: keep this account (the link
// is cancelled) or play on the other one. The answer goes back to the link flow.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/text/text.h"
#include "net/session.h"
#include "ui/core/base_window.h"
#include "ui/widgets/async_loading_avatar.h"

namespace Zestory {

// One side of the collision window.
struct LinkCollisionProfile {
    std::string Name;
    std::uint32_t Level = 0;
    // A built-in avatar's key or a picture's address.
    std::string Avatar;
    std::uint32_t Gold = 0;
    std::uint32_t Gems = 0;
};

struct LinkCollisionData {
    std::string SocialType;
    std::function<void(ForceLinkResult)> ResolveAction;
    LinkCollisionProfile CurrentProfile;
    LinkCollisionProfile OtherProfile;
};

// One account's card.
class ProfileInfoElement : public Component {
public:
    void Init(const LinkCollisionProfile& info);
    const Text& Name() const { return *name; }
    const Text& Level() const { return *level; }
    void Describe(Fields& fields) override;

private:
    Ref<Text> name, level, gold, gems;
    Ref<AsyncLoadingAvatar> avatar;
};

class SocialServiceLinkCollisionWindow : public BaseDataWindow<LinkCollisionData> {
public:
    void SetData(LinkCollisionData data) override;
    void OnClose() override {}

    // Buttons: each asks once more before it answers.
    void Cancel();
    void LoginToAnotherAccount();

    const Text& Header() const { return *header; }
    const std::string& ServiceName() const { return socialServiceName; }
    void Describe(Fields& fields) override;

private:
    void Confirm(const std::string& bodyKey, ForceLinkResult answer);

    Ref<Text> header;
    Ref<ProfileInfoElement> currentProfile, otherProfile;
    std::function<void(ForceLinkResult)> resolveAction;
    std::string socialServiceName;
};

}  // namespace Zestory
