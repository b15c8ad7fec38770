// company list / add NIP / use NIP: the companies whose data lives in the application folder,
// one data folder (and store) per NIP.
#include "CliParties.h"
#include "CliSession.h"

#include "app/ZTAppController.h"
#include "app/ZTCoreDataBootstrapper.h"
#include "model/ZTSellerTemplate.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// A folder named kNoNipFolderName maps to an empty NIP, printed as JSON null, with paths computed
// for that empty NIP; "active" is true only for a real NIP equal to the active one.
QJsonObject describeCompany(const QString &folderName, const QString &activeNip)
{
    const bool noNip = folderName == ZTCoreDataBootstrapper::kNoNipFolderName;
    const QString nip = noNip ? QString() : folderName;
    return {{QStringLiteral("nip"), noNip ? QJsonValue() : QJsonValue(nip)},
            {QStringLiteral("folder"), ZTAppController::applicationSupportFolderForNip(nip)},
            {QStringLiteral("storePath"), ZTCoreDataBootstrapper::fullProductionStorePathForNip(nip)},
            {QStringLiteral("active"), !noNip && nip == activeNip}};
}

QString activeNip()
{
    return SettingsStore::standard().stringValue(ZTAppController::kActiveCompanyNipKey);
}

CliResult list(const QStringList &args)
{
    if (!args.isEmpty())
        return CliResult::badUsage();
    const QString active = activeNip();
    QJsonArray companies;
    const QDir folder(ZTAppController::applicationSupportFolder());
    // Subfolders are read in name order, and one counts as a company only when its production
    // store file exists.
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The folder of a program that knew no NIP is listed too, with a null NIP.
        const QString nip = name == ZTCoreDataBootstrapper::kNoNipFolderName ? QString() : name;
        if (QFileInfo::exists(ZTCoreDataBootstrapper::fullProductionStorePathForNip(nip)))
            companies.append(describeCompany(name, active));
    }
    return CliResult::ok(companies);
}

CliResult add(const QStringList &arguments)
{
    QStringList args = arguments;
    QString path;
    // --json is taken out first, so what remains must be exactly the NIP.
    const bool withSeller = takeJsonOption(args, path);
    if (args.size() != 1)
        return CliResult::badUsage();
    return cliGuarded([&] {
        // The seller's fields are read before anything is made.
        const QJsonObject seller = withSeller ? readJsonObject(path, QStringLiteral("Dane sprzedawcy")) : QJsonObject();
        ZTAppController controller;
        controller.setTracksOverdueCount(false);
        Error error;
        // Given to addCompany as its seller filler: a CliInputError from applyPartyFields becomes
        // a code-20 Error in refusal plus a false result, so the refusal travels back as an Error
        // rather than an exception.
        const auto fillSeller = [&seller](ZTSellerTemplate &sellerTemplate, Error &refusal) {
            try {
                applyPartyFields(&sellerTemplate, seller);
                return true;
            } catch (const CliInputError &e) {
                refusal = cliInputError(e.message);
                return false;
            }
        };
        // Without --json an empty SellerFiller is passed.
        if (!controller.addCompany(args.first(), error, withSeller ? ZTAppController::SellerFiller(fillSeller)
                                                                   : ZTAppController::SellerFiller()))
            return CliResult::failed(error);
        // The active NIP is read again after the add, so "active" shows the settings as addCompany
        // left them.
        return CliResult::ok(describeCompany(args.first(), activeNip()));
    });
}

CliResult use(const QStringList &args)
{
    if (args.size() != 1)
        return CliResult::badUsage();
    const QString &nip = args.first();
    ZTAppController controller;
    // An unknown NIP is refused with code 13 and a hint to add it first, before anything is
    // changed.
    if (!controller.isKnownCompany(nip)) {
        return CliResult::failed(Error::withMessage(
            Error::applicationDomain(), 13,
            QStringLiteral("Nie ma firmy o numerze NIP %1. Dodaj ją poleceniem „company add”.").arg(nip)));
    }
    controller.establishActiveCompany(nip);
    // activeNip() is read after establishActiveCompany, so the answer shows the settings as they
    // stand after the switch.
    return CliResult::ok(describeCompany(nip, activeNip()));
}

// Registered at static initialization; each entry gives the command path, its usage, its help text
// and its handler.
const CliCommandRegistration registration{
    {{QStringLiteral("company"), QStringLiteral("list")}, QString(),
     QStringLiteral("lists the companies whose data folder holds a store"), list},
    {{QStringLiteral("company"), QStringLiteral("add")}, QStringLiteral("NIP [--json FILE|-]"),
     QStringLiteral("creates a company: its settings, data folder, store and seller data"), add},
    {{QStringLiteral("company"), QStringLiteral("use")}, QStringLiteral("NIP"),
     QStringLiteral("makes the company active: saves the current company's settings, loads its own"), use},
};

} // namespace
