// Numbers given to documents by stored sequencers: periods, proposals, allocation saved with
// the document, numbers given back, next values, typed numbers and taken numbers.
#include "../model/DocumentTestSupport.h"

#include "numbering/ZTDocumentSmartSequencer.h"
#include "numbering/ZTDocumentSmartSequencerValues.h"

namespace {

// Builds a date-time in the Europe/Warsaw zone, at noon unless told otherwise; boundary cases pass
// 23:59:59 or 00:00:00.
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(QByteArrayLiteral("Europe/Warsaw")));
}

} // namespace

class ZTDocumentNumberingTest : public ZTDocumentTest
{
protected:
    // Creates a sequencer named "Faktury" for the given format and document kind (invoice by
    // default), resetting yearly unless monthly is set.
    ZTDocumentSmartSequencer *sequencer(const QString &format, bool monthly = false, int kind = ZTDocument::kKindInvoice)
    {
        return ZTDocumentSmartSequencer::createWithFormat(*m_context, format, QStringLiteral("Faktury"), kind, monthly);
    }

    // Builds a draft with one line worth 100 and attaches the sequencer. It sets the issue and
    // sell dates to the given time and the due date 14 days later; a null numbering leaves the
    // draft without a sequencer.
    ZTDocument *draftOn(const QDateTime &issueDate, ZTDocumentSmartSequencer *numbering,
                        int kind = ZTDocument::kKindInvoice)
    {
        ZTDocument *document = draft(kind);
        addLine(document, QStringLiteral("Usługa"), QStringLiteral("100"));
        document->setDocIDSequencer(numbering);
        document->setIssueDate(issueDate);
        document->setSellDate(issueDate);
        document->setDueDate(issueDate.addDays(14));
        return document;
    }

    // Issues and saves, as the form does.
    QString issue(ZTDocument *document)
    {
        Error error;
        // Any issue failure is reported with all its messages joined by "; ".
        EXPECT_TRUE(document->issueDocument(error)) << error.messages().join(QStringLiteral("; ")).toStdString();
        // Saving right after issuing stores the allocated number along with the document, as the
        // form does.
        save();
        return document->documentID();
    }

    QString issueOn(const QDateTime &issueDate, ZTDocumentSmartSequencer *numbering)
    {
        return issue(draftOn(issueDate, numbering));
    }

    // Counts the stored DocumentSmartSequencerValues objects; 0 shows that proposals wrote none.
    qsizetype counterRecords() { return m_context->count(FetchRequest(QStringLiteral("DocumentSmartSequencerValues"))); }
};

// The counter is kept per year: two documents at the end of 2026 take 1 and 2, two in 2027 take 1
// and 2, and a back-dated 2026 document continues with 3.
TEST_F(ZTDocumentNumberingTest, YearlyCountersRestartEachYearAndKeepTheOldYear)
{
    ZTDocumentSmartSequencer *fv = sequencer(QStringLiteral("FV/%n/%m/%Y"));
    EXPECT_EQ(issueOn(at(2026, 12, 30), fv), QStringLiteral("FV/1/12/2026"));
    EXPECT_EQ(issueOn(at(2026, 12, 31, 23, 59, 59), fv), QStringLiteral("FV/2/12/2026"));
    // Midnight of 1 January belongs to the new year alone.
    EXPECT_EQ(issueOn(at(2027, 1, 1, 0, 0, 0), fv), QStringLiteral("FV/1/1/2027"));
    EXPECT_EQ(issueOn(at(2027, 1, 2), fv), QStringLiteral("FV/2/1/2027"));
    // A back-dated document takes its own year's counter, which kept its count.
    EXPECT_EQ(issueOn(at(2026, 12, 31), fv), QStringLiteral("FV/3/12/2026"));
    // Next values per year: 2026 used 3, so 4; 2027 used 2, so 3; 2025 was never used, so 1.
    EXPECT_EQ(fv->getNextValueForDate(at(2026, 6, 1)), 4);
    EXPECT_EQ(fv->getNextValueForDate(at(2027, 6, 1)), 3);
    EXPECT_EQ(fv->getNextValueForDate(at(2025, 6, 1)), 1);
}

TEST_F(ZTDocumentNumberingTest, MonthlyCountersRestartEachMonth)
{
    // %2m pads the month to two digits and %y gives a two-digit year; each month counts from 1, so
    // a back-dated 20 January takes 3 after January's 1 and 2.
    ZTDocumentSmartSequencer *monthly = sequencer(QStringLiteral("%n/%2m/%y"), true);
    const struct
    {
        QDateTime date;
        const char *number;
    } cases[] = {
        {at(2026, 1, 5), "1/01/26"},  {at(2026, 1, 31, 23, 59, 59), "2/01/26"}, {at(2026, 2, 1, 0, 0, 0), "1/02/26"},
        {at(2026, 3, 9), "1/03/26"},  {at(2026, 1, 20), "3/01/26"},             {at(2027, 1, 5), "1/01/27"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(issueOn(c.date, monthly), QString::fromUtf8(c.number)) << c.date.toString(Qt::ISODate).toStdString();
}

// Two drafts both propose FV/1/2024 without writing any counter record; issuing then hands out 1
// and 2 in the order of issue.
TEST_F(ZTDocumentNumberingTest, ProposalsChangeNothingAndIssuingGivesConsecutiveNumbers)
{
    ZTDocumentSmartSequencer *fv = sequencer(QStringLiteral("FV/%n/%Y"));
    ZTDocument *first = draftOn(kNow, fv);
    ZTDocument *second = draftOn(kNow, fv);
    EXPECT_EQ(first->documentID(), QStringLiteral("FV/1/2024"));
    EXPECT_EQ(second->documentID(), QStringLiteral("FV/1/2024"));
    EXPECT_EQ(counterRecords(), 0);

    EXPECT_EQ(issue(first), QStringLiteral("FV/1/2024"));
    EXPECT_EQ(issue(second), QStringLiteral("FV/2/2024"));
    // A new draft proposes the next free number; a draft loaded again refreshes its own.
    EXPECT_EQ(draftOn(kNow, fv)->documentID(), QStringLiteral("FV/3/2024"));
    EXPECT_EQ(fv->exampleNextID(), QStringLiteral("FV/3/2024"));
}

// The proposal is worked out again when the issue date or the sequencer changes: 2024 already has
// 1, so FV/2/2024; 2025 has none, so FV/1/2025; the other sequencer's %3n pads to three digits,
// giving A-001.
TEST_F(ZTDocumentNumberingTest, DraftFollowsItsIssueDateAndSequencer)
{
    ZTDocumentSmartSequencer *fv = sequencer(QStringLiteral("FV/%n/%Y"));
    ZTDocumentSmartSequencer *other = sequencer(QStringLiteral("A-%3n"));
    issueOn(at(2024, 3, 1), fv);
    ZTDocument *document = draftOn(kNow, fv);
    EXPECT_EQ(document->documentID(), QStringLiteral("FV/2/2024"));
    document->setIssueDate(at(2025, 1, 10));
    EXPECT_EQ(document->documentID(), QStringLiteral("FV/1/2025"));
    document->setDocIDSequencer(other);
    EXPECT_EQ(document->documentID(), QStringLiteral("A-001"));

    // A typed number stays until the user gives it up.
    document->setUseCustomDocumentID(true);
    // With the custom flag on, the typed number survives a change of issue date; turning the flag
    // off brings back the proposal A-001.
    document->setDocumentID(QStringLiteral("X/7"));
    document->setIssueDate(kNow);
    EXPECT_EQ(document->documentID(), QStringLiteral("X/7"));
    document->setUseCustomDocumentID(false);
    EXPECT_EQ(document->documentID(), QStringLiteral("A-001"));
}

// A saved draft proposed FV/1/2024, then another document was issued with that number; after
// reopen the draft proposes FV/2/2024.
TEST_F(ZTDocumentNumberingTest, AStoredDraftProposesTheNumberFreeWhenReadAgain)
{
    ZTDocumentSmartSequencer *fv = sequencer(QStringLiteral("FV/%n/%Y"));
    EXPECT_EQ(draftOn(kNow, fv)->documentID(), QStringLiteral("FV/1/2024"));
    save();
    EXPECT_EQ(issueOn(kNow, fv), QStringLiteral("FV/1/2024"));
    reopen();

    const QList<ZTDocument *> drafts = m_context->fetchAs<ZTDocument>(
        FetchRequest(QStringLiteral("Document"), Predicate::equal(QStringLiteral("status"), ZTDocument::kStatusDraft)));
    ASSERT_EQ(drafts.size(), 1);
    ZTDocument *draft = drafts.first();
    EXPECT_EQ(draft->documentID(), QStringLiteral("FV/2/2024"));
    // A draft read again still follows its issue date; an issued document keeps its number.
    draft->setIssueDate(at(2025, 1, 10));
    EXPECT_EQ(draft->documentID(), QStringLiteral("FV/1/2025"));
    const QList<ZTDocument *> issued = m_context->fetchAs<ZTDocument>(FetchRequest(
        QStringLiteral("Document"), Predicate::equal(QStringLiteral("status"), ZTDocument::kStatusIssued)));
    ASSERT_EQ(issued.size(), 1);
    // Changing an issued document's date leaves its number as FV/1/2024.
    issued.first()->setIssueDate(at(2025, 1, 10));
    EXPECT_EQ(issued.first()->documentID(), QStringLiteral("FV/1/2024"));
}

// Loading a draft stored without a sequencer leaves it without one, creates no sequencer and
// leaves the context unchanged. Once a sequencer of its kind is saved, the draft loaded again
// takes it and proposes FV/1/2024.
TEST_F(ZTDocumentNumberingTest, ReadingADraftNeverCreatesASequencer)
{
    // A draft stored without a sequencer, in a store without one of its kind.
    insert<ZTDocument>(QStringLiteral("Document"))->setDocumentKind(ZTDocument::kKindInvoice);
    save();
    reopen();
    ZTDocument *draft = fetchOne<ZTDocument>(QStringLiteral("Document"));
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(draft->docIDSequencer(), nullptr);
    EXPECT_EQ(m_context->count(FetchRequest(QStringLiteral("DocumentSmartSequencer"))), 0);
    EXPECT_FALSE(m_context->hasChanges());

    // Once its kind has one, the draft read again takes it and proposes its number.
    sequencer(QStringLiteral("FV/%n/%Y"));
    save();
    reopen();
    draft = fetchOne<ZTDocument>(QStringLiteral("Document"));
    ASSERT_NE(draft, nullptr);
    ASSERT_NE(draft->docIDSequencer(), nullptr);
    EXPECT_EQ(draft->docIDSequencerAs<ZTDocumentSmartSequencer>()->format(), QStringLiteral("FV/%n/%Y"));
    EXPECT_EQ(draft->documentID(), QStringLiteral("FV/1/2024"));
}

// An unsaved issue takes "2" in memory only: after reopen the stored counter still says 2, and the
// next saved issue takes 2 and moves it to 3.
TEST_F(ZTDocumentNumberingTest, AllocationIsSavedWithTheDocument)
{
    ZTDocumentSmartSequencer *fv = sequencer(QStringLiteral("%n"));
    issueOn(kNow, fv);
    ZTDocument *unsaved = draftOn(kNow, fv);
    Error error;
    ASSERT_TRUE(unsaved->issueDocument(error));
    EXPECT_EQ(unsaved->documentID(), QStringLiteral("2"));
    // Not saved: the counter and the document vanish together.
    reopen();
    ZTDocumentSmartSequencer *stored = fetchOne<ZTDocumentSmartSequencer>(QStringLiteral("DocumentSmartSequencer"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->nextValue(), 2);
    ZTDocument *again = draftOn(kNow, stored);
    EXPECT_EQ(issue(again), QStringLiteral("2"));
    reopen();
    stored = fetchOne<ZTDocumentSmartSequencer>(QStringLiteral("DocumentSmartSequencer"));
    EXPECT_EQ(stored->nextValue(), 3);
}

// Deleting the last number of a period lowers the counter: 3 is deleted and the next issue gets 3
// again. Deleting 1, which is not last, leaves the counter alone, so the next issue gets 4.
TEST_F(ZTDocumentNumberingTest, OnlyTheLastNumberOfAPeriodComesBack)
{
    ZTDocumentSmartSequencer *fv = sequencer(QStringLiteral("%n/%Y"));
    ZTDocument *first = draftOn(kNow, fv);
    ZTDocument *second = draftOn(kNow, fv);
    ZTDocument *third = draftOn(kNow, fv);
    issue(first);
    issue(second);
    issue(third);

    third->deleteDocument();
    save();
    EXPECT_EQ(issueOn(kNow, fv), QStringLiteral("3/2024"));

    // An earlier number leaves a gap.
    first->deleteDocument();
    save();
    EXPECT_EQ(issueOn(kNow, fv), QStringLiteral("4/2024"));

    // A typed number never took one, so it gives none back.
    ZTDocument *typed = draftOn(kNow, fv);
    typed->setUseCustomDocumentID(true);
    typed->setDocumentID(QStringLiteral("99/2024"));
    issue(typed);
    typed->deleteDocument();
    save();
    // The typed 99 was deleted, yet the next value is still 5.
    EXPECT_EQ(fv->nextValue(), 5);

    // A last number known outside the program (its e-invoice file was written) stays taken,
    // however the document went.
    ZTDocument *sent = draftOn(kNow, fv);
    issue(sent);
    // Recording an e-invoice file time keeps number 5 taken after deletion, so the next issue gets
    // 6.
    sent->setKsefFileCreatedAt(kNow);
    sent->deleteDocument();
    save();
    EXPECT_EQ(issueOn(kNow, fv), QStringLiteral("6/2024"));
}

// setNextValue affects only the current period: 2024 starts at 100 while 2023 still starts at 1.
// Validation rejects "0" and "1a" with different messages, and each call leaves only its own
// message in the error.
TEST_F(ZTDocumentNumberingTest, NextValueSetByTheUser)
{
    ZTDocumentSmartSequencer *fv = sequencer(QStringLiteral("FV/%n/%Y"));
    fv->setNextValue(100);
    EXPECT_EQ(fv->nextValue(), 100);
    EXPECT_EQ(issueOn(kNow, fv), QStringLiteral("FV/100/2024"));
    // Another period is not touched.
    EXPECT_EQ(fv->getNextValueForDate(at(2023, 5, 1)), 1);

    Error error;
    EXPECT_FALSE(ZTDocumentSmartSequencer::validateNextValue(QStringLiteral("0"), error));
    EXPECT_EQ(error.messages(), QStringList{QStringLiteral("Następny numer musi być większy od zera")});
    EXPECT_FALSE(ZTDocumentSmartSequencer::validateNextValue(QStringLiteral("1a"), error));
    EXPECT_EQ(error.messages(), QStringList{QStringLiteral("Numer jest nieprawidłowy")});
}

// Asking for bill sequencers when none exist creates the default one: "Domyślna numeracja", format
// %n, yearly. A second one created a minute later is named "Nowa numeracja #2" and listed after
// it.
TEST_F(ZTDocumentNumberingTest, SequencersOfAKind)
{
    // A kind without sequencers gets its default one on the spot.
    const QList<ZTDocumentSmartSequencer *> bills =
        ZTDocumentSmartSequencer::findAllForDocumentKind(*m_context, ZTDocument::kKindBill);
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills.first()->name(), QStringLiteral("Domyślna numeracja"));
    EXPECT_EQ(bills.first()->format(), QStringLiteral("%n"));
    EXPECT_FALSE(bills.first()->monthlyReset());

    Clock::setFixedNow(kNow.addSecs(60));
    ZTDocumentSmartSequencer *second = ZTDocumentSmartSequencer::createNewForDocumentKind(*m_context, ZTDocument::kKindBill);
    EXPECT_EQ(second->name(), QStringLiteral("Nowa numeracja #2"));
    EXPECT_EQ(ZTDocumentSmartSequencer::findAllForDocumentKind(*m_context, ZTDocument::kKindBill),
              (QList<ZTDocumentSmartSequencer *>{bills.first(), second}));

    // A removed sequencer is no longer offered, but its documents keep using it.
    ZTDocument *document = draftOn(kNow, second, ZTDocument::kKindBill);
    issue(document);
    // Once removed, the sequencer is neither counted nor listed, yet a new draft using it still
    // proposes "2" after its issued 1.
    second->setRemoved(true);
    EXPECT_EQ(ZTDocumentSmartSequencer::countSequencersOfKind(*m_context, ZTDocument::kKindBill), 1);
    EXPECT_EQ(ZTDocumentSmartSequencer::findAllForDocumentKind(*m_context, ZTDocument::kKindBill),
              QList<ZTDocumentSmartSequencer *>{bills.first()});
    ZTDocument *copy = draftOn(kNow, second, ZTDocument::kKindBill);
    EXPECT_EQ(copy->documentID(), QStringLiteral("2"));

    // Bills already have one active sequencer, so after this call every kind has exactly one.
    ZTDocumentSmartSequencer::createInitialSequencers(*m_context);
    for (int kind : ZTDocument::documentKinds())
        EXPECT_EQ(ZTDocumentSmartSequencer::countSequencersOfKind(*m_context, kind), 1) << kind;
}

// A blank format and a null name are rejected by the same save, with the name message first; after
// both are set, the save passes.
TEST_F(ZTDocumentNumberingTest, ASequencerWithoutNameOrFormatIsNotSaved)
{
    ZTDocumentSmartSequencer *bad = sequencer(QStringLiteral("  "));
    bad->setName(QString());
    Error error;
    EXPECT_FALSE(m_context->save(error));
    EXPECT_EQ(error.messages(), (QStringList{QStringLiteral("Numeracja musi nosić nazwę"),
                                             QStringLiteral("Format nie może być pusty")}));
    bad->setName(QStringLiteral("Faktury"));
    bad->setFormat(QStringLiteral("F%n"));
    save();
}

// documentWithSameDocumentID finds a clash only within the same kind and the same period of the
// sequencer. " 1 " matches the issued 1 once trimmed, the same number in 2025 does not, and M1
// clashes in February but not in March. The pro forma's 7 belongs to another kind, and 2 was never
// issued.
TEST_F(ZTDocumentNumberingTest, TakenNumbersInTheSamePeriodOfTheSameKind)
{
    ZTDocumentSmartSequencer *yearly = sequencer(QStringLiteral("%n"));
    ZTDocumentSmartSequencer *monthly = sequencer(QStringLiteral("M%n"), true);
    issueOn(at(2024, 2, 10), yearly);   // "1"
    issueOn(at(2024, 2, 10), monthly);  // "M1"
    // The pro forma has no sequencer and a typed number, so it takes "7" without using either
    // sequencer's counter.
    ZTDocument *proForma = draftOn(at(2024, 5, 1), nullptr, ZTDocument::kKindProForma);
    proForma->setUseCustomDocumentID(true);
    proForma->setDocumentID(QStringLiteral("7"));
    issue(proForma);

    const struct
    {
        const char *number;
        QDateTime issued;
        ZTDocumentSmartSequencer *numbering;
        int kind;
        bool taken;
    } cases[] = {
        {" 1 ", at(2024, 11, 3), yearly, ZTDocument::kKindInvoice, true},
        {"1", at(2025, 2, 10), yearly, ZTDocument::kKindInvoice, false},
        {"M1", at(2024, 2, 28), monthly, ZTDocument::kKindInvoice, true},
        {"M1", at(2024, 3, 1), monthly, ZTDocument::kKindInvoice, false},
        {"7", at(2024, 5, 1), yearly, ZTDocument::kKindInvoice, false},
        {"2", at(2024, 2, 10), yearly, ZTDocument::kKindInvoice, false},
    };
    for (const auto &c : cases) {
        ZTDocument *typed = draftOn(c.issued, c.numbering, c.kind);
        typed->setUseCustomDocumentID(true);
        typed->setDocumentID(QString::fromUtf8(c.number));
        EXPECT_EQ(ZTDocumentSmartSequencer::documentWithSameDocumentID(*typed) != nullptr, c.taken) << c.number;
        // Deletes each typed draft so it cannot count as taken in the next case.
        m_context->deleteObject(typed);
    }
    // The question text quotes the number the user typed.
    EXPECT_EQ(ZTDocumentSmartSequencer::duplicateDocumentIDQuestion(QStringLiteral("FV/1")),
              QStringLiteral("Dokument o numerze FV/1 został już wystawiony. Czy na pewno chcesz wystawić "
                             "dokument o takim samym numerze?"));
}
