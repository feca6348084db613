// The balance as the client fetches it: every kind whose checksum the client lacks, the
// checksums, and the shop relations as the one dynamic item.

#include "configs/config_container.h"
#include "server/balance.h"
#include "server/calls/router.h"
#include "srv/config/config.pb.h"

namespace Zestory::Server {
namespace {

// Serves in GetDynamicItems both as the item's id and as the key into the balance's blobs, so the
// payload sent belongs to the id it is sent under.
constexpr std::uint32_t ShopRelationsKind = 46;

int GetFullConfig(CallContext& context, const config::GetFullConfigRequest& request,
                  config::GetFullConfigResponse& response) {
    const auto& balance = context.services.balance;
    for (const auto& [kind, blob] : balance.Blobs()) {
        // A kind is skipped only when the client names it with the same checksum. Since a blob's
        // checksum is never 0, a client that sends 0 for a kind, or leaves the kind out, gets its
        // bytes.
        const auto held = request.crcs().find(kind);
        if (held != request.crcs().end() && held->second == blob.crc) continue;
        (*response.mutable_configs())[kind] = blob.bytes;
    }
    // Set even when every kind was skipped, so an answer without configs still tells the client
    // which balance it matches.
    response.set_configversion(balance.Version());
    return Status::Ok;
}

int GetMetadata(CallContext& context, const config::GetMetadataRequest&, config::GetMetadataResponse& response) {
    const auto& balance = context.services.balance;
    for (const auto& [kind, blob] : balance.Blobs()) (*response.mutable_crcs())[kind] = blob.crc;
    response.set_version(balance.Version());
    return Status::Ok;
}

int GetDynamicItems(CallContext& context, const config::GetDynamicItemsRequest&,
                    config::GetDynamicItemsResponse& response) {
    // The item is added before the lookup: a balance without this kind still answers with one
    // item, its payload left unset.
    auto* item = response.add_items();
    item->set_id(ShopRelationsKind);
    if (const auto* blob = context.services.balance.Blob(ShopRelationsKind)) item->set_payload(blob->bytes);
    return Status::Ok;
}

int GetTime(CallContext& context, const config::GetTimeRequest&, config::GetTimeResponse& response) {
    response.set_time(context.NowMs());
    return Status::Ok;
}

}  // namespace

void AddConfigCalls(Router& router) {
    router.Add("/config/GetFullConfig", Access::Read, &GetFullConfig);
    router.Add("/config/GetMetadata", Access::Read, &GetMetadata);
    router.Add("/config/GetDynamicItems", Access::Read, &GetDynamicItems);
    router.Add("/config/GetTime", Access::Read, &GetTime);
}

}  // namespace Zestory::Server
