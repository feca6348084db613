#pragma once
// The configuration packages under the names that the game code uses. The enum files and the
// custom errors of config_common read as SvConfigCommon, its conditions as ConfigCommon; both
// are the one generated package.

namespace config_common {}
namespace config_game {}

namespace Zestory {

namespace SvConfigCommon = ::config_common;
namespace ConfigCommon = ::config_common;
namespace SvConfigGame = ::config_game;

}  // namespace Zestory
