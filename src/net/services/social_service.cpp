/*
 * Links and unlinks a social account as a chain of asynchronous steps, and owns the providers
 * those steps use. Link gets a record from its caller or from a provider's Login, LinkData asks
 * the authentication client about it, and OnSocialInfo, OnUsersSettings and OnForceLinkChoice
 * narrow the case until FinalizeLinking reports a result. The stored callback marks the service as
 * busy, and `flow` numbers each run so that a late answer to an earlier one is dropped.
 * Subscriptions to the authentication client are made just before each request and removed when
 * its answer comes.
 */
#include "net/services/social_service.h"

#include "net/auth_service.h"
#include "net/services/profile_service.h"

namespace Zestory {

SocialService::SocialService(ServiceWiring wiring, std::unique_ptr<ISocialDataProvider> mainProvider)
    : ServiceAbstract(wiring, "Vexo.SocialService", "unknown social method {0}") {
    if (!mainProvider) return;
    // Read before the move below, which leaves the pointer null.
    mainSocialType = mainProvider->SocialType();
    AddSocialDataProvider(std::move(mainProvider));
}

SocialService::~SocialService() { Dispose(); }

SocialData SocialService::TypeOnly(const std::optional<std::string>& socialType) {
    return SocialData{socialType, std::nullopt, std::nullopt, std::nullopt};
}

void SocialService::AddSocialDataProvider(std::unique_ptr<ISocialDataProvider> provider) {
    if (!provider) return;
    const std::string type = provider->SocialType();
    // The first provider of a type stays. The newcomer is disposed of here and destroyed with the
    // parameter, so the caller must not keep a pointer to it.
    if (socialDataProviders.count(type)) {
        log.WithField("socialType", type).Error("SocialDataProvider with that type is already added");
        provider->Dispose();
        return;
    }
    socialDataProviders.emplace(type, std::move(provider));
}

void SocialService::RemoveSocialDataProvider(const std::optional<std::string>& socialType) {
    if (!socialType) return;
    const auto found = socialDataProviders.find(*socialType);
    if (found == socialDataProviders.end()) return;
    found->second->Dispose();
    socialDataProviders.erase(found);
    // The main type must not name a provider that is gone. It becomes empty; no other provider
    // takes its place.
    if (mainSocialType == socialType) mainSocialType.reset();
}

void SocialService::SetSocialDataProviderAsMain(const std::optional<std::string>& socialType) {
    if (!socialType) {
        mainSocialType.reset();
        return;
    }
    // An unknown type leaves the earlier main type in force.
    if (!socialDataProviders.count(*socialType)) {
        log.WithField("socialType", *socialType).Error("SocialDataProvider with that type is not found");
        return;
    }
    mainSocialType = socialType;
}

ISocialDataProvider* SocialService::GetSocialDataProvider(const std::optional<std::string>& socialType) {
    if (!socialType) return nullptr;
    const auto found = socialDataProviders.find(*socialType);
    return found == socialDataProviders.end() ? nullptr : found->second.get();
}

std::vector<ISocialDataProvider*> SocialService::GetAvailableSocialDataProviders() {
    std::vector<ISocialDataProvider*> all;
    // The map sorts by type, so "facebook" comes before "google" whatever the order of adding. The
    // map keeps ownership: a pointer is good only until its provider is removed.
    for (auto& [type, provider] : socialDataProviders) all.push_back(provider.get());
    return all;
}

// Claims the one slot that linking and unlinking share. The callback comes by reference: a refused
// one is answered here with Failed, while an accepted one is moved into the service. A refusal
// leaves the running flow as it was.
bool SocialService::TryRunLinking(const std::optional<std::string>& socialType,
                                  ISocialServiceForceLinkDelegate* delegate, LinkCallback& callback) {
    if (onLinkUnlinkResult) {
        log.Warn("link is already running");
        if (callback) callback(TypeOnly(socialType), LinkUnlinkResult::Failed);
        return false;
    }
    // A flow always has a callback, so that "running" and "idle" stay told apart.
    onLinkUnlinkResult = callback ? std::move(callback) : [](const SocialData&, LinkUnlinkResult) {};
    forceLinkDelegate = delegate;
    ++flow;
    return true;
}

void SocialService::Link(const SocialData& data, ISocialServiceForceLinkDelegate* delegate, LinkCallback callback) {
    if (!TryRunLinking(data.SocialType, delegate, callback)) return;
    LinkData(data);
}

void SocialService::Link(const std::optional<std::string>& socialType, ISocialServiceForceLinkDelegate* delegate,
                         LinkCallback callback, bool silent) {
    // Looked up before the slot is claimed, so an unknown type fails without starting a flow.
    ISocialDataProvider* provider = GetSocialDataProvider(socialType);
    if (!provider) {
        log.WithField("socialType", socialType.value_or("")).Error("SocialDataProvider with that type is not found");
        if (callback) callback(TypeOnly(socialType), LinkUnlinkResult::Failed);
        return;
    }
    if (!TryRunLinking(socialType, delegate, callback)) return;
    Ref<SocialService> self(*this);
    const std::uint64_t thisFlow = flow;
    // Login may answer before it returns, as the games platform does for a player already signed
    // in, so the flow has to be claimed by now. The lambda checks that the service still exists,
    // that no newer flow has begun and that this one has not ended.
    provider->Login(
        [self, thisFlow](const SocialData& data) {
            if (self && self->flow == thisFlow && self->IsRunning()) self->LinkData(data);
        },
        silent);
}

void SocialService::LinkData(const SocialData& data) {
    // Stored before any exit, because FinalizeLinking passes this record to the callback and takes
    // from it the type of the provider to log out.
    socialData = data;
    if (!data.SocialUserId || data.SocialUserId->empty()) {
        log.WithField("socialType", data.SocialType.value_or(""))
            .Warn("Social data is not filled. Most likely user decline login");
        FinalizeLinking(LinkUnlinkResult::Failed);
        return;
    }
    if (!authService) {
        FinalizeLinking(LinkUnlinkResult::Failed);
        return;
    }
    // Subscribed before the request, so that an answer raised during the call is not missed.
    authService->OnGetSocialResult.Add(*this, &SocialService::OnSocialInfo);
    authService->GetSocialInfo(socialData);
}

void SocialService::OnSocialInfo(int code, const ::auth::GetSocialInfoResponse* response) {
    // Removed first, whatever the answer: left in place, the handler would run again on the next
    // flow's answer.
    authService->OnGetSocialResult.Remove(*this, &SocialService::OnSocialInfo);
    if (!IsRunning()) return;
    // Code 200 with a body names the player who holds the social account. Code 601 leads straight
    // to a link request without force. Anything else, including 200 without a body, ends as
    // Failed.
    if (code == 200 && response) {
        const std::string current = sessionService->UserID();
        const std::string& other = response->userid();
        log.Warn("current user id " + current + " another userid " + other);
        if (current == other) {
            FinalizeLinking(LinkUnlinkResult::AlreadyLinkedToThisAccount);
            return;
        }
        if (!profilesService) {
            FinalizeLinking(LinkUnlinkResult::Failed);
            return;
        }
        Ref<SocialService> self(*this);
        const std::uint64_t thisFlow = flow;
        // Both players are asked for in one request, since the delegate needs both entries.
        // `other` refers into the response, but capturing it by value copies the string, so the
        // later answer does not depend on that response.
        profilesService->GetUsersDetails(
            {current, other}, [self, thisFlow, other](int, const ::profiles::GetUsersSettingsResponse* settings) {
                if (self && self->flow == thisFlow && self->IsRunning()) self->OnUsersSettings(other, settings);
            });
        return;
    }
    if (code == 601) {
        authService->OnLinkSocialResult.Add(
            *this, [this](int, const std::string&, const std::string&, const ::auth::LinkSocialResponse* linked) {
                // Takes this service's handler off before finishing, so that the next flow starts
                // with none.
                authService->OnLinkSocialResult.RemoveAll(*this);
                if (!linked) log.Error("on social link result");
                FinalizeLinking(linked ? LinkUnlinkResult::LinkedToThisAccount : LinkUnlinkResult::Failed);
            });
        authService->LinkSocial(socialData, false);
        return;
    }
    log.WithField("code", code).Error("failed to get social info");
    FinalizeLinking(LinkUnlinkResult::Failed);
}

void SocialService::OnUsersSettings(const std::string& otherUserId,
                                    const ::profiles::GetUsersSettingsResponse* response) {
    if (!response) {
        log.WithField("resp.UserID", otherUserId).Error("failed to get user settings");
        FinalizeLinking(LinkUnlinkResult::Failed);
        return;
    }
    // With nobody to ask, the collision counts as canceled and the link stays where it is.
    if (!forceLinkDelegate) {
        FinalizeLinking(LinkUnlinkResult::Canceled);
        return;
    }
    // The answer is kept until the choice: the delegate may answer later, from its window.
    auto held = std::make_shared<const ::profiles::GetUsersSettingsResponse>(*response);
    // Both pointers lead into `held`, not into the caller's response. The choice callback captures
    // `held`, so the entries stay valid for as long as the delegate keeps that callback.
    const ::profiles::GetUsersSettingsResponse::Entry* current = nullptr;
    const ::profiles::GetUsersSettingsResponse::Entry* other = nullptr;
    for (const auto& entry : held->usersettings()) {
        // Entries may come in any order; if an id appears twice, the first one counts.
        if (!current && entry.userid() == sessionService->UserID()) current = &entry;
        if (!other && entry.userid() == otherUserId) other = &entry;
    }
    // The collision window shows both players: without either, there is nothing to choose.
    if (!current || !other) {
        log.WithField("resp.UserID", otherUserId).Error("failed to get user settings");
        FinalizeLinking(LinkUnlinkResult::Failed);
        return;
    }
    Ref<SocialService> self(*this);
    const std::uint64_t thisFlow = flow;
    forceLinkDelegate->OnForceLinkToThisAccount(socialData.SocialType.value_or(""), *current, *other,
                                                [self, thisFlow, held](ForceLinkResult choice) {
                                                    if (self && self->flow == thisFlow && self->IsRunning())
                                                        self->OnForceLinkChoice(choice);
                                                });
}

// Carries out the player's choice. LinkToThisAccount and LinkOrLoadAccount send the same request
// and differ only in `force`, true for the first and false for the second. Cancel sends nothing to
// the authentication client.
void SocialService::OnForceLinkChoice(ForceLinkResult choice) {
    const auto link = [this](bool force) {
        authService->OnLinkSocialResult.Add(
            *this, [this](int, const std::string&, const std::string&, const ::auth::LinkSocialResponse* linked) {
                authService->OnLinkSocialResult.RemoveAll(*this);
                if (!linked) log.Error("on social link result");
                FinalizeLinking(linked ? LinkUnlinkResult::LinkedToThisAccount : LinkUnlinkResult::Failed);
            });
        authService->LinkSocial(socialData, force);
    };
    switch (choice) {
        // No link is requested here: the player is signed in anew with the social record, and a
        // response means the other account is now in use.
        case ForceLinkResult::LoginToOtherAccount:
            authService->OnAuthenticateResult.Add(
                *this, [this](int, const std::string&, const std::string&, const ::auth::AuthResponse* signedIn) {
                    authService->OnAuthenticateResult.RemoveAll(*this);
                    if (!signedIn) log.Error("on auth other account and complete result");
                    FinalizeLinking(signedIn ? LinkUnlinkResult::LinkedToOtherAccount : LinkUnlinkResult::Failed);
                });
            authService->Authenticate("", socialData);
            return;
        case ForceLinkResult::LinkToThisAccount: link(true); return;
        case ForceLinkResult::Cancel: FinalizeLinking(LinkUnlinkResult::Canceled); return;
        case ForceLinkResult::LinkOrLoadAccount: link(false); return;
    }
    log.WithField("choice", int(choice)).Error("invalid force link result");
}

void SocialService::Unlink(const std::string& socialType, LinkCallback callback) {
    // The slot is shared with Link, so an unlink asked for during a link is refused with Failed as
    // well.
    if (onLinkUnlinkResult) {
        log.Warn("unlink is already running");
        if (callback) callback(TypeOnly(socialType), LinkUnlinkResult::Failed);
        return;
    }
    onLinkUnlinkResult = callback ? std::move(callback) : [](const SocialData&, LinkUnlinkResult) {};
    forceLinkDelegate = nullptr;
    ++flow;
    // Only the type is known here, and it is enough for FinalizeLinking to find the provider and
    // log it out.
    socialData = TypeOnly(socialType);
    if (!authService) {
        FinalizeLinking(LinkUnlinkResult::Failed);
        return;
    }
    authService->OnUnlinkSocialResult.Add(
        *this, [this](int, const std::string&, const ::auth::UnlinkSocialResponse* unlinked) {
            authService->OnUnlinkSocialResult.RemoveAll(*this);
            if (!unlinked) log.Error("on unlink");
            FinalizeLinking(unlinked ? LinkUnlinkResult::Unlinked : LinkUnlinkResult::Failed);
        });
    authService->UnlinkSocial(socialType);
}

void SocialService::FinalizeLinking(LinkUnlinkResult result) {
    // These results leave no link made by this flow, so the provider is logged out as well. After
    // AlreadyLinkedToThisAccount, LinkedToThisAccount or LinkedToOtherAccount it stays signed in.
    if (result == LinkUnlinkResult::Unlinked || result == LinkUnlinkResult::Failed ||
        result == LinkUnlinkResult::Canceled)
        if (ISocialDataProvider* provider = GetSocialDataProvider(socialData.SocialType)) provider->Logout();
    // The callback runs while the flow still counts as running, then the service is idle.
    const std::uint64_t thisFlow = flow;
    // Called through a copy: the callback may dispose of the service, which empties the member and
    // would destroy the function while it runs.
    LinkCallback callback = onLinkUnlinkResult;
    Ref<SocialService> self(*this);
    callback(socialData, result);
    // The number changes if the callback disposed of the service, which frees the slot, and then
    // started another flow. Clearing the fields would wipe out that new flow.
    if (!self || flow != thisFlow) return;
    onLinkUnlinkResult = nullptr;
    forceLinkDelegate = nullptr;
    socialData = SocialData{};
}

// Ends the service without calling a pending callback. Handlers come off while authService is
// still set, and with the slot empty IsRunning is false, so late answers from a provider or the
// profile client are ignored. Providers are disposed of but stay registered.
void SocialService::Dispose() {
    ServiceAbstract::Dispose();
    if (authService) {
        authService->OnGetSocialResult.RemoveAll(*this);
        authService->OnLinkSocialResult.RemoveAll(*this);
        authService->OnUnlinkSocialResult.RemoveAll(*this);
        authService->OnAuthenticateResult.RemoveAll(*this);
    }
    authService = nullptr;
    onLinkUnlinkResult = nullptr;
    for (auto& [type, provider] : socialDataProviders) provider->Dispose();
}

}  // namespace Zestory
