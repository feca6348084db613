// The back-end client's services as the tutorial reaches them, apart from the interface headers.
#include "core/game.h"
#include "net/vexo.h"

namespace Zestory::Tutorial {

ITavoService* DefaultTavoService() {
    IVexo* vexo = Game::Vexo();
    return vexo ? &vexo->TavoService() : nullptr;
}

}  // namespace Zestory::Tutorial
