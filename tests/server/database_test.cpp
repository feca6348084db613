#include "server/store/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "server_fixture.h"

namespace Zestory::Server {
namespace {

// A value for a parameter that the statement does not have is an error, not a silent no-op: a
// query run without its value would match the wrong rows.
TEST(Database, BindingAParameterTheStatementLacksThrows) {
    Testing::TempFolder folder;
    Database db(folder.path / "store.db");
    db.Execute("CREATE TABLE t (k INTEGER, v TEXT)");
    Statement insert = db.Prepare("INSERT INTO t VALUES (?, ?)");
    EXPECT_THROW(insert.Bind(3, std::int64_t{1}), DatabaseError);
    EXPECT_THROW(insert.Bind(0, "x"), DatabaseError);
    EXPECT_THROW(insert.BindBlob(3, "x"), DatabaseError);
    insert.Bind(1, std::int64_t{7}).Bind(2, "seven").Run();
    Statement find = db.Prepare("SELECT v FROM t WHERE k = ?");
    find.Bind(1, std::int64_t{7});
    ASSERT_TRUE(find.Step());
    EXPECT_EQ(find.Text(0), "seven");
    // A column without a value reads as null, one with a value does not.
    db.Execute("INSERT INTO t VALUES (8, NULL)");
    Statement both = db.Prepare("SELECT v FROM t ORDER BY k");
    ASSERT_TRUE(both.Step());
    EXPECT_FALSE(both.IsNull(0));
    ASSERT_TRUE(both.Step());
    EXPECT_TRUE(both.IsNull(0));
    // A statement that does not compile is an error when it is prepared.
    EXPECT_THROW(db.Prepare("SELEC v FROM t"), DatabaseError);
    EXPECT_THROW(db.Prepare("SELECT v FROM missing"), DatabaseError);
    // One run at once fails with the store's own reason (whose text the store hands over to be
    // freed: the sanitizers' leak check holds that it is).
    try {
        db.Execute("INSERT INTO missing VALUES (1)");
        ADD_FAILURE() << "a statement on a missing table ran";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("no such table: missing"), std::string::npos) << error.what();
    }
}

// A statement reset runs again from its first row, and its old values are gone: unbound, a
// parameter is null and matches nothing.
TEST(Database, AResetStatementRunsAgainWithoutItsOldValues) {
    Testing::TempFolder folder;
    Database db(folder.path / "store.db");
    db.Execute("CREATE TABLE t (k INTEGER, v TEXT)");
    db.Execute("INSERT INTO t VALUES (7, 'seven'), (7, 'sieben')");
    Statement find = db.Prepare("SELECT v FROM t WHERE k = ? ORDER BY v");
    find.Bind(1, std::int64_t{7});
    ASSERT_TRUE(find.Step());
    EXPECT_EQ(find.Text(0), "seven");
    find.Reset();
    find.Bind(1, std::int64_t{7});
    ASSERT_TRUE(find.Step());
    EXPECT_EQ(find.Text(0), "seven") << "from the first row again";
    find.Reset();
    EXPECT_FALSE(find.Step()) << "the old value was cleared";
}

// A statement moved to another keeps working after the one it was moved from is gone: only the
// new owner finishes it.
TEST(Database, AMovedStatementOutlivesTheOneItCameFrom) {
    Testing::TempFolder folder;
    Database db(folder.path / "store.db");
    db.Execute("CREATE TABLE t (k INTEGER, v TEXT)");
    db.Execute("INSERT INTO t VALUES (7, 'seven')");
    std::optional<Statement> first(db.Prepare("SELECT v FROM t WHERE k = ?"));
    Statement moved(std::move(*first));
    first.reset();
    moved.Bind(1, std::int64_t{7});
    ASSERT_TRUE(moved.Step());
    EXPECT_EQ(moved.Text(0), "seven");
}

}  // namespace
}  // namespace Zestory::Server
