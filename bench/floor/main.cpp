// The least a program can do to answer `tolvana-cli document list`, the second yardstick of the
// CLI's start: the Qt application object, SQLite (linked in as in the CLI) opening the company's
// store and reading its schema, one joined query for the listed fields of every document and
// its purchaser, and the JSON printed. No settings, no object store, no ordering rules: what is
// left between this and the CLI is the cost of the program's own layers.
//
// It reads the store's tables directly, so it knows their names; a store it cannot read fails it,
// and the benchmark says so.
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <cstdio>

namespace {

QString text(sqlite3_stmt *statement, int column)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ListFloorProgram STORE\n");
        return 2;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    sqlite3_stmt *statement = nullptr;
    const char *sql = "SELECT d.\"documentID\", d.\"issueDate\", d.\"documentKind\", d.\"currency\", d.\"status\","
                      " d.\"totalGrossValue\", p.\"name\", d._pk FROM \"Document\" d"
                      " LEFT JOIN \"Person\" p ON p._pk = d.\"purchaser_id\" ORDER BY d._pk";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    QJsonArray rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QDate issued = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, 1)).date();
        rows.append(QJsonObject{
            {QStringLiteral("documentID"), text(statement, 0)},
            {QStringLiteral("issueDate"), issued.toString(Qt::ISODate)},
            {QStringLiteral("kind"), sqlite3_column_int(statement, 2)},
            {QStringLiteral("currency"), text(statement, 3)},
            {QStringLiteral("status"), text(statement, 4)},
            {QStringLiteral("totalGrossValue"), text(statement, 5)},
            {QStringLiteral("purchaser"), text(statement, 6)},
            {QStringLiteral("ref"), QStringLiteral("Document/p%1").arg(sqlite3_column_int64(statement, 7))},
        });
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    const QByteArray json = QJsonDocument(rows).toJson();
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return rows.isEmpty() ? 1 : 0;
}
