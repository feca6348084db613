/*
 * Gives the row template one log, built on the first call.
 */
#include "ui/widgets/list_items.h"

namespace Zestory {

const Logger& WarehouseShopItemLog() {
    static const Logger log("WarehouseShopItem");
    return log;
}

}  // namespace Zestory
