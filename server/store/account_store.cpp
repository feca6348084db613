/*
 * Keeps accounts, sessions, documents, answers, board results, friends and notifications in one
 * SQLite database, and brings an older database up to the present schema when it is opened. The
 * constructor migrates first, so the other methods can count on the newest tables. They share one
 * database handle: a method prepares its statement, binds its values and copies out what it finds.
 * The caller passes in the time, in milliseconds or seconds as the parameter's name says. Rows are
 * read by column number, so a query and the code that reads it must change together.
 */
#include "server/store/account_store.h"

#include <iterator>

namespace Zestory::Server {
namespace {

// The first step still creates `device_id` and `register_request`, which LapsingSchema drops
// again: a new database runs through all the steps too, so a later step may count on what an
// earlier one made. A database that has already taken a step never takes it again, so a change to
// the tables belongs in a new step at the end of SchemaSteps. `seq` in `answers` grows with each
// insert and is never reused, which lets SaveAnswer tell newer answers from older ones.
constexpr const char* Schema = R"sql(
CREATE TABLE accounts (
    user_id TEXT PRIMARY KEY,
    device_id TEXT NOT NULL,
    device_token_hash BLOB NOT NULL UNIQUE,
    register_request TEXT NOT NULL,
    invite_code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX accounts_by_name ON accounts (name);
CREATE INDEX accounts_by_registration ON accounts (device_id, register_request);
CREATE TABLE sessions (
    token_hash BLOB PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    created_at INTEGER NOT NULL
);
CREATE TABLE documents (
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    kind INTEGER NOT NULL,
    version INTEGER NOT NULL,
    payload BLOB NOT NULL,
    PRIMARY KEY (user_id, kind)
);
CREATE TABLE answers (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id TEXT NOT NULL,
    request_id TEXT NOT NULL,
    path TEXT NOT NULL,
    status INTEGER NOT NULL,
    payload BLOB NOT NULL,
    UNIQUE (user_id, request_id)
);
CREATE TABLE board_results (
    board_id TEXT NOT NULL,
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    end_time INTEGER NOT NULL,
    is_calculated INTEGER NOT NULL,
    rating INTEGER NOT NULL,
    place INTEGER NOT NULL,
    PRIMARY KEY (board_id, user_id)
);
CREATE INDEX board_results_by_user ON board_results (user_id, end_time);
)sql";

// Each side of a relation has its own row, with the state as that side sees it.
constexpr const char* FriendsSchema = R"sql(
CREATE TABLE friends (
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    other_id TEXT NOT NULL REFERENCES accounts (user_id),
    state INTEGER NOT NULL,
    PRIMARY KEY (user_id, other_id)
);
)sql";

// A player's notifications; one is open until it is confirmed, declined or past its end.
constexpr const char* NotificationsSchema = R"sql(
CREATE TABLE notifications (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    notification_id TEXT NOT NULL UNIQUE,
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    code INTEGER NOT NULL,
    sender_id TEXT NOT NULL,
    description TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    finished_at INTEGER NOT NULL,
    closed INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX notifications_by_user ON notifications (user_id, closed);
)sql";

// No device id or registration request id is kept in the clear: a registration is found by a
// digest of both. Sessions lapse, and kept answers go by age.
constexpr const char* LapsingSchema = R"sql(
DROP INDEX accounts_by_registration;
ALTER TABLE accounts DROP COLUMN device_id;
ALTER TABLE accounts DROP COLUMN register_request;
CREATE TABLE registrations (
    lookup BLOB PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES accounts (user_id),
    sealed_answer BLOB NOT NULL,
    made_at INTEGER NOT NULL
);
CREATE INDEX registrations_by_age ON registrations (made_at);
ALTER TABLE sessions ADD COLUMN used_at INTEGER NOT NULL DEFAULT 0;
UPDATE sessions SET used_at = created_at;
CREATE INDEX sessions_by_user ON sessions (user_id, created_at);
CREATE INDEX sessions_by_use ON sessions (used_at);
ALTER TABLE answers ADD COLUMN made_at INTEGER NOT NULL DEFAULT 0;
UPDATE answers SET made_at = (SELECT COALESCE(MAX(created_at), 0) FROM sessions);
CREATE INDEX answers_by_age ON answers (made_at);
)sql";

// Schema n is made by the first n steps; a folder at schema k takes the steps after k.
constexpr const char* SchemaSteps[] = {Schema, FriendsSchema, NotificationsSchema, LapsingSchema};
// The first schema that keeps no registration values in the clear.
constexpr std::int64_t DigestedRegistrations = 4;
// Follows the length of SchemaSteps, so adding a step raises the version by itself. Removing or
// reordering steps would give the numbers stored in existing databases another meaning.
constexpr std::int64_t SchemaVersion = std::size(SchemaSteps);

// Runs a statement whose values are already bound and gives the first column of its first row, or
// nullopt when there is no row. Further rows are not looked at; the callers search by a unique
// column, so there is at most one.
std::optional<std::string> FirstText(Statement& statement) {
    if (!statement.Step()) return std::nullopt;
    return statement.Text(0);
}

}  // namespace

// Throws DatabaseError when the file's schema is newer than this code knows, so no store exists
// over tables it would misread.
AccountStore::AccountStore(const std::filesystem::path& file) : db(file) { Migrate(); }

void AccountStore::Migrate() {
    // SQLite reports 0 for a database that never had its version set, so a new file takes all the
    // steps. The statement lives inside the lambda and is gone before the schema changes and the
    // VACUUM, which SQLite can refuse while another statement is still reading.
    const std::int64_t current = [this] {
        Statement version = db.Prepare("PRAGMA user_version");
        version.Step();
        return version.Int(0);
    }();
    if (current == SchemaVersion) return;
    // There are no steps backwards, so a newer database is refused before anything is written to
    // it.
    if (current > SchemaVersion)
        throw DatabaseError("the data folder was written by a newer back end (schema " + std::to_string(current) + ")");
    {
        // The steps and the new version number are committed together. SQLite's schema changes and
        // `user_version` both belong to the transaction, so a step that fails cannot leave
        // half-changed tables or a number that does not match them.
        Transaction transaction(db);
        // The stored version is also the index of the first step still to take. A database at
        // schema 2 has the first two steps, so it runs SchemaSteps[2] and SchemaSteps[3] and ends
        // at 4.
        for (std::int64_t step = current; step < SchemaVersion; ++step) db.Execute(SchemaSteps[step]);
        db.Execute("PRAGMA user_version = " + std::to_string(SchemaVersion));
        transaction.Commit();
    }
    // The dropped values must not linger in free pages or in the log.
    if (current > 0 && current < DigestedRegistrations) {
        // SQLite does not run VACUUM inside a transaction, hence its place after the commit. A new
        // database (version 0) skips this, as it never held the dropped values.
        db.Execute("VACUUM");
        // Must follow the VACUUM, whose rewritten pages go through the log themselves: this moves
        // them into the database file and cuts the log to zero length.
        db.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
}

// The table refuses a second account with the same user id, device token hash or invite code. A
// name may repeat as far as the table is concerned; NameTaken is the check for that.
void AccountStore::InsertAccount(const NewAccount& account) {
    db.Prepare(
          "INSERT INTO accounts (user_id, device_token_hash, invite_code, name, created_at) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, account.userId)
        .BindBlob(2, account.deviceTokenHash)
        .Bind(3, account.inviteCode)
        .Bind(4, account.name)
        .Bind(5, account.createdAtMs)
        .Run();
}

bool AccountStore::AccountExists(std::string_view userId) {
    Statement find = db.Prepare("SELECT 1 FROM accounts WHERE user_id = ?");
    find.Bind(1, userId);
    return find.Step();
}

std::optional<std::string> AccountStore::UserByDeviceToken(std::string_view tokenHash) {
    Statement find = db.Prepare("SELECT user_id FROM accounts WHERE device_token_hash = ?");
    find.BindBlob(1, tokenHash);
    return FirstText(find);
}

// A registration counts as lapsed from the exact moment its keeping time is over, even if
// ForgetLapsed has not deleted it yet. With a keeping time of 1,000 ms, one made at 5,000 is found
// at 5,999 and no longer at 6,000.
std::optional<KeptRegistration> AccountStore::FindRegistration(std::string_view lookup, std::int64_t nowMs) {
    Statement find = db.Prepare("SELECT user_id, sealed_answer FROM registrations WHERE lookup = ? AND made_at > ?");
    find.BindBlob(1, lookup).Bind(2, nowMs - RegistrationKeptMs);
    if (!find.Step()) return std::nullopt;
    return KeptRegistration{find.Text(0), find.Blob(1)};
}

// The row is replaced whole, its time included, so the keeping time starts anew. The conflict
// clause does not look at the age: a registration that has not lapsed is replaced as well, so a
// caller that wants to keep it asks FindRegistration first.
void AccountStore::KeepRegistration(std::string_view lookup, const KeptRegistration& registration, std::int64_t nowMs) {
    // A lapsed registration under the same lookup gives way to the new one.
    db.Prepare(
          "INSERT INTO registrations (lookup, user_id, sealed_answer, made_at) VALUES (?, ?, ?, ?) "
          "ON CONFLICT (lookup) DO UPDATE SET user_id = excluded.user_id, sealed_answer = excluded.sealed_answer, "
          "made_at = excluded.made_at")
        .BindBlob(1, lookup)
        .Bind(2, registration.userId)
        .BindBlob(3, registration.sealedAnswer)
        .Bind(4, nowMs)
        .Run();
}

std::optional<std::string> AccountStore::UserByInviteCode(std::string_view code) {
    Statement find = db.Prepare("SELECT user_id FROM accounts WHERE invite_code = ?");
    find.Bind(1, code);
    return FirstText(find);
}

// Gives an empty string when there is no such account.
std::string AccountStore::InviteCode(std::string_view userId) {
    Statement find = db.Prepare("SELECT invite_code FROM accounts WHERE user_id = ?");
    find.Bind(1, userId);
    return FirstText(find).value_or(std::string());
}

// The user's own row is left out, so keeping one's present name does not count as taken. SQLite
// compares text byte by byte here, so names that differ in case are different names.
bool AccountStore::NameTaken(std::string_view name, std::string_view exceptUserId) {
    Statement find = db.Prepare("SELECT 1 FROM accounts WHERE name = ? AND user_id <> ?");
    find.Bind(1, name).Bind(2, exceptUserId);
    return find.Step();
}

// Does not check for the name in use elsewhere, and changes nothing when the user id is unknown.
void AccountStore::SetName(std::string_view userId, std::string_view name) {
    db.Prepare("UPDATE accounts SET name = ? WHERE user_id = ?").Bind(1, name).Bind(2, userId).Run();
}

// Adds the session, then trims the account to its newest SessionsPerAccount. The creation time
// also serves as the first time of use, hence `?3` twice.
void AccountStore::AddSession(std::string_view tokenHash, std::string_view userId, std::int64_t nowMs) {
    db.Prepare("INSERT INTO sessions (token_hash, user_id, created_at, used_at) VALUES (?1, ?2, ?3, ?3)")
        .BindBlob(1, tokenHash)
        .Bind(2, userId)
        .Bind(3, nowMs)
        .Run();
    // Runs after the insert so that the new session is counted. With a limit of 3 and sessions
    // created at 10, 20, 30 and 40, the inner query picks 40, 30 and 20, and the one from 10 goes.
    // Among sessions of the same millisecond, the higher rowid counts as newer.
    db.Prepare(
          "DELETE FROM sessions WHERE user_id = ?1 AND rowid NOT IN "
          "(SELECT rowid FROM sessions WHERE user_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT ?2)")
        .Bind(1, userId)
        .Bind(2, std::int64_t(SessionsPerAccount))
        .Run();
}

// Finds the user of a session that is within both its limits: its whole life, counted from
// creation, which use does not extend, and its idle time, counted from the last recorded use.
std::optional<std::string> AccountStore::UserBySession(std::string_view tokenHash, std::int64_t nowMs) {
    Statement find = db.Prepare("SELECT user_id, created_at, used_at FROM sessions WHERE token_hash = ?");
    find.BindBlob(1, tokenHash);
    if (!find.Step()) return std::nullopt;
    const std::int64_t createdAt = find.Int(1), usedAt = find.Int(2);
    // Comes before the update below, so a lapsed session is not revived by being asked for. Its
    // row stays until ForgetLapsed or the trim in AddSession removes it.
    if (nowMs - createdAt >= SessionLifeMs || nowMs - usedAt >= SessionIdleMs) return std::nullopt;
    std::string userId = find.Text(0);
    // The use is recorded at most once per SessionTouchMs, which spares a write on most lookups of
    // a busy session. The recorded time can therefore lag behind the real last use by almost that
    // much, so SessionTouchMs has to stay well below SessionIdleMs.
    if (nowMs - usedAt >= SessionTouchMs)
        db.Prepare("UPDATE sessions SET used_at = ? WHERE token_hash = ?").Bind(1, nowMs).BindBlob(2, tokenHash).Run();
    return userId;
}

// The bounds mirror those of UserBySession and FindRegistration: a row goes at the very
// millisecond from which they no longer accept it. If one side changes, the other must follow.
void AccountStore::ForgetLapsed(std::int64_t nowMs) {
    db.Prepare("DELETE FROM sessions WHERE created_at <= ? OR used_at <= ?")
        .Bind(1, nowMs - SessionLifeMs)
        .Bind(2, nowMs - SessionIdleMs)
        .Run();
    db.Prepare("DELETE FROM answers WHERE made_at <= ?").Bind(1, nowMs - AnswerKeptMs).Run();
    db.Prepare("DELETE FROM registrations WHERE made_at <= ?").Bind(1, nowMs - RegistrationKeptMs).Run();
}

// Gives nullopt when the user has no document of this kind yet. The version is kept in SQLite's
// signed 64-bit integer and cast back, which returns the same number over the whole unsigned
// range.
std::optional<StoredDocument> AccountStore::LoadDocument(std::string_view userId, DocumentKind kind) {
    Statement find = db.Prepare("SELECT version, payload FROM documents WHERE user_id = ? AND kind = ?");
    find.Bind(1, userId).Bind(2, std::int64_t(kind));
    if (!find.Step()) return std::nullopt;
    return StoredDocument{std::uint64_t(find.Int(0)), find.Blob(1)};
}

// Overwrites the user's document of this kind without comparing versions; a caller that must not
// replace a newer one has to check before saving.
void AccountStore::SaveDocument(std::string_view userId, DocumentKind kind, const StoredDocument& document) {
    db.Prepare(
          "INSERT INTO documents (user_id, kind, version, payload) VALUES (?, ?, ?, ?) "
          "ON CONFLICT (user_id, kind) DO UPDATE SET version = excluded.version, payload = excluded.payload")
        .Bind(1, userId)
        .Bind(2, std::int64_t(kind))
        .Bind(3, std::int64_t(document.version))
        .BindBlob(4, document.payload)
        .Run();
}

// Does not look at the answer's age, so an answer past its keeping time can still be found until
// SaveAnswer or ForgetLapsed deletes it.
std::optional<StoredAnswer> AccountStore::FindAnswer(std::string_view userId, std::string_view requestId) {
    Statement find = db.Prepare("SELECT path, status, payload FROM answers WHERE user_id = ? AND request_id = ?");
    find.Bind(1, userId).Bind(2, requestId);
    if (!find.Step()) return std::nullopt;
    return StoredAnswer{find.Text(0), int(find.Int(1)), find.Blob(2)};
}

// A plain insert: the table takes one answer per user and request id, so a repeated request has to
// be looked up with FindAnswer first. After it, the same user's answers are trimmed by age and
// then by number.
void AccountStore::SaveAnswer(std::string_view userId, std::string_view requestId, const StoredAnswer& answer,
                              std::int64_t nowMs) {
    db.Prepare("INSERT INTO answers (user_id, request_id, path, status, payload, made_at) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, userId)
        .Bind(2, requestId)
        .Bind(3, answer.path)
        .Bind(4, std::int64_t(answer.status))
        .BindBlob(5, answer.payload)
        .Bind(6, nowMs)
        .Run();
    db.Prepare("DELETE FROM answers WHERE user_id = ? AND made_at <= ?")
        .Bind(1, userId)
        .Bind(2, nowMs - AnswerKeptMs)
        .Run();
    // The inner query skips the KeptAnswers newest and gives the next one; that answer and all
    // older ones go. With 3 kept and seqs 4, 7, 9, 12 and 15 it gives 7, so 4 and 7 are deleted.
    // With no more than 3 answers it gives NULL, the comparison is never true and nothing is
    // deleted.
    db.Prepare(
          "DELETE FROM answers WHERE user_id = ?1 AND seq <= "
          "(SELECT seq FROM answers WHERE user_id = ?1 ORDER BY seq DESC LIMIT 1 OFFSET ?2)")
        .Bind(1, userId)
        .Bind(2, std::int64_t(KeptAnswers))
        .Run();
}

namespace {

// A row's place on its board, worked out when read: one more than the rows rated higher, or rated
// the same and entered earlier.
constexpr std::string_view PlaceOnBoard =
    "(SELECT COUNT(*) FROM board_results AS ahead WHERE ahead.board_id = board_results.board_id AND "
    "(ahead.rating > board_results.rating OR (ahead.rating = board_results.rating AND ahead.rowid < "
    "board_results.rowid))) + 1";

// A board record's columns, and the rest of its query.
std::string RecordQuery(std::string_view rest) {
    // The column order is what ReadBoardRecord expects. PlaceOnBoard holds no placeholders, so
    // those in `rest` count from 1. For ratings 90, 80, 80 and 70, entered in that order, the
    // places are 1, 2, 3 and 4: equal ratings do not share a place. `rest` becomes part of the
    // SQL, so it must be fixed text, with values bound afterwards.
    return "SELECT board_results.user_id, accounts.name, board_results.rating, " + std::string(PlaceOnBoard) +
           ", board_results.end_time FROM board_results JOIN accounts ON accounts.user_id = board_results.user_id " +
           std::string(rest);
}

}  // namespace

// One page of the user's boards, the latest end first. Boards that end together are ordered by id,
// so that pages do not overlap or skip any. The place is counted over all entries of the board,
// not just this user's.
std::vector<BoardResult> AccountStore::LastBoards(std::string_view userId, std::uint32_t limit, std::uint32_t offset) {
    Statement find =
        db.Prepare("SELECT board_id, end_time, is_calculated, rating, " + std::string(PlaceOnBoard) +
                   " FROM board_results WHERE user_id = ? ORDER BY end_time DESC, board_id LIMIT ? OFFSET ?");
    find.Bind(1, userId).Bind(2, std::int64_t(limit)).Bind(3, std::int64_t(offset));
    std::vector<BoardResult> boards;
    while (find.Step())
        boards.push_back({find.Text(0), find.Int(1), find.Int(2) != 0, find.Int(3), std::uint32_t(find.Int(4))});
    return boards;
}

// On a conflict the row is updated in place and keeps its rowid, so a player whose rating changes
// keeps the old standing in a tie. Deleting and inserting anew would put the player behind others
// with the same rating.
void AccountStore::SaveBoardResult(std::string_view userId, const BoardResult& result) {
    db.Prepare(
          "INSERT INTO board_results (board_id, user_id, end_time, is_calculated, rating, place) "
          "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (board_id, user_id) DO UPDATE SET end_time = excluded.end_time, "
          "is_calculated = excluded.is_calculated, rating = excluded.rating, place = excluded.place")
        .Bind(1, result.boardId)
        .Bind(2, userId)
        .Bind(3, result.endTimeMs)
        .Bind(4, std::int64_t(result.isCalculated))
        .Bind(5, result.rating)
        .Bind(6, std::int64_t(result.place))
        .Run();
}

// Lists the relations from this user's side, in the order their rows were added. The name is
// joined in from the other account, so a rename shows at once.
std::vector<FriendRelation> AccountStore::Friends(std::string_view userId) {
    Statement find = db.Prepare(
        "SELECT friends.other_id, friends.state, accounts.name FROM friends JOIN accounts ON accounts.user_id = "
        "friends.other_id WHERE friends.user_id = ? ORDER BY friends.rowid");
    find.Bind(1, userId);
    std::vector<FriendRelation> relations;
    while (find.Step()) relations.push_back({find.Text(0), find.Text(2), std::uint32_t(find.Int(1))});
    return relations;
}

// The state as `userId` sees it; the other side's row may hold another. Gives nullopt when this
// side has no row.
std::optional<std::uint32_t> AccountStore::FriendStateOf(std::string_view userId, std::string_view otherId) {
    Statement find = db.Prepare("SELECT state FROM friends WHERE user_id = ? AND other_id = ?");
    find.Bind(1, userId).Bind(2, otherId);
    if (!find.Step()) return std::nullopt;
    return std::uint32_t(find.Int(0));
}

// Writes one side only, so a change to both takes a second call with the ids swapped. An existing
// row keeps its rowid and with it its position in Friends.
void AccountStore::SetFriendState(std::string_view userId, std::string_view otherId, std::uint32_t state) {
    db.Prepare(
          "INSERT INTO friends (user_id, other_id, state) VALUES (?, ?, ?) ON CONFLICT (user_id, other_id) DO UPDATE "
          "SET state = excluded.state")
        .Bind(1, userId)
        .Bind(2, otherId)
        .Bind(3, std::int64_t(state))
        .Run();
}

// Removes one side only; the other user's row stays until it is removed by its own call.
void AccountStore::RemoveFriendRow(std::string_view userId, std::string_view otherId) {
    db.Prepare("DELETE FROM friends WHERE user_id = ? AND other_id = ?").Bind(1, userId).Bind(2, otherId).Run();
}

// The database gives out `seq`, and `closed` starts at 0, so the notification is open at once.
// Note the units: the creation time is in milliseconds, the end in seconds.
void AccountStore::AddNotification(const StoredNotification& notification) {
    db.Prepare(
          "INSERT INTO notifications (notification_id, user_id, code, sender_id, description, created_at, "
          "finished_at) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, notification.notificationId)
        .Bind(2, notification.userId)
        .Bind(3, std::int64_t(notification.code))
        .Bind(4, notification.senderId)
        .Bind(5, notification.description)
        .Bind(6, notification.createdAtMs)
        .Bind(7, notification.finishedAtSec)
        .Run();
}

namespace {

// Reads the eight columns in the order in which the three notification queries below select them,
// which is also the order of the struct's fields.
StoredNotification ReadNotification(const Statement& row) {
    return {row.Int(0),  row.Text(1), row.Text(2), std::int32_t(row.Int(3)),
            row.Text(4), row.Text(5), row.Int(6),  row.Int(7)};
}

}  // namespace

// `nowSec` is in seconds because it is compared with `finished_at`; a time in milliseconds would
// make current notifications look finished. One that ends exactly at `nowSec` is left out.
std::vector<StoredNotification> AccountStore::OpenNotifications(std::string_view userId, std::int64_t nowSec) {
    Statement find = db.Prepare(
        "SELECT seq, notification_id, user_id, code, sender_id, description, created_at, finished_at FROM "
        "notifications "
        "WHERE user_id = ? AND closed = 0 AND finished_at > ? ORDER BY seq");
    find.Bind(1, userId).Bind(2, nowSec);
    std::vector<StoredNotification> found;
    while (find.Step()) found.push_back(ReadNotification(find));
    return found;
}

// Finds a notification only for the user it was sent to. Its end is not checked here, so one past
// its end is still returned while it is not closed, and the caller compares the end itself where
// it matters.
std::optional<StoredNotification> AccountStore::OpenNotification(std::string_view userId,
                                                                 std::string_view notificationId) {
    Statement find = db.Prepare(
        "SELECT seq, notification_id, user_id, code, sender_id, description, created_at, finished_at FROM "
        "notifications "
        "WHERE user_id = ? AND notification_id = ? AND closed = 0");
    find.Bind(1, userId).Bind(2, notificationId);
    if (!find.Step()) return std::nullopt;
    return ReadNotification(find);
}

// Searches by sender instead of receiver, oldest first, and like OpenNotification does not check
// the end.
std::vector<StoredNotification> AccountStore::OpenNotificationsSent(std::string_view senderId, std::int32_t code) {
    Statement find = db.Prepare(
        "SELECT seq, notification_id, user_id, code, sender_id, description, created_at, finished_at FROM "
        "notifications "
        "WHERE sender_id = ? AND code = ? AND closed = 0 ORDER BY seq");
    find.Bind(1, senderId).Bind(2, std::int64_t(code));
    std::vector<StoredNotification> found;
    while (find.Step()) found.push_back(ReadNotification(find));
    return found;
}

// The row is marked and not deleted, so its id stays taken. Closing it again, or naming an unknown
// id, changes nothing.
void AccountStore::CloseNotification(std::string_view notificationId) {
    db.Prepare("UPDATE notifications SET closed = 1 WHERE notification_id = ?").Bind(1, notificationId).Run();
}

namespace {

// Takes its columns by the numbers that RecordQuery gives them: user id, name, rating, place, end
// time.
BoardRecord ReadBoardRecord(const Statement& row) {
    return {row.Text(0), row.Text(1), row.Int(2), std::uint32_t(row.Int(3)), row.Int(4)};
}

}  // namespace

// Sorts by the same rule that PlaceOnBoard counts by, higher rating first and then lower rowid, so
// places run on through the pages: with an offset of 10 the first record has place 11. Changing
// one rule without the other would show places out of order.
std::vector<BoardRecord> AccountStore::BoardRecords(std::string_view boardId, std::uint32_t limit,
                                                    std::uint32_t offset) {
    Statement find = db.Prepare(RecordQuery(
        "WHERE board_results.board_id = ? ORDER BY board_results.rating DESC, board_results.rowid LIMIT ? OFFSET ?"));
    find.Bind(1, boardId).Bind(2, std::int64_t(limit)).Bind(3, std::int64_t(offset));
    std::vector<BoardRecord> records;
    while (find.Step()) records.push_back(ReadBoardRecord(find));
    return records;
}

// The place is still counted against the whole board, since the condition on the user narrows the
// outer query and not the count inside it. Gives nullopt when the user has no entry on the board.
std::optional<BoardRecord> AccountStore::BoardRecordOf(std::string_view boardId, std::string_view userId) {
    Statement find = db.Prepare(RecordQuery("WHERE board_results.board_id = ? AND board_results.user_id = ?"));
    find.Bind(1, boardId).Bind(2, userId);
    if (!find.Step()) return std::nullopt;
    return ReadBoardRecord(find);
}

}  // namespace Zestory::Server
