/*
 * Turns a document's attribute dictionary into the data a print template reads. Texts are
 * HTML-escaped, money, prices, quantities and percents become Polish-formatted text, and dates
 * become local yyyy-MM-dd text. The parties, item rows, order rows and VAT summaries are formatted
 * key by key through formatRow and the style functions. templateData builds this data on its first
 * call and returns the cached map afterwards, so changes to the attributes made later do not reach
 * it. Helpers also spell out totals, look up English wordings of the settings lists and choose the
 * original or copy label.
 */
#include "ZTDocumentAttributesRepresentation.h"

#include "app/ZTFactoryDefaults.h"
#include "model/ZTDocument.h"
#include "platform/LocaleInfo.h"
#include "platform/SettingsStore.h"
#include "platform/ZTExtensions.h"
#include "platform/ZTLog.h"

#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace {

// Locale for percents and for totals spelled out in Polish.
const QString kPolishLocale = QStringLiteral("pl_PL");

bool isDecimal(const QVariant &value)
{
    // Only Decimal-typed values count. A number held as int or double is not a decimal here, so
    // the style functions return null for it.
    return value.metaType() == QMetaType::fromType<Decimal>();
}

// Digits of a plain number text ("-1234.5") grouped by three with spaces and a decimal comma.
QString polishNumberText(const QString &plain)
{
    QString text = plain;
    // The sign is taken off first so it never gets a group space after it.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Spaces are inserted from the right, so earlier positions stay valid: "1234567" becomes "1234
    // 567" and then "1 234 567". The fraction is not grouped, so "-1234567.5" gives "-1 234
    // 567,5".
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(' '));
    QString result = negative ? QStringLiteral("-") : QString();
    result += whole;
    if (!fraction.isEmpty())
        result += QLatin1Char(',') + fraction;
    return result;
}

// A copied value as the template sees it: texts escaped, decimals as plain text, dates as dates
// of the date style, the rest as it is.
QVariant copied(const QVariant &raw)
{
    // Nil markers become an invalid QVariant, so the template reads null.
    const QVariant value = ZTDocumentAttributesRepresentation::nullForNil(raw);
    if (!value.isValid())
        return value;
    if (value.metaType() == QMetaType::fromType<QString>())
        return ZTDocumentAttributesRepresentation::escapedHtml(value.toString());
    // A decimal is copied as unformatted text; only the style functions format it.
    if (isDecimal(value))
        return value.value<Decimal>().toString();
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return ZTDocumentAttributesRepresentation::dateStyle(value);
    return value;
}

// The English factory settings, read once: the translations of the settings lists.
const QVariantMap &englishFactoryDefaults()
{
    // Read once per process; the English lists are only used by their position.
    static const QVariantMap defaults = readFactoryDefaults(factoryDefaultsPath(QStringLiteral("en")));
    return defaults;
}

bool isTrue(const QVariant &value)
{
    // A missing value counts as false.
    return value.isValid() && value.toBool();
}

// Money keys of rows (document lines, settlement lines, summaries).
const QStringList &rowMoneyKeys()
{
    // formatRow prints these keys with moneyStyle.
    static const QStringList keys = {QStringLiteral("netValue"), QStringLiteral("vatValue"),
                                     QStringLiteral("grossValue")};
    return keys;
}

// Unit prices of rows.
const QStringList &rowPriceKeys()
{
    // formatRow prints these keys with priceStyle.
    static const QStringList keys = {QStringLiteral("netPrice"), QStringLiteral("grossPrice"),
                                     QStringLiteral("discountedNetPrice")};
    return keys;
}

} // namespace

ZTDocumentAttributesRepresentation::ZTDocumentAttributesRepresentation()
    : m_baseDirectory(QDir::tempPath())
{
}

ZTDocumentAttributesRepresentation::ZTDocumentAttributesRepresentation(const QVariantMap &attributes,
                                                                       const QString &templateText)
    : m_attributes(attributes), m_documentTemplate(templateText), m_baseDirectory(QDir::tempPath())
{
}

ZTDocumentAttributesRepresentation::~ZTDocumentAttributesRepresentation() = default;

const QVariantMap &ZTDocumentAttributesRepresentation::templateData()
{
    if (!m_templateDataPrepared) {
        // The flag is set before the work, so the data is prepared at most once per object.
        m_templateDataPrepared = true;
        prepareDataForTemplate();
    }
    return m_templateData;
}

QVariant ZTDocumentAttributesRepresentation::nullForNil(const QVariant &value)
{
    const QVariant checked = ::nullForNil(value);
    // Values that are null markers after the global nil check also become invalid.
    return isNullMarker(checked) ? QVariant() : checked;
}

QVariant ZTDocumentAttributesRepresentation::decimalValue(const std::optional<Decimal> &value)
{
    // An empty optional becomes null.
    return value ? QVariant::fromValue(*value) : QVariant();
}

// ---------------------------------------------------------------- formatters

QString ZTDocumentAttributesRepresentation::formatMoney(const Decimal &value)
{
    // Example: 1234.5 prints "1 234,50".
    const Decimal amount = value.rounded(Rounding::money());
    // A value that rounds to zero prints without a sign.
    return polishNumberText(amount.isZero() ? QStringLiteral("0.00") : amount.toString(2));
}

QString ZTDocumentAttributesRepresentation::formatUnitPrice(const Decimal &value)
{
    // Trailing zeros are dropped before the scale is checked: 12.50 goes through formatMoney and
    // prints "12,50", while 12.3450 keeps three places and prints "12,345".
    const Decimal price = value.rounded(4).normalized();
    if (price.scale() <= 2)
        return formatMoney(price);
    return polishNumberText(price.toString());
}

QVariant ZTDocumentAttributesRepresentation::priceStyle(const QVariant &decimal)
{
    // Non-decimal values give null.
    return isDecimal(decimal) ? QVariant(formatUnitPrice(decimal.value<Decimal>())) : QVariant();
}

QString ZTDocumentAttributesRepresentation::formatQuantity(const Decimal &value)
{
    // Trailing zeros are dropped: 2.500 prints "2,5".
    return polishNumberText(value.rounded(3).normalized().toString());
}

QVariant ZTDocumentAttributesRepresentation::moneyStyle(const QVariant &decimal)
{
    return isDecimal(decimal) ? QVariant(formatMoney(decimal.value<Decimal>())) : QVariant();
}

QVariant ZTDocumentAttributesRepresentation::quantityStyle(const QVariant &decimal)
{
    return isDecimal(decimal) ? QVariant(formatQuantity(decimal.value<Decimal>())) : QVariant();
}

QVariant ZTDocumentAttributesRepresentation::percentStyle(const QVariant &decimal)
{
    if (!isDecimal(decimal))
        return QVariant();
    // ICU may separate the sign with a no-break space; the printed form keeps the plain one.
    QString text = LocaleInfo::formatPercent(decimal.value<Decimal>(), 10, kPolishLocale);
    // Both the no-break space and the narrow no-break space are replaced.
    text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    return text;
}

QVariant ZTDocumentAttributesRepresentation::dateStyle(const QVariant &date)
{
    // Anything other than a valid QDateTime gives null.
    if (date.metaType() != QMetaType::fromType<QDateTime>() || !date.toDateTime().isValid())
        return QVariant();
    // The day printed is the day in local time.
    return date.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// ---------------------------------------------------------------- texts

QString ZTDocumentAttributesRepresentation::escapedHtml(const QString &text)
{
    QString escaped;
    // Room for some escapes, so short texts rarely reallocate.
    escaped.reserve(text.size() + text.size() / 8);
    // All five characters that are special in HTML text and in quoted attributes are escaped;
    // every other character is copied unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        case '\'':
            escaped += QStringLiteral("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QVariant ZTDocumentAttributesRepresentation::changeNewLinesForHTMLBreaks(const QVariant &text)
{
    const QVariant value = nullForNil(text);
    // Null values and non-texts are returned unchanged, after the nil check.
    if (!value.isValid() || value.metaType() != QMetaType::fromType<QString>())
        return value;
    const QString plain = value.toString();
    // An empty text is returned as it is.
    if (plain.isEmpty())
        return value;
    // Escaping first keeps user text from becoming markup; the breaks are the only HTML added.
    return escapedHtml(plain).replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

QString ZTDocumentAttributesRepresentation::grandTotalSpelledOut(const std::optional<Decimal> &amount,
                                                                 bool inSecondLanguage) const
{
    // The words must agree with the printed total, which is rounded to two places. The sign is
    // said once, in front; the grosze are always two digits, as a cheque writes them ("07/100").
    const Decimal value = amount.value_or(Decimal(0)).rounded(Rounding::money()).abs();
    const long long whole = value.toLongLong();
    // The grosze are the remainder after the whole part, shifted two places.
    const long long cents = (value - Decimal(whole)).scaledByPowerOf10(2).toLongLong();
    // English only when it is asked for and secondLanguage is 1; otherwise Polish.
    const bool english = inSecondLanguage && attribute(QStringLiteral("secondLanguage")).toInt() == 1;
    const QString words = LocaleInfo::spellOut(whole, english ? QStringLiteral("en_US") : kPolishLocale);
    // The sign comes from the rounded amount, so an amount that rounds to zero gets no "minus".
    const bool negative = amount.value_or(Decimal(0)).rounded(Rounding::money()).isNegative();
    return QStringLiteral("%1%2 %3/100")
        .arg(negative ? QStringLiteral("minus ") : QString(), words,
             QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0')));
}

namespace {

QString englishTextAtPositionOf(const QString &text, const QString &settingsKey, const QVariant &secondLanguage)
{
    // Without secondLanguage set to 1 there is no second-language text.
    if (!secondLanguage.isValid() || secondLanguage.toInt() != 1)
        return QStringLiteral("");
    // The text's position in the user's list under this setting picks the item at the same
    // position in the English factory list.
    const qsizetype position = SettingsStore::standard().stringArrayValue(settingsKey).indexOf(text);
    // A null text, a text not in the list, or an English list too short for the position gives an
    // empty string.
    if (text.isNull() || position < 0)
        return QStringLiteral("");
    const QVariantList english = englishFactoryDefaults().value(settingsKey).toList();
    return position < english.size() ? english.at(position).toString() : QStringLiteral("");
}

} // namespace

QString ZTDocumentAttributesRepresentation::issueReasonInSecondLanguage() const
{
    return englishTextAtPositionOf(attribute(QStringLiteral("issueReason")).toString(),
                                   QStringLiteral("ZTCorrectiveInvoiceIssueReasons"),
                                   attribute(QStringLiteral("secondLanguage")));
}

QString ZTDocumentAttributesRepresentation::paymentTypeInSecondLanguage() const
{
    return englishTextAtPositionOf(attribute(QStringLiteral("paymentType")).toString(),
                                   QStringLiteral("ZTPaymentMethods"), attribute(QStringLiteral("secondLanguage")));
}

QString ZTDocumentAttributesRepresentation::versionLabel() const
{
    // The label appears only on pre-2013 documents or when the print setting asks for it.
    const bool shown = isTrue(attribute(QStringLiteral("isPre2013Document"))) ||
                       SettingsStore::standard().boolValue(QStringLiteral("ZTShowOriginalAndCopyOnPrints"));
    if (!shown)
        return QStringLiteral("");
    const QVariant version = attribute(QStringLiteral("documentVersion"));
    // Versions 2 and 3 print ORYGINAŁ and version 1 prints KOPIA; a missing version or any other
    // number prints nothing.
    switch (version.isValid() ? version.toInt() : 0) {
    case 2:
    case 3:
        return QStringLiteral("ORYGINAŁ");
    case 1:
        return QStringLiteral("KOPIA");
    default:
        return QStringLiteral("");
    }
}

QVariant ZTDocumentAttributesRepresentation::documentKindAsHtmlId() const
{
    // A missing kind reads as 0, and any kind not listed here is logged and gives null.
    const int kind = attribute(QStringLiteral("documentKind")).toInt();
    switch (kind) {
    case ZTDocument::kKindInvoice:
        return QStringLiteral("documentKindRegularVatInvoice");
    case ZTDocument::kKindProForma:
        return QStringLiteral("documentKindProFormaInvoice");
    case ZTDocument::kKindCorrectiveInvoice:
        return QStringLiteral("documentKindCorrectiveInvoice");
    case ZTDocument::kKindBill:
        return QStringLiteral("documentKindBill");
    case ZTDocument::kKindAdvanceInvoice:
        return QStringLiteral("documentKindAdvanceInvoice");
    case ZTDocument::kKindMarginInvoice:
        return QStringLiteral("documentKindMarginInvoice");
    case ZTDocument::kKindSimplifiedInvoice:
        return QStringLiteral("documentKindSimplifiedInvoice");
    default:
        ZTLOG(QStringLiteral("unknown kind value? %1").arg(kind));
        return QVariant();
    }
}

// ---------------------------------------------------------------- the template data

QVariant ZTDocumentAttributesRepresentation::formatRow(const QVariantMap &row)
{
    QVariantMap formatted;
    // Each key is styled by its group, and all other keys are copied. Keys that are not in the row
    // do not appear in the result.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString &key = it.key();
        if (rowMoneyKeys().contains(key))
            formatted.insert(key, moneyStyle(it.value()));
        else if (rowPriceKeys().contains(key))
            formatted.insert(key, priceStyle(it.value()));
        else if (key == QStringLiteral("quantity"))
            formatted.insert(key, quantityStyle(it.value()));
        else if (key == QStringLiteral("discountRate"))
            formatted.insert(key, percentStyle(it.value()));
        else
            formatted.insert(key, copied(it.value()));
    }
    return formatted;
}

QVariantList ZTDocumentAttributesRepresentation::prepareVatSummary(const QVariantList &rows)
{
    QVariantList sorted = rows;
    // Rows without a decimal ratePercent sort as 0%.
    const auto rateOf = [](const QVariant &row) {
        const QVariant rate = row.toMap().value(QStringLiteral("ratePercent"));
        return isDecimal(rate) ? rate.value<Decimal>() : Decimal(0);
    };
    // Highest rate first, and stable, so equal rates keep their input order: rates 8, 23 and none
    // come out as 23, 8, none.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const QVariant &a, const QVariant &b) { return rateOf(a) > rateOf(b); });
    QVariantList formatted;
    for (const QVariant &row : sorted) {
        QVariantMap map = formatRow(row.toMap()).toMap();
        // Only the first row after sorting is marked as the first item.
        map.insert(QStringLiteral("isFirstItem"), formatted.isEmpty());
        formatted.append(map);
    }
    return formatted;
}

QVariant ZTDocumentAttributesRepresentation::preparePurchaser() const
{
    const QVariant purchaser = attribute(QStringLiteral("purchaser"));
    // A document without a purchaser gives null.
    if (!purchaser.isValid())
        return purchaser;
    static const QStringList multiLine = {QStringLiteral("address"), QStringLiteral("recipientAddress"),
                                          QStringLiteral("purchaserContactData")};
    QVariantMap result;
    const QVariantMap source = purchaser.toMap();
    for (auto it = source.cbegin(); it != source.cend(); ++it)
        result.insert(it.key(), multiLine.contains(it.key()) ? changeNewLinesForHTMLBreaks(it.value()) : copied(it.value()));
    return result;
}

QVariant ZTDocumentAttributesRepresentation::prepareSeller() const
{
    const QVariant seller = attribute(QStringLiteral("seller"));
    // A document without a seller gives null.
    if (!seller.isValid())
        return seller;
    static const QStringList multiLine = {QStringLiteral("address"), QStringLiteral("sellerContactData")};
    QVariantMap result;
    const QVariantMap source = seller.toMap();
    for (auto it = source.cbegin(); it != source.cend(); ++it)
        result.insert(it.key(), multiLine.contains(it.key()) ? changeNewLinesForHTMLBreaks(it.value()) : copied(it.value()));
    // Without a seller the dictionary has no NIP and no SWIFT code; they read as null.
    result.insert(QStringLiteral("nip"), copied(source.value(QStringLiteral("nip"))));
    result.insert(QStringLiteral("bankSwift"), copied(source.value(QStringLiteral("bankSwift"))));
    return result;
}

QVariant ZTDocumentAttributesRepresentation::prepareDocumentItems() const
{
    return prepareRows(QStringLiteral("items"));
}

QVariant ZTDocumentAttributesRepresentation::prepareRows(const QString &key) const
{
    const QVariant items = attribute(key);
    // A missing list gives null; otherwise every row goes through formatRow.
    if (!items.isValid())
        return items;
    QVariantList rows;
    for (const QVariant &row : items.toList())
        rows.append(formatRow(row.toMap()));
    return rows;
}

QVariant ZTDocumentAttributesRepresentation::prepareFormerAdvanceItems() const
{
    const QVariant advances = attribute(QStringLiteral("formerAdvancesItems"));
    // A missing list gives null.
    if (!advances.isValid())
        return advances;
    QVariantList rows;
    for (const QVariant &row : advances.toList()) {
        const QVariantMap source = row.toMap();
        // Only the advance's document ID and its issue date are kept for the template.
        QVariantMap formatted;
        formatted.insert(QStringLiteral("formerAdvanceDocumentID"),
                         copied(source.value(QStringLiteral("formerAdvanceDocumentID"))));
        formatted.insert(QStringLiteral("formerAdvanceIssueDate"),
                         dateStyle(source.value(QStringLiteral("formerAdvanceIssueDate"))));
        rows.append(formatted);
    }
    return rows;
}

void ZTDocumentAttributesRepresentation::prepareDataForTemplate()
{
    // Fills the cached map that templateData returns.
    QVariantMap &data = m_templateData;
    const SettingsStore &settings = SettingsStore::standard();

    static const QStringList copiedKeys = {
        QStringLiteral("hasSecondLanguage"),
        QStringLiteral("secondLanguage"),
        QStringLiteral("totalGrossValueSpelledOut"),
        QStringLiteral("totalGrossValueSpelledOutSecondLanguage"),
        QStringLiteral("grossCorrectiveDifferenceSpelledOut"),
        QStringLiteral("grossCorrectiveDifferenceSpelledOutSecondLanguage"),
        QStringLiteral("documentStatus"),
        QStringLiteral("marginInvoiceProcedure"),
        QStringLiteral("marginInvoiceProcedureSecondLanguage"),
        QStringLiteral("marginInvoiceProcedureWording"),
        QStringLiteral("marginInvoiceProcedureWordingSecondLanguage"),
        QStringLiteral("documentID"),
        QStringLiteral("formattedDocumentKind"),
        QStringLiteral("formattedDocumentKindSecondLanguage"),
        QStringLiteral("documentVersion"),
        QStringLiteral("displayPkwiu"),
        QStringLiteral("displayDiscount"),
        QStringLiteral("displayRecipientAddress"),
        QStringLiteral("hasFormerAdvances"),
        QStringLiteral("issuedIn"),
        QStringLiteral("issueReason"),
        QStringLiteral("issueReasonSecondLanguage"),
        QStringLiteral("originalDocumentID"),
        QStringLiteral("paymentType"),
        QStringLiteral("paymentTypeSecondLanguage"),
        QStringLiteral("showAdvancePayment"),
        QStringLiteral("displayDueDate"),
        QStringLiteral("displayBankAccount"),
        // Carried so that a document's "hide account data" option reaches the page.
        QStringLiteral("displaySellerBankName"),
        QStringLiteral("displaySellerBankAccountDetails"),
        QStringLiteral("displaySellerBankSwift"),
        QStringLiteral("draftDocument"),
        QStringLiteral("duplicateDocument"),
        QStringLiteral("greenTemplate"),
        QStringLiteral("isPre2013Document"),
        QStringLiteral("currencySymbol"),
        QStringLiteral("currencyCode"),
        QStringLiteral("displayPurchaserRecipient"),
        QStringLiteral("displaySellerSignature"),
        QStringLiteral("displaySellerLogo"),
        QStringLiteral("displaySellerFacsimile"),
        QStringLiteral("marginDocumentVatRate"),
        // The kind tests, so that a shared part of the templates can tell the kinds apart.
        QStringLiteral("isCorrectiveInvoice"),
        QStringLiteral("isBill"),
        QStringLiteral("isProformaInvoice"),
        QStringLiteral("isAdvanceInvoice"),
        QStringLiteral("isFinalInvoice"),
        QStringLiteral("isMarginInvoice"),
        QStringLiteral("isSimplifiedInvoice"),
        // Split payment, exemption basis, the VAT in złoty and the e-invoice's verification code.
        QStringLiteral("splitPayment"),
        QStringLiteral("reverseCharge"),
        QStringLiteral("originalKsefNumber"),
        QStringLiteral("vatExemptionBasis"),
        QStringLiteral("isInForeignCurrency"),
        QStringLiteral("exchangeRateText"),
        QStringLiteral("exchangeRateTable"),
        QStringLiteral("ksefQrCode"),
        QStringLiteral("ksefQrLabel"),
        QStringLiteral("ksefVerificationLink"),
        QStringLiteral("hasOrder"),
    };
    static const QStringList moneyKeys = {
        QStringLiteral("totalGrossValue"),
        QStringLiteral("grossCorrectiveDifference"),
        QStringLiteral("originalTotalGrossValue"),
        QStringLiteral("originalTotalNetValue"),
        QStringLiteral("originalTotalVatValue"),
        QStringLiteral("netCorrectiveDifference"),
        QStringLiteral("vatCorrectiveDifference"),
        QStringLiteral("totalNetValue"),
        QStringLiteral("totalVatValue"),
        QStringLiteral("advancePaymentValue"),
        QStringLiteral("formerAdvanceDocumentsTotalGrossValue"),
        QStringLiteral("totalMarginGrossValue"),
        QStringLiteral("totalMarginProfitValue"),
        QStringLiteral("totalMarginVatValue"),
        QStringLiteral("totalVatValuePln"),
        QStringLiteral("orderGrossValue"),
    };
    static const QStringList dateKeys = {
        QStringLiteral("issueDate"),
        QStringLiteral("originalIssueDate"),
        QStringLiteral("originalSellDate"),
        QStringLiteral("duplicateIssueDate"),
        QStringLiteral("exchangeRateDate"),
    };

    // Every listed key is put into the data, so a missing attribute reads as null, not as absent.
    for (const QString &key : copiedKeys)
        data.insert(key, copied(m_attributes.value(key)));
    for (const QString &key : moneyKeys)
        data.insert(key, moneyStyle(m_attributes.value(key)));
    for (const QString &key : dateKeys)
        data.insert(key, dateStyle(m_attributes.value(key)));

    const QVariant sellDate = m_attributes.value(QStringLiteral("sellDate"));
    // With shortSellDate only the year and month are printed, in yyyy-MM form, and only when the
    // sell date is a valid date.
    if (isTrue(attribute(QStringLiteral("shortSellDate"))) && dateStyle(sellDate).isValid())
        data.insert(QStringLiteral("sellDate"), sellDate.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM")));
    else
        data.insert(QStringLiteral("sellDate"), dateStyle(sellDate));

    // With this setting the due date is replaced by a fixed wording, not a date.
    if (settings.boolValue(QStringLiteral("ZTDueDateAsContracted")))
        data.insert(QStringLiteral("dueDate"), QStringLiteral("Zgodnie z umową"));
    else
        data.insert(QStringLiteral("dueDate"), dateStyle(m_attributes.value(QStringLiteral("dueDate"))));

    // The day an advance was received is a date, whatever the payment terms print.
    data.insert(QStringLiteral("advanceReceivedDate"), dateStyle(m_attributes.value(QStringLiteral("dueDate"))));

    // Remarks are escaped and keep their line breaks as <br/>.
    data.insert(QStringLiteral("remarks"), changeNewLinesForHTMLBreaks(m_attributes.value(QStringLiteral("remarks"))));

    // The pattern is not anchored, so it matches a payment type that contains "Zapłacono"
    // anywhere, in any letter case.
    static const QRegularExpression paidPattern(QStringLiteral("Zapłacono.*"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QString paymentType = attribute(QStringLiteral("paymentType")).toString();
    // The payment counts as received only when the setting is on as well.
    data.insert(QStringLiteral("paymentReceived"),
                settings.boolValue(QStringLiteral("ZTPaymentZeroValueWhenAlreadyPaid")) &&
                    paidPattern.match(paymentType).hasMatch());

    data.insert(QStringLiteral("documentVersionLabel"), versionLabel());
    data.insert(QStringLiteral("documentKindCode"), documentKindAsHtmlId());

    data.insert(QStringLiteral("purchaser"), preparePurchaser());
    data.insert(QStringLiteral("seller"), prepareSeller());
    data.insert(QStringLiteral("items"), prepareDocumentItems());
    data.insert(QStringLiteral("formerAdvancesItems"), prepareFormerAdvanceItems());
    data.insert(QStringLiteral("orderItems"), prepareRows(QStringLiteral("orderItems")));
    // Formatted and escaped where they were made.
    data.insert(QStringLiteral("vatInPlnSummaries"), nullForNil(m_attributes.value(QStringLiteral("vatInPlnSummaries"))));

    const auto summary = [this](const QString &key) {
        // A missing summary list gives null.
        const QVariant rows = attribute(key);
        return rows.isValid() ? QVariant(prepareVatSummary(rows.toList())) : QVariant();
    };
    data.insert(QStringLiteral("vatSummaries"), summary(QStringLiteral("vatSummaries")));
    // The original and difference summaries are filled only for corrective invoices; for other
    // documents they are null even when the attributes hold them.
    const bool corrective = isTrue(attribute(QStringLiteral("isCorrectiveInvoice")));
    data.insert(QStringLiteral("originalVatSummaries"),
                corrective ? summary(QStringLiteral("originalVatSummaries")) : QVariant());
    data.insert(QStringLiteral("correctiveDifferenceVatSummaries"),
                corrective ? summary(QStringLiteral("correctiveDifferenceVatSummaries")) : QVariant());
}
