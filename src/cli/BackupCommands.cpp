// backup --to DIR / backup verify BUNDLE / restore BUNDLE: the same bundles as the window's
// backup and restore, for scripts and cron.
#include "CliCommand.h"

#include "app/ZTAppController.h"
#include "app/ZTCompanyLock.h"
#include "backup/ZTBackupBundle.h"
#include "backup/ZTBackupController.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Builds a code 2 error in the application domain whose user info also carries the text under
// kMessageKey and the bundle's own reason under "reason", so the answer keeps the reason apart
// from the sentence shown to the user.
Error damaged(const QString &text, const QString &reason)
{
    Error e = Error::withLocalizedDescription(Error::applicationDomain(), 2, text);
    QVariantMap info = e.userInfo();
    info.insert(Error::kMessageKey, text);
    info.insert(QStringLiteral("reason"), reason);
    return Error(e.domain(), e.code(), info);
}

// Errors the controller would present in a window are kept for the command's answer; the
// first one is the cause.
void keepFirstError(ZTAppController &app, Error &firstError)
{
    // The lambda holds firstError by reference; each command keeps both app and firstError on its
    // stack for its whole run. Only the first error presented is kept, and later ones are dropped.
    app.setErrorPresenter([&firstError](const Error &e) {
        if (!firstError)
            firstError = e;
    });
}

// The window program holds the folder of the company it has open: a backup would copy data it
// is changing, a restore would swap it under it.
Error heldCompany(ZTBackupController &controller)
{
    // Stops at the first company whose lock refuses; an empty Error means no company's folder is
    // held.
    for (const QString &nip : controller.companiesInOrder()) {
        if (Error held = ZTCompanyLock::refusalFor(nip, ZTAppController::applicationSupportFolderForNip(nip)))
            return held;
    }
    return {};
}

CliResult backup(const QStringList &args)
{
    if (args.size() != 2 || args.first() != QStringLiteral("--to"))
        return CliResult::badUsage();
    // The destination is made absolute against the current directory; for example "out" run from
    // /home/u becomes /home/u/out.
    const QString folder = QFileInfo(args.at(1)).absoluteFilePath();
    ZTAppController app;
    Error firstError;
    keepFirstError(app, firstError);
    ZTBackupController controller(app);
    if (Error held = heldCompany(controller))
        return CliResult::failed(held);
    QJsonArray bundles;
    for (const QString &nip : controller.companiesInOrder()) {
        QString path;
        // With automatic false, each bundle is the user's backup. A company that fails is skipped
        // here, but its presented error makes the whole command fail, even when other bundles were
        // written.
        if (controller.performBackupWithDestinationFolder(folder, nip, false, &path))
            bundles.append(path);
    }
    if (firstError)
        return CliResult::failed(firstError);
    return CliResult::ok(QJsonObject{{QStringLiteral("bundles"), bundles}});
}

CliResult verify(const QStringList &args)
{
    if (args.size() != 1)
        return CliResult::badUsage();
    ZTAppController app;
    ZTBackupBundle bundle(app, args.first());
    QString reason;
    // The reason from bundleConsistent goes both into the message and, separately, into the
    // error's "reason" entry.
    if (!bundle.bundleConsistent(&reason))
        return CliResult::failed(damaged(QStringLiteral("Kopia zapasowa wygląda na uszkodzoną: %1").arg(reason), reason));
    return CliResult::ok(QJsonObject{{QStringLiteral("bundle"), bundle.fullBundlePath()},
                                     {QStringLiteral("nip"), bundle.nip()},
                                     {QStringLiteral("consistent"), true}});
}

CliResult restore(const QStringList &args)
{
    if (args.size() != 1)
        return CliResult::badUsage();
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    ZTAppController app;
    Error firstError;
    keepFirstError(app, firstError);
    ZTBackupController controller(app);
    if (Error held = heldCompany(controller))
        return CliResult::failed(held);
    ZTBackupBundle bundle(app, path);
    QString reason;
    // Checked before anything is written, the safety backup included.
    if (!bundle.bundleConsistent(&reason))
        return CliResult::failed(damaged(
            QStringLiteral("Kopia zapasowa wygląda na uszkodzoną, dane nie zostaną odtworzone."), reason));
    // The safety backup of every company runs before the marker is written; any error it presented
    // stops the restore before anything is deployed.
    const QStringList safety = controller.performPreRestoreBackup();
    if (firstError)
        return CliResult::failed(firstError);
    // The same path as a start after the window's restore: marker written, then consumed.
    if (!controller.createTemporaryFileForSource(path))
        return CliResult::failed(Error::withLocalizedDescription(
            Error::applicationDomain(), 1,
            QStringLiteral("Nie można rozpocząć odtwarzania danych - sprawdź czy masz wolne miejsce na dysku.")));
    // deployDataFromBackup() reads the bundle path back from the marker, as at a start after the
    // window's restore. Its outcome is only available afterwards, through lastDeploySucceeded().
    controller.deployDataFromBackup();
    if (!controller.lastDeploySucceeded())
        return CliResult::failed(firstError ? firstError
                                            : Error::withLocalizedDescription(Error::applicationDomain(), 2,
                                                                              QStringLiteral("Odtwarzanie danych nie powiodło się.")));
    return CliResult::ok(QJsonObject{{QStringLiteral("restored"), bundle.nip()},
                                     {QStringLiteral("bundle"), path},
                                     {QStringLiteral("safetyBackups"), QJsonArray::fromStringList(safety)}});
}

// "backup verify" shares its first word with "backup"; find() takes the longest matching words, so
// "backup verify X" reaches verify and "backup --to DIR" reaches backup.
const CliCommandRegistration registration{
    {{QStringLiteral("backup"), QStringLiteral("verify")}, QStringLiteral("BUNDLE"),
     QStringLiteral("checks a backup bundle's digests; fails with the reason when it is damaged"), verify},
    {{QStringLiteral("backup")}, QStringLiteral("--to DIR"),
     QStringLiteral("writes one backup bundle per company into DIR and prints their paths"), backup},
    {{QStringLiteral("restore")}, QStringLiteral("BUNDLE"),
     QStringLiteral("checks the bundle, backs up every company into Tolvana.old, then restores the bundle's company"), restore},
};

} // namespace
