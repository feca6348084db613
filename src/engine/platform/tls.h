#pragma once
// How a client checks the TLS peer. Peers are always verified, chain and host name; the only
// choice is which certificate authorities to trust.

#include <string>

namespace Zestory {

struct TlsOptions {
    // A PEM file of trusted authorities; empty trusts the system's store.
    std::string caFile;
};

}  // namespace Zestory
