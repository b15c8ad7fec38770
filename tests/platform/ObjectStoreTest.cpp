/*
 * Exercises the object store end to end through a fixture that opens ManagedObjectContext sessions
 * on a SQLite file at m_path. Each test builds objects, saves, usually reopens so that values come
 * back from the file rather than from memory, and then checks what fetch, count, relationships,
 * delete rules, validation, hooks, observers, migration and the integrity checks at open give
 * back. Several checks bypass the context and read the file through their own SqliteDatabase to
 * see how values, indexes, statistics and key sequences are actually stored. HookedInvoice and
 * hookedModel count lifecycle hooks through static counters. digestOf and rawCount inspect a file
 * without opening a context.
 */
#include "StoreTestModel.h"

#include "platform/SqliteDatabase.h"
#include "platform/SqliteStore.h"
#include "platform/ZTLog.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <thread>

namespace {

// Counts hooks and fails validation on request, as an entity class would.
class HookedInvoice : public ManagedObject
{
public:
    // Static, so every HookedInvoice instance in the process shares these counters; hookedModel
    // zeroes them, so a test must build its model through it before comparing counts.
    static inline int inserts = 0;
    static inline int fetches = 0;
    static inline int faults = 0;

    // Runs once when the context creates a fresh Invoice, not when one is loaded;
    // HooksRunAtInsertFetchAndRelease relies on inserts staying 0 after a fetch.
    void awakeFromInsert() override
    {
        ++inserts;
        // Set as a primitive value; ObserversHear... shows that setPrimitiveValue raises no
        // observer notification, so this default reaches the object without notifying anyone. The
        // hook test expects the date part 2024-03-01 to be read back.
        setPrimitiveValue(QStringLiteral("issueDate"), QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    }
    // Counts each object the context builds from a stored row; opening a context alone leaves it
    // at 0.
    void awakeFromFetch() override { ++fetches; }
    // Counts releases: rolling back inserted objects and destroying the context both reach this
    // hook.
    void willTurnIntoFault() override { ++faults; }
    // Insert and update share one rule through check, so a new object and a changed one fail the
    // same way with the same message.
    bool validateForInsert(Error &error) override { return check(error); }
    bool validateForUpdate(Error &error) override { return check(error); }

private:
    // Fails any number that begins with "BAD" and fills error with "bad number " followed by the
    // number, e.g. "BAD 2" gives "bad number BAD 2", the exact text the validation test compares.
    // Returning false without touching the store is what keeps the whole save unwritten.
    bool check(Error &error)
    {
        if (value(QStringLiteral("number")).toString().startsWith(QStringLiteral("BAD"))) {
            error = Error::withMessage(QStringLiteral("bad number ") + value(QStringLiteral("number")).toString());
            return false;
        }
        return true;
    }
};

// Registers HookedInvoice for the Invoice entity, so inserts and fetches of Invoice produce that
// subclass. Counters are zeroed when the model is built, not when the context opens: the hook test
// builds a second model before reopening, which is why fetches and inserts start again from 0
// there.
std::shared_ptr<StoreModel> hookedModel(int version = 2)
{
    auto model = makeStoreTestModel(version);
    model->registerClass<HookedInvoice>(QStringLiteral("Invoice"));
    HookedInvoice::inserts = HookedInvoice::fetches = HookedInvoice::faults = 0;
    return model;
}

// Hashes the whole file with SHA-1 so a test can prove a refused open left it byte for byte as it
// was. A failed open is recorded as a test failure, and the hash is still taken of whatever
// readAll returns.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// Opens a second connection of its own on the file, independent of any context, and returns the
// one value the query yields as a number. Failures show only through EXPECT_TRUE and the value
// conversion; error is not checked after scalar.
qlonglong rawCount(const QString &path, const QString &sql)
{
    SqliteDatabase db;
    Error error;
    EXPECT_TRUE(db.open(path, true, false, error));
    return db.scalar(sql, {}, error).toLongLong();
}

} // namespace

// Names the test suite; all setup, openContext, reopen, saveOrFail, namesOf, m_path and m_dir come
// from StoreFixture.
class ObjectStore : public StoreFixture
{
};

TEST_F(ObjectStore, EveryAttributeTypeSurvivesSaveAndReopen)
{
    m_context = openContext();
    // A Warsaw local time with milliseconds; it is compared later by milliseconds since the epoch,
    // so only the instant has to survive, not the zone object.
    const QDateTime issued(QDate(2024, 10, 27), QTime(2, 30, 15, 123), QTimeZone(QByteArrayLiteral("Europe/Warsaw")));
    ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
    invoice->setValue(QStringLiteral("number"), QStringLiteral("FV 1/2024 Zażółć gęślą jaźń ŁÓDŹ"));
    // Twenty-four significant digits, more than a double can hold, so getting exactly this text
    // back proves the decimal never passes through floating point.
    invoice->setValue(QStringLiteral("total"), dec("12345678901234567890.1234"));
    invoice->setValue(QStringLiteral("issueDate"), issued);
    invoice->setValue(QStringLiteral("paid"), true);
    invoice->setValue(QStringLiteral("kind"), 9007199254740993LL); // not exact as a double
    // A binary double attribute: 0.1 is not exact in binary, and the check later expects the very
    // same double back.
    invoice->setValue(QStringLiteral("ratio"), 0.1);
    ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
    line->setValue(QStringLiteral("price"), QStringLiteral("-0.0001")); // decimal text is taken exactly
    line->setValue(QStringLiteral("name"), QString());                   // empty text is kept apart from none
    saveOrFail();

    // Reopening drops every object in memory, so each value checked below is decoded from the
    // file.
    reopen();
    const QList<ManagedObject *> invoices = m_context->fetch(FetchRequest(QStringLiteral("Invoice")));
    ASSERT_EQ(invoices.size(), 1);
    ManagedObject *loaded = invoices.first();
    EXPECT_EQ(loaded->value(QStringLiteral("number")).toString(), QStringLiteral("FV 1/2024 Zażółć gęślą jaźń ŁÓDŹ"));
    EXPECT_EQ(loaded->decimalValue(QStringLiteral("total")).toString(), QStringLiteral("12345678901234567890.1234"));
    EXPECT_EQ(loaded->value(QStringLiteral("issueDate")).toDateTime().toMSecsSinceEpoch(), issued.toMSecsSinceEpoch());
    EXPECT_EQ(loaded->value(QStringLiteral("paid")), QVariant(true));
    EXPECT_EQ(loaded->value(QStringLiteral("kind")).toLongLong(), 9007199254740993LL);
    EXPECT_EQ(loaded->value(QStringLiteral("ratio")).toDouble(), 0.1);
    // status was never set; the value comes from the attribute's default.
    EXPECT_EQ(loaded->value(QStringLiteral("status")).toString(), QStringLiteral("DRAFT")); // default
    const QList<ManagedObject *> lines = m_context->fetch(FetchRequest(QStringLiteral("Line")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first()->decimalValue(QStringLiteral("price")).toString(), QStringLiteral("-0.0001"));
    // quantity was never set either; its default reads back as the decimal 1.
    EXPECT_EQ(lines.first()->decimalValue(QStringLiteral("quantity")).toString(), QStringLiteral("1"));
    // An empty string stays a valid value while currency, never set, is an invalid QVariant: the
    // two states must not collapse into one.
    EXPECT_TRUE(lines.first()->value(QStringLiteral("name")).isValid());
    EXPECT_FALSE(lines.first()->value(QStringLiteral("currency")).isValid());

    // The file holds decimals as exact text and dates as UTC milliseconds.
    m_context.reset();
    // m_context was reset just above, so this connection opens a file that no context holds.
    SqliteDatabase db;
    Error error;
    ASSERT_TRUE(db.open(m_path, true, false, error));
    // typeof shows the storage class of the column value; "text:" proves the decimal is kept as
    // text, not as a SQLite real.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT typeof(total) || ':' || total FROM Invoice"), {}, error).toString(),
              QStringLiteral("text:12345678901234567890.1234"));
    // The stored date is the instant as an integer of milliseconds, equal to the value computed
    // before saving.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT issueDate FROM Invoice"), {}, error).toLongLong(),
              issued.toMSecsSinceEpoch());
    // Expects the store to have been left in write-ahead logging mode.
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA journal_mode"), {}, error).toString(), QStringLiteral("wal"));
}

// Dates and decimals are decoded when first read: reading, or setting the value a loaded object
// already has, is never a change, and a real change of one is saved.
TEST_F(ObjectStore, LoadedDatesAndDecimalsChangeOnlyWhenChanged)
{
    // A decimal stored with a trailing zero and a zoned date; both must compare equal to what is
    // set again below after reopening.
    m_context = openContext();
    const QDateTime issued(QDate(2025, 3, 30), QTime(1, 30), QTimeZone(QByteArrayLiteral("Europe/Warsaw")));
    ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
    invoice->setValue(QStringLiteral("total"), dec("100.50"));
    invoice->setValue(QStringLiteral("issueDate"), issued);
    saveOrFail();

    // Two passes: one sets the same values on an object whose fields were never read, the other
    // reads them first. Decoding happens on first read, so both paths must treat an equal value as
    // no change.
    for (const bool readFirst : {false, true}) {
        reopen();
        ManagedObject *loaded = m_context->fetch(FetchRequest(QStringLiteral("Invoice"))).first();
        if (readFirst) {
            // dec("100.5") compares equal to the stored "100.50", so decimal equality here is
            // numeric, not textual.
            EXPECT_EQ(loaded->value(QStringLiteral("total")), dec("100.5"));
            EXPECT_EQ(loaded->value(QStringLiteral("issueDate")).toDateTime(), issued);
        }
        // Same value as on disk, written with the trailing zero; it must leave the object
        // unchanged.
        loaded->setValue(QStringLiteral("total"), dec("100.50"));
        loaded->setValue(QStringLiteral("issueDate"), issued);
        EXPECT_FALSE(loaded->isUpdated()) << readFirst;
        EXPECT_TRUE(loaded->changedValues().isEmpty()) << readFirst;
        // The committed snapshot holds the loaded value and compares equal to 100.5.
        EXPECT_EQ(loaded->committedValues().value(QStringLiteral("total")), dec("100.5"));
    }

    // The context is the one from the last pass of the loop, which saved nothing.
    ManagedObject *loaded = m_context->fetch(FetchRequest(QStringLiteral("Invoice"))).first();
    // A real change: only total should be listed as changed, and it must be saved.
    loaded->setValue(QStringLiteral("total"), dec("99.99"));
    EXPECT_EQ(loaded->changedValues().keys(), QStringList{QStringLiteral("total")});
    saveOrFail();
    reopen();
    // less than 100 must match 99.99. As text "99.99" sorts after "100" because '9' comes after
    // '1', so finding one row shows the comparison is numeric.
    const QList<ManagedObject *> found = m_context->fetch(
        FetchRequest(QStringLiteral("Invoice"), Predicate::less(QStringLiteral("total"), dec("100"))));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->value(QStringLiteral("issueDate")).toDateTime(), issued);
}

TEST_F(ObjectStore, ValuesThatDoNotFitTheAttributeAreRefused)
{
    m_context = openContext();
    ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
    // A binary double is refused for a decimal attribute rather than rounded into it.
    EXPECT_THROW(line->setValue(QStringLiteral("price"), 0.1), InternalConsistencyError); // binary float
    // Text that does not parse as a decimal is refused; valid decimal text is accepted, as the
    // first test shows.
    EXPECT_THROW(line->setValue(QStringLiteral("price"), QStringLiteral("abc")), InternalConsistencyError);
    // An unknown key throws instead of being stored.
    EXPECT_THROW(line->setValue(QStringLiteral("nosuchkey"), 1), InternalConsistencyError);
    // invoice is a to-one relationship, so asking for it as a set throws.
    EXPECT_THROW(line->relatedSet(QStringLiteral("invoice")), InternalConsistencyError);
}

TEST_F(ObjectStore, IdentityIsPermanentAtInsertStableAcrossReopenAndNeverReused)
{
    // The key is assigned at insert, before any save, and does not change after.
    m_context = openContext();
    ManagedObject *first = m_context->insertNewObject(QStringLiteral("Buyer"));
    ManagedObject *second = m_context->insertNewObject(QStringLiteral("Seller"));
    const ManagedObjectID id = first->objectID();
    // Buyer and Seller share the Party family, so their keys come from one counter.
    EXPECT_EQ(id.family(), QStringLiteral("Party")); // one numbering for the whole family
    EXPECT_EQ(id.objectPart(), QStringLiteral("Party/p1"));
    // The Seller gets p2 right after the Buyer's p1, even though the entities differ.
    EXPECT_EQ(second->objectID().objectPart(), QStringLiteral("Party/p2"));
    EXPECT_EQ(id.storeUUID(), m_context->storeUUID());
    // The URI carries store UUID, family and key; parsing it must give back an equal ID.
    const QString uri = id.uriRepresentation();
    EXPECT_EQ(ManagedObjectID::fromURIRepresentation(uri), id);
    // A URI that does not have the form this store writes parses to no ID at all.
    EXPECT_FALSE(ManagedObjectID::fromURIRepresentation(QStringLiteral("x-tolvana://U/Party/42")).has_value());
    first->setValue(QStringLiteral("name"), QStringLiteral("Pierwszy"));
    saveOrFail();
    // Deletes the row with the highest key, p2, so the next insert shows whether that key is
    // reused.
    m_context->deleteObject(second);
    saveOrFail();

    reopen();
    // After reopen the object is found from the URI alone and comes back as its own entity, Buyer.
    ManagedObject *again = m_context->objectWithID(*ManagedObjectID::fromURIRepresentation(uri));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->entityName(), QStringLiteral("Buyer"));
    EXPECT_EQ(again->value(QStringLiteral("name")).toString(), QStringLiteral("Pierwszy"));
    EXPECT_EQ(again->objectID(), id);
    // The key of the deleted last row is not handed out again.
    EXPECT_EQ(m_context->insertNewObject(QStringLiteral("Client"))->objectID().objectPart(), QStringLiteral("Party/p3"));
    // Key 2 of Party was deleted, so no object is found for it.
    EXPECT_EQ(m_context->objectWithID(ManagedObjectID(m_context->storeUUID(), QStringLiteral("Party"), 2)), nullptr);
    // Same family and an existing key but another store UUID: the ID does not belong to this
    // store, so nothing is returned.
    EXPECT_EQ(m_context->objectWithID(ManagedObjectID(QStringLiteral("other"), QStringLiteral("Party"), 1)), nullptr);
}

// A key is new against both the rows there are and the keys handed out before, whichever is
// larger, whatever wrote the file last.
TEST_F(ObjectStore, ANewKeyIsPastBothTheLargestRowAndTheKeysHandedOut)
{
    m_context = openContext();
    // Three Clients take Party keys p1 to p3.
    for (int i = 0; i < 3; ++i)
        m_context->insertNewObject(QStringLiteral("Client"));
    saveOrFail();
    // Closes the context, edits the file through a plain connection and reopens, so the next key
    // is computed from what is on disk, not from counters kept in memory.
    const auto changeFile = [this](const QString &sql) {
        m_context.reset();
        SqliteDatabase db;
        Error error;
        ASSERT_TRUE(db.open(m_path, false, false, error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(db.exec(sql, error)) << error.localizedDescription().toStdString();
        db.close();
        m_context = openContext();
    };
    // With the sequence table emptied, only the largest row key is left: it is 3, so the next key
    // is p4.
    changeFile(QStringLiteral("DELETE FROM sqlite_sequence"));
    EXPECT_EQ(m_context->insertNewObject(QStringLiteral("Client"))->objectID().objectPart(), QStringLiteral("Party/p4"));
    saveOrFail();
    // The sequence says 10 while the largest row is 4; the larger wins and the next key is p11.
    changeFile(QStringLiteral("UPDATE sqlite_sequence SET seq = 10 WHERE name = 'Party'"));
    EXPECT_EQ(m_context->insertNewObject(QStringLiteral("Client"))->objectID().objectPart(), QStringLiteral("Party/p11"));
    // Other families keep their own numbering.
    EXPECT_EQ(m_context->insertNewObject(QStringLiteral("Invoice"))->objectID().objectPart(), QStringLiteral("Invoice/p1"));
    saveOrFail();

    // A session for reading reads a family's last key when it first inserts into it.
    m_context.reset();
    StoreOpenOptions reading;
    reading.forReading = true;
    m_context = openContext(nullptr, reading);
    // p11 was saved above, so a reading session that inserts reads the stored last key and hands
    // out p12.
    EXPECT_EQ(m_context->insertNewObject(QStringLiteral("Client"))->objectID().objectPart(), QStringLiteral("Party/p12"));
    // Buyer is in the same Party family and continues the numbering with p13.
    EXPECT_EQ(m_context->insertNewObject(QStringLiteral("Buyer"))->objectID().objectPart(), QStringLiteral("Party/p13"));
    saveOrFail();
}

// Statistics are taken at open for tables that have grown well past them, but not by a session
// that only reads: they are written into the store.
TEST_F(ObjectStore, ASessionForReadingTakesNoStatistics)
{
    m_context = openContext();
    // 150 rows, enough for the table to count as grown past its statistics.
    for (int i = 0; i < 150; ++i)
        m_context->insertNewObject(QStringLiteral("Client"));
    saveOrFail();
    // Closes the context first, then checks whether the sqlite_stat1 table exists in the file.
    const auto hasStatistics = [this] {
        m_context.reset();
        SqliteDatabase db;
        Error error;
        EXPECT_TRUE(db.open(m_path, true, false, error));
        return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), {}, error).toInt() > 0;
    };
    // The first session created the store and filled it without writing statistics.
    ASSERT_FALSE(hasStatistics());

    StoreOpenOptions reading;
    reading.forReading = true;
    // The reading session reads all 150 rows and still writes no statistics into the file.
    m_context = openContext(nullptr, reading);
    EXPECT_EQ(m_context->fetch(FetchRequest(QStringLiteral("Client"))).size(), 150);
    EXPECT_FALSE(hasStatistics());

    // A normal session opened on the same file takes statistics at open, so the table appears.
    m_context = openContext();
    EXPECT_TRUE(hasStatistics());
}

// Beside another program that has the store open and saves into it: a read-only session reads
// what was saved, migrates nothing (an older store is refused and left byte for byte), cannot
// save, and keeps the writer from nothing.
TEST_F(ObjectStore, AReadOnlySessionMigratesNothingSavesNothingAndLeavesTheWriterFree)
{
    // Creates a store at model version 1 with one client, so the version 2 model below finds an
    // older store.
    m_context = openContext(makeStoreTestModel(1));
    m_context->insertNewObject(QStringLiteral("Client"))->setValue(QStringLiteral("name"), QStringLiteral("Stary klient"));
    saveOrFail();
    m_context.reset();
    StoreOpenOptions readOnly;
    readOnly.readOnly = true;
    auto current = makeStoreTestModel(2);
    // Every model passed straight to ManagedObjectContext::open in this file is finalized first.
    current->finalize();
    const QByteArray older = digestOf(m_path);
    Error error;
    // A read-only open of an older store is refused with NeedsMigration, and the digest comparison
    // proves nothing was written.
    EXPECT_EQ(ManagedObjectContext::open(m_path, current, readOnly, error), nullptr);
    EXPECT_EQ(error.code(), SqliteStore::NeedsMigration);
    EXPECT_EQ(digestOf(m_path), older);
    // Nor is a missing store made.
    EXPECT_EQ(ManagedObjectContext::open(m_dir.filePath(QStringLiteral("none.sqlite")), current, readOnly, error), nullptr);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("none.sqlite"))));

    // The writer brings the store up to date and stays open.
    m_context = openContext(makeStoreTestModel(2));
    // The reader opens a store that a writer holds open at the same time.
    std::unique_ptr<ManagedObjectContext> reader = ManagedObjectContext::open(m_path, current, readOnly, error);
    ASSERT_TRUE(reader) << error.localizedDescription().toStdString();
    ManagedObject *seen = reader->fetch(FetchRequest(QStringLiteral("Client"))).first();
    EXPECT_EQ(seen->value(QStringLiteral("name")).toString(), QStringLiteral("Stary klient"));
    // Changes and inserts can be made in memory, but save must fail for a read-only session.
    seen->setValue(QStringLiteral("name"), QStringLiteral("Zmieniony"));
    reader->insertNewObject(QStringLiteral("Client"));
    EXPECT_FALSE(reader->save(error));

    // The writer saves while the reader is still open, showing the reader does not block it.
    m_context->fetch(FetchRequest(QStringLiteral("Client"))).first()->setValue(QStringLiteral("name"), QStringLiteral("Nowy"));
    saveOrFail();
    reader.reset();
    // A fresh reader sees the name the writer saved.
    reader = ManagedObjectContext::open(m_path, current, readOnly, error);
    ASSERT_TRUE(reader) << error.localizedDescription().toStdString();
    EXPECT_EQ(namesOf(reader->fetch(FetchRequest(QStringLiteral("Client")))), QStringList{QStringLiteral("Nowy")});
}

TEST_F(ObjectStore, FetchReturnsExactEntityOnlyNeverSubEntities)
{
    m_context = openContext();
    // Each object's name is its entity name, so namesOf reveals which entities a fetch returned.
    for (const char *entity : {"Party", "Client", "Client", "Buyer", "Seller"})
        m_context->insertNewObject(QString::fromLatin1(entity))->setValue(QStringLiteral("name"), QString::fromLatin1(entity));
    // Unsaved and saved objects alike.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(namesOf(m_context->fetch(FetchRequest(QStringLiteral("Client")))),
                  (QStringList{QStringLiteral("Client"), QStringLiteral("Client")}));
        // Party counts 1 although Client, Buyer and Seller share its family: only objects of
        // exactly that entity count.
        EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Party"))), 1);
        EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Buyer"))), 1);
        saveOrFail();
        reopen();
    }
}

TEST_F(ObjectStore, FetchAndCountMergeUnsavedInsertsChangesAndDeletions)
{
    m_context = openContext();
    for (const char *name : {"Alfa", "Beta", "Gamma", "Delta"}) {
        ManagedObject *c = m_context->insertNewObject(QStringLiteral("Client"));
        c->setValue(QStringLiteral("name"), QString::fromLatin1(name));
        // Alfa and Beta get 0.1; Gamma and Delta get 0, below the 0.05 threshold.
        c->setValue(QStringLiteral("discount"), dec(name[0] == 'A' || name[0] == 'B' ? "0.1" : "0"));
    }
    saveOrFail();
    reopen();
    // Matches discount above 0.05, sorted by name ascending.
    const FetchRequest discounted(QStringLiteral("Client"), Predicate::greater(QStringLiteral("discount"), dec("0.05")),
                                  {{QStringLiteral("name")}});
    const QList<ManagedObject *> before = m_context->fetch(discounted);
    ASSERT_EQ(namesOf(before), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));
    before[0]->setValue(QStringLiteral("discount"), dec("0"));   // Alfa no longer matches
    m_context->deleteObject(before[1]);                          // Beta is deleted
    ManagedObject *inserted = m_context->insertNewObject(QStringLiteral("Client"));
    inserted->setValue(QStringLiteral("name"), QStringLiteral("Epsilon"));
    inserted->setValue(QStringLiteral("discount"), dec("0.2"));
    // Gamma is not loaded yet: load it through a fetch and change it so it matches.
    const QList<ManagedObject *> gamma = m_context->fetch(
        FetchRequest(QStringLiteral("Client"), Predicate::equal(QStringLiteral("name"), QStringLiteral("Gamma"))));
    ASSERT_EQ(gamma.size(), 1);
    gamma.first()->setValue(QStringLiteral("discount"), dec("0.5"));

    EXPECT_TRUE(before[1]->isDeleted());
    // Alfa no longer matches and Beta is deleted; Epsilon (unsaved insert) and Gamma (unsaved
    // change) join, sorted by name.
    EXPECT_EQ(namesOf(m_context->fetch(discounted)), (QStringList{QStringLiteral("Epsilon"), QStringLiteral("Gamma")}));
    EXPECT_EQ(m_context->count(discounted), 2);
    // Four clients: the four saved minus deleted Beta, plus Epsilon.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Client"))), 4);

    saveOrFail();
    // After save the deleted object is neither marked deleted nor owned by a context.
    EXPECT_FALSE(before[1]->isDeleted()); // deleted until the save, then gone
    EXPECT_EQ(before[1]->managedObjectContext(), nullptr);
    reopen();
    // The same answer from the file alone confirms the merged view matched what got saved.
    EXPECT_EQ(namesOf(m_context->fetch(discounted)), (QStringList{QStringLiteral("Epsilon"), QStringLiteral("Gamma")}));
}

TEST_F(ObjectStore, OnlyWhatIsFetchedIsLoadedAndCountLoadsNothing)
{
    m_context = openContext();
    for (int i = 0; i < 50; ++i)
        m_context->insertNewObject(QStringLiteral("Product"))->setValue(QStringLiteral("name"), QStringLiteral("P%1").arg(i));
    saveOrFail();
    reopen();
    // Counting 50 rows registers no objects, as the check below shows.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Product"))), 50);
    // A limit caps the count (a question of "any?"), store rows and unsaved ones alike.
    const Predicate p4 = Predicate::beginsWith(QStringLiteral("name"), QStringLiteral("P4"));
    // P4 matches P4 and P40 to P49, 11 rows; a limit of 1 caps the count at 1.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Product"), p4, {}, 1)), 1);
    // With a limit of 20, above the match count, the full 11 comes back.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Product"), p4, {}, 20)), 11);
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Product"),
                                            Predicate::beginsWith(QStringLiteral("name"), QStringLiteral("Q")), {}, 1)),
              0);
    // None of the counts above loaded an object into the context.
    EXPECT_EQ(m_context->registeredObjectCount(), 0);
    const auto found = m_context->fetch(
        FetchRequest(QStringLiteral("Product"), Predicate::beginsWith(QStringLiteral("name"), QStringLiteral("P4"))));
    EXPECT_EQ(found.size(), 11);
    // The fetch registers exactly the 11 objects it returns.
    EXPECT_EQ(m_context->registeredObjectCount(), 11);
    // The identity map hands out the same object for the same row.
    const auto again = m_context->fetch(
        FetchRequest(QStringLiteral("Product"), Predicate::equal(QStringLiteral("name"), QStringLiteral("P4"))));
    ASSERT_EQ(again.size(), 1);
    // Fetching P4 again returns the same pointer already found, not a second copy of the row.
    EXPECT_TRUE(found.contains(again.first()));
}

TEST_F(ObjectStore, KeysComeInTheFetchOrderAndObjectsAreMadeOnlyForTheKeysAskedFor)
{
    m_context = openContext();
    for (int i = 0; i < 30; ++i)
        m_context->insertNewObject(QStringLiteral("Product"))->setValue(QStringLiteral("name"), QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')));
    saveOrFail();
    reopen();
    // P10 to P19, descending by name: P19 first, P10 last.
    const FetchRequest descending(QStringLiteral("Product"), Predicate::beginsWith(QStringLiteral("name"), QStringLiteral("P1")),
                                  {{QStringLiteral("name"), false}});
    const std::optional<QList<qint64>> keys = m_context->fetchKeys(descending);
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), 10);
    // Keys are read without building any object.
    EXPECT_EQ(m_context->registeredObjectCount(), 0);

    // Three keys, one of them twice and one with no row: the objects in the keys' order.
    const QList<ManagedObject *> some = m_context->objectsWithKeys(QStringLiteral("Product"), {keys->at(9), keys->at(0), keys->at(9), 999999});
    // Only two objects are registered, one for each distinct existing key.
    EXPECT_EQ(m_context->registeredObjectCount(), 2);
    ASSERT_EQ(some.size(), 4);
    EXPECT_EQ(namesOf({some[0], some[1]}), (QStringList{QStringLiteral("P10"), QStringLiteral("P19")}));
    EXPECT_EQ(some[2], some[0]);
    EXPECT_EQ(some[3], nullptr);

    // Unsaved changes are placed as fetch places them: a renamed row moves, an inserted one
    // joins, a deleted one leaves.
    some[1]->setValue(QStringLiteral("name"), QStringLiteral("P1A"));
    ManagedObject *inserted = m_context->insertNewObject(QStringLiteral("Product"));
    // P155 sorts between P15 and P16, inside the P1 range.
    inserted->setValue(QStringLiteral("name"), QStringLiteral("P155"));
    // P10 leaves; the set is still 10: nine originals, one renamed, plus P155.
    m_context->deleteObject(some[0]);
    QList<qint64> expected;
    for (const ManagedObject *o : m_context->fetch(descending))
        expected.append(o->primaryKey());
    ASSERT_EQ(expected.size(), 10);
    // fetchKeys must give the same merged keys in the same order as fetch.
    EXPECT_EQ(m_context->fetchKeys(descending), expected);
    // The first three names in descending order after the changes: the renamed P1A, then P18, then
    // P17.
    EXPECT_EQ(namesOf(m_context->objectsWithKeys(QStringLiteral("Product"), expected.mid(0, 3))),
              (QStringList{QStringLiteral("P1A"), QStringLiteral("P18"), QStringLiteral("P17")}));
}

TEST_F(ObjectStore, ADetachedCountRunsOnAnotherThreadUnlessTheContextHasUnsavedRows)
{
    m_context = openContext();
    for (int i = 0; i < 40; ++i)
        m_context->insertNewObject(QStringLiteral("Product"))->setValue(QStringLiteral("name"), QStringLiteral("P%1").arg(i));
    saveOrFail();
    const FetchRequest p1(QStringLiteral("Product"), Predicate::beginsWith(QStringLiteral("name"), QStringLiteral("P1")));
    // Returns a job that counts without the context; it is run on another thread below.
    std::function<qsizetype()> job = m_context->detachedCount(p1);
    ASSERT_TRUE(job);
    // -2 is a start value distinct from both the error result -1 and any real count.
    qsizetype counted = -2;
    std::thread([&] { counted = job(); }).join();
    // P1 and P10 to P19 make 11.
    EXPECT_EQ(counted, 11);
    EXPECT_EQ(counted, m_context->count(p1));

    // An unsaved product only the context knows: no detached count; a store that went away: -1.
    m_context->insertNewObject(QStringLiteral("Product"))->setValue(QStringLiteral("name"), QStringLiteral("P1x"));
    // An unsaved match known only to the context means no detached count is offered, since the
    // store cannot see it.
    EXPECT_FALSE(m_context->detachedCount(p1));
    EXPECT_EQ(m_context->count(p1), 12);
    // Rollback drops the unsaved insert, so a detached count is offered again.
    m_context->rollback();
    job = m_context->detachedCount(p1);
    ASSERT_TRUE(job);
    // The context is closed and the store file with its WAL and shared-memory companions is
    // removed before the job runs.
    m_context.reset();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(m_path + suffix);
    // The job cannot reach the store and returns -1.
    EXPECT_EQ(job(), -1);
}

TEST_F(ObjectStore, ADescendingIndexReadsNewestFirstWithTiesInIdentityOrder)
{
    // A model of its own, with only the Invoice entity and a compound index whose second column is
    // descending.
    auto model = std::make_shared<StoreModel>(1);
    model->addEntity(QStringLiteral("Invoice"))
        .addAttribute(QStringLiteral("number"), AttributeType::String)
        .addAttribute(QStringLiteral("status"), AttributeType::String, QStringLiteral("DRAFT"))
        .addIndex({QStringLiteral("status"), QStringLiteral("number DESC")});
    m_context = openContext(model);
    // Keys 1 to 5 get "", "2", "", "10", "2"; as text "2" sorts after "10", and empty text sorts
    // first.
    for (const char *number : {"", "2", "", "10", "2"}) {
        ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
        invoice->setValue(QStringLiteral("number"), QString::fromLatin1(number));
    }
    saveOrFail();
    reopen(model);
    const FetchRequest drafts(QStringLiteral("Invoice"), Predicate::equal(QStringLiteral("status"), QStringLiteral("DRAFT")),
                              {{QStringLiteral("number"), false}});
    QList<qint64> fetched;
    for (const ManagedObject *o : m_context->fetch(drafts))
        fetched.append(o->primaryKey());
    EXPECT_EQ(m_context->fetchKeys(drafts), fetched);
    // Descending text order: "2", "2", "10", then the two empty numbers last.
    EXPECT_EQ(namesOf(m_context->objectsWithKeys(QStringLiteral("Invoice"), fetched), QStringLiteral("number")),
              (QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("10"), QString(), QString()}));
    // Ties stay in ascending key order: key 2 before key 5, and key 1 before key 3.
    EXPECT_LT(fetched[0], fetched[1]);
    EXPECT_LT(fetched[3], fetched[4]);

    m_context.reset();
    // The index exists under the name built from entity and columns, and its SQL contains the
    // descending column.
    EXPECT_EQ(rawCount(m_path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                              "'Invoice__entity_status_numberDesc' AND sql LIKE '%\"number\" DESC%'")),
              1);
}

TEST_F(ObjectStore, SortsCaseInsensitivelyNumericallyAcrossRelationshipsAndLimits)
{
    m_context = openContext();
    // Mixed-case names and decimal prices chosen so text order and numeric order of the prices
    // differ.
    const QList<std::pair<const char *, const char *>> data = {
        {"beta", "10"}, {"Alfa", "9"}, {"alfa", "9.5"}, {"Gamma", "-1"}, {"delta", "100"}};
    for (const auto &[name, price] : data) {
        ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
        line->setValue(QStringLiteral("name"), QString::fromLatin1(name));
        line->setValue(QStringLiteral("price"), dec(price));
    }
    saveOrFail();
    reopen();
    auto names = [this](QList<SortDescriptor> sort, int limit = 0) {
        return namesOf(m_context->fetch(FetchRequest(QStringLiteral("Line"), Predicate(), sort, limit)));
    };
    const QStringList byPrice = {QStringLiteral("Gamma"), QStringLiteral("Alfa"), QStringLiteral("alfa"),
                                 QStringLiteral("beta"), QStringLiteral("delta")};
    // The first pass sorts in SQL; the second also merges an unsaved change, and the result must
    // be the same.
    for (int pass = 0; pass < 2; ++pass) { // from SQL, then merged with an unsaved change
        // Numeric order -1, 9, 9.5, 10, 100; as text, "10" and "100" would come before "9".
        EXPECT_EQ(names({{QStringLiteral("price")}}), byPrice); // numeric, not text order
        // Third flag false: uppercase names sort before all lowercase ones, so Gamma comes before
        // alfa.
        EXPECT_EQ(names({{QStringLiteral("name"), true, false}}),
                  (QStringList{QStringLiteral("Alfa"), QStringLiteral("Gamma"), QStringLiteral("alfa"),
                               QStringLiteral("beta"), QStringLiteral("delta")}));
        // Case-insensitive descending by name; Alfa and alfa tie and fall back to price
        // descending, 9.5 before 9.
        EXPECT_EQ(names({{QStringLiteral("name"), false, true}, {QStringLiteral("price"), false}}),
                  (QStringList{QStringLiteral("Gamma"), QStringLiteral("delta"), QStringLiteral("beta"),
                               QStringLiteral("alfa"), QStringLiteral("Alfa")}));
        // A limit of 1 on descending price keeps only delta at 100.
        EXPECT_EQ(names({{QStringLiteral("price"), false}}, 1), QStringList{QStringLiteral("delta")});
        // Touch an object without changing its order.
        m_context->fetch(FetchRequest(QStringLiteral("Line"), Predicate::equal(QStringLiteral("name"), QStringLiteral("beta"))))
            .first()
            ->setValue(QStringLiteral("currency"), QStringLiteral("PLN"));
    }
    // An unsaved insert wins the first place of a limited fetch.
    ManagedObject *cheapest = m_context->insertNewObject(QStringLiteral("Line"));
    cheapest->setValue(QStringLiteral("name"), QStringLiteral("zeta"));
    cheapest->setValue(QStringLiteral("price"), dec("-5"));
    // The unsaved -5 is below every stored price, so a limited fetch must return it ahead of rows
    // from SQL.
    EXPECT_EQ(names({{QStringLiteral("price")}}, 1), QStringList{QStringLiteral("zeta")});
    // Descending price with limit 2: delta at 100, then beta at 10; zeta at -5 does not enter.
    EXPECT_EQ(names({{QStringLiteral("price"), false}}, 2), (QStringList{QStringLiteral("delta"), QStringLiteral("beta")}));
}

TEST_F(ObjectStore, SortsAndFiltersThroughToOneKeyPaths)
{
    m_context = openContext();
    for (const char *number : {"B/2", "A/1", "C/3"}) {
        ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
        invoice->setValue(QStringLiteral("number"), QString::fromLatin1(number));
        ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
        // Each line's name carries its invoice number so sort results are readable.
        line->setValue(QStringLiteral("name"), QString(QStringLiteral("line of ") + QString::fromLatin1(number)));
        line->setRelatedObject(QStringLiteral("invoice"), invoice);
    }
    // A line with no invoice, used to see where a missing to-one value lands.
    m_context->insertNewObject(QStringLiteral("Line"))->setValue(QStringLiteral("name"), QStringLiteral("orphan"));
    saveOrFail();
    reopen();
    // Sorted through the to-one path invoice.number, descending.
    const auto lines = m_context->fetch(FetchRequest(QStringLiteral("Line"), Predicate(),
                                                     {{QStringLiteral("invoice.number"), false}}));
    // The orphan has no invoice number and comes last in descending order.
    EXPECT_EQ(namesOf(lines), (QStringList{QStringLiteral("line of C/3"), QStringLiteral("line of B/2"),
                                           QStringLiteral("line of A/1"), QStringLiteral("orphan")}));
    const auto filtered = m_context->fetch(FetchRequest(
        QStringLiteral("Line"), Predicate::lessOrEqual(QStringLiteral("invoice.number"), QStringLiteral("B/2"))));
    EXPECT_EQ(filtered.size(), 2);
    // lines[2] is the line of A/1, so this is invoice A.
    ManagedObject *invoiceA = lines[2]->relatedObject(QStringLiteral("invoice"));
    EXPECT_EQ(namesOf(m_context->fetch(FetchRequest(QStringLiteral("Line"),
                                                    Predicate::equalObject(QStringLiteral("invoice"), invoiceA)))),
              QStringList{QStringLiteral("line of A/1")});
    // Comparing the relationship to null matches only the line with no invoice.
    EXPECT_EQ(namesOf(m_context->fetch(FetchRequest(QStringLiteral("Line"),
                                                    Predicate::equalObject(QStringLiteral("invoice"), nullptr)))),
              QStringList{QStringLiteral("orphan")});
}

TEST_F(ObjectStore, RelationshipsKeepTheirInversesInStep)
{
    m_context = openContext();
    ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
    ManagedObject *other = m_context->insertNewObject(QStringLiteral("Invoice"));
    ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
    ManagedObject *buyer = m_context->insertNewObject(QStringLiteral("Buyer"));

    line->setRelatedObject(QStringLiteral("invoice"), invoice);
    EXPECT_EQ(invoice->relatedSet(QStringLiteral("lines")), QList<ManagedObject *>{line});
    // Adding the line to the other invoice's set moves it: its to-one points there and the first
    // invoice's set empties.
    other->addRelatedObject(QStringLiteral("lines"), line); // moves the line
    EXPECT_TRUE(invoice->relatedSet(QStringLiteral("lines")).isEmpty());
    EXPECT_EQ(line->relatedObject(QStringLiteral("invoice")), other);
    // Removing it from the set clears the to-one side as well.
    other->removeRelatedObject(QStringLiteral("lines"), line);
    EXPECT_EQ(line->relatedObject(QStringLiteral("invoice")), nullptr);
    line->setRelatedObject(QStringLiteral("invoice"), invoice);

    // One-to-one: both sides hold the link; taking the buyer away from one invoice clears it there.
    invoice->setRelatedObject(QStringLiteral("buyer"), buyer);
    EXPECT_EQ(buyer->relatedObject(QStringLiteral("invoice")), invoice);
    // Setting the buyer's side to other clears the link on invoice, so each side still points only
    // at the other.
    buyer->setRelatedObject(QStringLiteral("invoice"), other);
    EXPECT_EQ(invoice->relatedObject(QStringLiteral("buyer")), nullptr);
    EXPECT_EQ(other->relatedObject(QStringLiteral("buyer")), buyer);
    saveOrFail();

    reopen();
    const auto invoices = m_context->fetch(FetchRequest(QStringLiteral("Invoice")));
    ASSERT_EQ(invoices.size(), 2);
    // The first fetched invoice holds the line, the second holds the buyer.
    ManagedObject *first = invoices[0];
    ManagedObject *second = invoices[1];
    EXPECT_EQ(second->relatedObject(QStringLiteral("buyer"))->relatedObject(QStringLiteral("invoice")), second);
    // An unloaded set is derived from saved rows merged with unsaved changes to the other side.
    ManagedObject *newLine = m_context->insertNewObject(QStringLiteral("Line"));
    newLine->setRelatedObject(QStringLiteral("invoice"), first);
    // The set was never loaded; it counts the saved line plus the unsaved newLine.
    EXPECT_EQ(first->relatedSet(QStringLiteral("lines")).size(), 2);
    const ManagedObject *savedLine = m_context->fetch(FetchRequest(
        QStringLiteral("Line"), Predicate::notEqualObject(QStringLiteral("invoice"), nullptr)))[0];
    EXPECT_EQ(savedLine->relatedObject(QStringLiteral("invoice")), first);
}

TEST_F(ObjectStore, AggregatesOverAToManyRelationship)
{
    m_context = openContext();
    ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
    const QList<std::tuple<const char *, bool, const char *>> lines = {
        {"10.10", false, "PLN"}, {"0.005", true, "EUR"}, {"20", false, "PLN"}};
    for (const auto &[price, canceled, currency] : lines) {
        ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
        line->setValue(QStringLiteral("price"), dec(price));
        line->setValue(QStringLiteral("canceled"), canceled);
        line->setValue(QStringLiteral("currency"), QString::fromLatin1(currency));
        line->setRelatedObject(QStringLiteral("invoice"), invoice);
    }
    ManagedObject *empty = m_context->insertNewObject(QStringLiteral("Line")); // no price: skipped
    empty->setRelatedObject(QStringLiteral("invoice"), invoice);
    saveOrFail();
    reopen();
    ManagedObject *loaded = m_context->fetch(FetchRequest(QStringLiteral("Invoice"))).first();
    // 10.10 + 0.005 + 20 = 30.105, summed as decimals with no rounding.
    EXPECT_EQ(loaded->sumOf(QStringLiteral("lines"), QStringLiteral("price")).toString(), QStringLiteral("30.105"));
    EXPECT_EQ(loaded->maxOf(QStringLiteral("lines"), QStringLiteral("canceled")), QVariant(true));
    // 30.105 / 3 = 10.035: the priceless line is skipped, not counted as zero, or the average
    // would be 7.52625.
    EXPECT_EQ(loaded->averageOf(QStringLiteral("lines"), QStringLiteral("price")).value<Decimal>().toString(),
              QStringLiteral("10.035"));
    // Max compares the decimals numerically and gives 20.
    EXPECT_EQ(loaded->maxOf(QStringLiteral("lines"), QStringLiteral("price")).value<Decimal>().toString(), QStringLiteral("20"));
    QStringList currencies;
    for (const QVariant &v : loaded->distinctValuesOf(QStringLiteral("lines"), QStringLiteral("currency")))
        currencies.append(v.toString());
    currencies.sort();
    EXPECT_EQ(currencies, (QStringList{QStringLiteral("EUR"), QStringLiteral("PLN")}));
    // Deleted members no longer count, before the save already.
    m_context->deleteObject(loaded->relatedSet(QStringLiteral("lines")).at(2));
    EXPECT_EQ(loaded->sumOf(QStringLiteral("lines"), QStringLiteral("price")).toString(), QStringLiteral("10.105"));
}

TEST_F(ObjectStore, DeleteRulesCascadeNullifyAndDeny)
{
    m_context = openContext();
    ManagedObject *seller = m_context->insertNewObject(QStringLiteral("Seller"));
    ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
    ManagedObject *buyer = m_context->insertNewObject(QStringLiteral("Buyer"));
    ManagedObject *product = m_context->insertNewObject(QStringLiteral("Product"));
    ManagedObject *category = m_context->insertNewObject(QStringLiteral("Category"));
    invoice->setRelatedObject(QStringLiteral("seller"), seller);
    invoice->setRelatedObject(QStringLiteral("buyer"), buyer);
    product->setRelatedObject(QStringLiteral("category"), category);
    // Three lines belong to both the invoice and the product.
    for (int i = 0; i < 3; ++i) {
        ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
        line->setRelatedObject(QStringLiteral("invoice"), invoice);
        line->setRelatedObject(QStringLiteral("product"), product);
    }
    // A line tied to the product but to no invoice, so it must survive the invoice's cascade.
    ManagedObject *keptLine = m_context->insertNewObject(QStringLiteral("Line"));
    keptLine->setValue(QStringLiteral("name"), QStringLiteral("kept"));
    keptLine->setRelatedObject(QStringLiteral("product"), product);
    saveOrFail();
    reopen();

    // Deleting a product leaves the lines copied from it, without the link, loaded or not.
    ManagedObject *loadedProduct = m_context->fetch(FetchRequest(QStringLiteral("Product"))).first();
    ManagedObject *loadedCategory = loadedProduct->relatedObject(QStringLiteral("category"));
    m_context->deleteObject(loadedProduct);
    // Delete rules are applied here, before the save, so their effects can be checked right away.
    m_context->processPendingChanges();
    // The category's products set no longer holds the deleted product.
    EXPECT_TRUE(loadedCategory->relatedSet(QStringLiteral("products")).isEmpty());
    saveOrFail();
    // No line keeps a link to the deleted product, including lines never loaded.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Line"),
                                            Predicate::notEqualObject(QStringLiteral("product"), nullptr))),
              0);
    // All four lines remain: deleting a product only clears the link.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Line"))), 4);

    // Deleting the invoice takes its lines and buyer with it and releases the seller.
    ManagedObject *loadedInvoice = m_context->fetch(FetchRequest(QStringLiteral("Invoice"))).first();
    ManagedObject *loadedSeller = loadedInvoice->relatedObject(QStringLiteral("seller"));
    ASSERT_EQ(loadedSeller->relatedSet(QStringLiteral("invoices")).size(), 1);
    // The invoice cascades to its three lines and its buyer and nullifies the seller's side.
    m_context->deleteObject(loadedInvoice);
    m_context->processPendingChanges();
    // Five deletions: invoice, three lines and buyer.
    EXPECT_EQ(m_context->deletedObjects().size(), 5); // invoice, 3 lines, buyer
    EXPECT_TRUE(loadedSeller->relatedSet(QStringLiteral("invoices")).isEmpty());
    saveOrFail();
    reopen();
    EXPECT_EQ(namesOf(m_context->fetch(FetchRequest(QStringLiteral("Line")))), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Buyer"))), 0);
    // The seller survives, released from the invoice.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Seller"))), 1);

    // A category with products cannot be deleted; without them it can.
    ManagedObject *cat = m_context->fetch(FetchRequest(QStringLiteral("Category"))).first();
    ManagedObject *p2 = m_context->insertNewObject(QStringLiteral("Product"));
    // p2 is saved in the category, so deleting the category must be denied.
    p2->setRelatedObject(QStringLiteral("category"), cat);
    saveOrFail();
    m_context->deleteObject(cat);
    Error error;
    // The save is refused with the code the test expects; the changes are rolled back next.
    EXPECT_FALSE(m_context->save(error));
    EXPECT_EQ(error.code(), 1600);
    m_context->rollback();
    // Without products the category deletes: p2 is removed first, in the same save.
    m_context->deleteObject(p2);
    m_context->deleteObject(cat);
    saveOrFail();
    EXPECT_EQ(rawCount(m_path, QStringLiteral("SELECT count(*) FROM Category")), 0);
}

TEST_F(ObjectStore, FailedValidationWritesNothingCombinesErrorsAndKeepsChanges)
{
    // hookedModel puts HookedInvoice's validation in force for Invoice.
    m_context = openContext(hookedModel());
    ManagedObject *good = m_context->insertNewObject(QStringLiteral("Invoice"));
    good->setValue(QStringLiteral("number"), QStringLiteral("FV 1"));
    saveOrFail();

    good->setValue(QStringLiteral("number"), QStringLiteral("BAD 1"));
    ManagedObject *fresh = m_context->insertNewObject(QStringLiteral("Invoice"));
    // One updated and one inserted invoice fail validation; the new line passes but must not be
    // written either.
    fresh->setValue(QStringLiteral("number"), QStringLiteral("BAD 2"));
    ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
    Error error;
    EXPECT_FALSE(m_context->save(error));
    // Two failures come back as one combined error with a message each.
    EXPECT_EQ(error.code(), Error::kMultipleErrorsCode);
    // Inserted objects are checked first, then changed ones, then deleted ones.
    EXPECT_EQ(error.messages(), (QStringList{QStringLiteral("bad number BAD 2"), QStringLiteral("bad number BAD 1")}));
    // Still one invoice in the file: the saved original, not its rejected change.
    EXPECT_EQ(rawCount(m_path, QStringLiteral("SELECT count(*) FROM Invoice")), 1);
    EXPECT_EQ(rawCount(m_path, QStringLiteral("SELECT count(*) FROM Line")), 0);
    // A failed save keeps every pending change, so it can be corrected and saved again.
    EXPECT_TRUE(m_context->hasChanges());
    EXPECT_TRUE(good->isUpdated());
    EXPECT_TRUE(fresh->isInserted());
    EXPECT_TRUE(line->isInserted());

    // One failing object gives its own error, not a list.
    fresh->setValue(QStringLiteral("number"), QStringLiteral("FV 2"));
    // Only good fails now; a single failure gives its own message, not a list.
    EXPECT_FALSE(m_context->save(error));
    EXPECT_EQ(error.message(), QStringLiteral("bad number BAD 1"));

    good->setValue(QStringLiteral("number"), QStringLiteral("FV 1 poprawiona"));
    // With good corrected, everything pending is saved, including the line and fresh.
    saveOrFail();
    EXPECT_FALSE(m_context->hasChanges());
    // Two invoices: good and fresh.
    EXPECT_EQ(rawCount(m_path, QStringLiteral("SELECT count(*) FROM Invoice")), 2);
}

TEST_F(ObjectStore, RollbackRestoresTheLastSavedState)
{
    m_context = openContext();
    ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
    invoice->setValue(QStringLiteral("number"), QStringLiteral("FV 1"));
    ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
    line->setRelatedObject(QStringLiteral("invoice"), invoice);
    saveOrFail();

    QStringList heard;
    // Watches number only; the change to total is not heard.
    Observation watch = invoice->observe(QStringLiteral("number"),
                                         [&](ManagedObject &, const QString &key) { heard.append(key); });
    invoice->setValue(QStringLiteral("number"), QStringLiteral("FV 2"));
    invoice->setValue(QStringLiteral("total"), dec("5"));
    ManagedObject *extra = m_context->insertNewObject(QStringLiteral("Line"));
    extra->setRelatedObject(QStringLiteral("invoice"), invoice);
    line->setRelatedObject(QStringLiteral("invoice"), nullptr);
    // Deleted after changes, so rollback must undo both the edits and the deletion.
    m_context->deleteObject(invoice);
    EXPECT_EQ(invoice->changedValues().value(QStringLiteral("number")).toString(), QStringLiteral("FV 2"));
    // Changed values show the pending "FV 2" while committed values still hold the saved "FV 1".
    EXPECT_EQ(invoice->committedValues().value(QStringLiteral("number")).toString(), QStringLiteral("FV 1"));

    // Undoes inserts, edits, relationship changes and the deletion back to the last save.
    m_context->rollback();
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_FALSE(invoice->isDeleted());
    EXPECT_FALSE(invoice->isUpdated());
    EXPECT_EQ(invoice->value(QStringLiteral("number")).toString(), QStringLiteral("FV 1"));
    EXPECT_FALSE(invoice->value(QStringLiteral("total")).isValid());
    // The unsaved line inserted after the save is released.
    EXPECT_EQ(extra->managedObjectContext(), nullptr);
    // The line detached before the rollback is back in the invoice's set.
    EXPECT_EQ(invoice->relatedSet(QStringLiteral("lines")), QList<ManagedObject *>{line});
    // Heard twice: once for the change to "FV 2", once for the rollback restoring "FV 1".
    EXPECT_EQ(heard, (QStringList{QStringLiteral("number"), QStringLiteral("number")}));
    // Only the saved line exists; extra is gone.
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("Line"))), 1);
}

TEST_F(ObjectStore, SavesInARowWriteOnlyTheirOwnChanges)
{
    m_context = openContext();
    ManagedObject *client = m_context->insertNewObject(QStringLiteral("Client"));
    client->setValue(QStringLiteral("name"), QStringLiteral("Pierwsza"));
    client->setValue(QStringLiteral("email"), QStringLiteral("a@b.pl"));
    saveOrFail();
    EXPECT_FALSE(client->isInserted());
    client->setValue(QStringLiteral("name"), QStringLiteral("Druga"));
    // Only name is pending after the first save; email was written already.
    EXPECT_EQ(client->changedValues().keys(), QStringList{QStringLiteral("name")});
    saveOrFail();
    EXPECT_FALSE(client->isUpdated());
    Error error;
    // A save with nothing pending succeeds.
    EXPECT_TRUE(m_context->save(error)); // nothing to do
    reopen();
    ManagedObject *loaded = m_context->fetch(FetchRequest(QStringLiteral("Client"))).first();
    EXPECT_EQ(loaded->value(QStringLiteral("name")).toString(), QStringLiteral("Druga"));
    EXPECT_EQ(loaded->value(QStringLiteral("email")).toString(), QStringLiteral("a@b.pl"));
    // dueDays was never set; 14 is the default read back.
    EXPECT_EQ(loaded->value(QStringLiteral("dueDays")).toInt(), 14);
}

TEST_F(ObjectStore, HooksRunAtInsertFetchAndRelease)
{
    m_context = openContext(hookedModel());
    ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
    EXPECT_EQ(HookedInvoice::inserts, 1);
    // The registered subclass is what the context creates for Invoice.
    EXPECT_NE(dynamic_cast<HookedInvoice *>(invoice), nullptr);
    EXPECT_EQ(invoice->value(QStringLiteral("issueDate")).toDateTime().date(), QDate(2024, 3, 1));
    m_context->insertNewObject(QStringLiteral("Invoice"));
    // Two unsaved inserts are released by rollback, making faults 2.
    m_context->rollback(); // inserted objects are released
    EXPECT_EQ(HookedInvoice::faults, 2);
    m_context->insertNewObject(QStringLiteral("Invoice"));
    saveOrFail();
    // Destroying the context releases the saved third invoice, making faults 3.
    m_context.reset();
    EXPECT_EQ(HookedInvoice::faults, 3);
    // hookedModel zeroes all counters again.
    m_context = openContext(hookedModel());
    // Opening a context loads no objects.
    EXPECT_EQ(HookedInvoice::fetches, 0);
    // fetchAs returns pointers of the subclass type; one saved invoice is built from its row.
    const auto invoices = m_context->fetchAs<HookedInvoice>(FetchRequest(QStringLiteral("Invoice")));
    ASSERT_EQ(invoices.size(), 1);
    EXPECT_NE(invoices.first(), nullptr);
    EXPECT_EQ(HookedInvoice::fetches, 1);
    // Loading from the store calls awakeFromFetch, not awakeFromInsert.
    EXPECT_EQ(HookedInvoice::inserts, 0);
}

TEST_F(ObjectStore, ObserversHearChangesAndTheContextReportsOncePerSave)
{
    m_context = openContext();
    ManagedObject *invoice = m_context->insertNewObject(QStringLiteral("Invoice"));
    ManagedObject *line = m_context->insertNewObject(QStringLiteral("Line"));
    QStringList heard;
    // Records entity and key, so the list shows which object heard which change.
    auto record = [&](ManagedObject &o, const QString &key) { heard.append(o.entityName() + QLatin1Char('.') + key); };
    Observation price = line->observe(QStringLiteral("price"), record);
    Observation lines = invoice->observe(QStringLiteral("lines"), record);
    Observation total = invoice->observe(QStringLiteral("total"), record);
    line->setValue(QStringLiteral("price"), dec("2"));
    line->setValue(QStringLiteral("price"), dec("2.00")); // same value: silent
    // setPrimitiveValue changes the value without notifying, so price 3 is not heard.
    line->setPrimitiveValue(QStringLiteral("price"), dec("3"));
    // Linking the line changes the invoice's lines set, which the invoice observer hears.
    line->setRelatedObject(QStringLiteral("invoice"), invoice);
    // Notifies observers of total explicitly without changing the value.
    invoice->notifyValueChanged(QStringLiteral("total"));
    // Dropping the Observation ends it, so price 4 is not heard.
    price.reset();
    line->setValue(QStringLiteral("price"), dec("4"));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("Line.price"), QStringLiteral("Invoice.lines"),
                                  QStringLiteral("Invoice.total")}));

    QList<ContextChanges> reports;
    Observation changes = m_context->observeChanges([&](const ContextChanges &c) { reports.append(c); });
    saveOrFail();
    // One save gives exactly two reports: ObjectsDidChange, then DidSave.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].kind, ContextChanges::Kind::ObjectsDidChange);
    EXPECT_EQ(reports[1].kind, ContextChanges::Kind::DidSave);
    // DidSave lists both inserted objects.
    EXPECT_EQ(reports[1].inserted.size(), 2);
    reports.clear();
    line->setValue(QStringLiteral("price"), dec("5"));
    line->setValue(QStringLiteral("name"), QStringLiteral("x"));
    // The cascade deletes the line too, though it was changed just before.
    m_context->deleteObject(invoice); // cascades to the line
    saveOrFail();
    ASSERT_EQ(reports.size(), 2);
    // The changed line counts only as deleted, so no object is listed as updated.
    EXPECT_TRUE(reports[1].updated.isEmpty());
    EXPECT_EQ(reports[1].deleted.size(), 2);
    // After reset the context reports nothing more, so the count stays at 2.
    changes.reset();
    m_context->insertNewObject(QStringLiteral("Line"));
    saveOrFail();
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(ObjectStore, OlderStoreIsMigratedForwardKeepingItsData)
{
    m_context = openContext(makeStoreTestModel(1));
    ManagedObject *client = m_context->insertNewObject(QStringLiteral("Client"));
    client->setValue(QStringLiteral("name"), QStringLiteral("Stary klient"));
    client->setValue(QStringLiteral("discount"), dec("0.15"));
    m_context->insertNewObject(QStringLiteral("Seller"))->setValue(QStringLiteral("name"), QStringLiteral("Sprzedawca"));
    m_context->insertNewObject(QStringLiteral("Invoice"))->setValue(QStringLiteral("number"), QStringLiteral("FV 1"));
    saveOrFail();
    // Kept to show migration does not give the store a new UUID.
    const QString uuid = m_context->storeUUID();
    m_context.reset();

    Error error;
    EXPECT_EQ(SqliteStore::readStoreModelVersion(m_path, error), 1);
    // Without automatic migration the older store is refused and left alone.
    StoreOpenOptions manual;
    // With automatic migration off, an older store must be refused.
    manual.migrateAutomatically = false;
    auto model = makeStoreTestModel(2);
    model->finalize();
    EXPECT_EQ(ManagedObjectContext::open(m_path, model, manual, error), nullptr);
    EXPECT_EQ(error.code(), SqliteStore::NeedsMigration);
    // The refused open left the store at version 1.
    EXPECT_EQ(SqliteStore::readStoreModelVersion(m_path, error), 1);

    int stepRuns = 0;
    StoreOpenOptions options;
    // A step run from version 1; by then the version 2 column exists, so the step can fill it.
    options.migrationSteps.append({1, [&stepRuns](SqliteDatabase &db, Error &e) {
                                       ++stepRuns; // the new column is already there
                                       return db.exec(QStringLiteral("UPDATE Invoice SET note = 'migrated'"), e);
                                   }});
    m_context = openContext(makeStoreTestModel(2), options);
    ASSERT_TRUE(m_context);
    // The step runs once during the upgrade.
    EXPECT_EQ(stepRuns, 1);
    EXPECT_EQ(m_context->storeUUID(), uuid);
    ManagedObject *loaded = m_context->fetch(FetchRequest(QStringLiteral("Client"))).first();
    EXPECT_EQ(loaded->value(QStringLiteral("name")).toString(), QStringLiteral("Stary klient"));
    EXPECT_EQ(loaded->decimalValue(QStringLiteral("discount")).toString(), QStringLiteral("0.15"));
    // A row written under version 1 now reads the version 2 default of 14.
    EXPECT_EQ(loaded->value(QStringLiteral("dueDays")).toInt(), 14); // default filled in for old rows
    EXPECT_EQ(m_context->fetch(FetchRequest(QStringLiteral("Invoice"))).first()->value(QStringLiteral("note")).toString(),
              QStringLiteral("migrated"));
    // An entity absent from version 1 gets a table and can be saved.
    ManagedObject *category = m_context->insertNewObject(QStringLiteral("Category")); // new entity, new table
    category->setValue(QStringLiteral("name"), QStringLiteral("Nowa"));
    saveOrFail();
    m_context.reset();
    // After the upgrade and save the store reports version 2.
    EXPECT_EQ(SqliteStore::readStoreModelVersion(m_path, error), 2);
    // The seller row took no client default.
    EXPECT_EQ(rawCount(m_path, QStringLiteral("SELECT count(*) FROM Party WHERE dueDays IS NULL")), 1);

    // A store of a newer version than the program is refused.
    auto older = makeStoreTestModel(1);
    older->finalize();
    // A version 2 store opened with the version 1 model is refused as NewerModel.
    EXPECT_EQ(ManagedObjectContext::open(m_path, older, {}, error), nullptr);
    EXPECT_EQ(error.code(), SqliteStore::NewerModel);
}

TEST_F(ObjectStore, FailingMigrationStepLeavesTheStoreAtItsVersion)
{
    m_context = openContext(makeStoreTestModel(1));
    m_context->insertNewObject(QStringLiteral("Invoice"));
    saveOrFail();
    m_context.reset();
    StoreOpenOptions options;
    // A step whose SQL names a table that does not exist, so the step fails.
    options.migrationSteps.append({1, [](SqliteDatabase &db, Error &e) {
                                       return db.exec(QStringLiteral("UPDATE NoSuchTable SET x = 1"), e);
                                   }});
    auto model = makeStoreTestModel(2);
    model->finalize();
    Error error;
    EXPECT_EQ(ManagedObjectContext::open(m_path, model, options, error), nullptr);
    // The failed step makes the open fail with MigrationFailed.
    EXPECT_EQ(error.code(), SqliteStore::MigrationFailed);
    EXPECT_EQ(SqliteStore::readStoreModelVersion(m_path, error), 1);
    // Version still 1 and no note column: the version 2 schema change was undone together with the
    // failed step.
    EXPECT_EQ(rawCount(m_path, QStringLiteral("SELECT count(*) FROM pragma_table_info('Invoice') WHERE name = 'note'")), 0);
}

TEST_F(ObjectStore, FilesThatAreNotSoundStoresAreRefusedAndLeftUntouched)
{
    auto model = makeStoreTestModel();
    model->finalize();
    struct Case
    {
        // Label printed by SCOPED_TRACE when a case fails.
        const char *name;
        // Builds the file contents when the case runs.
        std::function<QByteArray()> contents;
        // The SqliteStore error code the open must report.
        int code;
    };
    // A real store, saved and closed, then cut in half.
    m_context = openContext();
    // 400 products with names repeated twenty times, so the file is large enough that half of it
    // cuts through real pages.
    for (int i = 0; i < 400; ++i)
        m_context->insertNewObject(QStringLiteral("Product"))->setValue(QStringLiteral("name"), QStringLiteral("P%1").arg(i).repeated(20));
    saveOrFail();
    m_context.reset();
    QFile storeFile(m_path);
    ASSERT_TRUE(storeFile.open(QIODevice::ReadOnly));
    const QByteArray wholeStore = storeFile.readAll();
    storeFile.close();
    // Over 8192 bytes, so the truncated case keeps more than a header and is reported as Damaged
    // rather than as not a store.
    ASSERT_GT(wholeStore.size(), 8192);

    const QList<Case> cases = {
        {"text file", [] { return QByteArray("<plist>not a database</plist>\n"); }, SqliteStore::NotAStore},
        {"empty file", [] { return QByteArray(); }, SqliteStore::NotAStore},
        {"truncated store", [&] { return wholeStore.left(wholeStore.size() / 2); }, SqliteStore::Damaged},
        {"plain SQLite file", [this] {
             const QString other = m_dir.filePath(QStringLiteral("plain.sqlite"));
             SqliteDatabase db;
             Error e;
             db.open(other, false, true, e);
             db.exec(QStringLiteral("CREATE TABLE t (x)"), e);
             db.close();
             QFile f(other);
             f.open(QIODevice::ReadOnly);
             return f.readAll();
         },
         SqliteStore::NotAStore},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QStringLiteral("case.sqlite"));
        // Clears what the previous case wrote before this one's file is made.
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents());
        file.close();
        // Digest taken before the open; it must match after the refusal.
        const QByteArray before = digestOf(path);
        Error error;
        EXPECT_EQ(ManagedObjectContext::open(path, model, {}, error), nullptr);
        EXPECT_EQ(error.code(), c.code);
        // Each refusal carries a readable description.
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        // The model version cannot be read from any of these files either.
        EXPECT_FALSE(SqliteStore::readStoreModelVersion(path, error).has_value());
        EXPECT_EQ(digestOf(path), before);
    }
    Error error;
    // A missing file gives no version and a non-empty description.
    EXPECT_FALSE(SqliteStore::readStoreModelVersion(m_dir.filePath(QStringLiteral("missing.sqlite")), error).has_value());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

TEST_F(ObjectStore, AStoreUnchangedSinceFoundSoundIsNotReadWholeAgain)
{
    auto model = makeStoreTestModel();
    model->finalize();
    m_context = openContext(model);
    for (int i = 0; i < 400; ++i)
        m_context->insertNewObject(QStringLiteral("Product"))->setValue(QStringLiteral("name"), QStringLiteral("P%1").arg(i).repeated(20));
    saveOrFail();
    // Opened once more: the grown tables' statistics are taken then, which writes the file.
    reopen(model);
    m_context.reset();
    // As a store left alone for a while: its last change an hour ago.
    const auto age = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) &&
               file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime);
    };
    ASSERT_TRUE(age(m_path));

    // Opens a context and reports whether the whole file was checked at open; nullopt if the open
    // failed.
    const auto checkedAtOpen = [&model](const QString &path) -> std::optional<bool> {
        Error error;
        const auto context = ManagedObjectContext::open(path, model, {}, error);
        if (!context)
            return std::nullopt;
        return context->store().integrityCheckedAtOpen();
    };
    // The first open after the write checks the whole file.
    EXPECT_EQ(checkedAtOpen(m_path), true);
    // Same file, same time of change: the second open skips the full check.
    EXPECT_EQ(checkedAtOpen(m_path), false) << "unchanged since found sound";

    // A copy keeps the time of change, but it is another file.
    const QString copy = m_dir.filePath(QStringLiteral("copy.sqlite"));
    ASSERT_TRUE(QFile::copy(m_path, copy));
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The copy gets the original's modification time, so only the file's identity tells them
        // apart.
        ASSERT_TRUE(file.setFileTime(QFileInfo(m_path).lastModified(), QFileDevice::FileModificationTime));
    }
    // The copy is checked in full despite the matching time.
    EXPECT_EQ(checkedAtOpen(copy), true);

    // A file changed a moment ago is checked, and checked again next time: a write within the
    // same tick of the file system's clock would not change its time.
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime));
    }
    // A modification time of now: checked on this open and, being recent, on the next as well.
    EXPECT_EQ(checkedAtOpen(copy), true);
    EXPECT_EQ(checkedAtOpen(copy), true);

    // Damage past the first pages, where only reading the whole file finds it: written after
    // the mark, it is found and the store refused.
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file must have more than eight pages so the damage lies past the first ones.
        ASSERT_GT(file.size(), 8 * 4096);
        // Three pages before the end, far from the header, so only a full read would reach it.
        ASSERT_TRUE(file.seek(file.size() - 3 * 4096));
        ASSERT_EQ(file.write(QByteArray(4096, char(0x5A))), 4096);
    }
    // The time is set back an hour after the damage, so the timestamp alone does not look recent.
    ASSERT_TRUE(age(m_path));
    Error error;
    // The full check still runs, finds the damage and refuses the store as Damaged.
    EXPECT_EQ(ManagedObjectContext::open(m_path, model, {}, error), nullptr);
    EXPECT_EQ(error.code(), SqliteStore::Damaged) << error.localizedDescription().toStdString();
}
