#pragma once
// The clients that bring content up to date against what the device holds: the configuration
// blobs (one per configuration type, each with its CRC) and the translations (one CSV text per
// locale, each with its CRC). Each can fetch everything that differs in one call over the socket,
// or, in the content flow, ask for the metadata first and then fetch only the changed items by an
// HTTP GET that a content cache can serve.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/service_abstract.h"
#include "srv/config/config.pb.h"
#include "srv/i18n/internationalization.pb.h"

namespace Zestory {

class IConfigService {
public:
    virtual ~IConfigService() = default;

    Event<> OnNewDynamicItemsEvent;  // the server announced new dynamic items
    // Raised by the content flow with the metadata answer; the session takes the version from it.
    Event<int, const ::config::GetMetadataResponse&> OnGetMetadataResult;

    // Configuration type -> CRC of the last metadata answer of the content flow.
    virtual const std::map<std::uint32_t, std::uint32_t>& LastCrcFromMetadata() const = 0;
    virtual void GetFullConfig(const std::map<std::uint32_t, std::uint32_t>& configsInfo,
                               ResponseCallback<::config::GetFullConfigResponse> callback) = 0;
    // The callback always receives an answer object, empty when nothing had to be fetched or the
    // metadata call failed; a failed download gives its code and none.
    virtual void GetLatestConfigViaCDN(const std::map<std::uint32_t, std::uint32_t>& configsInfo,
                                       ResponseCallback<::config::GetConfigResponse> callback) = 0;
    virtual void GetConfig(const std::string& version, const std::string& abTag,
                           const std::vector<std::uint32_t>& items,
                           ResponseCallback<::config::GetConfigResponse> callback) = 0;
    virtual void GetMetadata(ResponseCallback<::config::GetMetadataResponse> callback) = 0;
    virtual void GetDynamicItems(ResponseCallback<::config::GetDynamicItemsResponse> callback) = 0;
    // Its answer is not read: every answer's "x-server-time" header sets the server clock.
    virtual void GetTime() = 0;
};

class ConfigService final : public ServiceAbstract, public IConfigService {
public:
    static constexpr std::string_view ABTagKey = "SvABTag";

    explicit ConfigService(ServiceWiring wiring);

    const std::map<std::uint32_t, std::uint32_t>& LastCrcFromMetadata() const override { return lastCrcFromMetadata; }
    void GetFullConfig(const std::map<std::uint32_t, std::uint32_t>& configsInfo,
                       ResponseCallback<::config::GetFullConfigResponse> callback) override;
    void GetLatestConfigViaCDN(const std::map<std::uint32_t, std::uint32_t>& configsInfo,
                               ResponseCallback<::config::GetConfigResponse> callback) override;
    void GetConfig(const std::string& version, const std::string& abTag, const std::vector<std::uint32_t>& items,
                   ResponseCallback<::config::GetConfigResponse> callback) override;
    void GetMetadata(ResponseCallback<::config::GetMetadataResponse> callback) override;
    void GetDynamicItems(ResponseCallback<::config::GetDynamicItemsResponse> callback) override;
    void GetTime() override;

    using ServiceAbstract::Notify;
    // 25 and 26 announce new dynamic items.
    void Notify(const ::events::Event& serverEvent) override;

private:
    std::map<std::uint32_t, std::uint32_t> lastCrcFromMetadata;
    PendingCall<::config::GetFullConfigResponse> getFullConfig;
    PendingCall<::config::GetMetadataResponse> getMetadata;
    PendingCall<::config::GetConfigResponse> getConfig;
    PendingCall<::config::GetDynamicItemsResponse> getDynamicItems;
};

class II18nService {
public:
    virtual ~II18nService() = default;
    virtual const std::map<std::string, std::uint32_t>& LastCrcFromMetadata() const = 0;
    virtual void GetTranslations(const std::map<std::string, std::uint32_t>& localeCrc32,
                                 ResponseCallback<::internationalization::GetTranslationsResponse> callback) = 0;
    // As the configuration's content flow, with locales in place of types; it stores no A/B tag.
    virtual void GetLatestTranslationsViaCDN(
        const std::map<std::string, std::uint32_t>& localeCrc32,
        ResponseCallback<::internationalization::GetTranslationsResponse> callback) = 0;
    virtual void GetTranslations2(const std::string& version, const std::vector<std::string>& items,
                                  ResponseCallback<::internationalization::GetTranslationsResponse> callback) = 0;
    virtual void GetMetadata(ResponseCallback<::internationalization::GetMetadataResponse> callback) = 0;
};

class I18nService final : public ServiceAbstract, public II18nService {
public:
    explicit I18nService(ServiceWiring wiring);

    const std::map<std::string, std::uint32_t>& LastCrcFromMetadata() const override { return lastCrcFromMetadata; }
    void GetTranslations(const std::map<std::string, std::uint32_t>& localeCrc32,
                         ResponseCallback<::internationalization::GetTranslationsResponse> callback) override;
    void GetLatestTranslationsViaCDN(
        const std::map<std::string, std::uint32_t>& localeCrc32,
        ResponseCallback<::internationalization::GetTranslationsResponse> callback) override;
    void GetTranslations2(const std::string& version, const std::vector<std::string>& items,
                          ResponseCallback<::internationalization::GetTranslationsResponse> callback) override;
    void GetMetadata(ResponseCallback<::internationalization::GetMetadataResponse> callback) override;

    using ServiceAbstract::Notify;
    void Notify(const ::events::Event&) override {}

private:
    std::map<std::string, std::uint32_t> lastCrcFromMetadata;
    PendingCall<::internationalization::GetTranslationsResponse> getTranslations;
    PendingCall<::internationalization::GetMetadataResponse> getMetadata;
    PendingCall<::internationalization::GetTranslationsResponse> getTranslations2;
};

}  // namespace Zestory
