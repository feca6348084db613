#pragma once
// Reads the server rule that the schema attaches to a field, in the text form of its options.

#include <google/protobuf/descriptor.h>

#include <string>

#include "validator.pb.h"

namespace Zestory::Testing {

// "length_eq: 36" for a field with that rule; "" for a field without one or no such field.
inline std::string RuleOf(const google::protobuf::Descriptor* message, const std::string& field) {
    const auto* descriptor = message->FindFieldByName(field);
    if (!descriptor) return "no field " + field;
    return descriptor->options().GetExtension(validator::field).ShortDebugString();
}

}  // namespace Zestory::Testing
