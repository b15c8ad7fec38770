/*
 * Backs up each known company's data into bundles, restores from a chosen bundle across a restart,
 * and keeps a copy of each company's data when the stored last running version differs from this
 * build. A manual backup asks for a folder, saves pending store changes, then writes one bundle
 * per company, oldest company first. A restore checks the chosen bundle, writes a full safety
 * backup beside the application support folder, records the source path in a marker file and
 * relaunches or quits. needsRestore, sourceBundlePathFromTemporaryFileSource and
 * deployDataFromBackup then read that marker back, consume it and deploy the bundle. The paths
 * share m_sourceBundlePath, the progress window m_progress and the settings store.
 */
#include "ZTBackupController.h"

#include "ZTBackupBundle.h"

#include "app/ZTAppController.h"
#include "platform/AppPaths.h"
#include "platform/ManagedObjectContext.h"
#include "platform/NamedException.h"
#include "platform/SettingsStore.h"
#include "platform/ZTLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <limits>

const QString ZTBackupController::kSafetyBackupFolderName = QStringLiteral("Tolvana.old");
const QString ZTBackupController::kRestoreMarkerName = QStringLiteral("tolvana-restore-from.tmp");
const QString ZTBackupController::kBackupsFolderName = QStringLiteral("Backups");
const QString ZTBackupController::kLastRunningVersionKey = QStringLiteral("ZTLastRunningVersion");
const QString ZTBackupController::kLastBackupDirectoryKey = QStringLiteral("ZTLastBackupDirectory");

namespace {

// Builds an application-domain error; the codes used below are 1 for a failed marker write, 2 for
// an inconsistent bundle, 3 for a missing marker and 4 for an incomplete safety backup.
Error appError(int code, const QString &text)
{
    return Error::withLocalizedDescription(Error::applicationDomain(), code, text);
}

} // namespace

ZTBackupController::ZTBackupController(ZTAppController &app) : m_app(app)
{
    // restartForRestore treats an empty function or a false return as a failed relaunch.
    m_relaunch = [this] { return m_app.relaunch(); };
}

// ---------------------------------------------------------------- backup

QStringList ZTBackupController::companiesInOrder() const
{
    // The settings keep no order of companies; the creation time of each data folder is when the
    // company was added. Equal or unknown times keep the NIP order.
    QStringList nips = m_app.knownCompanyNips();
    // A folder without a valid birth time gets the largest qint64, so it sorts after every dated
    // one; times 200, invalid and 100 give the order 100, 200, invalid.
    auto created = [](const QString &nip) {
        const QDateTime birth = QFileInfo(ZTAppController::applicationSupportFolderForNip(nip)).birthTime();
        return birth.isValid() ? birth.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    };
    // created() runs on every comparison, so each folder's birth time is read from disk many
    // times.
    std::stable_sort(nips.begin(), nips.end(),
                     [&created](const QString &a, const QString &b) { return created(a) < created(b); });
    return nips;
}

QString ZTBackupController::lastBackupDirectory() const
{
    const QString stored = m_app.settings().stringValue(kLastBackupDirectoryKey);
    // An unset value or a folder that no longer exists falls back to the home folder.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return QDir::homePath();
}

void ZTBackupController::rememberBackupDirectory(const QString &folder)
{
    // Stored as an absolute path, so a relative choice still resolves in later runs.
    m_app.settings().setValue(kLastBackupDirectoryKey, QFileInfo(folder).absoluteFilePath());
    m_app.settings().synchronize();
}

bool ZTBackupController::savePendingChanges()
{
    if (!m_app.coreData())
        return true; // no store open in this process: nothing can be pending
    ManagedObjectContext *context = m_app.managedObjectContext();
    if (!context)
        return true;
    Error error;
    // On failure, the error's userInfo messages are logged when present; the false result makes
    // backupDataInDestination write no bundle at all.
    if (context->save(error))
        return true;
    if (error.hasUserInfo())
        ZTLOG(QStringLiteral("prebackup store save failed, error description: %1 userInfo: %2")
                  .arg(error.localizedDescription(), error.messages().join(QStringLiteral("; "))));
    else
        ZTLOG(QStringLiteral("prebackup store save failed, error description: %1").arg(error.localizedDescription()));
    return false;
}

void ZTBackupController::backupData()
{
    backupDataInDestination(std::nullopt);
}

// A given destination means the automatic pre-restore backup with its own progress window; nullopt
// asks the user for a folder. The result holds one path per company whose bundle succeeded, and
// restoreData compares its size with the company count.
QStringList ZTBackupController::backupDataInDestination(const std::optional<QString> &destination)
{
    QStringList written;
    if (!savePendingChanges())
        return written;
    QString folder;
    if (destination) {
        folder = *destination;
        showPreRestoreBackupProgress();
    } else {
        // With no chooser set, this behaves like a cancelled choice, and an empty list is
        // returned.
        const std::optional<QString> chosen = m_chooseFolder ? m_chooseFolder(lastBackupDirectory()) : std::nullopt;
        if (!chosen)
            return written;
        folder = *chosen;
        rememberBackupDirectory(folder);
        showBackupProgress();
    }
    for (const QString &nip : companiesInOrder()) {
        QString path;
        // A failing company is left out of the list and the loop goes on with the next one.
        if (performBackupWithDestinationFolder(folder, nip, destination.has_value(), &path))
            written.append(path);
    }
    // Closes the same kind of progress window that was opened above.
    if (destination)
        closePreRestoreBackupProgress();
    else
        closeBackupProgress();
    return written;
}

bool ZTBackupController::performBackupWithDestinationFolder(const QString &folder, const QString &nip, bool automatic,
                                                            QString *bundlePath, Error *errorOut)
{
    Q_UNUSED(automatic); // the bundle is the same; only the caller's presentation differs
    ZTBackupBundle bundle(m_app, folder, nip);
    ZTLOG(QStringLiteral("bb == %1").arg(bundle.description()));
    Error error;
    const bool ok = bundle.performBackup(error);
    // The path is filled in even when the backup failed, so callers must check the return value
    // before using it.
    if (bundlePath)
        *bundlePath = bundle.fullBundlePath();
    if (!ok) {
        if (errorOut)
            *errorOut = error;
        // A failure whose error is empty is neither shown nor reported to the user.
        if (error)
            presentBackupError(error);
    }
    return ok;
}

void ZTBackupController::presentBackupError(const Error &error)
{
    // Logs and shows the error, then closes the progress window if it is still visible.
    ZTLOG(QStringLiteral("error == %1").arg(error.localizedDescription()));
    m_app.presentError(error);
    // The presenter returns once the user has dismissed the error.
    if (m_progress.isVisible())
        m_progress.closeProgressView();
}

// ---------------------------------------------------------------- restore

QString ZTBackupController::safetyBackupFolder()
{
    const QFileInfo support(ZTAppController::applicationSupportFolder());
    // Uses the parent of the support folder: for a support folder "A/Support" the result is
    // "A/Tolvana.old".
    return QDir(support.absolutePath()).filePath(kSafetyBackupFolderName);
}

QString ZTBackupController::restoreMarkerPath()
{
    return QDir(AppPaths::temporaryFolder()).filePath(kRestoreMarkerName);
}

QStringList ZTBackupController::performPreRestoreBackup()
{
    return backupDataInDestination(safetyBackupFolder());
}

void ZTBackupController::restoreData()
{
    const std::optional<QString> chosen = m_chooseSource ? m_chooseSource(lastBackupDirectory()) : std::nullopt;
    if (!chosen)
        return;
    // The chosen bundle's parent folder, not the bundle itself, becomes the next default folder.
    m_sourceBundlePath = *chosen;
    rememberBackupDirectory(QFileInfo(m_sourceBundlePath).absolutePath());
    ZTBackupBundle bundle(m_app, m_sourceBundlePath);
    QString reason;
    if (!bundle.bundleConsistent(&reason)) {
        ZTLOG(QStringLiteral("refused bundle %1: %2").arg(m_sourceBundlePath, reason));
        presentBackupError(
            appError(2, QStringLiteral("Kopia zapasowa wygląda na uszkodzoną, dane nie zostaną odtworzone.")));
        return;
    }
    // The safety backup is what the restore may be undone from: without every company's bundle
    // in it (a failed save, a failed company) nothing is replaced.
    const qsizetype companies = companiesInOrder().size();
    if (performPreRestoreBackup().size() != companies) {
        m_progress.cancelTermination();
        presentBackupError(appError(
            4, QStringLiteral("Nie udało się utworzyć kopii bezpieczeństwa obecnych danych, dane nie zostaną odtworzone.")));
        return;
    }
    // If the marker cannot be written nothing is restored; the safety backup stays on disk.
    if (!createTemporaryFileForSource(m_sourceBundlePath)) {
        m_progress.cancelTermination();
        presentBackupError(appError(
            1, QStringLiteral("Nie można rozpocząć odtwarzania danych - sprawdź czy masz wolne miejsce na dysku.")));
        return;
    }
    // The window now says "Tolvana zostanie uruchomiona ponownie" and waits for its OK, which
    // restarts the program; without a window the restart follows at once.
    if (m_progress.isVisible() && m_progress.willTerminate())
        m_progress.setTerminationAction([this] { restartForRestore(); });
    else
        restartForRestore();
}

void ZTBackupController::restartForRestore()
{
    if (m_relaunch && m_relaunch())
        return;
    // The marker is written: the next start restores. The program ends all the same, so that
    // nothing is changed in data about to be replaced.
    ZTLOG(QStringLiteral("relaunch failed; the restore runs at the next start"));
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool ZTBackupController::createTemporaryFileForSource(const QString &bundlePath)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a partly written marker
    // never appears; a failed open, a short write or a failed commit each return false.
    QSaveFile file(restoreMarkerPath());
    const QByteArray bytes = bundlePath.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool ZTBackupController::needsRestore()
{
    const QFileInfo marker(restoreMarkerPath());
    // Only a readable regular file counts; its content is not read here.
    return marker.exists() && marker.isFile() && !marker.isDir() && marker.isReadable();
}

std::optional<QString> ZTBackupController::sourceBundlePathFromTemporaryFileSource()
{
    QFile file(restoreMarkerPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Trimmed, so a trailing newline or spaces in the marker do not become part of the path.
    const QString path = QString::fromUtf8(file.readAll()).trimmed();
    file.close();
    // A marker that cannot be removed would restore again at every start.
    if (!QFile::remove(restoreMarkerPath()) || path.isEmpty())
        return std::nullopt;
    return path;
}

void ZTBackupController::deployDataFromBackup()
{
    // Reset first, so every early return below leaves it false.
    m_lastDeployOk = false;
    const std::optional<QString> source = sourceBundlePathFromTemporaryFileSource();
    if (!source) {
        presentBackupError(
            appError(3, QStringLiteral("Nie można rozpocząć odtwarzania danych, plik z kopią nie istnieje.")));
        return;
    }
    m_sourceBundlePath = *source;
    ZTBackupBundle bundle(m_app, m_sourceBundlePath);
    QString reason;
    if (!bundle.bundleConsistent(&reason)) {
        ZTLOG(QStringLiteral("refused bundle %1: %2").arg(m_sourceBundlePath, reason));
        presentBackupError(
            appError(2, QStringLiteral("Kopia zapasowa wygląda na uszkodzoną, odtwarzanie danych zostanie przerwane.")));
        return;
    }
    // Progress is shown only after the bundle passed its check; on a deploy failure
    // presentBackupError closes it.
    showRestoreProgress();
    Error error;
    m_lastDeployOk = bundle.deploy(error);
    if (!m_lastDeployOk) {
        presentBackupError(error);
        return;
    }
    closeRestoreProgress();
}

void ZTBackupController::closeRestoreProgress()
{
    // "Dane zostały odtworzone" stays until the user acknowledges it; the start goes on beneath.
    m_progress.updateRestoreProgress();
}

// ---------------------------------------------------------------- before a new release

bool ZTBackupController::requiresBackup()
{
    const QString last = m_app.settings().stringValue(kLastRunningVersionKey);
    // An empty value, as on a first run, needs no backup; any other difference does, so stored
    // "12" against build "13" gives true.
    return !last.isEmpty() && last != ZTAppController::kBuildVersion;
}

QString ZTBackupController::backupsFolderFor(const QString &nip)
{
    return QDir(ZTAppController::applicationSupportFolderForNip(nip)).filePath(kBackupsFolderName);
}

QString ZTBackupController::versionBackupFolderFor(const QString &nip) const
{
    const QString last = m_app.settings().stringValue(kLastRunningVersionKey);
    // backupFormerVersionData does not catch this, so it reaches that method's caller and stops
    // the remaining companies.
    if (last.isEmpty())
        throw NamedException(QStringLiteral("ZTBackupImpossibleException"),
                             QStringLiteral("backup requested, but no lastRunningVersion key"));
    // A stored version "12" gives the "Backup-r12" folder inside the company's Backups folder.
    return QDir(backupsFolderFor(nip)).filePath(QStringLiteral("Backup-r") + last);
}

void ZTBackupController::cleanupFormerBackupsFor(const QString &nip)
{
    const QString folder = ZTAppController::applicationSupportFolderForNip(nip);
    QDir dir(folder);
    if (!dir.exists()) {
        ZTLOG(QStringLiteral("Error accessing application support folder for nip %1, %2, %3")
                  .arg(nip, QStringLiteral("no such folder"), folder));
        return;
    }
    // Matched against "/" plus a bare file name, so the slash anchors the start. "backup-R12"
    // matches case-insensitively, while "Backup-r" alone and the "Backups" folder itself do not.
    static const QRegularExpression former(QStringLiteral("/Backup-r.+$"), QRegularExpression::CaseInsensitiveOption);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!former.match(QLatin1Char('/') + entry.fileName()).hasMatch())
            continue;
        // The Backups folder is created only when there is an entry to move; a failed rename is
        // logged and the entry stays where it is.
        QDir().mkpath(backupsFolderFor(nip));
        const QString target = QDir(backupsFolderFor(nip)).filePath(entry.fileName());
        if (!QDir().rename(entry.filePath(), target))
            ZTLOG(QStringLiteral("Error moving former backup folder: %1, %2").arg(entry.filePath(), target));
    }
}

void ZTBackupController::backupFormerVersionData()
{
    // Each company first has its former backup folders moved into Backups, then gets a new bundle
    // for the last running version; bundle failures are logged and the loop continues.
    for (const QString &nip : companiesInOrder()) {
        cleanupFormerBackupsFor(nip);
        ZTBackupBundle bundle(m_app, versionBackupFolderFor(nip), nip);
        Error error;
        if (!bundle.performBackup(error))
            ZTLOG(QStringLiteral("Backup error: %1").arg(error.localizedDescription()));
    }
}
