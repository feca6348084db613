/*
 * Scans the headers in order and returns a pointer into the caller's own list.
 */
#include "net/transport/web_request.h"

namespace Zestory {

const std::string* FindHeader(const RequestHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers)
        if (key == name) return &value;
    return nullptr;
}

}  // namespace Zestory
