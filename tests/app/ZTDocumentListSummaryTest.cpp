// The document list's status line: the count's Polish forms and what is summed, in which
// currency, and what is left out.
#include "DocumentModelsFixture.h"

#include "app/ZTDocumentListSummary.h"
#include "model/ZTDocument.h"

namespace {

class ZTDocumentListSummaryTest : public DocumentModelsFixture
{
protected:
    // A saved draft of net 100 (VAT 23 %) in the currency.
    ZTDocument *document(int kind = 1, const QString &currency = QStringLiteral("PLN"))
    {
        ZTDocument *made = draft(QStringLiteral("D/%1").arg(++m_count), QStringLiteral("ACME"), QDate(2026, 3, 2), kind);
        made->setCurrency(currency);
        if (!m_first)
            m_first = made;
        EXPECT_TRUE(actions->save(made).done());
        return made;
    }

    ZTDocument *issuedInvoice(const QString &number)
    {
        ZTDocument *made = draft(number, QStringLiteral("ACME"), QDate(2026, 3, 2));
        EXPECT_TRUE(actions->issue(made).done());
        return made;
    }

    // An amount as the line writes it, with the currency's symbol.
    QString money(const char *amount, const QString &code = QStringLiteral("PLN"))
    {
        if (!m_first)
            m_first = document();
        return QString::fromUtf8(amount) + QChar(0x00A0) + m_first->companyCurrencies().symbolWithCode(code);
    }

    int m_count = 0;
    ZTDocument *m_first = nullptr;
};

TEST_F(ZTDocumentListSummaryTest, TheCountTakesItsPolishFormAndTheSelectionDecidesWhatIsSummed)
{
    QList<ZTDocument *> listed;
    for (int i = 0; i < 30; ++i)
        listed << document();
    const struct
    {
        int selected;
        const char *prefix;
        const char *net;
    } cases[] = {
        {0, "Wszystkich dokumentów jest 30, suma kwot", "3\u00a0000,00"},
        {1, "Zaznaczono jeden dokument, kwota", "100,00"},
        {2, "Zaznaczono 2 dokumenty, suma kwot", "200,00"},
        {5, "Zaznaczono 5 dokumentów, suma kwot", "500,00"},
        {12, "Zaznaczono 12 dokumentów, suma kwot", "1\u00a0200,00"},
        {22, "Zaznaczono 22 dokumenty, suma kwot", "2\u00a0200,00"},
        {25, "Zaznaczono 25 dokumentów, suma kwot", "2\u00a0500,00"},
        {30, "Zaznaczono wszystkie dokumenty, suma kwot", "3\u00a0000,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected);
        const QString line = ZTDocumentListSummary::statusLine(listed, listed.size(), listed.mid(0, c.selected), 30);
        EXPECT_TRUE(line.startsWith(QString::fromUtf8(c.prefix) + QStringLiteral(" netto: ") + money(c.net) +
                                    QStringLiteral(" brutto: ")))
            << line.toStdString();
    }
    // A filter that hides some: selecting every listed one is not selecting the whole folder.
    EXPECT_TRUE(ZTDocumentListSummary::statusLine(listed.mid(0, 4), 4, listed.mid(0, 4), 30)
                    .startsWith(QStringLiteral("Zaznaczono 4 dokumenty, suma kwot")));
    EXPECT_EQ(ZTDocumentListSummary::statusLine({}, 0, {}, 30), QStringLiteral("Brak dokumentów"));
    EXPECT_EQ(ZTDocumentListSummary::statusLine(listed.mid(0, 1), 1, {}, 1),
              QStringLiteral("Wszystkich dokumentów jest 1, suma kwot netto: %1 brutto: %2 vat: %3")
                  .arg(money("100,00"), money("123,00"), money("23,00")));
}

TEST_F(ZTDocumentListSummaryTest, MixedSumsLeaveOutProformasCancelledAndOtherCurrencies)
{
    const QString note = QStringLiteral(" (nie wliczając dokumentów w innych walutach niż domyślna)");
    ZTDocument *invoice = document();
    ZTDocument *proforma = document(ZTDocument::kKindProForma);
    ZTDocument *proforma2 = document(ZTDocument::kKindProForma);
    ZTDocument *euro = document(1, QStringLiteral("EUR"));
    ZTDocument *euro2 = document(1, QStringLiteral("EUR"));
    const QList<ZTDocument *> pln{invoice, document(), document()};

    // Three złoty invoices and one in euro: the złoty ones, with the note.
    const QString mixed = ZTDocumentListSummary::statusLine(pln + QList<ZTDocument *>{euro}, 4, {}, 4);
    EXPECT_TRUE(mixed.contains(QStringLiteral("netto: ") + money("300,00"))) << mixed.toStdString();
    EXPECT_TRUE(mixed.endsWith(note));
    // Euro alone: summed in euro, no note.
    const QString euros = ZTDocumentListSummary::statusLine({euro, euro2}, 2, {}, 2);
    EXPECT_TRUE(euros.contains(QStringLiteral("netto: ") + money("200,00", QStringLiteral("EUR")))) << euros.toStdString();
    EXPECT_FALSE(euros.endsWith(note));
    // A pro forma is no sale beside an invoice; two pro formas are summed.
    EXPECT_TRUE(ZTDocumentListSummary::statusLine({}, 5, {invoice, proforma}, 5).contains(QStringLiteral("netto: 100,00")));
    EXPECT_TRUE(ZTDocumentListSummary::statusLine({}, 5, {proforma, proforma2}, 5).contains(QStringLiteral("netto: 200,00")));
    // One selected document is summed whatever it is.
    EXPECT_TRUE(ZTDocumentListSummary::statusLine({}, 5, {euro}, 5).contains(QStringLiteral("netto: 100,00")));
}

TEST_F(ZTDocumentListSummaryTest, CancelledDocumentsCountOnlyAmongCancelledOnes)
{
    ZTDocument *a = issuedInvoice(QStringLiteral("FV/1/2026"));
    ZTDocument *b = issuedInvoice(QStringLiteral("FV/2/2026"));
    ZTDocument *c = issuedInvoice(QStringLiteral("FV/3/2026"));
    ASSERT_TRUE(actions->markCanceled({b, c}).done());
    EXPECT_TRUE(ZTDocumentListSummary::statusLine({}, 3, {a, b}, 3).contains(QStringLiteral("netto: 100,00")));
    EXPECT_TRUE(ZTDocumentListSummary::statusLine({}, 3, {b, c}, 3).contains(QStringLiteral("netto: 200,00")));
}

} // namespace
