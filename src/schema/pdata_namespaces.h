#pragma once
// Namespaces of the player-data messages: SvPData for the current documents, SvPDataLegacy for
// the records of retired features. Include the generated header of each message you use.

namespace pdata {}
namespace pdatalegacy {}

namespace Zestory {
namespace SvPData = ::pdata;
namespace SvPDataLegacy = ::pdatalegacy;
}  // namespace Zestory
