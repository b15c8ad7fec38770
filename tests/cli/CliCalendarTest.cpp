/*
 * Runs the command-line program's calendar, document and open-url commands in child processes
 * against a company whose calendars are folders inside the test folder. The fixture makes the
 * calendar "Firma" and turns on due-date events for invoices and bills, and most tests then choose
 * that calendar. The tests issue, pay, mark unpaid, cancel and delete documents, then check the
 * events through "calendar events" or through khal reading the same folder. A corrective invoice
 * and a bill made while no calendar is chosen get no event. A damaged event file is logged and
 * skipped while the rest keeps working.
 */
#include "CliTestFixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// A company whose calendars live in the test's folder, with the calendar "Firma" and events
// for invoices and bills switched on; most tests choose the calendar first.
class CliCalendar : public CliTestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each step below runs only after the company exists, so the settings and the calendar are
        // stored for that company.
        ASSERT_EQ(cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode, 0);
        // The value is a JSON string, hence the added quotes; it keeps the calendar folders inside
        // the test folder, where the tests and khal read them.
        setting(QStringLiteral("ZTCalendarStoreRoot"), QStringLiteral("\"%1\"").arg(calendarRoot()));
        // A complete default seller, so that documents may be issued.
        const QString seller = cli({QStringLiteral("seller"), QStringLiteral("list")}).json[0][QStringLiteral("ref")].toString();
        // The fixture takes the first seller that seller list returns and fills it in; without
        // these fields issue would refuse the drafts.
        const CliRun filled = cli({QStringLiteral("seller"), QStringLiteral("set"), seller, QStringLiteral("--json"),
                                   writeJson(R"({"name": "Moja Firma", "address": "ul. Krótka 3\n31-001 Kraków",
                                       "nip": "5260250274", "issuesIn": "Kraków"})")});
        ASSERT_EQ(filled.exitCode, 0) << filled.out.toStdString();
        const CliRun created = cli({QStringLiteral("calendar"), QStringLiteral("create"), QStringLiteral("Firma"),
                                    QStringLiteral("--color"), QStringLiteral("#1E88E5")});
        ASSERT_EQ(created.exitCode, 0) << created.out.toStdString() << created.err.toStdString();
        // Both switches must be true before any invoice or bill is issued, or no event is made for
        // it.
        for (const char *key : {"ZTCalendarEventsForRegularVatDocuments", "ZTCalendarEventsForBills"})
            setting(QString::fromLatin1(key), QStringLiteral("true"));
    }

    // Until this setting names "Firma", issuing makes no event even though the calendar exists, as
    // WithoutAChosenCalendarABillGetsNoEvent shows.
    void chooseCalendar() const { setting(QStringLiteral("ZTCalendarStoreTitle"), QStringLiteral("\"Firma\"")); }

    QString calendarRoot() const { return dir.filePath(QStringLiteral("Calendars")); }

    void setting(const QString &key, const QString &json) const
    {
        const CliRun r = cli({QStringLiteral("settings"), QStringLiteral("set"), key, json});
        // ASSERT can only return from a void function, so a failed setting ends the test that
        // called it.
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString();
    }

    // A draft of the kind numbered by hand, due on 24 May 2024; its ref.
    QString draft(int kind, const QString &number, const QString &purchaserEmail = QString()) const
    {
        // The email is added to the purchaser only when one is given, and it becomes the second
        // line of the event notes. With an empty email the notes are a single line.
        const QString email = purchaserEmail.isEmpty() ? QString() : QStringLiteral(R"(, "email": "%1")").arg(purchaserEmail);
        const QByteArray json = QStringLiteral(R"({"kind": %1, "issueDate": "2024-05-10", "sellDate": "2024-05-10",
            "dueDate": "2024-05-24", "documentID": "%2", "currency": "PLN", "paymentType": "Przelew",
            "purchaser": {"name": "ACME sp. z o.o.", "nip": "5260250274", "address": "ul. Długa 1, Gdańsk"%3},
            "items": [{"name": "Usługa", "netPrice": "100", "vatRate": "23%"}]})")
                                    .arg(kind)
                                    .arg(number, email)
                                    .toUtf8();
        const CliRun created = cli({QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"), writeJson(json)});
        EXPECT_EQ(created.exitCode, 0) << created.out.toStdString();
        // If creation failed this returns an empty ref, and the later commands then fail on it.
        return created.object()[QStringLiteral("ref")].toString();
    }

    QJsonObject document(const QStringList &args) const
    {
        // Every call expects exit code 0; the tests that expect a refusal call cli directly
        // instead.
        const CliRun r = cli(QStringList{QStringLiteral("document")} + args);
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        return r.object();
    }

    QJsonObject issue(const QString &ref) const { return document({QStringLiteral("issue"), ref}); }

    QJsonArray events() const
    {
        const CliRun r = cli({QStringLiteral("calendar"), QStringLiteral("events"), QStringLiteral("Firma")});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        // The events of "Firma" as a JSON array, one object per event with identifier, title,
        // start, end, allDay, notes and url.
        return r.json.toArray();
    }

    static QString uid(const QJsonObject &document)
    {
        // The uid is null when no event was made, so toString gives an empty string, which the
        // tests check.
        return document[QStringLiteral("documentDueCalendarEventUid")].toString();
    }

    // What khal, configured on the calendar folder, lists for May 2024.
    QString khalMay2024() const
    {
        const QString khal = QStandardPaths::findExecutable(QStringLiteral("khal"));
        // If khal is missing this marks the test failed but goes on, and the start below then
        // fails.
        EXPECT_FALSE(khal.isEmpty()) << "khal is not installed (scripts/setup installs it)";
        const QString home = dir.filePath(QStringLiteral("khal-home"));
        QDir().mkpath(home);
        const QString config = dir.filePath(QStringLiteral("khal.conf"));
        QFile file(config);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[calendars]\n[[tolvana]]\npath = %1/*\ntype = discover\n"
                                  "[sqlite]\npath = %2/khal.db\n"
                                  "[locale]\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                                  "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                                  "timeformat = %H:%M\n")
                       .arg(calendarRoot(), home)
                       .toUtf8());
        file.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Pointing HOME and all the XDG folders at the temporary home keeps khal from reading or
        // writing a user's own configuration or cache.
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home);
        p.setProcessEnvironment(env);
        p.start(khal, {QStringLiteral("-c"), config, QStringLiteral("list"), QStringLiteral("2024-05-01"),
                       QStringLiteral("2024-05-31")});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

};

TEST_F(CliCalendar, KhalSeesTheDueDateOfAnIssuedInvoiceUntilItIsPaid)
{
    chooseCalendar();
    const QString ref = draft(1, QStringLiteral("FV/1/2024"), QStringLiteral("biuro@acme.pl"));
    // A draft makes no event, so khal lists nothing for the number yet.
    EXPECT_FALSE(khalMay2024().contains(QStringLiteral("FV/1/2024")));

    const QJsonObject issued = issue(ref);
    ASSERT_EQ(issued[QStringLiteral("status")].toString(), QStringLiteral("ISSUED"));
    ASSERT_FALSE(uid(issued).isEmpty());
    const QString listed = khalMay2024();
    // khal prints the day, then the event's title on its own indented line.
    EXPECT_TRUE(listed.contains(QStringLiteral("2024-05-24\n Termin płatności faktury FV/1/2024"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("Dokument wystawiony dla: ACME sp. z o.o."))) << listed.toStdString();

    const QJsonObject paid = document({QStringLiteral("mark"), ref, QStringLiteral("paid")});
    EXPECT_EQ(paid[QStringLiteral("status")].toString(), QStringLiteral("PAID"));
    const QString afterPaying = khalMay2024();
    // Paying removes the event from the calendar folder, and khal no longer lists it.
    EXPECT_FALSE(afterPaying.contains(QStringLiteral("FV/1/2024"))) << afterPaying.toStdString();
}

TEST_F(CliCalendar, PaidThenUnpaidMakesANewEventAndDeletingRemovesIt)
{
    chooseCalendar();
    const QString ref = draft(1, QStringLiteral("FV/2/2024"), QStringLiteral("biuro@acme.pl"));
    const QString first = uid(issue(ref));
    ASSERT_FALSE(first.isEmpty());
    QJsonArray listed = events();
    ASSERT_EQ(listed.size(), 1);
    const QJsonObject event = listed[0].toObject();
    EXPECT_EQ(event[QStringLiteral("identifier")].toString(), first);
    EXPECT_EQ(event[QStringLiteral("title")].toString(), QStringLiteral("Termin płatności faktury FV/2/2024"));
    EXPECT_EQ(event[QStringLiteral("start")].toString(), QStringLiteral("2024-05-24"));
    EXPECT_EQ(event[QStringLiteral("end")].toString(), QStringLiteral("2024-05-24"));
    EXPECT_TRUE(event[QStringLiteral("allDay")].toBool());
    // The notes are the purchaser line and then the email given to draft, joined by a newline.
    EXPECT_EQ(event[QStringLiteral("notes")].toString(), QStringLiteral("Dokument wystawiony dla: ACME sp. z o.o.\nbiuro@acme.pl"));
    EXPECT_EQ(event[QStringLiteral("url")].toString(), QStringLiteral("faktura://FV/2/2024"));

    document({QStringLiteral("mark"), ref, QStringLiteral("paid")});
    EXPECT_TRUE(events().isEmpty());
    // Marking unpaid again makes a fresh event with a new uid instead of bringing the old one
    // back.
    const QString second = uid(document({QStringLiteral("mark"), ref, QStringLiteral("unpaid")}));
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    listed = events();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0][QStringLiteral("identifier")].toString(), second);

    // Cancelling touches no event; deleting removes it.
    document({QStringLiteral("mark"), ref, QStringLiteral("canceled")});
    // Cancelling leaves the event in place; only delete removes it.
    EXPECT_EQ(events().size(), 1);
    document({QStringLiteral("delete"), ref});
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(CliCalendar, WithoutAChosenCalendarABillGetsNoEvent)
{
    // Kind 16 is issued here before chooseCalendar is called, so no calendar is chosen and no
    // event is made.
    const QJsonObject bill = issue(draft(16, QStringLiteral("R/1/2024")));
    ASSERT_EQ(bill[QStringLiteral("status")].toString(), QStringLiteral("ISSUED"));
    EXPECT_TRUE(bill[QStringLiteral("documentDueCalendarEventUid")].isNull());
    EXPECT_TRUE(events().isEmpty());

    chooseCalendar();
    const QJsonObject next = issue(draft(16, QStringLiteral("R/2/2024")));
    EXPECT_FALSE(uid(next).isEmpty());
    ASSERT_EQ(events().size(), 1);
    // A bill's title says "rachunku" where an invoice's says "faktury".
    EXPECT_EQ(events()[0][QStringLiteral("title")].toString(), QStringLiteral("Termin płatności rachunku R/2/2024"));
}

TEST_F(CliCalendar, ACorrectiveInvoiceNeverGetsAnEvent)
{
    chooseCalendar();
    const QString invoice = draft(1, QStringLiteral("FV/3/2024"));
    issue(invoice);
    const CliRun derived = cli({QStringLiteral("document"), QStringLiteral("derive"), invoice, QStringLiteral("--as"),
                                QStringLiteral("corrective")});
    ASSERT_EQ(derived.exitCode, 0) << derived.out.toStdString();
    const QString corrective = derived.object()[QStringLiteral("ref")].toString();
    const CliRun set = cli({QStringLiteral("document"), QStringLiteral("set"), corrective, QStringLiteral("--json"),
                            writeJson(R"({"documentID": "KOR/1/2024", "dueDate": "2024-05-27",
                                          "items": [{"position": 1, "netPrice": "90"}]})")});
    ASSERT_EQ(set.exitCode, 0) << set.out.toStdString();
    const QJsonObject issuedCorrection = issue(corrective);
    ASSERT_EQ(issuedCorrection[QStringLiteral("status")].toString(), QStringLiteral("ISSUED"));
    EXPECT_TRUE(issuedCorrection[QStringLiteral("documentDueCalendarEventUid")].isNull());
    // The single event is the one made when the original invoice was issued; issuing the
    // correction adds none.
    ASSERT_EQ(events().size(), 1); // the invoice's only
    EXPECT_EQ(events()[0][QStringLiteral("title")].toString(), QStringLiteral("Termin płatności faktury FV/3/2024"));
}

TEST_F(CliCalendar, ANumberWithABlankGivesAnEventWithoutALinkAndNotesOfOneLine)
{
    chooseCalendar();
    issue(draft(1, QStringLiteral("FV 4/2024")));
    const QJsonArray listed = events();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0][QStringLiteral("title")].toString(), QStringLiteral("Termin płatności faktury FV 4/2024"));
    // No email is given to this draft, so the notes have a single line.
    EXPECT_TRUE(listed[0][QStringLiteral("url")].isNull());
    EXPECT_EQ(listed[0][QStringLiteral("notes")].toString(), QStringLiteral("Dokument wystawiony dla: ACME sp. z o.o."));
}

TEST_F(CliCalendar, OpenURLPrintsTheDocumentALinkSelects)
{
    // No calendar is chosen here; open-url finds the document by its number alone.
    issue(draft(1, QStringLiteral("FV/12/2024")));
    const CliRun opened = cli({QStringLiteral("open-url"), QStringLiteral("faktura://FV/12/2024")});
    ASSERT_EQ(opened.exitCode, 0) << opened.out.toStdString();
    EXPECT_EQ(opened.object()[QStringLiteral("documentID")].toString(), QStringLiteral("FV/12/2024"));
    EXPECT_EQ(opened.object()[QStringLiteral("status")].toString(), QStringLiteral("ISSUED"));

    // An empty number, a number that does not exist and a different scheme all print null and
    // still exit with 0.
    for (const char *url : {"faktura://", "faktura://FV/99/2024", "https://FV/12/2024"}) {
        SCOPED_TRACE(url);
        const CliRun nothing = cli({QStringLiteral("open-url"), QString::fromLatin1(url)});
        EXPECT_EQ(nothing.exitCode, 0);
        EXPECT_EQ(nothing.out.trimmed(), QByteArray("null"));
    }
}

TEST_F(CliCalendar, ADamagedEventFileIsSkippedAndTheRestGoesOn)
{
    chooseCalendar();
    issue(draft(1, QStringLiteral("FV/5/2024")));
    {
        QFile damaged(calendarRoot() + QStringLiteral("/Firma/damaged.ics"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The file's content is not a calendar, so reading the folder must skip it.
        damaged.write("PK\x03\x04 not a calendar at all");
    }
    // Inherited by the child, this sends its log to standard error, where the name of the skipped
    // file is expected. It is unset straight after so later runs log as usual.
    qputenv("TOLVANA_LOG_STDERR", "1");
    const CliRun listed = cli({QStringLiteral("calendar"), QStringLiteral("events"), QStringLiteral("Firma")});
    qunsetenv("TOLVANA_LOG_STDERR");
    ASSERT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.json.toArray().size(), 1);
    EXPECT_TRUE(listed.err.contains("damaged.ics")) << listed.err.toStdString();

    // Issuing, paying and the calendar list go on around it.
    const QString ref = draft(1, QStringLiteral("FV/6/2024"));
    EXPECT_FALSE(uid(issue(ref)).isEmpty());
    // The damaged file is still in the folder, so two real events and no third prove it is skipped
    // when counting.
    EXPECT_EQ(events().size(), 2);
    document({QStringLiteral("mark"), ref, QStringLiteral("paid")});
    EXPECT_EQ(events().size(), 1);
    const CliRun calendars = cli({QStringLiteral("calendar"), QStringLiteral("list")});
    ASSERT_EQ(calendars.exitCode, 0);
    ASSERT_EQ(calendars.json.toArray().size(), 1);
    EXPECT_EQ(calendars.json[0][QStringLiteral("title")].toString(), QStringLiteral("Firma"));
    EXPECT_EQ(calendars.json[0][QStringLiteral("color")].toString(), QStringLiteral("#1E88E5"));
    // The damaged file does not hide the calendar itself: the list still shows "Firma" with its
    // colour and as the chosen one.
    EXPECT_TRUE(calendars.json[0][QStringLiteral("chosen")].toBool());
}

} // namespace
