#pragma once
// Namespaces of the service protocol messages: the event envelope and its pushes (SvEvents) and
// the authentication, profile, game-logic and config services. The query-parameter and
// service-configuration records of config_common read as ConfigCommon (config_namespaces.h).
// Include the generated header of each message you use.

#include "schema/config_namespaces.h"

namespace events {}
namespace auth {}
namespace profiles {}
namespace tavo {}
namespace config {}

namespace Zestory {
namespace SvEvents = ::events;
namespace SvAuth = ::auth;
namespace SvProfiles = ::profiles;
namespace SvTavo = ::tavo;
namespace SvConfig = ::config;
}  // namespace Zestory
