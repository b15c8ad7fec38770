/*
 * Opens, validates, creates and migrates the SQLite file of a store, then reads and writes rows of
 * its family tables. open checks the raw file header and opens the one connection kept in m_db. It
 * reads _metadata, after a page check when the file is small and not marked sound, and refuses
 * newer stores or stores it may not migrate. initialize then registers the SQL functions, sets the
 * journal, creates or migrates the schema and loads each family's last key. allocatePrimaryKey
 * hands out keys from m_lastKeys, and queryRows decodes rows through column layouts worked out
 * once per entity.
 */
#include "SqliteStore.h"

#include "AttributeValue.h"
#include "SqliteFunctions.h"
#include "StoreCheckMark.h"
#include "StoreSchema.h"
#include "StoreTransaction.h"
#include "ZTLog.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtEndian>

// The _metadata keys under which the model version and the store's UUID are kept.
const QString SqliteStore::kVersionKey = QStringLiteral("NSStoreModelVersionHashesVersion");
const QString SqliteStore::kUUIDKey = QStringLiteral("NSStoreUUID");

namespace {

const QString kMetadataTable = QStringLiteral("_metadata");

Error storeError(int code, const QString &description)
{
    // Every store error carries the store's own domain, so callers tell errors apart by the
    // ErrorCode values.
    return Error::withLocalizedDescription(SqliteStore::errorDomain(), code, description);
}

// Looks at the file itself before SQLite touches it: a file that is not a SQLite database, or
// whose header promises more pages than the file holds, is refused without being opened.
bool checkFileHeader(const QString &path, Error &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = storeError(SqliteStore::CannotOpen,
                           QStringLiteral("The store file %1 cannot be read: %2").arg(path, file.errorString()));
        return false;
    }
    // The SQLite header is the first 100 bytes, so a shorter file cannot be a database.
    const QByteArray header = file.read(100);
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.size() < 100 || !header.startsWith(magic)) {
        error = storeError(SqliteStore::NotAStore, QStringLiteral("The file %1 is not a data store.").arg(path));
        return false;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    // Header fields are big-endian. The page size is at offset 16, where 1 stands for 65536. The
    // change counter is at 24, the page count at 28 and the version-valid-for counter at 92.
    qint64 pageSize = qFromBigEndian<quint16>(bytes + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    // The page count in the header is only meaningful when it was written with the current change counter.
    if (validFor == changeCounter && pageCount > 0 && file.size() < pageSize * qint64(pageCount)) {
        // With a page size of 4096 and 10 pages, the file needs 40960 bytes, so a 30000-byte file
        // is refused as Damaged. A page count of 0 skips the test.
        error = storeError(SqliteStore::Damaged,
                           QStringLiteral("The data store %1 is damaged: the file is shorter than its contents.").arg(path));
        return false;
    }
    return true;
}

// The two values every store must record. A version of 0 or an empty uuid means the value was not
// found.
struct Metadata
{
    int version = 0;
    QString uuid;
};

// Reads the metadata of the store open in db, after an integrity check when asked. Only reads:
// a store refused here is left as it was.
std::optional<Metadata> readMetadataFrom(SqliteDatabase &db, const QString &path, bool checkIntegrity, Error &error)
{
    if (checkIntegrity) {
        Error checkError;
        // quick_check yields the text "ok" when it finds no problem. Anything else, or a failing
        // query, becomes a Damaged error carrying that text.
        const QVariant result = db.scalar(QStringLiteral("PRAGMA quick_check"), {}, checkError);
        if (checkError || result.toString() != QStringLiteral("ok")) {
            error = storeError(SqliteStore::Damaged, QStringLiteral("The data store %1 is damaged: %2")
                                                         .arg(path, checkError ? checkError.localizedDescription()
                                                                               : result.toString()));
            return std::nullopt;
        }
    }
    Error queryError;
    // Without a _metadata table the file is some other SQLite database, which is reported as
    // NotAStore rather than Damaged.
    const QVariant hasTable = db.scalar(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {kMetadataTable}, queryError);
    if (queryError) {
        error = storeError(SqliteStore::Damaged,
                           QStringLiteral("The data store %1 cannot be read: %2").arg(path, queryError.localizedDescription()));
        return std::nullopt;
    }
    if (hasTable.toInt() == 0) {
        error = storeError(SqliteStore::NotAStore, QStringLiteral("The file %1 is not a data store.").arg(path));
        return std::nullopt;
    }
    Metadata metadata;
    SqliteStatement statement = db.prepare(QStringLiteral("SELECT key, value FROM _metadata"), queryError);
    // Rows with other keys are ignored.
    while (statement.next()) {
        const QString key = statement.column(0).toString();
        if (key == SqliteStore::kVersionKey)
            metadata.version = statement.column(1).toInt();
        else if (key == SqliteStore::kUUIDKey)
            metadata.uuid = statement.column(1).toString();
    }
    // A failing step, a version that is missing or not positive, or a missing UUID all make the
    // file NotAStore.
    if (statement.error() || metadata.version <= 0 || metadata.uuid.isEmpty()) {
        error = storeError(SqliteStore::NotAStore,
                           QStringLiteral("The data store %1 has no valid version record.").arg(path));
        return std::nullopt;
    }
    return metadata;
}

// Reads the metadata through a read-only connection of its own.
std::optional<Metadata> readMetadata(const QString &path, Error &error)
{
    // A missing file is reported as CannotOpen before the header check could fail on it.
    if (!QFileInfo::exists(path)) {
        error = storeError(SqliteStore::CannotOpen, QStringLiteral("The data store %1 does not exist.").arg(path));
        return std::nullopt;
    }
    if (!checkFileHeader(path, error))
        return std::nullopt;
    SqliteDatabase db;
    Error openError;
    // The connection opens read-only and creates nothing. No page check runs on this path, only
    // the header and metadata checks.
    if (!db.open(path, true, false, openError)) {
        error = storeError(SqliteStore::CannotOpen, openError.localizedDescription());
        return std::nullopt;
    }
    return readMetadataFrom(db, path, false, error);
}

} // namespace

QString SqliteStore::errorDomain()
{
    return QStringLiteral(TOLVANA_APP_IDENTIFIER ".ObjectStoreErrorDomain");
}

SqliteStore::SqliteStore(QString path, std::shared_ptr<const StoreModel> model)
    : m_path(std::move(path)), m_model(std::move(model))
{
}

SqliteStore::~SqliteStore() = default;

std::optional<int> SqliteStore::readStoreModelVersion(const QString &path, Error &error)
{
    const std::optional<Metadata> metadata = readMetadata(path, error);
    if (!metadata)
        return std::nullopt;
    return metadata->version;
}

std::unique_ptr<SqliteStore> SqliteStore::open(const QString &path, std::shared_ptr<const StoreModel> model,
                                               const StoreOpenOptions &options, Error &error)
{
    // The model must be finalized. Its version is the target of any migration and the version
    // written into a new store.
    ZT_PRECONDITION(model && model->isFinalized());
    const bool exists = QFileInfo::exists(path);
    // For a new file this stays the model's version, so initialize runs no migration step.
    int storedVersion = model->version();
    // The store is built before any check so that the connection it owns serves both validation
    // and later use. Returning nullptr destroys it.
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, model));
    if (exists && !checkFileHeader(path, error))
        return nullptr;
    // A full page check reads the whole file: cheap for an ordinary company, but seconds for a
    // store of a hundred thousand documents. Past that size the header, schema and metadata
    // checks stand, and damage further in is reported when the pages are read. A file left as
    // it was when last found sound is not read again.
    constexpr qint64 kFullCheckLimit = 32LL * 1024 * 1024;
    const StoreCheckMark mark = StoreCheckMark::observe(path);
    store->m_integrityChecked = exists && QFileInfo(path).size() <= kFullCheckLimit && !mark.isMarkedSound();
    // The connection the store keeps reads the metadata too: a second one would parse the
    // schema again. Nothing is written before the metadata is found sound.
    Error openError;
    // The file is created only when it did not exist.
    if (!store->m_db.open(path, options.readOnly, !exists, openError)) {
        error = storeError(CannotOpen, QStringLiteral("The data store %1 cannot be opened: %2")
                                           .arg(path, openError.localizedDescription()));
        return nullptr;
    }
    if (exists) {
        const std::optional<Metadata> metadata = readMetadataFrom(store->m_db, path, store->m_integrityChecked, error);
        if (!metadata)
            return nullptr;
        // The mark is set only after a passed check. StoreCheckMark itself declines to set it
        // while the -wal file has content or the file changed too recently.
        if (store->m_integrityChecked)
            mark.markSound();
        storedVersion = metadata->version;
        store->m_uuid = metadata->uuid;
        // Take model version 5: a store at 6 is refused as NewerModel. A store at 3 opens only
        // when automatic migration is on and the connection can write; otherwise it is refused as
        // NeedsMigration.
        if (storedVersion > model->version()) {
            error = storeError(NewerModel, QStringLiteral("The data store %1 was written by a newer version (%2) of the "
                                                          "program than this one (%3).")
                                               .arg(path)
                                               .arg(storedVersion)
                                               .arg(model->version()));
            return nullptr;
        }
        if (storedVersion < model->version() && (!options.migrateAutomatically || options.readOnly)) {
            error = storeError(NeedsMigration, QStringLiteral("The data store %1 needs to be migrated.").arg(path));
            return nullptr;
        }
    }
    if (!store->initialize(!exists, storedVersion, options, error))
        return nullptr;
    return store;
}

bool SqliteStore::initialize(bool created, int storedVersion, const StoreOpenOptions &options, Error &error)
{
    // Functions and collations are registered on every connection, read-only ones included,
    // because queries use them.
    if (!SqliteFunctions::registerAll(m_db.handle())) {
        error = m_db.lastError(QStringLiteral("register functions"));
        return false;
    }
    // The writer beside chose the journal; a store of an older version was refused above.
    if (options.readOnly)
        return true;
    // WAL and NORMAL sync: a crash leaves the last committed transaction.
    if (!m_db.exec(QStringLiteral("PRAGMA journal_mode=WAL"), error) ||
        !m_db.exec(QStringLiteral("PRAGMA synchronous=NORMAL"), error))
        return false;

    // A new store gets an uppercase UUID without braces, its metadata and the full schema in one
    // transaction, so a failure commits no half-made store.
    if (created) {
        m_uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        StoreTransaction transaction(m_db, error);
        if (!transaction.isActive() ||
            !m_db.exec(QStringLiteral("CREATE TABLE _metadata (key TEXT PRIMARY KEY, value TEXT)"), error) ||
            !writeMetadata(kUUIDKey, m_uuid, error) || !writeMetadata(kVersionKey, m_model->version(), error) ||
            !StoreSchema::update(m_db, *m_model, error) || !transaction.commit(error))
            return false;
    }

    // One transaction per version step: an interrupted migration resumes from the last finished step.
    for (int version = storedVersion; version < m_model->version(); ++version) {
        // When inferring is on, each step first lets StoreSchema add the current model's tables
        // and columns. It then runs, in list order, each custom step registered for exactly this
        // fromVersion, and a failure skips the rest.
        StoreTransaction transaction(m_db, error);
        bool ok = transaction.isActive();
        if (ok && options.inferMappingAutomatically)
            ok = StoreSchema::update(m_db, *m_model, error);
        for (const MigrationStep &step : options.migrationSteps) {
            if (ok && step.fromVersion == version && step.run)
                ok = step.run(m_db, error);
        }
        // The next version is written inside the same transaction, so a committed step is never
        // repeated. With a store at 2 and a model at 4, the steps from 2 and from 3 run and write
        // 3, then 4.
        ok = ok && writeMetadata(kVersionKey, version + 1, error) && transaction.commit(error);
        if (!ok) {
            // The description of the underlying error is kept inside the MigrationFailed error.
            error = storeError(MigrationFailed, QStringLiteral("The data store %1 could not be migrated from version "
                                                               "%2: %3")
                                                    .arg(m_path)
                                                    .arg(version)
                                                    .arg(error.localizedDescription()));
            return false;
        }
        ZTLOG(QStringLiteral("migrated store %1 to version %2").arg(m_path).arg(version + 1));
    }

    // A reading session stops here. allocatePrimaryKey reads last keys on first use, and
    // statistics are not refreshed.
    if (options.forReading)
        return true;
    // Every root family's last key is read now, so allocating needs no query. refreshStatistics
    // then uses these values.
    for (const EntityDescription *root : m_model->rootEntities()) {
        const qint64 last = readLastKey(root->name(), error);
        if (error)
            return false;
        m_lastKeys.insert(root->name(), last);
    }
    refreshStatistics();
    return true;
}

qint64 SqliteStore::readLastKey(const QString &table, Error &error)
{
    // Takes the larger of the highest key present and the sqlite_sequence entry, so the key of a
    // deleted last row is not handed out again. A NULL max on an empty table reads as 0.
    const QVariant maxKey = m_db.scalar(QStringLiteral("SELECT max(_pk) FROM ") + SqliteDatabase::quoted(table), {}, error);
    const QVariant sequence = m_db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table}, error);
    return qMax(maxKey.toLongLong(), sequence.toLongLong());
}

bool SqliteStore::writeMetadata(const QString &key, const QVariant &value, Error &error)
{
    // INSERT OR REPLACE lets a second write of a key overwrite its value. Every value is stored as
    // text.
    return m_db.run(QStringLiteral("INSERT OR REPLACE INTO _metadata (key, value) VALUES (?, ?)"),
                    {key, value.toString()}, error);
}

qint64 SqliteStore::allocatePrimaryKey(const EntityDescription &root)
{
    // The first allocation for a family not loaded at open queries its table. Later allocations
    // only increment the cached value.
    auto last = m_lastKeys.find(root.name());
    if (last == m_lastKeys.end()) {
        // Not read at open (a session for reading): read now. A store that cannot say refuses
        // the insert later, at the save, on the key it already holds.
        Error error;
        const qint64 stored = readLastKey(root.name(), error);
        if (error)
            ZTLOG(QStringLiteral("last key of %1 not read: %2").arg(root.name(), error.localizedDescription()));
        last = m_lastKeys.insert(root.name(), stored);
    }
    // The increment happens in the hash, so the returned key becomes the new last key: a last key
    // of 41 returns 42.
    return ++*last;
}

QString SqliteStore::columnFor(const EntityDescription &entity, const QString &key) const
{
    // An attribute is stored under its own name and a to-one relationship under its column name. A
    // to-many key fails the precondition because it has no column.
    if (entity.attribute(key))
        return key;
    const RelationshipDescription *r = entity.relationship(key);
    ZT_PRECONDITION(r && !r->toMany);
    return r->columnName();
}

QVariant SqliteStore::storageValue(const EntityDescription &entity, const QString &key, const QVariant &value) const
{
    if (const AttributeDescription *a = entity.attribute(key))
        return AttributeValue::toStorage(a->type, value);
    // A relationship value is stored as its primary key. An invalid value, or a key of 0 or less,
    // becomes NULL.
    return value.isValid() && value.toLongLong() > 0 ? QVariant(value.toLongLong()) : QVariant();
}

namespace {

// Where each stored property of one entity is found in a result, worked out once per query
// rather than by name for every row: lists of thousands of rows spend their time here.
struct PropertyColumn
{
    QString key;
    int slot; // in the entity's value slots
    // Index of the column in the statement's result.
    int column;
    std::optional<AttributeType> type; // empty for a to-one link, stored as a primary key
};

// Only properties whose column appears in the result are listed, so a query selecting fewer
// columns still decodes. Attributes come before to-one links.
QList<PropertyColumn> propertyColumns(const EntityDescription &entity, const QHash<QString, int> &columnIndex)
{
    QList<PropertyColumn> columns;
    const ValueSlots &table = entity.valueSlots();
    for (const AttributeDescription &a : entity.attributes()) {
        const auto it = columnIndex.constFind(a.name);
        if (it != columnIndex.constEnd())
            columns.append({a.name, table.slotOf(a.name), *it, a.type});
    }
    for (const RelationshipDescription &r : entity.toOneRelationships()) {
        const auto it = columnIndex.constFind(r.columnName());
        if (it != columnIndex.constEnd())
            columns.append({r.name, table.slotOf(r.name), *it, std::nullopt});
    }
    return columns;
}

} // namespace

bool SqliteStore::queryRows(const QString &sql, const QVariantList &bindings, QList<StoredRow> &rows, Error &error)
{
    SqliteStatement statement = m_db.prepare(sql, error);
    if (!statement.isValid())
        return false;
    statement.bindAll(bindings);
    // The name-to-index map is built on the first row. _pk or _entity missing from the result
    // falls back to column 0.
    QHash<QString, int> columnIndex;
    int keyColumn = 0;
    int entityColumn = 0;
    // Keyed by entity name: its description and column layout. Rows of several entities in one
    // family table each get their own layout, computed once.
    QHash<QString, std::pair<const EntityDescription *, QList<PropertyColumn>>> entities;
    while (statement.next()) {
        if (columnIndex.isEmpty()) {
            for (int i = 0; i < statement.columnCount(); ++i)
                columnIndex.insert(statement.columnName(i), i);
            keyColumn = columnIndex.value(QStringLiteral("_pk"));
            entityColumn = columnIndex.value(QStringLiteral("_entity"));
        }
        StoredRow row;
        row.primaryKey = statement.columnInt64(keyColumn);
        row.entity = statement.columnText(entityColumn);
        auto known = entities.constFind(row.entity);
        if (known == entities.constEnd()) {
            // An entity name the model does not know is cached with a null description, so later
            // rows of it are skipped without another lookup.
            const EntityDescription *entity = m_model->entity(row.entity);
            known = entities.insert(row.entity, {entity, entity ? propertyColumns(*entity, columnIndex)
                                                                : QList<PropertyColumn>()});
        }
        if (!known->first) {
            ZTLOG(QStringLiteral("row %1 of unknown entity %2 skipped").arg(row.primaryKey).arg(row.entity));
            continue;
        }
        row.values = ValueMap(&known->first->valueSlots());
        for (const PropertyColumn &property : known->second) {
            // Empty columns stay empty slots. Dates and decimals stay as stored (milliseconds,
            // text) until an object reads them.
            if (statement.columnIsNull(property.column))
                continue;
            QVariant value;
            // To-one links, dates and integers are read as 64-bit integers, decimals and strings
            // as text. Other types go through AttributeValue::fromStorage.
            if (!property.type || *property.type == AttributeType::Date || *property.type == AttributeType::Integer)
                value = QVariant(qlonglong(statement.columnInt64(property.column)));
            else if (*property.type == AttributeType::Decimal || *property.type == AttributeType::String)
                value = QVariant(statement.columnText(property.column));
            else
                value = AttributeValue::fromStorage(*property.type, statement.column(property.column));
            // A value that decoded to nothing leaves its slot empty.
            if (value.isValid())
                row.values.fill(property.slot, std::move(value));
        }
        rows.append(std::move(row));
    }
    // A step error returns false, but rows already appended stay in the list.
    if (statement.error()) {
        error = statement.error();
        return false;
    }
    return true;
}

bool SqliteStore::queryKeys(const QString &sql, const QVariantList &bindings, QList<qint64> &keys, Error &error)
{
    SqliteStatement statement = m_db.prepare(sql, error);
    if (!statement.isValid())
        return false;
    statement.bindAll(bindings);
    // Keys come from the first result column, whatever its name.
    while (statement.next())
        keys.append(statement.column(0).toLongLong());
    if (statement.error()) {
        error = statement.error();
        return false;
    }
    return true;
}

std::optional<StoredRow> SqliteStore::readRow(const EntityDescription &root, qint64 primaryKey, Error &error)
{
    QList<StoredRow> rows;
    // Both an error and a missing row give nullopt. Only the first row found is returned.
    if (!queryRows(QStringLiteral("SELECT * FROM ") + SqliteDatabase::quoted(root.name()) +
                       QStringLiteral(" WHERE _pk = ?"),
                   {primaryKey}, rows, error) ||
        rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool SqliteStore::insertRow(const EntityDescription &entity, qint64 primaryKey, const QHash<QString, QVariant> &values,
                            Error &error)
{
    // _pk and _entity are always written. Each value adds a quoted column and a bound placeholder,
    // so the SQL text holds no values. The row goes into the root entity's table.
    QStringList columns{QStringLiteral("_pk"), QStringLiteral("_entity")};
    QStringList placeholders{QStringLiteral("?"), QStringLiteral("?")};
    QVariantList bindings{primaryKey, entity.name()};
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        columns.append(SqliteDatabase::quoted(columnFor(entity, it.key())));
        placeholders.append(QStringLiteral("?"));
        bindings.append(storageValue(entity, it.key(), it.value()));
    }
    return m_db.run(QStringLiteral("INSERT INTO ") + SqliteDatabase::quoted(entity.root()->name()) + QStringLiteral(" (") +
                        columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                        placeholders.join(QLatin1Char(',')) + QLatin1Char(')'),
                    bindings, error);
}

bool SqliteStore::updateRow(const EntityDescription &entity, qint64 primaryKey, const QHash<QString, QVariant> &values,
                            Error &error)
{
    // An empty set of changes runs no statement and counts as success.
    if (values.isEmpty())
        return true;
    QStringList assignments;
    QVariantList bindings;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        assignments.append(SqliteDatabase::quoted(columnFor(entity, it.key())) + QStringLiteral(" = ?"));
        bindings.append(storageValue(entity, it.key(), it.value()));
    }
    // The key is bound last, matching the WHERE placeholder that follows all SET placeholders.
    bindings.append(primaryKey);
    return m_db.run(QStringLiteral("UPDATE ") + SqliteDatabase::quoted(entity.root()->name()) + QStringLiteral(" SET ") +
                        assignments.join(QLatin1Char(',')) + QStringLiteral(" WHERE _pk = ?"),
                    bindings, error);
}

bool SqliteStore::deleteRow(const EntityDescription &root, qint64 primaryKey, Error &error)
{
    return m_db.run(QStringLiteral("DELETE FROM ") + SqliteDatabase::quoted(root.name()) + QStringLiteral(" WHERE _pk = ?"),
                    {primaryKey}, error);
}

void SqliteStore::refreshStatistics()
{
    // Without statistics the planner takes "_entity = ?" for a selective condition and walks a
    // whole table by it. A sampled ANALYZE is fast even on large stores; it is taken again for
    // a table that has grown well past the rows its statistics were taken from.
    Error error;
    QHash<QString, qint64> sampledRows;
    // sqlite_stat1 exists only once an ANALYZE has run.
    const QVariant hasStats = m_db.scalar(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'"), {}, error);
    if (error)
        return;
    if (hasStats.toInt() > 0) {
        SqliteStatement statement = m_db.prepare(QStringLiteral("SELECT tbl, stat FROM sqlite_stat1"), error);
        while (statement.next()) {
            // The first number of a stat entry is the row count the statistics were taken from.
            // The largest count across a table's indexes is kept.
            const qint64 rows = statement.column(1).toString().section(QLatin1Char(' '), 0, 0).toLongLong();
            const QString table = statement.column(0).toString();
            sampledRows.insert(table, qMax(sampledRows.value(table), rows));
        }
    }
    QStringList stale;
    for (auto it = m_lastKeys.constBegin(); it != m_lastKeys.constEnd(); ++it) {
        // The last key is taken as the table's size. With 400 sampled rows, a last key of 901
        // exceeds 2·400+100 = 900, so the table is analyzed again. A table never analyzed is
        // analyzed once its last key passes 100.
        if (it.value() > 2 * sampledRows.value(it.key(), 0) + 100)
            stale.append(it.key());
    }
    if (stale.isEmpty())
        return;
    // analysis_limit makes ANALYZE look at about 1000 rows per index instead of all of them.
    m_db.exec(QStringLiteral("PRAGMA analysis_limit=1000"), error);
    for (const QString &table : stale)
        m_db.exec(QStringLiteral("ANALYZE ") + SqliteDatabase::quoted(table), error);
    // A failure is only logged; opening does not fail because statistics were not taken.
    if (error)
        ZTLOG(QStringLiteral("statistics of %1 not taken: %2").arg(m_path, error.localizedDescription()));
}
