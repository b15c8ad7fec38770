/*
 * Refuses mistyped JSON keys with a suggestion of the closest known key, and turns a JSON VAT rate
 * into one of the company's rates. editDistance scores case-folded candidates for cliNearestField
 * under a length-based limit, cliUnknownFieldMessage puts the result into the Polish text, and
 * cliRefuseUnknownFields throws that text for the first unknown key. cliVatRate reduces the value
 * to text and leaves the judging to the company's rate manager.
 */
#include "CliFields.h"

#include "CliSession.h"

#include "model/ZTCompanyContext.h"
#include "model/ZTVatRatesManager.h"

#include <algorithm>
#include <vector>

namespace {

// Damerau-Levenshtein distance in its restricted form (optimal string alignment): a swap of
// two neighbours counts as one edit, as it is the commonest slip in typing.
qsizetype editDistance(const QString &a, const QString &b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // d[i][j] is the distance between the first i characters of a and the first j of b; the answer
    // is the last cell.
    std::vector<std::vector<qsizetype>> d(size_t(n + 1), std::vector<qsizetype>(size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[size_t(i)][0] = i;
    for (qsizetype j = 0; j <= m; ++j)
        d[0][size_t(j)] = j;
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const qsizetype cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            qsizetype best = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                                       d[size_t(i - 1)][size_t(j - 1)] + cost});
            // For "ab" against "ba", d[2][2] = d[0][0] + 1 = 1, not the 2 that two substitutions
            // would cost.
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                best = std::min(best, d[size_t(i - 2)][size_t(j - 2)] + 1);
            d[size_t(i)][size_t(j)] = best;
        }
    }
    return d[size_t(n)][size_t(m)];
}

} // namespace

QString cliNearestField(const QString &key, const QStringList &known)
{
    const QString typed = key.toCaseFolded();
    // A third of the key's length, clamped to 1..2: "kd" gets 1, and "dueDtae" gets 7 / 3 = 2.
    const qsizetype allowed = std::min<qsizetype>(2, std::max<qsizetype>(1, typed.size() / 3));
    QString nearest;
    qsizetype best = allowed + 1;
    for (const QString &candidate : known) {
        const qsizetype distance = editDistance(typed, candidate.toCaseFolded());
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

QString cliUnknownFieldMessage(const QString &key, const QStringList &known, const QString &noun)
{
    const QString nearest = cliNearestField(key, known);
    const QString unknown = QStringLiteral("Nieznane %1 „%2”").arg(noun, key);
    if (nearest.isEmpty())
        return unknown + QLatin1Char('.');
    return QStringLiteral("%1 — czy chodziło o „%2”?").arg(unknown, nearest);
}

void cliRefuseUnknownFields(const QJsonObject &fields, const QStringList &known, const QString &prefix,
                            const QString &noun)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Membership is case-sensitive while the suggestion ignores case, so "DueDate" is refused
        // with "dueDate" offered.
        if (!known.contains(it.key()))
            throw CliInputError{prefix + cliUnknownFieldMessage(it.key(), known, noun)};
    }
}

ZTVatRateWithDescription cliVatRate(ManagedObjectContext &context, const QJsonValue &value, const QString &prefix)
{
    // Fifteen significant digits turn 0.23 into "0.23" rather than a long binary expansion.
    const QString text = value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
    Error error;
    ZTVatRatesManager rates = ZTCompanyContext::of(context).vatRates();
    const std::optional<ZTVatRateWithDescription> rate = rates.rateForText(text, error);
    if (!rate)
        throw CliInputError{prefix + error.message()};
    return *rate;
}
