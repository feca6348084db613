#pragma once
// A back-end client that is started and ready and offers no service: a test overrides what its
// code asks for, and a service it does not give fails the call that reaches for it.

#include <stdexcept>

#include "net/vexo.h"

namespace Zestory::Testing {

class StubVexo : public IVexo {
public:
    NetworkInfo GetNetworkInfo() override { return {}; }
    bool IsStarted() const override { return true; }
    bool IsInitialized() const override { return true; }
    bool IsSessionTokenObtained() const override { return true; }
    bool IsReady() const override { return true; }
    IAuthService& AuthService() override { throw std::logic_error("no auth service here"); }
    IProfileService& ProfileService() override { throw std::logic_error("no profile service here"); }
    ISession& SessionService() override { throw std::logic_error("no session here"); }
    ITavoService& TavoService() override { throw std::logic_error("no tavo service here"); }
    IArenaService& ArenaService() override { throw std::logic_error("no match link here"); }
    void StartUp(ISocialServiceForceLinkDelegate*) override {}
    void InitManagers() override {}
    void Update() override {}
    void ReloadServerData() override {}
    void Dispose() override {}
};

}  // namespace Zestory::Testing
