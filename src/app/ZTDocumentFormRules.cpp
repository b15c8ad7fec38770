/*
 * Works out what the document form shows and checks, from a document and the company settings,
 * with no widget involved. It covers the due-date menu and the due date a preset or the defaults
 * give, the day a hand-typed rate is dated to, a margin invoice's missing settlement, a simplified
 * invoice's over-limit message and a numbered error list. No function changes the document.
 */
#include "ZTDocumentFormRules.h"

#include "model/ZTCustomer.h"
#include "model/ZTDocument.h"
#include "model/ZTPurchaser.h"
#include "model/ZTSettlementItem.h"
#include "platform/Error.h"
#include "platform/SettingsStore.h"

#include <QLocale>

namespace ZTDocumentFormRules {

QList<ZTDueDatePreset> dueDatePresets(const ZTDocument &document, const SettingsStore &settings)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const QDateTime issued = document.issueDate();
    QList<ZTDueDatePreset> presets;
    for (const QVariant &entry : settings.arrayValue(QStringLiteral("ZTDueDatePredefinedValues"))) {
        const QVariantMap map = entry.toMap();
        ZTDueDatePreset preset;
        preset.name = map.value(QStringLiteral("ZTDueDateIntervalName")).toString();
        preset.days = map.value(QStringLiteral("ZTDueDateIntervalDays")).toInt();
        if (issued.isValid()) {
            // Days are added as whole 24-hour spans of seconds: a 7-day preset on an issue at
            // 10:00 on 3 March gives 10:00 on 10 March. The entry is ticked only when that instant
            // equals the document's due date.
            preset.date = issued.addSecs(qint64(preset.days) * 86400);
            preset.ticked = preset.date == document.dueDate();
            preset.title = QStringLiteral("%1: %2").arg(preset.name, polish.toString(preset.date.date(), QStringLiteral("d MMMM")));
        } else {
            // Without an issue date no date can be worked out, so the entry keeps only its name
            // and stays unticked.
            preset.title = preset.name;
        }
        presets.append(preset);
    }
    return presets;
}

QDateTime dueDateFor(const ZTDocument &document, std::optional<int> presetDays, const SettingsStore &settings)
{
    const QDateTime issued = document.issueDate();
    if (!issued.isValid())
        return {};
    // The company interval is the fallback. A customer's default replaces it only when the
    // optional holds a value, and a chosen preset wins over both.
    int days = settings.intValue(QStringLiteral("ZTDueDateIntervalValue"));
    if (presetDays) {
        days = *presetDays;
    } else if (const ZTPurchaser *purchaser = document.purchaser()) {
        if (const ZTCustomer *customer = purchaser->baseCustomer(); customer && customer->defaultDueDays())
            days = *customer->defaultDueDays();
    }
    return issued.addSecs(qint64(days) * 86400);
}

QDate rateTableDayBefore(const QDate &day)
{
    QDate before = day.addDays(-1);
    // Saturday and Sunday (days 6 and 7) are stepped over: for a Monday the day before is Sunday,
    // then Saturday, then Friday.
    while (before.dayOfWeek() > 5)
        before = before.addDays(-1);
    return before;
}

bool settlementMissing(const ZTDocument &document)
{
    const QList<ZTSettlementItem *> settlement = document.sortedSettlementItems();
    // Fewer settlement lines than available lines counts as missing: three lines with two
    // settlement lines give true.
    if (settlement.isEmpty() || settlement.size() < document.availableItems().size())
        return true;
    // Lines without a gross value add nothing, so settlement lines that are all at zero, as newly
    // added ones are, still count as missing.
    Decimal gross;
    for (const ZTSettlementItem *item : settlement)
        gross += item->grossValue().value_or(Decimal(0));
    return gross.isZero();
}

QString simplifiedInvoiceProblem(const ZTDocument &document, const SettingsStore &settings)
{
    Error error;
    const QString key = QStringLiteral("totalGrossValue");
    if (document.validateValue(key, document.value(key), error))
        return {};
    // Without the rate of its currency the limit cannot be checked: the check says so itself.
    if (!error.message().startsWith(QStringLiteral("Przekroczona")))
        return error.message();
    // The limit is in euro for an invoice in euro and in złoty for any other currency, which is
    // compared at the document's rate.
    const bool euro = document.currency().trimmed().compare(QStringLiteral("EUR"), Qt::CaseInsensitive) == 0;
    const QString limitKey = euro ? QStringLiteral("ZTLimitForSimplifiedInvoiceEUR") : QStringLiteral("ZTLimitForSimplifiedInvoicePLN");
    // The setting is rounded to whole units for the message.
    const long long limit = qRound64(settings.value(limitKey).toDouble());
    return QStringLiteral("Faktura uproszczona może być wystawiona jedynie do %1 %2 brutto")
        .arg(limit)
        .arg(euro ? QStringLiteral("EUR") : QStringLiteral("PLN"));
}

QString numberedErrorList(const Error &error)
{
    QString text;
    int number = 0;
    // Messages "", "A", "B" give "1. A\n2. B\n", each entry ending in a newline.
    for (const Error &each : error.flatErrorArray()) {
        if (each.message().isEmpty())
            continue;
        text += QStringLiteral("%1. %2\n").arg(++number).arg(each.message());
    }
    return text;
}

} // namespace ZTDocumentFormRules
