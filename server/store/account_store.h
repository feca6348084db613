#pragma once
// Everything the back end keeps, in one SQLite file: accounts, sessions, each player's documents
// with their versions, and the answers already given to changing calls (so that a repeated
// request gets its first answer and is not applied twice).
//
// Tokens are kept only as hashes (store/tokens.h), and a registration only as a digest of what
// its sender holds (tokens.h). A change and its answer go into one transaction (database.h),
// which the caller opens. What lapses (sessions, kept answers, kept registrations) is forgotten
// at each sign-in.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/database.h"

namespace Zestory::Server {

// The documents kept per player. The two the client holds use their profile types as numbers.
enum class DocumentKind : std::int64_t { Shared = 1, Game = 3, Invites = 101 };

struct StoredDocument {
    std::uint64_t version = 0;
    std::string payload;  // the serialised document
};

struct StoredAnswer {
    std::string path;
    int status = 0;
    std::string payload;
};

struct NewAccount {
    std::string userId;
    std::string deviceTokenHash;
    std::string inviteCode;
    std::string name;  // the full name, as the shared profile holds it
    std::int64_t createdAtMs = 0;
};

struct BoardResult {
    std::string boardId;
    std::int64_t endTimeMs = 0;
    bool isCalculated = false;
    std::int64_t rating = 0;
    std::uint32_t place = 0;
};

// One relation as one side sees it: `state` is a friends.FriendState number.
struct FriendRelation {
    std::string otherId;
    std::string name;  // the other user's full name
    std::uint32_t state = 0;
};

// One notification of a player, as notifications.Notification carries it.
struct StoredNotification {
    std::int64_t id = 0;
    std::string notificationId;
    std::string userId;
    std::int32_t code = 0;  // a notifications.NotificationsType number
    std::string senderId;
    std::string description;
    std::int64_t createdAtMs = 0;
    std::int64_t finishedAtSec = 0;
};

// One player's row of a ladder board, with the name the board shows.
struct BoardRecord {
    std::string userId;
    std::string name;
    std::int64_t rating = 0;
    std::uint32_t place = 0;
    std::int64_t endTimeMs = 0;
};

// A registration's first answer, kept for its repeats.
struct KeptRegistration {
    std::string userId;
    std::string sealedAnswer;  // Tokens::Seal under the registration's key
};

class AccountStore {
public:
    // The game signs in at every start and again whenever a call is refused 403, so a session
    // need not last: the newest few of an account live, each until it has lain unused for
    // SessionIdleMs or is SessionLifeMs old. Its last use is written at most every SessionTouchMs.
    static constexpr int SessionsPerAccount = 8;
    static constexpr std::int64_t SessionIdleMs = 2 * 3600 * 1000;
    static constexpr std::int64_t SessionLifeMs = 24 * 3600 * 1000;
    static constexpr std::int64_t SessionTouchMs = 60 * 1000;
    // Answers kept for repeated requests. The game has one call in flight and repeats it, with the
    // same id, every second or so until an answer comes through, for as long as it runs; so a
    // repeat always follows its first attempt with none of that client's other calls in between.
    // A week of repeats is kept, and of one account at most KeptAnswers.
    static constexpr std::int64_t AnswerKeptMs = 7LL * 24 * 3600 * 1000;
    static constexpr int KeptAnswers = 8192;
    // How long a registration's repeat still gets its first answer; a later one registers anew.
    static constexpr std::int64_t RegistrationKeptMs = 3600 * 1000;

    explicit AccountStore(const std::filesystem::path& file);

    Database& Db() { return db; }

    void InsertAccount(const NewAccount& account);
    bool AccountExists(std::string_view userId);
    std::optional<std::string> UserByDeviceToken(std::string_view tokenHash);
    // The registration kept under `lookup` (Tokens::RegistrationSecrets), while it is kept.
    std::optional<KeptRegistration> FindRegistration(std::string_view lookup, std::int64_t nowMs);
    void KeepRegistration(std::string_view lookup, const KeptRegistration& registration, std::int64_t nowMs);
    std::optional<std::string> UserByInviteCode(std::string_view code);
    std::string InviteCode(std::string_view userId);
    // Whether another account holds the full name.
    bool NameTaken(std::string_view name, std::string_view exceptUserId);
    void SetName(std::string_view userId, std::string_view name);

    // Opens a session; the account's oldest beyond SessionsPerAccount end.
    void AddSession(std::string_view tokenHash, std::string_view userId, std::int64_t nowMs);
    // The user of a live session, whose use is recorded.
    std::optional<std::string> UserBySession(std::string_view tokenHash, std::int64_t nowMs);
    // Drops what has lapsed, of every account: sessions, kept answers and registrations.
    void ForgetLapsed(std::int64_t nowMs);

    std::optional<StoredDocument> LoadDocument(std::string_view userId, DocumentKind kind);
    void SaveDocument(std::string_view userId, DocumentKind kind, const StoredDocument& document);

    std::optional<StoredAnswer> FindAnswer(std::string_view userId, std::string_view requestId);
    // Keeps the answer and forgets the player's oldest beyond KeptAnswers or AnswerKeptMs.
    void SaveAnswer(std::string_view userId, std::string_view requestId, const StoredAnswer& answer,
                    std::int64_t nowMs);

    // The player's ladder boards, the latest ending first.
    std::vector<BoardResult> LastBoards(std::string_view userId, std::uint32_t limit, std::uint32_t offset);
    void SaveBoardResult(std::string_view userId, const BoardResult& result);
    // A board's rows, the highest rating first (earlier entries first among equals).
    std::vector<BoardRecord> BoardRecords(std::string_view boardId, std::uint32_t limit, std::uint32_t offset);
    std::optional<BoardRecord> BoardRecordOf(std::string_view boardId, std::string_view userId);

    // The player's relations, oldest first.
    std::vector<FriendRelation> Friends(std::string_view userId);
    std::optional<std::uint32_t> FriendStateOf(std::string_view userId, std::string_view otherId);
    void SetFriendState(std::string_view userId, std::string_view otherId, std::uint32_t state);
    // Only the player's side; the caller removes the other's.
    void RemoveFriendRow(std::string_view userId, std::string_view otherId);

    // `id` is given by the store.
    void AddNotification(const StoredNotification& notification);
    // Neither confirmed, declined nor past their end; the oldest first.
    std::vector<StoredNotification> OpenNotifications(std::string_view userId, std::int64_t nowSec);
    // One open notification of the player, even past its end.
    std::optional<StoredNotification> OpenNotification(std::string_view userId, std::string_view notificationId);
    void CloseNotification(std::string_view notificationId);
    // The open notifications of one code that a player sent, even past their end; the oldest first.
    std::vector<StoredNotification> OpenNotificationsSent(std::string_view senderId, std::int32_t code);

private:
    void Migrate();

    Database db;
};

}  // namespace Zestory::Server
