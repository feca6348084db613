#pragma once
// The social service packages under the names that the game code uses: topics, friends, groups,
// referrals, relations and invites.

namespace topics {}
namespace friends {}
namespace groups {}
namespace referrals {}
namespace relations {}
namespace invites {}

namespace Zestory {

namespace SvTopics = ::topics;
namespace SvFriends = ::friends;
namespace SvGroups = ::groups;
namespace SvReferrals = ::referrals;
namespace SvRelations = ::relations;
namespace SvInvites = ::invites;

}  // namespace Zestory
