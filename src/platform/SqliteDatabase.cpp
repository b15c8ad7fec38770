/*
 * Wraps the SQLite C API. SqliteDatabase owns one connection and a shared cache of idle prepared
 * statements. prepare hands out SqliteStatement objects, reusing a cached statement with the same
 * UTF-8 text when one is idle. When a statement is destroyed or assigned over, it goes back to the
 * cache reset and unbound, or is finalized when the cache is full or its connection was closed.
 * Because statements and the connection share the cache through a shared_ptr, a statement that
 * outlives close() sees the cleared connection and finalizes itself. run and scalar combine
 * prepare, bindAll and next. Failures are reported through an Error in the SQLiteErrorDomain.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

#include <QFile>
#include <QMultiHash>

// The statements of one connection that are not in use, by their text. A statement in use is
// not here, so a query run while the same one is still stepping gets a statement of its own.
struct SqliteStatementCache
{
    // Enough for every fixed query of a store; texts made per call (lists of keys) come and go.
    static constexpr qsizetype kLimit = 128;

    // The connection this cache serves. close() clears it, so statements coming back afterwards
    // are finalized instead of cached.
    sqlite3 *db = nullptr;
    // A multi-hash because several statements with the same text can be idle at once, when one ran
    // while another was still stepping.
    QMultiHash<QByteArray, sqlite3_stmt *> idle;

    void finalizeAll()
    {
        // Only idle statements are finalized here; statements still handed out are not in the
        // hash.
        for (sqlite3_stmt *stmt : std::as_const(idle))
            sqlite3_finalize(stmt);
        idle.clear();
    }
};

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt, std::shared_ptr<SqliteStatementCache> cache,
                                 QByteArray sql)
    : m_db(db), m_stmt(stmt), m_cache(std::move(cache)), m_sql(std::move(sql))
{
}

SqliteStatement::~SqliteStatement()
{
    release();
}

void SqliteStatement::release()
{
    if (!m_stmt)
        return;
    // The reset rewinds the statement and clear_bindings sets every parameter to NULL, so the next
    // user starts fresh. Once 128 are idle, any further statement is finalized.
    if (m_cache && m_cache->db == m_db && m_cache->idle.size() < SqliteStatementCache::kLimit) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_cache->idle.insert(m_sql, m_stmt);
    } else {
        sqlite3_finalize(m_stmt);
    }
    m_stmt = nullptr;
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_error(std::move(other.m_error)), m_cache(std::move(other.m_cache)),
      m_sql(std::move(other.m_sql))
{
    // The moved-from object now skips release(), so the statement is returned or finalized only
    // once.
    other.m_stmt = nullptr;
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        // Hands this object's old statement back to its own cache before taking the other's.
        release();
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_error = std::move(other.m_error);
        m_cache = std::move(other.m_cache);
        m_sql = std::move(other.m_sql);
        other.m_stmt = nullptr;
    }
    return *this;
}

void SqliteStatement::bind(int position, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(m_stmt, position);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        // Booleans bind as 0 or 1; for example, QVariant(true) binds the integer 1.
        sqlite3_bind_int64(m_stmt, position, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, position, value.toDouble());
        return;
    // Any other type, such as a date, binds as its QVariant::toString() text. SQLITE_TRANSIENT
    // makes SQLite copy the bytes, since utf8 goes away on return.
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(m_stmt, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

void SqliteStatement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool SqliteStatement::next()
{
    // A default-constructed or failed statement yields no rows and records no error.
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        // The step's result code and the connection's message go into m_error, which is what
        // separates a failure from the end of the rows.
        m_error = Error::withLocalizedDescription(SqliteDatabase::errorDomain(), rc,
                                                  QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    return false;
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant SqliteStatement::column(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return QVariant();
    // TEXT and BLOB both land here, and the bytes are decoded as UTF-8.
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    }
}

bool SqliteStatement::columnIsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString SqliteStatement::columnText(int column) const
{
    // The text is fetched before its byte count, so the count refers to its UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString &path, bool readOnly, bool create, Error &error)
{
    // Without memory statistics SQLite's allocations take no process-wide lock: a count on a
    // connection of its own then runs beside the window's queries instead of taking turns
    // with them. Only possible before SQLite's first use; nothing here reads the statistics.
    // Nor does a connection, or a query's temporary index, take a block for twenty pages at
    // once: SQLite writes into every page of that block, and each page a process touches first
    // costs more than reading a page of the store. A command reads a handful of pages.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK &&
                                   sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
    Q_UNUSED(configured)
    close();
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // Creation is asked for only on a writable open. A read-only open with create set still fails
    // if the file is missing.
    if (create && !readOnly)
        flags |= SQLITE_OPEN_CREATE;
    // NOMUTEX leaves out SQLite's per-connection lock, so each connection must be used from one
    // thread at a time.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, so lastError reads its message
        // before close() frees it.
        error = lastError(QStringLiteral("open"));
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another connection's lock is waited on for up to 5000 ms before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(m_db, 5000);
    // A fresh cache on each open, so a reopened connection never receives statements prepared on
    // an earlier one.
    m_cache = std::make_shared<SqliteStatementCache>();
    m_cache->db = m_db;
    return true;
}

void SqliteDatabase::close()
{
    if (m_cache) {
        // Statements still in use finalize themselves when they go.
        m_cache->finalizeAll();
        m_cache->db = nullptr;
        m_cache.reset();
    }
    if (m_db) {
        // sqlite3_close_v2 defers the real close until statements still handed out have been
        // finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool SqliteDatabase::exec(const QString &sql, Error &error)
{
    char *message = nullptr;
    // sqlite3_exec runs every statement in the text and discards any rows. The error text appends
    // the SQL in brackets, for example "no such table: t [DROP TABLE t]".
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error = Error::withLocalizedDescription(errorDomain(), rc,
                                                QString::fromUtf8(message ? message : sqlite3_errstr(rc)) +
                                                    QStringLiteral(" [") + sql + QStringLiteral("]"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

SqliteStatement SqliteDatabase::prepare(const QString &sql, Error &error)
{
    QByteArray utf8 = sql.toUtf8();
    if (m_cache) {
        const auto idle = m_cache->idle.find(utf8);
        // Matching is on the exact UTF-8 text, so "SELECT 1" and "select 1" are prepared
        // separately. Erasing the entry keeps one statement from being handed out twice.
        if (idle != m_cache->idle.end()) {
            sqlite3_stmt *stmt = idle.value();
            m_cache->idle.erase(idle);
            return SqliteStatement(m_db, stmt, m_cache, std::move(utf8));
        }
    }
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = lastError(sql);
        // An invalid statement (isValid() false), with the error filled in.
        return {};
    }
    return SqliteStatement(m_db, stmt, m_cache, std::move(utf8));
}

bool SqliteDatabase::run(const QString &sql, const QVariantList &bindings, Error &error)
{
    SqliteStatement statement = prepare(sql, error);
    if (!statement.isValid())
        return false;
    statement.bindAll(bindings);
    // Rows are stepped through and discarded. next() leaves an error only when the loop ended on a
    // failure.
    while (statement.next()) {
    }
    if (statement.error()) {
        error = statement.error();
        return false;
    }
    return true;
}

QVariant SqliteDatabase::scalar(const QString &sql, const QVariantList &bindings, Error &error)
{
    SqliteStatement statement = prepare(sql, error);
    if (!statement.isValid())
        return {};
    statement.bindAll(bindings);
    // Only the first row is read. The statement is reset when it goes out of scope, even with rows
    // left.
    if (statement.next())
        return statement.column(0);
    if (statement.error())
        error = statement.error();
    // A missing row and a NULL first column both give an invalid QVariant. error is left untouched
    // when neither a row nor a failure was seen.
    return {};
}

Error SqliteDatabase::lastError(const QString &context) const
{
    // With no handle at all, the code is SQLITE_CANTOPEN and the text is SQLite's generic message
    // for that code.
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    return Error::withLocalizedDescription(errorDomain(), code,
                                           message + QStringLiteral(" [") + context + QStringLiteral("]"));
}

QString SqliteDatabase::quoted(const QString &identifier)
{
    // For example, a"b becomes "a""b".
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString SqliteDatabase::errorDomain()
{
    return QStringLiteral("SQLiteErrorDomain");
}
