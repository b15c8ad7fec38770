/*
 * Turns one sales document into FA(3) e-invoice XML, checks it against the schema, records the
 * file's creation moment and SHA-256 digest on the document, and writes batches of such files into
 * a folder. The anonymous Writer walks the document once with a QXmlStreamWriter in the order of
 * the file's elements: header, seller, buyer, then the Fa block (sums, annotations, kind,
 * correction, currency notes, advances, lines, payment, order) and the footer. Free helpers map
 * rate codes to sum fields, format amounts, dates and addresses, and pick which lines and summary
 * rows are stated. writeDocument needs checkDocument to pass first, and writeDocumentsToFolder
 * writes files only after the caller's save has stored every digest.
 */
#include "ZTKsefInvoiceWriter.h"

#include "ZTKsefSchema.h"

#include "model/ZTBuyerIdentity.h"
#include "model/ZTCheckSupport.h"
#include "model/ZTDocument.h"
#include "model/ZTDocumentItem.h"
#include "model/ZTDocumentVatRateSummary.h"
#include "model/ZTDocumentVatRateSummaryItem.h"
#include "model/ZTOrderItem.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSeller.h"
#include "model/ZTVatRateCodes.h"
#include "platform/Clock.h"
#include "platform/FreeFileName.h"
#include "platform/SettingsStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSaveFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamWriter>

// The company setting that names the verification site's base; verificationLinkForDocument falls
// back to the default below when it is missing or blank.
const QString ZTKsefInvoiceWriter::kVerificationBaseUrlKey = QStringLiteral("ZTKsefVerificationBaseURL");
const QString ZTKsefInvoiceWriter::kDefaultVerificationBaseUrl = QStringLiteral("https://qr.ksef.mf.gov.pl");

namespace {

// Every element is written in this namespace; the types namespace is only declared on the root,
// under the prefix etd.
const QString kNamespace = QStringLiteral("http://crd.gov.pl/wzor/2025/06/25/13775/");
const QString kTypesNamespace = QStringLiteral("http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2022/01/05/eD/DefinicjeTypy/");

// ---- the rate codes and the sum fields they fall into

// One row of FA(3)'s per-rate sums: the net field, the VAT field (none for rates without VAT)
// and whether the VAT is also stated in złoty for a foreign currency.
struct SumFields
{
    // The group's place in the schema; sums() keys its map on it, so the groups come out in this
    // order and rates sharing a field add up into one entry.
    int order;
    QString net;
    // Empty for rates without VAT; sums() then writes only the net field.
    QString vat;
    QString vatInPln;
};

struct RateCode
{
    QString code; // P_12; empty on a margin line
    SumFields sums;
};

// The rate's code (never its label) gives the field its sums fall into; the fields' order is the
// schema's.
RateCode rateCode(const ZTVatRateWithDescription &rate, bool margin)
{
    // A margin line gets no P_12 code, and its amount goes to P_13_11, which has no VAT field,
    // whatever its rate.
    if (margin)
        return {QString(), {13, QStringLiteral("P_13_11"), {}, {}}};
    using namespace ZTVatRateCodes;
    // Old and current labels of a rate share a field: 23 and 22 both fall into P_13_1 with order
    // 1, 8 and 7 into P_13_2, 4 and 3 into P_13_4. No entry has order 5.
    static const QHash<QString, SumFields> fields{
        {QStringLiteral("23"), {1, QStringLiteral("P_13_1"), QStringLiteral("P_14_1"), QStringLiteral("P_14_1W")}},
        {QStringLiteral("22"), {1, QStringLiteral("P_13_1"), QStringLiteral("P_14_1"), QStringLiteral("P_14_1W")}},
        {QStringLiteral("8"), {2, QStringLiteral("P_13_2"), QStringLiteral("P_14_2"), QStringLiteral("P_14_2W")}},
        {QStringLiteral("7"), {2, QStringLiteral("P_13_2"), QStringLiteral("P_14_2"), QStringLiteral("P_14_2W")}},
        {QStringLiteral("5"), {3, QStringLiteral("P_13_3"), QStringLiteral("P_14_3"), QStringLiteral("P_14_3W")}},
        {QStringLiteral("4"), {4, QStringLiteral("P_13_4"), QStringLiteral("P_14_4"), QStringLiteral("P_14_4W")}},
        {QStringLiteral("3"), {4, QStringLiteral("P_13_4"), QStringLiteral("P_14_4"), QStringLiteral("P_14_4W")}},
        {kZeroDomestic, {6, QStringLiteral("P_13_6_1"), {}, {}}},
        {kZeroIntraEu, {7, QStringLiteral("P_13_6_2"), {}, {}}},
        {kZeroExport, {8, QStringLiteral("P_13_6_3"), {}, {}}},
        {kExempt, {9, QStringLiteral("P_13_7"), {}, {}}},
        {kOutsidePoland, {10, QStringLiteral("P_13_8"), {}, {}}},
        {kEuServices, {11, QStringLiteral("P_13_9"), {}, {}}},
        {kReverseCharge, {12, QStringLiteral("P_13_10"), {}, {}}}};
    const QString code = rate.code();
    const auto found = fields.constFind(code);
    // An unknown code gives an empty RateCode, so a line at that rate carries no P_12.
    if (found == fields.constEnd())
        return {};
    return {code, *found};
}

bool isMargin(const ZTDocument &document)
{
    return document.isMarginInvoice();
}

// ---- texts and numbers as the schema takes them

QString amount(const Decimal &value)
{
    // Rounded by the money rule first, then printed with exactly two decimals.
    return value.rounded(Rounding::money()).toString(2);
}

// Quantities and unit prices: as exact as stored, without trailing zeros.
QString plainNumber(const Decimal &value)
{
    return value.normalized().toString();
}

QString dateText(const QDateTime &date)
{
    // The calendar day in local time, so a moment stored in UTC just before local midnight still
    // gives the local day; written as yyyy-MM-dd.
    return date.toLocalTime().date().toString(Qt::ISODate);
}

QString oneLine(const QString &text)
{
    // Line breaks and runs of whitespace become single spaces, because every text field here is
    // written as one line.
    return text.simplified();
}

// The two lines of an address: the first line, then the rest joined.
QPair<QString, QString> addressLines(const QString &address)
{
    // Blank lines are dropped: "A\n\nB\nC" gives ("A", "B, C").
    QStringList lines;
    for (const QString &line : address.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    }
    // With no non-blank line both strings are empty. buyer() then writes no address, while
    // seller() writes an empty AdresL1.
    if (lines.isEmpty())
        return {};
    const QString first = lines.takeFirst();
    return {first, lines.join(QStringLiteral(", "))};
}

bool looksLikeEmail(const QString &text)
{
    // Only a rough shape: one @, no whitespace, and a last dot-separated part of at least two
    // characters. Any other text is left out of the file.
    static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]{2,}$"));
    return email.match(text).hasMatch();
}

// FormaPlatnosci of a payment type, 0 for one FA(3) has no code for.
int paymentForm(const QString &paymentType)
{
    // Word stems are checked in this order on the lowercased type, and the first match wins: cash
    // 1, card 2, transfer 6. For example "Przelew 14 dni" gives 6.
    const QString type = paymentType.toLower();
    if (type.contains(QStringLiteral("gotówk")))
        return 1;
    if (type.contains(QStringLiteral("kart")))
        return 2;
    if (type.contains(QStringLiteral("przelew")))
        return 6;
    return 0;
}

// An advance invoice's due date is the day the advance was received (or is to be).
QDate advanceReceivedDay(const ZTDocument &document)
{
    // An invalid date for any other kind, or when no due date is set.
    return document.isAdvanceInvoice() && document.dueDate().isValid() ? document.dueDate().toLocalTime().date()
                                                                       : QDate();
}

// The advance was received by the day of issue; an advance invoice may come before the money.
bool advanceReceivedByIssue(const ZTDocument &document)
{
    const QDate received = advanceReceivedDay(document);
    // An invalid day counts as not received. The comparison is by local calendar day, so receipt
    // on the day of issue counts as received.
    return received.isValid() && received <= document.issueDate().toLocalTime().date();
}

QString invoiceKind(const ZTDocument &document)
{
    // A correction takes its kind from the corrected document: KOR_ZAL for an advance, KOR_ROZ for
    // a final invoice, and KOR otherwise or when there is no parent. Because this check comes
    // first, a correction never reports ZAL or ROZ.
    if (document.isCorrectiveInvoice()) {
        const ZTDocument *corrected = document.parentDocument();
        if (corrected && corrected->isAdvanceInvoice())
            return QStringLiteral("KOR_ZAL");
        if (corrected && corrected->isFinalInvoice())
            return QStringLiteral("KOR_ROZ");
        return QStringLiteral("KOR");
    }
    if (document.isAdvanceInvoice())
        return QStringLiteral("ZAL");
    if (document.isFinalInvoice())
        return QStringLiteral("ROZ");
    if (document.isSimplifiedInvoice())
        return QStringLiteral("UPR");
    return QStringLiteral("VAT");
}

// The rows whose sums the file states: the difference on a correction, else the document's.
ZTDocumentVatRateSummary statedSummary(const ZTDocument &document)
{
    return document.isCorrectiveInvoice() ? document.correctiveDifferenceVatSummary() : document.vatSummary();
}

// The lines written: on a correction each changed line before (marked) and after, elsewhere every
// line but a final invoice's deductions of its advances (those advances are named instead).
struct WrittenLine
{
    // The item is borrowed from the document, and the list must not outlive it.
    const ZTDocumentItem *item;
    // Marks the state before the correction; lines() writes StanPrzed for it.
    bool before;
};

QList<WrittenLine> writtenLines(const ZTDocument &document)
{
    QList<WrittenLine> lines;
    // Only the original lines the correction changed are listed. An original with no corrected
    // counterpart appears only as its before-state.
    if (document.isCorrectiveInvoice()) {
        for (const ZTDocumentItem *original : document.originalDocumentItems()) {
            if (!document.isOriginalItemCorrected(original))
                continue;
            lines.append({original, true});
            if (const ZTDocumentItem *corrected = document.correctedItemForOriginalItem(original))
                lines.append({corrected, false});
        }
        return lines;
    }
    for (const ZTDocumentItem *item : document.availableItems()) {
        // The lines that deduct former advances are skipped; advances() names those invoices
        // instead.
        if (!item->isFormerAdvanceItem())
            lines.append({item, false});
    }
    return lines;
}

QString marginProcedureField(const QString &code)
{
    // Keyed on the stored procedure code. An unknown or empty code gives an empty string, which
    // annotations() writes as P_PMarzyN.
    static const QMap<QString, QString> fields{{QStringLiteral("biuropodrozy"), QStringLiteral("P_PMarzy_2")},
                                               {QStringLiteral("towaryuzywane"), QStringLiteral("P_PMarzy_3_1")},
                                               {QStringLiteral("dzielasztuki"), QStringLiteral("P_PMarzy_3_2")},
                                               {QStringLiteral("kolekcjonerskieantyki"), QStringLiteral("P_PMarzy_3_3")}};
    return fields.value(code);
}

// ---- the writer

class Writer
{
public:
    // The writer appends to the caller's byte array and keeps only a reference to the document, so
    // both must outlive it.
    Writer(const ZTDocument &document, QByteArray &out) : m_document(document), m_xml(&out)
    {
        m_xml.setAutoFormatting(true);
        // A negative indent makes the auto-formatting indent with tabs, one per level.
        m_xml.setAutoFormattingIndent(-1);
    }

    // The calls follow the order of the elements in the file, so a reordering changes the XML that
    // validation sees.
    void write(const QDateTime &createdAt)
    {
        m_xml.writeStartDocument();
        m_xml.writeNamespace(kTypesNamespace, QStringLiteral("etd"));
        m_xml.writeDefaultNamespace(kNamespace);
        m_xml.writeStartElement(kNamespace, QStringLiteral("Faktura"));
        header(createdAt);
        seller();
        buyer();
        invoice();
        footer();
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    // Every element goes in the FA(3) namespace. start() and end() must pair up, because end()
    // closes the innermost open element.
    void text(const QString &name, const QString &value) { m_xml.writeTextElement(kNamespace, name, value); }
    void start(const QString &name) { m_xml.writeStartElement(kNamespace, name); }
    void end() { m_xml.writeEndElement(); }

    void header(const QDateTime &createdAt)
    {
        start(QStringLiteral("Naglowek"));
        start(QStringLiteral("KodFormularza"));
        m_xml.writeAttribute(QStringLiteral("kodSystemowy"), QStringLiteral("FA (3)"));
        m_xml.writeAttribute(QStringLiteral("wersjaSchemy"), QStringLiteral("1-0E"));
        m_xml.writeCharacters(QStringLiteral("FA"));
        end();
        text(QStringLiteral("WariantFormularza"), QStringLiteral("3"));
        // Always UTC with a Z suffix. writeDocument passes whole seconds, so a stored moment
        // reproduces the same text.
        text(QStringLiteral("DataWytworzeniaFa"), createdAt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        text(QStringLiteral("SystemInfo"), QStringLiteral("Tolvana %1").arg(QStringLiteral(TOLVANA_VERSION)));
        end();
    }

    // country is written as KodKraju; AdresL2 appears only when the address has more than one
    // non-blank line.
    void address(const QString &country, const QString &value)
    {
        const auto [first, rest] = addressLines(value);
        start(QStringLiteral("Adres"));
        text(QStringLiteral("KodKraju"), country);
        text(QStringLiteral("AdresL1"), first);
        if (!rest.isEmpty())
            text(QStringLiteral("AdresL2"), rest);
        end();
    }

    void seller()
    {
        const ZTSeller *party = m_document.seller();
        start(QStringLiteral("Podmiot1"));
        start(QStringLiteral("DaneIdentyfikacyjne"));
        // Only the digits of the seller's NIP are written.
        text(QStringLiteral("NIP"), ZTBuyerIdentity::digitsOf(party->nip()));
        text(QStringLiteral("Nazwa"), oneLine(party->name()));
        end();
        address(QStringLiteral("PL"), party->address());
        end();
    }

    void buyer()
    {
        const ZTPurchaser *party = m_document.purchaser();
        // A missing purchaser is treated as an empty NIP, and the identity's kind decides which
        // identification elements are written.
        const ZTBuyerIdentity id = ZTBuyerIdentity::of(party ? party->nip() : QString());
        const QString name = party ? oneLine(party->name()) : QString();
        start(QStringLiteral("Podmiot2"));
        start(QStringLiteral("DaneIdentyfikacyjne"));
        switch (id.kind) {
        case ZTBuyerIdentity::Nip:
            text(QStringLiteral("NIP"), id.number);
            break;
        case ZTBuyerIdentity::EuVat:
            text(QStringLiteral("KodUE"), id.country);
            text(QStringLiteral("NrVatUE"), id.number);
            break;
        case ZTBuyerIdentity::Other:
            if (!id.country.isEmpty())
                text(QStringLiteral("KodKraju"), id.country);
            text(QStringLiteral("NrID"), id.number);
            break;
        // A buyer with no identification gets BrakID set to 1.
        case ZTBuyerIdentity::None:
            text(QStringLiteral("BrakID"), QStringLiteral("1"));
            break;
        }
        // The name is optional; an empty one writes no Nazwa.
        if (!name.isEmpty())
            text(QStringLiteral("Nazwa"), name);
        end();
        // The address's country is PL for an unidentified buyer or an identity without a country,
        // and otherwise the identity's country, such as an EU VAT number's code.
        if (party && !addressLines(party->address()).first.isEmpty())
            address(id.kind == ZTBuyerIdentity::None || id.country.isEmpty() ? QStringLiteral("PL") : id.country,
                    party->address());
        // The trimmed email is checked and written. A malformed one leaves out DaneKontaktowe
        // entirely.
        if (party && looksLikeEmail(party->email().trimmed())) {
            start(QStringLiteral("DaneKontaktowe"));
            text(QStringLiteral("Email"), party->email().trimmed());
            end();
        }
        // Neither a subordinate unit of local government nor a member of a VAT group.
        text(QStringLiteral("JST"), QStringLiteral("2"));
        text(QStringLiteral("GV"), QStringLiteral("2"));
        end();
    }

    void sums()
    {
        // Rows of one FA(3) field (23 % under two labels) add up; the fields go in schema order.
        struct Sum
        {
            SumFields fields;
            Decimal net;
            Decimal vat;
        };
        // Keyed on schema order, so iteration gives the fields in the schema's sequence. Rows of
        // one field accumulate: a row at 23 and one at 22 both add to P_13_1 and P_14_1.
        QMap<int, Sum> sums;
        const bool margin = isMargin(m_document);
        const ZTDocumentVatRateSummary summary = statedSummary(m_document);
        for (const ZTDocumentVatRateSummaryItem &row : summary.items()) {
            const RateCode code = rateCode(row.vatRateWithDescription(), margin);
            Sum &sum = sums[code.sums.order];
            sum.fields = code.sums;
            // A margin invoice states the whole amount due under the margin procedure.
            sum.net += margin ? row.grossValue() : row.netValue();
            // A margin invoice still adds up VAT here, but it is never written, because the margin
            // field has no VAT name.
            sum.vat += row.vatValue();
        }
        for (const Sum &sum : std::as_const(sums)) {
            // A correction states the rates it changes; a rate it leaves as it was is no sum.
            if (m_document.isCorrectiveInvoice() && !sum.net.sign() && !sum.vat.sign())
                continue;
            text(sum.fields.net, amount(sum.net));
            if (sum.fields.vat.isEmpty())
                continue;
            text(sum.fields.vat, amount(sum.vat));
            // The VAT in złoty is converted once per summed field. Two rows of one field are
            // therefore converted as their total, unlike rateDescription(), which converts row by
            // row.
            if (m_document.isInForeignCurrency())
                text(sum.fields.vatInPln, amount(*m_document.amountInPln(sum.vat)));
        }
        // P_15 is the gross amount due. A correction uses its gross difference, which can be
        // negative; other invoices use the total gross, or 0 when none is known.
        const Decimal total = m_document.isCorrectiveInvoice() ? m_document.grossCorrectiveDifference()
                                                               : m_document.totalGrossValue().value_or(Decimal(0));
        text(QStringLiteral("P_15"), amount(total));
    }

    void annotations()
    {
        start(QStringLiteral("Adnotacje"));
        // Cash-basis accounting as the print states it: the seller's on the document.
        const bool cashBasis =
            m_document.cashBasisMethod() || (m_document.seller() && m_document.seller()->cashBasisMethod());
        // In these flag fields 1 means yes and 2 means no. P_17 is always written as 2.
        text(QStringLiteral("P_16"), cashBasis ? QStringLiteral("1") : QStringLiteral("2"));
        text(QStringLiteral("P_17"), QStringLiteral("2"));
        // Art. 106e ust. 1 pkt 18: the buyer accounts for the tax of an "oo" or "np II" line.
        const bool reverseCharge = m_document.hasReverseChargeItems();
        text(QStringLiteral("P_18"), reverseCharge ? QStringLiteral("1") : QStringLiteral("2"));
        text(QStringLiteral("P_18A"), m_document.splitPayment() ? QStringLiteral("1") : QStringLiteral("2"));
        start(QStringLiteral("Zwolnienie"));
        // The basis is stated only when some line is exempt. An exempt document whose basis is
        // empty is written as not exempt (P_19N).
        const QString basis = m_document.hasExemptItems() ? m_document.effectiveVatExemptionBasis() : QString();
        if (!basis.isEmpty()) {
            text(QStringLiteral("P_19"), QStringLiteral("1"));
            text(QStringLiteral("P_19A"), oneLine(basis));
        } else {
            text(QStringLiteral("P_19N"), QStringLiteral("1"));
        }
        end();
        start(QStringLiteral("NoweSrodkiTransportu"));
        // New means of transport (P_22N) and P_23 are always stated as not applying.
        text(QStringLiteral("P_22N"), QStringLiteral("1"));
        end();
        text(QStringLiteral("P_23"), QStringLiteral("2"));
        start(QStringLiteral("PMarzy"));
        // The procedure field comes from the stored code only on a margin invoice. A margin
        // invoice with an unknown code still falls to P_PMarzyN.
        const QString procedure = isMargin(m_document) ? marginProcedureField(m_document.marginInvoiceProcedure()) : QString();
        if (!procedure.isEmpty()) {
            text(QStringLiteral("P_PMarzy"), QStringLiteral("1"));
            text(procedure, QStringLiteral("1"));
        } else {
            text(QStringLiteral("P_PMarzyN"), QStringLiteral("1"));
        }
        end();
        end();
    }

    void correction()
    {
        // Only a correction writes anything here; a blank reason is left out.
        if (!m_document.isCorrectiveInvoice())
            return;
        if (!m_document.issueReason().trimmed().isEmpty())
            text(QStringLiteral("PrzyczynaKorekty"), oneLine(m_document.issueReason()));
        const ZTDocument *corrected = m_document.parentDocument();
        start(QStringLiteral("DaneFaKorygowanej"));
        // The corrected invoice's date and number come from the correction's own stored fields,
        // not from the parent, so they are written even when there is no parent.
        text(QStringLiteral("DataWystFaKorygowanej"), dateText(m_document.originalIssueDate()));
        text(QStringLiteral("NrFaKorygowanej"), oneLine(m_document.originalDocumentID()));
        // When the parent has a system number, NrKSeF is set to 1 and the number follows.
        // Otherwise NrKSeFN marks the corrected invoice as having none.
        if (corrected && !corrected->ksefNumber().isEmpty()) {
            text(QStringLiteral("NrKSeF"), QStringLiteral("1"));
            text(QStringLiteral("NrKSeFFaKorygowanej"), corrected->ksefNumber());
        } else {
            text(QStringLiteral("NrKSeFN"), QStringLiteral("1"));
        }
        end();
    }

    // One free key/value pair inside the Fa block.
    void keyValue(const QString &key, const QString &value)
    {
        start(QStringLiteral("DodatkowyOpis"));
        text(QStringLiteral("Klucz"), key);
        text(QStringLiteral("Wartosc"), value);
        end();
    }

    void rateDescription()
    {
        // Only a foreign-currency invoice gets these two notes: the exchange rate with its table
        // and date, and the total VAT in złoty.
        if (!m_document.isInForeignCurrency())
            return;
        const QString currency = m_document.currency().trimmed().toUpper();
        keyValue(QStringLiteral("Kurs waluty"),
                 QStringLiteral("1 %1 = %2 PLN, tabela kursów średnich NBP nr %3 z dnia %4")
                     .arg(currency, plainNumber(*m_document.exchangeRate()), m_document.exchangeRateTable(),
                          dateText(m_document.exchangeRateDate())));
        // The VAT in złoty is that of each rate converted on its own, as the rows state it.
        Decimal vatInPln;
        const ZTDocumentVatRateSummary summary = statedSummary(m_document);
        for (const ZTDocumentVatRateSummaryItem &row : summary.items())
            vatInPln += *m_document.amountInPln(row.vatValue());
        keyValue(QStringLiteral("Kwota podatku w złotych"), amount(vatInPln) + QStringLiteral(" PLN"));
    }

    void advances()
    {
        // Only a final invoice lists its former advances, one FakturaZaliczkowa each. An advance
        // with a system number is named by it; otherwise the NrKSeFZN marker and its own number
        // are written.
        if (!m_document.isFinalInvoice())
            return;
        for (const ZTDocument *advance : m_document.formerAdvances()) {
            start(QStringLiteral("FakturaZaliczkowa"));
            if (!advance->ksefNumber().isEmpty()) {
                text(QStringLiteral("NrKSeFFaZaliczkowej"), advance->ksefNumber());
            } else {
                text(QStringLiteral("NrKSeFZN"), QStringLiteral("1"));
                text(QStringLiteral("NrFaZaliczkowej"), oneLine(advance->documentID()));
            }
            end();
        }
    }

    void lines()
    {
        const bool margin = isMargin(m_document);
        int number = 0;
        // Lines are numbered from 1 in written order, so on a correction the before and after
        // states of one item take consecutive numbers.
        for (const WrittenLine &line : writtenLines(m_document)) {
            const ZTDocumentItem &item = *line.item;
            const ZTStatedAmounts stated = item.statedAmounts();
            // The lines are stated in the direction of the document's rows (a gross-based row takes
            // every line of it at its gross value), so that they add up to the sums written.
            const bool gross = margin || m_document.grossBasedSummary();
            start(QStringLiteral("FaWiersz"));
            text(QStringLiteral("NrWierszaFa"), QString::number(++number));
            text(QStringLiteral("P_7"), oneLine(item.name()));
            if (!item.pkwiu().trimmed().isEmpty())
                text(QStringLiteral("PKWiU"), oneLine(item.pkwiu()));
            if (!item.unitName().trimmed().isEmpty())
                text(QStringLiteral("P_8A"), oneLine(item.unitName()));
            // A missing quantity is written as 0, and so is a missing price below.
            const Decimal quantity = item.quantity().value_or(Decimal(0));
            text(QStringLiteral("P_8B"), plainNumber(quantity));
            const Decimal price = (gross ? item.grossPrice() : item.netPrice()).value_or(Decimal(0));
            // A gross-based line states a gross unit price (P_9B) and a gross value (P_11A); a
            // net-based line states P_9A and P_11.
            text(gross ? QStringLiteral("P_9B") : QStringLiteral("P_9A"), plainNumber(price));
            const Decimal discount = item.discount().value_or(Decimal(0));
            if (discount.sign()) {
                // The price before the discount, and the discount of the whole line as an amount.
                const Decimal before = price.multiply(quantity, Rounding::money());
                text(QStringLiteral("P_10"), amount(before - (gross ? stated.gross : stated.net)));
            }
            text(gross ? QStringLiteral("P_11A") : QStringLiteral("P_11"), amount(gross ? stated.gross : stated.net));
            const RateCode code = rateCode(item.vatRateWithDescription(), margin);
            // Margin lines and lines at an unknown rate carry no P_12.
            if (!code.code.isEmpty())
                text(QStringLiteral("P_12"), code.code);
            // Goods or services of annex 15 (the split-payment list).
            if (item.splitPaymentGoods())
                text(QStringLiteral("P_12_Zal_15"), QStringLiteral("1"));
            if (m_document.isInForeignCurrency())
                text(QStringLiteral("KursWaluty"), plainNumber(*m_document.exchangeRate()));
            // Marks the item's state before the correction; its after-state follows without the
            // mark.
            if (line.before)
                text(QStringLiteral("StanPrzed"), QStringLiteral("1"));
            end();
        }
    }

    void payment()
    {
        const bool paid = m_document.hasAlreadyPaidPaymentType();
        const int form = paymentForm(m_document.paymentType());
        const ZTSeller *party = m_document.seller();
        // The account is empty when the document hides account data or has no seller. Whitespace
        // is stripped before the length check below.
        const QString account = party && !m_document.hideAccountData() ? party->bankAccountNumber() : QString();
        QString accountDigits = account;
        accountDigits.remove(QRegularExpression(QStringLiteral("\\s")));
        start(QStringLiteral("Platnosc"));
        // An advance invoice never takes the paid or payment-term branches below, even with a due
        // date, because its due date is the day the advance comes.
        if (m_document.isAdvanceInvoice()) {
            // Paid when the advance came by the day of issue; one still to come has neither a
            // payment nor a term to state, only its form.
            if (advanceReceivedByIssue(m_document)) {
                text(QStringLiteral("Zaplacono"), QStringLiteral("1"));
                text(QStringLiteral("DataZaplaty"), dateText(m_document.dueDate()));
            }
        } else if (paid) {
            // Paid by the payment type's word; the day is not recorded apart: the issue date.
            text(QStringLiteral("Zaplacono"), QStringLiteral("1"));
            text(QStringLiteral("DataZaplaty"), dateText(m_document.issueDate()));
        } else if (m_document.dueDate().isValid()) {
            start(QStringLiteral("TerminPlatnosci"));
            text(QStringLiteral("Termin"), dateText(m_document.dueDate()));
            end();
        }
        // A payment type with no FA(3) code is written as free text under PlatnoscInna. A blank
        // type writes no form at all.
        if (form) {
            text(QStringLiteral("FormaPlatnosci"), QString::number(form));
        } else if (!m_document.paymentType().trimmed().isEmpty()) {
            text(QStringLiteral("PlatnoscInna"), QStringLiteral("1"));
            text(QStringLiteral("OpisPlatnosci"), oneLine(m_document.paymentType()));
        }
        // Only 10 to 34 characters after stripping whitespace give a bank block. party is not null
        // here, because a missing seller leaves the account empty.
        if (accountDigits.size() >= 10 && accountDigits.size() <= 34) {
            start(QStringLiteral("RachunekBankowy"));
            text(QStringLiteral("NrRB"), accountDigits);
            // Eight or eleven characters: six letters, then two letters or digits, then an
            // optional three.
            static const QRegularExpression swift(QStringLiteral("^[A-Z]{6}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
            // A code of another shape is the user's note, not a SWIFT code the file can state.
            if (swift.match(party->bankSwift().trimmed()).hasMatch())
                text(QStringLiteral("SWIFT"), party->bankSwift().trimmed());
            if (!party->bankName().trimmed().isEmpty())
                text(QStringLiteral("NazwaBanku"), oneLine(party->bankName()));
            end();
        }
        end();
    }

    void invoice()
    {
        start(QStringLiteral("Fa"));
        // A document not in a foreign currency is written as PLN, whatever its stored currency
        // text.
        text(QStringLiteral("KodWaluty"),
             m_document.isInForeignCurrency() ? m_document.currency().trimmed().toUpper() : QStringLiteral("PLN"));
        text(QStringLiteral("P_1"), dateText(m_document.issueDate()));
        if (!m_document.issuedIn().trimmed().isEmpty())
            text(QStringLiteral("P_1M"), oneLine(m_document.issuedIn()));
        text(QStringLiteral("P_2"), oneLine(m_document.documentID()));
        // An advance invoice's P_6 is the day the advance was received, left out when it is the
        // day of issue. Other invoices state the sell date when it is set.
        if (m_document.isAdvanceInvoice()) {
            // The day the advance was received, stated only when it is not the day of issue.
            const QDate received = advanceReceivedDay(m_document);
            if (received.isValid() && received != m_document.issueDate().toLocalTime().date())
                text(QStringLiteral("P_6"), received.toString(Qt::ISODate));
        } else if (m_document.sellDate().isValid()) {
            text(QStringLiteral("P_6"), dateText(m_document.sellDate()));
        }
        // These calls follow the order of the elements inside Fa.
        sums();
        annotations();
        text(QStringLiteral("RodzajFaktury"), invoiceKind(m_document));
        correction();
        rateDescription();
        advances();
        lines();
        payment();
        order();
        end();
    }

    // The order an advance invoice is paid on, in the invoice's currency: its value with VAT and
    // its lines.
    void order()
    {
        if (!m_document.isAdvanceInvoice())
            return;
        const QList<ZTOrderItem *> items = m_document.positionedOrderItems();
        // An advance invoice without positioned order items writes no Zamowienie.
        if (items.isEmpty())
            return;
        start(QStringLiteral("Zamowienie"));
        text(QStringLiteral("WartoscZamowienia"), amount(m_document.orderGrossValue()));
        int number = 0;
        for (const ZTOrderItem *item : items) {
            const ZTStatedAmounts stated = item->statedAmounts();
            start(QStringLiteral("ZamowienieWiersz"));
            text(QStringLiteral("NrWierszaZam"), QString::number(++number));
            text(QStringLiteral("P_7Z"), oneLine(item->name()));
            if (!item->unitName().trimmed().isEmpty())
                text(QStringLiteral("P_8AZ"), oneLine(item->unitName()));
            text(QStringLiteral("P_8BZ"), plainNumber(item->quantity().value_or(Decimal(0))));
            // Order lines always state a net price, net and VAT values, and a rate code looked up
            // without the margin rule.
            text(QStringLiteral("P_9AZ"), plainNumber(item->netPrice().value_or(Decimal(0))));
            text(QStringLiteral("P_11NettoZ"), amount(stated.net));
            text(QStringLiteral("P_11VatZ"), amount(stated.vat));
            const QString code = rateCode(item->vatRateWithDescription(), false).code;
            if (!code.isEmpty())
                text(QStringLiteral("P_12Z"), code);
            end();
        }
        end();
    }

    void footer()
    {
        const QString remarks = m_document.remarks().trimmed();
        const ZTSeller *party = m_document.seller();
        const QString regon = party ? ZTBuyerIdentity::digitsOf(party->regon()) : QString();
        // Only a REGON of 9 or 14 digits is stated; digits of any other length are left out.
        const bool hasRegon = regon.size() == 9 || regon.size() == 14;
        // With neither remarks nor a REGON, no Stopka is written at all.
        if (remarks.isEmpty() && !hasRegon)
            return;
        start(QStringLiteral("Stopka"));
        if (!remarks.isEmpty()) {
            start(QStringLiteral("Informacje"));
            // Remarks are cut to their first 3500 characters and keep their line breaks, because
            // oneLine is not applied.
            text(QStringLiteral("StopkaFaktury"), remarks.left(3500));
            end();
        }
        if (hasRegon) {
            start(QStringLiteral("Rejestry"));
            text(QStringLiteral("REGON"), regon);
            end();
        }
        end();
    }

    const ZTDocument &m_document;
    QXmlStreamWriter m_xml;
};

} // namespace

bool ZTKsefInvoiceWriter::checkDocument(const ZTDocument &document, Error &error)
{
    // The error is cleared first, so a check that passes leaves none behind.
    error = Error();
    if (!document.isKsefInvoice()) {
        error = Error::withMessage(QStringLiteral("Dokument „%1” nie jest fakturą i nie zapisuje się go jako e-Faktury (KSeF).")
                                       .arg(document.titelizeDocumentKind()));
        return false;
    }
    // A paid document passes even when it is not marked issued. A canceled one gets its own
    // message.
    if (!document.isIssued() && !document.isPaid()) {
        error = Error::withMessage(document.isCanceled()
                                       ? QStringLiteral("Anulowanego dokumentu nie zapisuje się jako e-Faktury (KSeF).")
                                       : QStringLiteral("Jako e-Fakturę (KSeF) można zapisać tylko wystawiony dokument."));
        return false;
    }
    return document.checkEInvoiceRules(error);
}

// Only builds the XML: nothing is validated and nothing is recorded on the document.
QByteArray ZTKsefInvoiceWriter::invoiceXml(const ZTDocument &document, const QDateTime &createdAt)
{
    QByteArray out;
    Writer(document, out).write(createdAt);
    return out;
}

bool ZTKsefInvoiceWriter::writeDocument(ZTDocument &document, Written &written, Error &error)
{
    if (!checkDocument(document, error))
        return false;
    // Whole seconds: the file states no fractions, and the stored moment must give it back.
    const QDateTime createdAt = document.ksefFileCreatedAt().isValid()
                                    ? document.ksefFileCreatedAt()
                                    : QDateTime::fromSecsSinceEpoch(Clock::now().toSecsSinceEpoch(), Qt::UTC);
    // A document written before keeps its first moment, so writing it again gives the same header
    // and, for unchanged data, the same digest.
    const QByteArray xml = invoiceXml(document, createdAt);
    // A file the system would reject is never written, nor stamped on the document.
    if (!ZTKsefSchema::validate(xml, error))
        return false;
    // The moment is stamped only after validation passes, and only the first time.
    if (!document.ksefFileCreatedAt().isValid())
        document.setKsefFileCreatedAt(createdAt);
    written.xml = xml;
    // The digest is of the exact bytes handed back in written.xml, as Base64url without padding:
    // 32 bytes give 43 characters.
    written.sha256 = sha256Base64Url(written.xml);
    // Set only when it changed, so rewriting an unchanged document does not touch it.
    if (document.ksefFileHash() != written.sha256)
        document.setKsefFileHash(written.sha256);
    return true;
}

QString ZTKsefInvoiceWriter::sha256Base64Url(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString ZTKsefInvoiceWriter::verificationLink(const QString &baseUrl, const QString &sellerNip, const QDate &issueDate,
                                              const QString &sha256)
{
    // Trailing slashes are cut so that exactly one separates the base from the path. The date goes
    // in as day-month-year with a two-digit day and month.
    QString base = baseUrl.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QStringLiteral("%1/invoice/%2/%3/%4").arg(base, sellerNip, issueDate.toString(QStringLiteral("dd-MM-yyyy")), sha256);
}

QString ZTKsefInvoiceWriter::sellerNipDigits(const ZTDocument &document)
{
    // An empty string when the document has no seller.
    return document.seller() ? ZTBuyerIdentity::digitsOf(document.seller()->nip()) : QString();
}

QString ZTKsefInvoiceWriter::verificationLinkForDocument(const ZTDocument &document)
{
    // No link until writeDocument has stored a digest. A blank setting falls back to the default
    // base.
    if (document.ksefFileHash().isEmpty())
        return {};
    QString base = document.companySettings().stringValue(kVerificationBaseUrlKey);
    if (base.trimmed().isEmpty())
        base = kDefaultVerificationBaseUrl;
    return verificationLink(base, sellerNipDigits(document), document.issueDate().toLocalTime().date(),
                            document.ksefFileHash());
}

bool ZTKsefInvoiceWriter::writeDocumentsToFolder(
    const QList<ZTDocument *> &documents, const QString &folderPath, const std::function<bool(Error &)> &save,
    QList<FolderItem> &items, Error &error,
    const std::function<void(const FolderItem &, qsizetype done, qsizetype total)> &progress)
{
    items.clear();
    const QDir folder(folderPath);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.absolutePath())) {
        error = Error::withMessage(Error::applicationDomain(), 0,
                                   QStringLiteral("Nie można utworzyć katalogu %1.").arg(QDir::toNativeSeparators(folderPath)));
        return false;
    }
    // Indices into items of the documents that passed. A refused document keeps its message and
    // gets no file.
    QList<qsizetype> ready;
    for (ZTDocument *document : documents) {
        FolderItem item;
        item.document = document;
        Error refused;
        // Each passing document gets its moment and digest stamped in memory here; nothing reaches
        // the disk before save.
        if (writeDocument(*document, item.written, refused))
            ready << items.size();
        else
            item.refusal = refused.messages().join(QLatin1Char(' '));
        items << item;
    }
    // The digests are kept before the files are there: a file without its digest stored would
    // print no code; a digest without its file is written again the same.
    if (!save(error))
        return false;
    qsizetype done = 0;
    for (qsizetype index : std::as_const(ready)) {
        FolderItem &item = items[index];
        const QString path = FreeFileName::freePath(folder.absoluteFilePath(item.document->filename() + QStringLiteral(".xml")));
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // or short write leaves no partial file; the item then gets a refusal instead of a path.
        if (file.open(QIODevice::WriteOnly) && file.write(item.written.xml) == item.written.xml.size() && file.commit())
            item.path = path;
        else
            item.refusal = QStringLiteral("Nie można zapisać pliku %1.").arg(QDir::toNativeSeparators(path));
        // Progress counts only the documents that passed validation, so the total is ready.size(),
        // not the number of documents.
        if (progress)
            progress(item, ++done, ready.size());
    }
    // True even when some documents were refused or a file could not be written; each item's
    // refusal tells which.
    return true;
}
