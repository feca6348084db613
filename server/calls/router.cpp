/*
 * Looks up a call's path in the route table, runs the handler found there and turns its result
 * into a status with serialised bytes. Open and reading calls answer directly, while a changing
 * call goes through a transaction that also stores its answer under the request id. Document diffs
 * then split two ways: into the response where it has room for them, otherwise to the push sink
 * after the commit.
 */
#include "server/calls/router.h"

#include "base/log.h"
#include "server/balance.h"

namespace Zestory::Server {
namespace {

const Logger& Log() {
    static const Logger log("Server.Router");
    return log;
}

// The document that a service's answers carry their diff for.
DocumentKind OwnDocument(std::string_view path) {
    // Every path outside "/profiles/" counts as Game, so a "/friends/" call would have a Shared
    // diff pushed.
    return path.starts_with("/profiles/") ? DocumentKind::Shared : DocumentKind::Game;
}

// Puts the diff into the response's "PDataDiff" bytes; false when the response has none.
bool SetDiff(google::protobuf::Message& response, const DocumentDiff& change) {
    const auto* field = response.GetDescriptor()->FindFieldByName("PDataDiff");
    // The type is checked first because reflection's SetString must not be called on a field of
    // another type or a repeated one.
    if (!field || field->type() != google::protobuf::FieldDescriptor::TYPE_BYTES || field->is_repeated()) return false;
    response.GetReflection()->SetString(&response, field, SerializeDeterministic(MakePDataDiff(change)));
    return true;
}

Reply Answer(int status, const std::unique_ptr<google::protobuf::Message>& response) {
    if (status != Status::Ok || !response) return {status, {}};
    return {status, SerializeDeterministic(*response)};
}

}  // namespace

bool ListsWithinBound(const google::protobuf::Message& message) {
    using google::protobuf::FieldDescriptor;
    const auto* reflection = message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    // ListFields yields set fields and non-empty lists, so absent submessages end the recursion. A
    // map counts as a repeated field of entry messages.
    reflection->ListFields(message, &fields);
    for (const FieldDescriptor* field : fields) {
        const bool nested = field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE;
        if (!field->is_repeated()) {
            if (nested && !ListsWithinBound(reflection->GetMessage(message, field))) return false;
            continue;
        }
        const int size = reflection->FieldSize(message, field);
        // 200 entries pass, 201 fail, before any entry is visited.
        if (size > MaxListEntries) return false;
        if (!nested) continue;
        for (int i = 0; i < size; ++i)
            if (!ListsWithinBound(reflection->GetRepeatedMessage(message, field, i))) return false;
    }
    return true;
}

std::optional<Access> Router::AccessOf(std::string_view path) const {
    const auto found = routes.find(path);
    if (found == routes.end()) return std::nullopt;
    return found->second.access;
}

Reply Router::Handle(Services& services, const Call& call, const std::string& userId) {
    const auto found = routes.find(call.path);
    if (found == routes.end()) return {Status::NotFound, {}};
    try {
        return Run(services, found->second, call, userId);
    } catch (const std::exception& e) {
        Log().WithField("path", call.path).Error("a call failed", e);
        return {Status::ServerError, {}};
    }
}

Reply Router::Run(Services& services, const Route& route, const Call& call, const std::string& userId) {
    std::unique_ptr<Message> response;
    if (route.access == Access::Open) {
        // `documents` is null here, so an open handler must not call Docs().
        CallContext context{services, call, {}, nullptr};
        const int status = route.body(context, call.payload, response);
        return Answer(status, response);
    }
    PlayerDocuments documents(services.store, userId);
    CallContext context{services, call, userId, &documents};
    if (route.access == Access::Read) {
        const int status = route.body(context, call.payload, response);
        return Answer(status, response);
    }

    Transaction transaction(services.store.Db());
    if (!call.requestId.empty()) {
        if (auto kept = services.store.FindAnswer(userId, call.requestId)) {
            // A request id reused for another path is refused, and the first answer stays as kept.
            if (kept->path != call.path) return {Status::BadRequest, {}};
            return {kept->status, kept->payload};
        }
    }
    const int status = route.body(context, call.payload, response);
    std::vector<DocumentDiff> pushed;
    Reply reply{status, {}};
    // On any other status the document changes are not saved, but the answer is still kept and the
    // transaction still commits.
    if (status == Status::Ok) {
        for (auto& change : documents.Save()) {
            // If "/tavo/TakeReward" changed both documents, Game would go into its answer and
            // Shared would be pushed.
            if (change.kind == OwnDocument(call.path) && SetDiff(*response, change)) continue;
            pushed.push_back(std::move(change));
        }
        // Serialised after the loop, since SetDiff writes into the response.
        reply.payload = SerializeDeterministic(*response);
    }
    if (!call.requestId.empty())
        services.store.SaveAnswer(userId, call.requestId, {call.path, reply.status, reply.payload},
                                  services.clock.WallMillis());
    transaction.Commit();
    // Pushed after Commit, so a commit that throws announces nothing.
    for (const auto& change : pushed) pushes.PushDiff(userId, change);
    return reply;
}

}  // namespace Zestory::Server
