#include "net/app_single_point.h"

#include "net/network_factory.h"

namespace Zestory {

namespace {
std::unique_ptr<AppSinglePoint>& Current() {
    static std::unique_ptr<AppSinglePoint> instance;
    return instance;
}
}  // namespace

AppSinglePoint::AppSinglePoint(std::shared_ptr<IAppData> appData, std::shared_ptr<INetworkFactory> factory)
    : AppData(std::move(appData)), NetworkFactory(std::move(factory)) {
    NetworkReachability = ReadReachability();
}

AppSinglePoint& AppSinglePoint::Create(std::shared_ptr<IAppData> appData, std::shared_ptr<INetworkFactory> factory) {
    Current() = std::make_unique<AppSinglePoint>(std::move(appData), std::move(factory));
    return *Current();
}

AppSinglePoint* AppSinglePoint::Instance() { return Current().get(); }

void AppSinglePoint::Reset() { Current().reset(); }

}  // namespace Zestory
