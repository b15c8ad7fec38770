// rates nbp: the NBP table A mid rate a foreign-currency invoice of a given sale day converts its
// VAT at, from the service named by the company's setting.
#include "CliSession.h"

#include "integrations/ZTNbpExchangeRates.h"
#include "model/ZTCompanyContext.h"
#include "platform/ManagedObjectContext.h"

#include <QJsonObject>

namespace {

// Handles the two words after "rates nbp": the currency code as typed, then the sale day in ISO
// form.
CliResult nbp(const QStringList &args)
{
    // Any other count of words is a usage error, raised before any company is opened.
    if (args.size() != 2)
        return CliResult::badUsage();
    // Qt::ISODate parsing gives an invalid date both for text not shaped YYYY-MM-DD and for a day
    // that does not exist, such as month 13; both are rejected here.
    const QDate day = QDate::fromString(args.at(1), Qt::ISODate);
    if (!day.isValid())
        return CliResult::badUsage(QStringLiteral("DATE is YYYY-MM-DD"));
    return cliGuarded([&] {
        CliSession session(CliSession::Use::Reading);
        const ZTCompanyContext &company = ZTCompanyContext::of(session.context());
        // The service is picked from this company's settings and folder, so two companies may read
        // their rates from different places.
        ZTNbpExchangeRates rates = ZTNbpExchangeRates::forSettings(company.settings(), company.folder());
        Error error;
        // The currency text goes on unchanged. When no rate is found, the result is empty and
        // error holds the reason, which becomes the failed result.
        const std::optional<ZTNbpExchangeRates::Rate> rate = rates.rateBefore(args.first(), day, error);
        if (!rate)
            return CliResult::failed(error);
        // "date" is the date of the table the rate came from, which can differ from "forDate", the
        // sale day that was asked for.
        return CliResult::ok(QJsonObject{{QStringLiteral("currency"), rate->currency},
                                         {QStringLiteral("rate"), rate->mid.toString()},
                                         {QStringLiteral("table"), rate->table},
                                         {QStringLiteral("date"), rate->date.toString(Qt::ISODate)},
                                         {QStringLiteral("forDate"), day.toString(Qt::ISODate)}});
    });
}

const CliCommandRegistration registration{
    {{QStringLiteral("rates"), QStringLiteral("nbp")}, QStringLiteral("CURRENCY DATE"),
     QStringLiteral("prints the NBP table A rate of the last business day before DATE (a sale date)"), nbp},
};

} // namespace
