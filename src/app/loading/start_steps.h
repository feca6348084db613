#pragma once
// The steps of start-up before the back end: the graphics tier, the interface's templates, the
// server's address and the privacy consent; and the scene step after it.

#include <memory>
#include <string>

#include "app/loading/loading_step.h"
#include "base/lifetime.h"
#include "base/routine.h"

namespace Zestory {
class AddressResolver;
class DnsResolver;
class Resources;
class ResourcesAsyncLoader;
class Template;
class UIManager;
}  // namespace Zestory

namespace Zestory::Core::Loading {

// Measures the device on the first launch and keeps the tier; applies the kept tier later.
class ChooseQualityLoadingStep : public IGameLoadingStep {
public:
    void Run(Callback<> finishAction) override;
};

// Loads the templates of "UIResourcesConfig" into the window manager and fills its pool, while
// the loading window follows the pool from 20 % to 80 %.
class UIResourcesLoadingStep : public IGameLoadingStep, public Trackable {
public:
    static constexpr const char* ResourcesConfigFileName = "UIResourcesConfig";

    UIResourcesLoadingStep(UIManager& uiManager, Resources& resources);
    ~UIResourcesLoadingStep() override;
    void Run(Callback<> finishAction) override;

private:
    void OnLoaded(const std::vector<std::shared_ptr<Template>>& templates);

    UIManager& uiManager;
    Resources& resources;
    std::unique_ptr<ResourcesAsyncLoader> loader;
    Callback<> finishAction;
};

// Starts the address resolver and waits, frame by frame, until it is complete.
class ResolveAddressLoadingStep : public IGameLoadingStep, public Trackable {
public:
    ResolveAddressLoadingStep(AddressResolver& addressResolver, DnsResolver& dns)
        : addressResolver(addressResolver), dns(dns) {}
    void Run(Callback<> finishAction) override;

private:
    Routine WaitResolved(Callback<> finishAction);

    AddressResolver& addressResolver;
    DnsResolver& dns;
};

// Goes on at once when the player accepted the privacy policy before, else after the accept.
class ShowGDPRLoadingStep : public IGameLoadingStep {
public:
    explicit ShowGDPRLoadingStep(std::string userAgreementLink) : userAgreementLink(std::move(userAgreementLink)) {}
    void Run(Callback<> finishAction) override;

private:
    std::string userAgreementLink;
};

// Waits for the interface's templates, then initialises the interface and the camera, enters the
// lobby state and subscribes the profile facade and the no-connection panel to what changes.
class InitSceneLoadingStep : public IGameLoadingStep, public Trackable {
public:
    void Run(Callback<> finishAction) override;

private:
    Routine InitScene(Callback<> finishAction);
};

}  // namespace Zestory::Core::Loading
