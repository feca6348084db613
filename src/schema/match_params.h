#pragma once
// The per-player match parameters that the match server runs a player's side with (package
// matchdata), and the matchmaking state check asked at game entry (package matchmake).

#include "matchdata/arenas/matchdata.pb.h"
#include "srv/matchmake/matchmake.pb.h"

namespace Zestory {

namespace Matchdata = ::matchdata;
namespace SvMatchmake = ::matchmake;

}  // namespace Zestory
