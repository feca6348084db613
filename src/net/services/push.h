#pragma once
// Pushes are outside data: a payload that does not parse is logged with its type and dropped, and
// the frame goes on.

#include <google/protobuf/message.h>

#include <cstdint>

#include "base/log.h"
#include "events/core/base_events.pb.h"

namespace Zestory {

inline bool ParsePush(const Logger& log, const ::events::Event& push, google::protobuf::Message& into) {
    if (into.ParseFromString(push.payload())) return true;
    log.WithField("eventType", std::int64_t(push.type())).Warn("pushed payload does not parse; dropped");
    return false;
}

}  // namespace Zestory
