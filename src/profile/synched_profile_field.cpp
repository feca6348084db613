/*
 * Leaves the deep comparison to protobuf's MessageDifferencer, which keeps its header out of the
 * field templates.
 */
#include "profile/synched_profile_field.h"

#include <google/protobuf/util/message_differencer.h>

namespace Zestory::Profile {

bool MessagesEqual(const google::protobuf::Message& a, const google::protobuf::Message& b) {
    return google::protobuf::util::MessageDifferencer::Equals(a, b);
}

}  // namespace Zestory::Profile
