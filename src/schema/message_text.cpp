#include "schema/message_text.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

namespace Zestory {

std::string MessageText(const google::protobuf::Message& message) {
    google::protobuf::util::JsonPrintOptions options;
    options.preserve_proto_field_names = true;
    std::string text;
    // Printing a well-formed message cannot fail; an error would leave the text empty.
    (void)google::protobuf::util::MessageToJsonString(message, &text, options);
    return text;
}

std::string CaseName(const google::protobuf::Descriptor& type, int setCase) {
    const google::protobuf::FieldDescriptor* member = type.FindFieldByNumber(setCase);
    return member ? member->name() : "None";
}

}  // namespace Zestory
