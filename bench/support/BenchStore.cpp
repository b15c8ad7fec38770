/*
 * Builds a SQLite store holding the benchmarks' company of kDocuments invoices, and gives the
 * benchmarks its path and an opened context on it. generateStore drives the work and returns at
 * once when the store file already exists. Otherwise writeStore has the object store create the
 * empty schema, then fills the tables inside one transaction through one RowInserter per entity,
 * remembering one SampleDocument. checkStore reopens the file through the object store and
 * compares the row counts and that document with the sample; only then is the file renamed into
 * place. Every failure goes through fail, which aborts the process.
 */
#include "BenchStore.h"
#include "platform/SettingsStore.h"
#include "model/ZTCompanyContext.h"

#include "model/ZTCustomer.h"
#include "model/ZTDecimalHelpers.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTDocumentManager.h"
#include "model/ZTPartyManagers.h"
#include "model/ZTPurchaser.h"
#include "numbering/ZTDocumentSmartSequencer.h"
#include "numbering/ZTProgramStoreModel.h"
#include "numbering/ZTSequencerFormat.h"

#include "platform/AttributeValue.h"
#include "platform/Clock.h"
#include "platform/ManagedObjectContext.h"
#include "platform/ProcessSetup.h"
#include "platform/SqliteDatabase.h"
#include "platform/ZTExtensions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace BenchStore {



QString storePath()
{
    // The path is fixed under the system temporary folder, so every benchmark process of a user
    // finds the store an earlier run wrote, and generateStore skips the work.
    return QDir::tempPath() + QStringLiteral("/tolvana-bench-100k/Tolvana.store");
}

const QDateTime &benchNow()
{
    // Built once, on the first call, from fixed values rather than the clock, so every caller in
    // the process gets the same moment.
    static const QDateTime now = dateWithYear(2026, 12, 11, 12);
    return now;
}

std::unique_ptr<ManagedObjectContext> openContext()
{
    Error error;
    // The store must already exist at storePath(); a failed open prints the reason and aborts
    // rather than returning null.
    auto ctx = ManagedObjectContext::open(storePath(), ztStoreModel(), {}, error);
    if (!ctx) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(storePath()), qPrintable(error.localizedDescription()));
        std::abort();
    }
    // The benchmark's company: its settings are the process's.
    ZTCompanyContext::of(*ctx).setSettings(SettingsStore::standard());
    return ctx;
}

// Aborting leaves any partial file behind, and generateStore removes it at the start of the next
// run.
[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "generating the store failed: %s\n", qPrintable(what));
    std::abort();
}

// One statement per entity, prepared once and reset for every row. Values come in the form
// objects hold them and are stored as the store itself stores them.
class RowInserter
{
public:
    // The keys must name attributes or relationships of the entity, and every later insert must
    // pass its values in the same order and number as these keys.
    RowInserter(sqlite3 *db, const QString &entityName, const QStringList &keys)
        : m_db(db), m_entityName(entityName.toUtf8())
    {
        const EntityDescription *entity = ztStoreModel()->entity(entityName);
        // The row goes into the root entity's table, with _entity recording the concrete entity
        // name. This is how rows of different entities sharing one root table are told apart.
        QStringList columns{QStringLiteral("_pk"), QStringLiteral("_entity")};
        for (const QString &key : keys) {
            if (const AttributeDescription *a = entity->attribute(key)) {
                columns.append(SqliteDatabase::quoted(key));
                m_types.push_back(a->type);
            } else {
                // A relationship is written as its foreign-key column. Its type stays empty so the
                // value is bound as given and never converted through AttributeValue.
                columns.append(SqliteDatabase::quoted(entity->relationship(key)->columnName()));
                m_types.push_back(std::nullopt); // a related row's primary key
            }
        }
        // With the keys name and createdAt, for example, this gives INSERT INTO root
        // (_pk,_entity,"name","createdAt") VALUES (?,?,?,?); the quoting comes from
        // SqliteDatabase::quoted.
        const QString sql =
            QStringLiteral("INSERT INTO ") + SqliteDatabase::quoted(entity->root()->name()) +
            QStringLiteral(" (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
            QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        // The statement is prepared once here and reused for every row, which is what keeps a
        // hundred thousand documents fast to write.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_statement, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~RowInserter() { sqlite3_finalize(m_statement); }
    // Copying is refused because two copies would finalize the same statement twice.
    RowInserter(const RowInserter &) = delete;
    RowInserter &operator=(const RowInserter &) = delete;

    // Placeholder 1 is the primary key and placeholder 2 the entity name, so value i goes to
    // placeholder i + 3. Primary keys must be unique in the root table, or the step fails and the
    // process aborts.
    void insert(qint64 primaryKey, const QVariantList &values)
    {
        sqlite3_bind_int64(m_statement, 1, primaryKey);
        // SQLITE_STATIC is enough here because m_entityName lives as long as the statement.
        sqlite3_bind_text(m_statement, 2, m_entityName.constData(), int(m_entityName.size()), SQLITE_STATIC);
        for (qsizetype i = 0; i < values.size(); ++i) {
            const std::optional<AttributeType> type = m_types.at(size_t(i));
            // Attribute values pass through toStorage, so they are stored as the object store
            // itself would store them. Relationship values must already be qint64 keys, or bind
            // stores them as NULL.
            bind(int(i) + 3, type ? AttributeValue::toStorage(*type, values.at(i)) : values.at(i));
        }
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        // Reset and cleared bindings give each row a clean start: a placeholder the next row
        // leaves unbound becomes NULL instead of the previous row's value.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

private:
    // Only the three storage forms map to SQLite types; any other type, an empty QVariant
    // included, is written as NULL.
    void bind(int position, const QVariant &stored)
    {
        switch (stored.typeId()) {
        case QMetaType::LongLong:
            sqlite3_bind_int64(m_statement, position, stored.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(m_statement, position, stored.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray text = stored.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is freed at the end of
            // this case.
            sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_null(m_statement, position);
        }
    }

    sqlite3 *m_db;
    QByteArray m_entityName;
    std::vector<std::optional<AttributeType>> m_types;
    sqlite3_stmt *m_statement = nullptr;
};

void execOrFail(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
}

// What one generated document should read back as, to check the written store.
struct SampleDocument
{
    qint64 primaryKey = 0;
    QString documentID;
    QString customerName;
    QList<Decimal> netPrices; // by position
};

// Writes the company straight into the store's tables, in one transaction, with the values
// objects of these kinds would have stored: a hundred thousand documents through objects take
// half an hour. The store is created empty through the object store first, so that its schema,
// indexes and metadata are the store's own.
SampleDocument writeStore(const QString &path, int documents)
{
    {
        Error error;
        // The opened context is a temporary released at the end of this condition, so the object
        // store no longer holds the file when it is opened directly below.
        if (!ManagedObjectContext::open(path, ztStoreModel(), {}, error))
            fail(error.localizedDescription());
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    // A file that is thrown away when anything fails needs no crash safety while it is written.
    execOrFail(db, "PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; BEGIN");
    SampleDocument sample;
    {
        // A fixed seed makes every generated store identical, so results of different runs
        // compare.
        std::mt19937 rng(7);
        const QStringList statuses = {QStringLiteral("DRAFT"), QStringLiteral("ISSUED"),
                                      QStringLiteral("PAID"), QStringLiteral("CANCELED")};
        // Weights 5, 30, 60 and 5 out of 100 make about 5% of documents drafts, 30% issued, 60%
        // paid and 5% canceled.
        std::discrete_distribution<int> statusDist({5, 30, 60, 5});
        std::uniform_int_distribution<int> dayDist(0, 3650 - 1);
        std::uniform_int_distribution<int> customerDist(0, kCustomers - 1);
        const QDateTime start = dateWithYear(2017, 1, 1, 9);
        const Decimal rate = Decimal::parse(QStringLiteral("0.23"));
        const QDateTime createdAt = Clock::now();
        const Decimal zero(0);
        // With 100 000 documents the sample is n = 50 000, stored under primary key 50 001.
        const int sampleIndex = documents / 2;

        // The default sequencers start-up creates, one per kind, so that reading a draft finds its own.
        RowInserter sequencers(db, QStringLiteral("DocumentSmartSequencer"),
                               {QStringLiteral("name"), QStringLiteral("format"),
                                QStringLiteral("documentKind"), QStringLiteral("monthlyReset"),
                                QStringLiteral("removed"), QStringLiteral("createdAt")});
        qint64 invoiceSequencer = 0;
        qint64 sequencerKey = 0;
        // Sequencers take keys 1 to the number of kinds, in documentKinds() order; the invoice one
        // is kept because drafts point to it.
        for (int kind : ZTDocument::documentKinds()) {
            sequencers.insert(++sequencerKey,
                              {ZTDocumentSmartSequencer::kDefaultName,
                               ZTDocumentSmartSequencer::kDefaultFormat, kind, false, false, createdAt});
            if (kind == ZTDocument::kKindInvoice)
                invoiceSequencer = sequencerKey;
        }
        // Nothing is numbered yet, so every draft proposes the sequencer's first number.
        const ZTSequencerFormat draftFormat(ZTDocumentSmartSequencer::kDefaultFormat);

        RowInserter customers(db, QStringLiteral("Customer"),
                              {QStringLiteral("name"), QStringLiteral("nip"), QStringLiteral("createdAt")});
        QStringList customerNames;
        for (int c = 0; c < kCustomers; ++c) {
            customerNames.append(QStringLiteral("Klient %1 Sp. z o.o.").arg(c));
            // Customers take keys 1 to kCustomers, and a purchaser's baseCustomer is customer + 1
            // to match.
            customers.insert(c + 1,
                             {customerNames.last(),
                              QStringLiteral("52602502%1").arg(c % 100, 2, 10, QLatin1Char('0')), createdAt});
        }

        RowInserter documentRows(
            db, QStringLiteral("Document"),
            {QStringLiteral("documentKind"), QStringLiteral("status"), QStringLiteral("documentID"),
             QStringLiteral("issueDate"), QStringLiteral("sellDate"), QStringLiteral("dueDate"),
             QStringLiteral("currency"), QStringLiteral("createdAt"), QStringLiteral("grossBasedSummary"),
             QStringLiteral("documentSecondLanguage"), QStringLiteral("totalNetValue"),
             QStringLiteral("totalVatValue"), QStringLiteral("totalGrossValue"), QStringLiteral("purchaser"),
             QStringLiteral("docIDSequencer")});
        RowInserter purchasers(db, QStringLiteral("Purchaser"),
                               {QStringLiteral("name"), QStringLiteral("createdAt"),
                                QStringLiteral("baseCustomer"), QStringLiteral("document")});
        RowInserter items(db, QStringLiteral("DocumentItem"),
                          {QStringLiteral("name"), QStringLiteral("position"), QStringLiteral("quantity"),
                           QStringLiteral("netPrice"), QStringLiteral("grossPrice"),
                           QStringLiteral("billPrice"), QStringLiteral("discount"), QStringLiteral("vatRate"),
                           QStringLiteral("grossBasedValues"), QStringLiteral("netValue"),
                           QStringLiteral("vatValue"), QStringLiteral("grossValue"),
                           QStringLiteral("createdAt"), QStringLiteral("document")});

        for (int n = 0; n < documents; ++n) {
            // Drawn in the order the documents were first generated in, so the data stays the same.
            const QDateTime issue = addingDays(start, dayDist(rng));
            const QString status = statuses[statusDist(rng)];
            const int customer = customerDist(rng);
            const qint64 documentKey = n + 1;
            // Purchaser keys start after the customers' keys 1..kCustomers, keeping them apart
            // should both entities share a root table.
            const qint64 purchaserKey = kCustomers + n + 1;
            const bool draft = status == ZTDocument::kStatusDraft;

            Decimal net;
            for (int l = 0; l < kLines; ++l) {
                // The integer passed depends only on n and l; for n = 0 it is 100, 113 and 126 for
                // l = 0, 1 and 2, with quantities 1, 2 and 3 from 1 + l % 3.
                const Decimal price = Decimal::fromParts(100 + (n * 7 + l * 13) % 100000, 2);
                const Decimal quantity(1 + l % 3);
                const Decimal value = price * quantity;
                // Line keys run n * kLines + 1 to n * kLines + kLines, so every document's lines
                // get their own block of consecutive keys.
                items.insert(qint64(n) * kLines + l + 1,
                             {QStringLiteral("Usługa %1").arg(l), l + 1, QVariant::fromValue(quantity),
                              QVariant::fromValue(price),
                              QVariant::fromValue(grossFromNetUsingTaxRate(price, rate)),
                              QVariant::fromValue(zero), QVariant::fromValue(zero), QVariant::fromValue(rate),
                              false, QVariant::fromValue(value), QVariant::fromValue(value * rate),
                              QVariant::fromValue(value + value * rate), createdAt, documentKey});
                net += value;
                if (n == sampleIndex)
                    sample.netPrices.append(price);
            }
            // Issued documents get a plain number; n = 41 issued in 2020 becomes FV/42/2020.
            // Drafts all carry the sequencer's first number.
            const QString documentID = draft ? draftFormat.buildNumber(issue, 1)
                                             : QStringLiteral("FV/%1/%2").arg(n + 1).arg(year(issue));
            // The document's VAT and gross are computed once on the summed net, not as sums of the
            // lines' own VAT and gross values. Only drafts get a sequencer; others bind NULL.
            documentRows.insert(documentKey, {ZTDocument::kKindInvoice, status, documentID, issue, issue,
                                              addingDays(issue, 14), QStringLiteral("PLN"), createdAt, false,
                                              0, QVariant::fromValue(net), QVariant::fromValue(net * rate),
                                              QVariant::fromValue(net + net * rate), purchaserKey,
                                              draft ? QVariant(invoiceSequencer) : QVariant()});
            // Each document has its own purchaser row named after the drawn customer and linked
            // back to that customer and to the document.
            purchasers.insert(purchaserKey,
                              {customerNames[customer], createdAt, qint64(customer + 1), documentKey});
            if (n == sampleIndex) {
                sample.primaryKey = documentKey;
                sample.documentID = documentID;
                sample.customerName = customerNames[customer];
            }
        }
    }
    // Nothing is visible in the file until this commit; an abort before it leaves an uncommitted
    // partial file that is never renamed.
    execOrFail(db, "COMMIT");
    sqlite3_close(db);
    return sample;
}

// Reads the written store back through the object store: the counts, and one document with its
// lines and its purchaser's customer.
void checkStore(const QString &path, int documents, const SampleDocument &sample)
{
    Error error;
    auto ctx = ManagedObjectContext::open(path, ztStoreModel(), {}, error);
    if (!ctx)
        fail(error.localizedDescription());
    ZTCompanyContext::of(*ctx).setSettings(SettingsStore::standard());
    // Counting through the object store checks that each row carries the _entity value the store's
    // fetches look for.
    const auto expectCount = [&](const QString &entity, qsizetype expected) {
        const qsizetype found = ctx->count(FetchRequest(entity));
        if (found != expected)
            fail(QStringLiteral("%1 %2 rows instead of %3").arg(entity).arg(found).arg(expected));
    };
    expectCount(QStringLiteral("Document"), documents);
    expectCount(QStringLiteral("DocumentItem"), qsizetype(documents) * kLines);
    expectCount(QStringLiteral("Customer"), kCustomers);
    expectCount(QStringLiteral("Purchaser"), documents);
    expectCount(QStringLiteral("DocumentSmartSequencer"), ZTDocument::documentKinds().size());

    // The object is looked up by the primary key recorded during writing, so a key or entity
    // mismatch shows up as null or a wrong documentID.
    auto *document = dynamic_cast<ZTDocument *>(
        ctx->objectWithID(ManagedObjectID(ctx->storeUUID(), QStringLiteral("Document"), sample.primaryKey)));
    if (!document || document->documentID() != sample.documentID)
        fail(QStringLiteral("document %1 does not read back").arg(sample.primaryKey));
    QList<Decimal> prices;
    // Prices are compared in line order; a missing net price becomes an empty Decimal and then
    // fails the comparison.
    for (const ZTDocumentItem *item : document->positionedItems())
        prices.append(item->netPrice().value_or(Decimal()));
    if (prices != sample.netPrices)
        fail(QStringLiteral("the lines of document %1 do not read back").arg(sample.primaryKey));
    const ZTPurchaser *purchaser = document->purchaser();
    const ZTCustomer *customer = purchaser ? purchaser->baseCustomer() : nullptr;
    if (!customer || customer->name() != sample.customerName || purchaser->name() != sample.customerName)
        fail(QStringLiteral("the purchaser of document %1 does not lead to its customer")
                 .arg(sample.primaryKey));
    // A read that had to modify objects would mean the written values differ from what the objects
    // expect to find.
    if (ctx->hasChanges())
        fail(QStringLiteral("reading document %1 changed it").arg(sample.primaryKey));
}

void generateStore()
{
    // Only the file's existence is checked; a store at this path is taken as complete, which the
    // rename below makes true for any store this code wrote.
    if (QFile::exists(storePath()))
        return;
    QDir().mkpath(QFileInfo(storePath()).path());
    // Written beside the store and moved into place only once it reads back right, so that a
    // failed or interrupted run leaves nothing that a later run would take for the store.
    const QString partial = storePath() + QStringLiteral(".partial");
    // Leftover files from an aborted run, the SQLite journal companions included, are removed so
    // the new write starts from an empty file.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(partial + suffix);
    std::fprintf(stderr, "generating %d documents in %s …\n", kDocuments, qPrintable(storePath()));
    QElapsedTimer timer;
    timer.start();
    const SampleDocument sample = writeStore(partial, kDocuments);
    const qint64 written = timer.elapsed();
    checkStore(partial, kDocuments, sample);
    // The rename is the last step, so a store at storePath() has always passed checkStore.
    if (!QFile::rename(partial, storePath()))
        fail(QStringLiteral("cannot move %1 into place").arg(partial));
    std::fprintf(stderr, "generated in %.1f s (written in %.1f s, checked in %.1f s)\n",
                 timer.elapsed() / 1000.0, written / 1000.0, (timer.elapsed() - written) / 1000.0);
}

} // namespace BenchStore
