#include "platform/SqliteDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SqliteStatements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Error error;
        ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("t.sqlite")), false, true, error));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1), (2), (3);"), error));
    }

    QTemporaryDir dir;
    SqliteDatabase db;
};

} // namespace

// Statements go back to their connection's cache after use; what comes out of it again must
// behave as a freshly prepared one.
TEST_F(SqliteStatements, AReusedStatementStartsOverWithoutItsOldBindings)
{
    Error error;
    const QString sql = QStringLiteral("SELECT ?1 IS NULL, (SELECT count(*) FROM t WHERE n >= ?1)");
    {
        SqliteStatement first = db.prepare(sql, error);
        first.bind(1, 2);
        ASSERT_TRUE(first.next());
        EXPECT_EQ(first.column(0).toLongLong(), 0);
        EXPECT_EQ(first.column(1).toLongLong(), 2);
        // Left in the middle of its rows: the next user still starts from the first.
    }
    SqliteStatement again = db.prepare(sql, error);
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.column(0).toLongLong(), 1);
    EXPECT_EQ(again.column(1).toLongLong(), 0);
    EXPECT_FALSE(again.next());
    EXPECT_FALSE(again.error());
}

TEST_F(SqliteStatements, TheSameTextRunsNestedWithAStatementOfItsOwn)
{
    Error error;
    const QString sql = QStringLiteral("SELECT n FROM t ORDER BY n");
    QList<qint64> pairs;
    SqliteStatement outer = db.prepare(sql, error);
    while (outer.next()) {
        SqliteStatement inner = db.prepare(sql, error);
        while (inner.next())
            pairs << outer.columnInt64(0) * 10 + inner.columnInt64(0);
    }
    EXPECT_FALSE(outer.error());
    EXPECT_EQ(pairs, (QList<qint64>{11, 12, 13, 21, 22, 23, 31, 32, 33}));
}

TEST_F(SqliteStatements, AStatementMayOutliveItsConnection)
{
    Error error;
    SqliteStatement kept = db.prepare(QStringLiteral("SELECT n FROM t"), error);
    ASSERT_TRUE(kept.next());
    { SqliteStatement used = db.prepare(QStringLiteral("SELECT 1"), error); }
    db.close();
    // Finalized when it goes, the connection already closed; reopening starts a new cache.
    kept = SqliteStatement();
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("t.sqlite")), false, false, error));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM t"), {}, error).toLongLong(), 3);
}
