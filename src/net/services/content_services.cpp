/*
 * Implements two clients, for configuration and for translations, whose constructors bind paths to
 * slots and whose methods fill a message or URL parameters and start the call. Both offer a
 * two-step flow: the metadata answer brings a version and CRCs, Changed picks the held keys that
 * differ, and only those are fetched by GET. The caller's callback is moved through the metadata
 * lambda into the second call, so whichever step ends the flow answers it.
 */
#include "net/services/content_services.h"

#include <algorithm>

#include "base/time_data.h"
#include "net/app_storage.h"

namespace Zestory {

namespace {

// The keys whose CRC differs from the one held; keys not held are not fetched. In key order.
template <class Key, class Held, class Offered>
std::vector<Key> Changed(const Held& held, const Offered& offered) {
    std::vector<Key> changed;
    // Copying into a std::map gives the key order, as a protobuf map has no defined iteration
    // order. With held {1:10, 2:20} and offered {1:10, 2:21, 3:30} the result is {2}: 1 is equal
    // and 3 is not held. A device that holds nothing therefore gets an empty result.
    for (const auto& [key, crc] : std::map<Key, std::uint32_t>(offered.begin(), offered.end())) {
        auto mine = held.find(key);
        if (mine != held.end() && mine->second != crc) changed.push_back(key);
    }
    return changed;
}

RequestMetadata HttpGet(std::string path) {
    RequestMetadata metadata(std::move(path));
    metadata.MethodType = "GET";
    metadata.Type = RequestType::SendViaHttpClient;
    return metadata;
}

}  // namespace

// --- configuration ---

ConfigService::ConfigService(ServiceWiring wiring)
    : ServiceAbstract(wiring, "Vexo.ConfigService", "unknown config method {0}") {
    Route("/config/GetFullConfig", getFullConfig);
    Route("/config/GetMetadata", getMetadata);
    Route("/config/GetConfig", getConfig);
    Route("/config/GetDynamicItems", getDynamicItems);
    // The empty handler keeps Notify from logging the answer as an unknown method.
    Route("/config/GetTime", [](const IRequest&) {});
}

void ConfigService::GetFullConfig(const std::map<std::uint32_t, std::uint32_t>& configsInfo,
                                  ResponseCallback<::config::GetFullConfigResponse> callback) {
    ::config::GetFullConfigRequest request;
    request.mutable_crcs()->insert(configsInfo.begin(), configsInfo.end());
    Call(getFullConfig, "get full config is already running", Metadata("/config/GetFullConfig"), request,
         std::move(callback));
}

void ConfigService::GetLatestConfigViaCDN(const std::map<std::uint32_t, std::uint32_t>& configsInfo,
                                          ResponseCallback<::config::GetConfigResponse> callback) {
    // `held` is a copy because the answer can arrive after the caller's map is gone. The lambda is
    // mutable so that `callback` can be moved on into GetConfig.
    GetMetadata([this, held = configsInfo, callback = std::move(callback)](
                    int code, const ::config::GetMetadataResponse* metadata) mutable {
        if (metadata) {
            // Replaced as a whole, including types the device does not hold, and before the event
            // below, so its listeners already read the new CRCs and the stored tag.
            lastCrcFromMetadata = {metadata->crcs().begin(), metadata->crcs().end()};
            AppStorage::Add(ABTagKey, metadata->abtag());
            OnGetMetadataResult.Raise(code, *metadata);
            const auto changed = Changed<std::uint32_t>(held, metadata->crcs());
            if (!changed.empty())
                return GetConfig(metadata->version(), metadata->abtag(), changed, std::move(callback));
        }
        // Reached with two meanings that only `code` tells apart: an aborted metadata call gives
        // -4 and an empty answer, while an unchanged configuration gives the code of the
        // successful metadata call and the same empty answer.
        const ::config::GetConfigResponse nothing;
        if (callback) callback(code, &nothing);
    });
}

void ConfigService::GetConfig(const std::string& version, const std::string& abTag,
                              const std::vector<std::uint32_t>& items,
                              ResponseCallback<::config::GetConfigResponse> callback) {
    RequestMetadata metadata = HttpGet("/config/GetConfig");
    metadata.URLParams.emplace_back("version", version);
    // Sorting makes the parameters independent of the caller's order: {7, 3} and {3, 7} both give
    // items=3, then items=7, and so the same request for a content cache.
    std::vector<std::uint32_t> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    for (std::uint32_t id : sorted) metadata.URLParams.emplace_back("items", std::to_string(id));
    if (!abTag.empty()) metadata.URLParams.emplace_back("abtag", abTag);
    // Call needs a message for the body, so an empty one is passed; what is being asked for stands
    // in the URL parameters.
    Call(getConfig, "get config is already running", std::move(metadata), ::config::GetMetadataRequest(),
         std::move(callback));
}

void ConfigService::GetMetadata(ResponseCallback<::config::GetMetadataResponse> callback) {
    const ::config::GetMetadataRequest request;
    Call(getMetadata, "get metadata is already running", Metadata("/config/GetMetadata"), request, std::move(callback));
}

void ConfigService::GetDynamicItems(ResponseCallback<::config::GetDynamicItemsResponse> callback) {
    log.DebugFormat("[DynamicItems] ServerTime: {0} POST REQUEST DYNAMIC",
                    Timing::TimeData::ServerUnixTimeNowMs() / 1000);
    const ::config::GetDynamicItemsRequest request;
    Call(getDynamicItems, "get dynamic items is already running", Metadata("/config/GetDynamicItems"), request,
         std::move(callback));
}

void ConfigService::GetTime() {
    const ::config::GetTimeRequest request;
    // Sent without a slot, so it is never refused as busy: two calls in a row queue two requests.
    Send(RequestMetadata("/config/GetTime", true, 1), &request);
}

void ConfigService::Notify(const ::events::Event& serverEvent) {
    // Only the type of the event is read. Either of these two raises the same event without data,
    // and listeners have to fetch the items themselves; other types get the base class's warning.
    if (serverEvent.type() != ::events::ETGlobalRelations && serverEvent.type() != ::events::ETAdsPlacements)
        return ServiceAbstract::Notify(serverEvent);
    log.DebugFormat("[DynamicItems] ServerTime: {0} NOTIFICATION EVENT",
                    Timing::TimeData::ServerUnixTimeNowMs() / 1000);
    OnNewDynamicItemsEvent.Raise();
}

// --- translations ---

I18nService::I18nService(ServiceWiring wiring)
    : ServiceAbstract(wiring, "Vexo.I18nService", "unknown config method {0}") {
    // This path and the next answer with the same message type but have a slot each, so a socket
    // fetch and a GET fetch can be pending together.
    Route("/internationalization/GetTranslations", getTranslations);
    Route("/internationalization/GetTranslations2", getTranslations2);
    Route("/internationalization/GetMetadata", getMetadata);
}

void I18nService::GetTranslations(const std::map<std::string, std::uint32_t>& localeCrc32,
                                  ResponseCallback<::internationalization::GetTranslationsResponse> callback) {
    ::internationalization::GetTranslationsRequest request;
    request.mutable_localecrc32()->insert(localeCrc32.begin(), localeCrc32.end());
    request.set_iscsv(true);
    Call(getTranslations, "get translations is already running", Metadata("/internationalization/GetTranslations"),
         request, std::move(callback));
}

void I18nService::GetLatestTranslationsViaCDN(
    const std::map<std::string, std::uint32_t>& localeCrc32,
    ResponseCallback<::internationalization::GetTranslationsResponse> callback) {
    // If a metadata call is already running, this lambda is run at once with -3 and no metadata,
    // so the caller gets -3 with an empty answer before this method returns.
    GetMetadata([this, held = localeCrc32, callback = std::move(callback)](
                    int code, const ::internationalization::GetMetadataResponse* metadata) mutable {
        if (metadata) {
            lastCrcFromMetadata = {metadata->crcs().begin(), metadata->crcs().end()};
            const auto changed = Changed<std::string>(held, metadata->crcs());
            // From here the callback belongs to the second call, and a failed or busy download
            // reaches the caller with a null answer instead of an empty one.
            if (!changed.empty()) return GetTranslations2(metadata->version(), changed, std::move(callback));
        }
        const ::internationalization::GetTranslationsResponse nothing;
        if (callback) callback(code, &nothing);
    });
}

void I18nService::GetTranslations2(const std::string& version, const std::vector<std::string>& items,
                                   ResponseCallback<::internationalization::GetTranslationsResponse> callback) {
    RequestMetadata metadata = HttpGet("/internationalization/GetTranslations2");
    metadata.URLParams.emplace_back("version", version);
    metadata.URLParams.emplace_back("is_csv", "true");
    // The content flow passes locales already in order; the sort matters for direct callers, whose
    // lists may come in any order.
    std::vector<std::string> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& locale : sorted) metadata.URLParams.emplace_back("items", locale);
    Call(getTranslations2, "get translations2 is already running", std::move(metadata),
         ::internationalization::GetMetadataRequest(), std::move(callback));
}

void I18nService::GetMetadata(ResponseCallback<::internationalization::GetMetadataResponse> callback) {
    ::internationalization::GetMetadataRequest request;
    // The CSV form is requested in all three calls of this client: as this field here and in
    // GetTranslations, and as the parameter is_csv in GetTranslations2.
    request.set_iscsv(true);
    Call(getMetadata, "get metadata is already running", Metadata("/internationalization/GetMetadata"), request,
         std::move(callback));
}

}  // namespace Zestory
