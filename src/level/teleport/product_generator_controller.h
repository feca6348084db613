#pragma once
// The queue of ingredients that the level's conveyors deliver, in a match.
//
// The match server sends the queue with the room and replaces it whenever it sends a new one;
// in between, the controller keeps the local copy close to the server's: the ingredients of a
// dish that a customer takes, or of an order that a customer leaves undone, are taken out, and
// the ingredients of a product thrown away or burnt are put back near the front.

#include <cstdint>
#include <vector>

#include "base/lifetime.h"
#include "config/game_config/config_common_data_structs.pb.h"
#include "kitchen/devices/queue_product_generator.h"
#include "level/controller.h"
#include "schema/config_namespaces.h"
#include "schema/match_messages.h"

namespace Zestory {

class BaseProduct;
class Customer;
class GameLevel;
class IDeviceUser;

class IProductGeneratorController : public IController {
public:
    virtual QueueProductGenerator& GetQueueProductGenerator() = 0;
    virtual void Init(const SvMessages::ProductsQueueMsg* message, const SvConfigGame::LevelConfig* levelConfig) = 0;
};

class ProductGeneratorController final : public IProductGeneratorController, public Trackable {
public:
    explicit ProductGeneratorController(GameLevel& level);
    ~ProductGeneratorController() override;

    QueueProductGenerator& GetQueueProductGenerator() override { return queueProductGenerator; }
    // Once the online level is built, with the room's queue (none: an empty queue that only the
    // server's later queues fill) and the level's configuration.
    void Init(const SvMessages::ProductsQueueMsg* message, const SvConfigGame::LevelConfig* levelConfig) override;
    void Release() override;
    void Update(std::int64_t) override {}

private:
    void OnCustomerGotRecipe(Customer& customer, SvConfigCommon::RecipeTypeID recipe);
    void OnCustomerLeaveUnserviced(Customer& customer);
    void OnProductThrown(BaseProduct& product, IDeviceUser& cook);
    void OnProductBurned(BaseProduct& product);
    // The components of a recipe, in order, into `products`.
    void RecipeComponents(SvConfigCommon::RecipeTypeID recipe);

    GameLevel& level;
    QueueProductGenerator queueProductGenerator;
    // Scratch, emptied after every use.
    std::vector<SvConfigCommon::ProductTypeID> products;
};

}  // namespace Zestory
