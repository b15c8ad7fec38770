/*
 * Writes and restores a company's backup bundle. The bundle is a folder holding a copy of the
 * company's data folder under AppSupport, a settings property list under Prefs, and a metadata
 * property list with versions, original paths, the NIP and SHA-1 digests. performBackup creates
 * the bundle, copies the data, writes the settings, and writes the metadata last, removing the
 * bundle on failure. During the copy, the store goes through an SQLite-level copy, and its
 * companion files and older backups are left out. bundleConsistent checks a bundle it is given,
 * and deploy copies its data into a hidden staging folder beside the live one, swaps the two and
 * merges the settings. m_nip decides dataPath(); a bundle opened by path gets it from its
 * metadata.
 */
#include "ZTBackupBundle.h"

#include "app/ZTAppController.h"
#include "app/ZTCompanyLock.h"
#include "app/ZTCoreDataBootstrapper.h"
#include "app/ZTDefaultsManager.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/PropertyList.h"
#include "platform/SettingsStore.h"
#include "platform/Sha1.h"
#include "platform/SqliteBackup.h"
#include "platform/SqliteStore.h"
#include "platform/ZTLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

const QString ZTBackupBundle::kBundleExtension = QStringLiteral("tolvana-backup");
const QString ZTBackupBundle::kMetadataFileName = QStringLiteral("Tolvana Backup.plist");
const QString ZTBackupBundle::kAppSupportName = QStringLiteral("AppSupport");
const QString ZTBackupBundle::kPrefsFolderName = QStringLiteral("Prefs");
const QString ZTBackupBundle::kBundleVersionKey = QStringLiteral("ZTBundleVersion");
const QString ZTBackupBundle::kBuildRevisionKey = QStringLiteral("ZTBuildRevision");
const QString ZTBackupBundle::kModelVersionKey = QStringLiteral("ZTModelVersion");
const QString ZTBackupBundle::kOriginalStorePathKey = QStringLiteral("ZTOriginalStorePath");
const QString ZTBackupBundle::kOriginalPrefsPathKey = QStringLiteral("ZTOriginalPrefsPath");
const QString ZTBackupBundle::kStoreDataDigestKey = QStringLiteral("ZTStoreDataDigest");
const QString ZTBackupBundle::kPrefsDataDigestKey = QStringLiteral("ZTPrefsDataDigest");
const QString ZTBackupBundle::kNipKey = QStringLiteral("ZTNip");

namespace {

QString storeFileName()
{
    return ZTCoreDataBootstrapper::kProductionStoreName + ZTCoreDataBootstrapper::kStoreExtension;
}

Error posixError(int code, const QString &message, const QString &path = {})
{
    // Both message keys carry the same text.
    QVariantMap info{{Error::kMessageKey, message}, {Error::kLocalizedDescriptionKey, message}};
    if (!path.isEmpty())
        info.insert(QStringLiteral("NSFilePath"), path);
    return Error(Error::posixDomain(), code, info);
}

Error fileError(const QString &what, const QString &path)
{
    // errno is used when it is set; otherwise EIO is used, so the error never carries code 0.
    const int code = errno ? errno : EIO;
    return posixError(code, QStringLiteral("%1: %2 (%3)").arg(what, path, QString::fromLocal8Bit(std::strerror(code))), path);
}

// Earlier backups kept inside the data folder are never copied into a new one, nor the running
// window program's hold on the folder.
bool isExcludedFromBackup(const QString &relativePath)
{
    // The pattern is case-insensitive and unanchored, so it matches at any depth of the relative
    // path. The lock file is excluded only at the top of the data folder.
    static const QRegularExpression backupItem(QStringLiteral("/Backup."),
                                               QRegularExpression::CaseInsensitiveOption);
    return backupItem.match(relativePath).hasMatch() || relativePath == QLatin1Char('/') + ZTCompanyLock::kLockFileName;
}

// The store's own companions: the copy of the store is complete without them, and a stale log
// beside a restored store must never be replayed into it.
bool isStoreCompanion(const QString &relativePath)
{
    // Relative paths start with '/', because copyTree builds them from an empty root.
    const QString store = QLatin1Char('/') + storeFileName();
    return relativePath == store + QStringLiteral("-wal") || relativePath == store + QStringLiteral("-shm") ||
           relativePath == store + QStringLiteral("-journal");
}

// Copies a folder tree without following or copying symbolic links. Items for which skip()
// answers true are left out with everything below them; copyFile may take over a file.
bool copyTree(const QString &source, const QString &destination, const QString &relative,
              const std::function<bool(const QString &)> &skip,
              const std::function<std::optional<bool>(const QString &, const QString &, const QString &, Error &)> &copyFile,
              Error &error)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(destination)) {
        error = fileError(QStringLiteral("Nie można utworzyć katalogu"), destination);
        return false;
    }
    // Hidden and system entries are included. Sorting by name fixes the copy order.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString rel = relative + QLatin1Char('/') + entry.fileName();
        // Links are dropped before skip() sees them, and a skipped folder is not entered.
        if (entry.isSymLink() || skip(rel))
            continue;
        const QString target = QDir(destination).filePath(entry.fileName());
        if (entry.isDir()) {
            if (!copyTree(entry.filePath(), target, rel, skip, copyFile, error))
                return false;
        } else if (entry.isFile()) {
            if (copyFile) {
                // nullopt means the hook left the file alone and it is copied normally. true means
                // the hook copied it. false stops the whole tree with the error the hook filled
                // in.
                const std::optional<bool> handled = copyFile(rel, entry.filePath(), target, error);
                if (handled.has_value()) {
                    if (!*handled)
                        return false;
                    continue;
                }
            }
            // QFile::copy does not overwrite an existing target, so copying into a folder that
            // already holds the same file fails.
            if (!QFile::copy(entry.filePath(), target)) {
                error = fileError(QStringLiteral("Nie można skopiować pliku"), entry.filePath());
                return false;
            }
        }
        // Sockets, pipes and devices are not data.
    }
    return true;
}

// Exchanges two folders in one step where the system allows it, so that no moment exists in
// which the data folder is missing.
bool exchangeFolders(const QString &a, const QString &b)
{
#if defined(__linux__) && defined(RENAME_EXCHANGE)
    // RENAME_EXCHANGE swaps the two names in one call; both paths must exist.
    if (::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                    RENAME_EXCHANGE) == 0)
        return true;
    // Only errors meaning the exchange itself is unsupported fall through to the two-rename
    // fallback. Any other failure is returned as is.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#endif
    // Two renames, undone when the second fails.
    // A hidden name, so that a folder left here by a crash is never taken for a company.
    const QFileInfo target(b);
    // If b ends in "Data", the aside name is ".Data.swap" in the same parent folder, so every
    // rename stays within one folder.
    const QString aside = QDir(target.absolutePath()).filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".swap"));
    // Moving b aside first frees its name for a.
    if (::rename(QFile::encodeName(b).constData(), QFile::encodeName(aside).constData()) != 0)
        return false;
    if (::rename(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) != 0) {
        // errno is saved across the undoing rename, so the caller still sees why the second rename
        // failed.
        const int saved = errno;
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(b).constData());
        errno = saved;
        return false;
    }
    // After this, a holds b's former contents and b holds a's: the folders have exchanged names.
    return ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(a).constData()) == 0;
}

bool isRegularFile(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo::isFile follows links, so the link test is needed separately.
    return info.exists() && !info.isSymLink() && info.isFile();
}

} // namespace

// ---------------------------------------------------------------- construction

ZTBackupBundle::ZTBackupBundle(ZTAppController &app, const QString &destinationFolder, const QString &nip)
    : m_app(app), m_parentFolder(destinationFolder), m_nip(nip)
{
    // The timestamp is taken once here, so the bundle's name does not change during a backup.
    setupBundleName();
}

ZTBackupBundle::ZTBackupBundle(ZTAppController &app, const QString &bundlePath) : m_app(app)
{
    // cleanPath drops a trailing slash, so fileName() gives the bundle folder's name. m_nip stays
    // empty until bundleConsistent or deploy sets it.
    const QFileInfo info(QDir::cleanPath(bundlePath));
    m_parentFolder = info.absolutePath();
    m_bundleName = info.fileName();
    m_fullBundlePath = info.absoluteFilePath();
}

void ZTBackupBundle::setupBundleName()
{
    const QString stamp = Clock::now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    // The name holds the NIP, the local time to the second and the extension. A second backup of
    // the same company within one second gets the same name, which
    // prepareBackupBundleInFolderAtPath rejects.
    m_bundleName = QStringLiteral("Tolvana %1 %2.%3").arg(m_nip, stamp, kBundleExtension);
    m_fullBundlePath = QDir(m_parentFolder).filePath(m_bundleName);
}

QString ZTBackupBundle::description() const
{
    return QStringLiteral("<ZTBackupBundle name: %1, parent folder: %2, full path: %3>")
        .arg(m_bundleName, m_parentFolder, m_fullBundlePath);
}

// ---------------------------------------------------------------- paths

QString ZTBackupBundle::dataPath() const
{
    // The path follows m_nip, so it changes once deploy or bundleConsistent sets the NIP.
    return ZTAppController::applicationSupportFolderForNip(m_nip);
}

QString ZTBackupBundle::prefsPath() const
{
    return m_app.settings().filePath();
}

QString ZTBackupBundle::plistName()
{
    return AppPaths::applicationIdentifier() + QStringLiteral(".plist");
}

QString ZTBackupBundle::metadataPath() const
{
    return QDir(m_fullBundlePath).filePath(kMetadataFileName);
}

QString ZTBackupBundle::backedupAppSupportPath() const
{
    return QDir(m_fullBundlePath).filePath(kAppSupportName);
}

QString ZTBackupBundle::backedupStorePath() const
{
    return QDir(backedupAppSupportPath()).filePath(storeFileName());
}

QString ZTBackupBundle::backedupPrefsFolderPath() const
{
    return QDir(m_fullBundlePath).filePath(kPrefsFolderName);
}

QString ZTBackupBundle::backedupPrefsPath() const
{
    return QDir(backedupPrefsFolderPath()).filePath(plistName());
}

// ---------------------------------------------------------------- digests

std::optional<QByteArray> ZTBackupBundle::SHA1DigestWithPath(const QString &path, Error &error)
{
    return Sha1::ofFile(path, error);
}

std::optional<QByteArray> ZTBackupBundle::SHA1DigestWithPlist(const QVariantMap &plist, Error &error)
{
    // performBackup writes the settings file with the same call and format.
    // verifyDigestsWithMetadata later compares this digest with the hash of that written file.
    const std::optional<QByteArray> bytes = PropertyList::toData(plist, PropertyList::Format::Xml);
    if (!bytes) {
        error = Error::withLocalizedDescription(Error::applicationDomain(), 0,
                                                QStringLiteral("Nie można załadować danych."));
        return std::nullopt;
    }
    return Sha1::ofData(*bytes);
}

// ---------------------------------------------------------------- writing

QVariantMap ZTBackupBundle::settingsForBackup() const
{
    // Shared settings come first and the company's own are laid over them, so a key present in
    // both takes the company's value.
    QVariantMap settings = m_app.defaultsManager().sharedSettings();
    if (const std::optional<QVariantMap> own = m_app.defaultsManager().settingsForNip(m_nip)) {
        for (auto it = own->cbegin(); it != own->cend(); ++it)
            settings.insert(it.key(), it.value());
    }
    return settings;
}

bool ZTBackupBundle::prepareBackupBundleInFolderAtPath(const QString &path, Error &error)
{
    // The bundle path is recomputed from the folder passed in, replacing the one set by the
    // constructor.
    m_fullBundlePath = QDir(path).filePath(m_bundleName);
    // exists() follows links, so a dangling link at the bundle's name is caught only by the
    // isSymLink test. Any of these cases fails with EEXIST before anything is created.
    if (QFileInfo::exists(m_fullBundlePath) || QFileInfo::exists(backedupPrefsFolderPath()) ||
        QFileInfo(m_fullBundlePath).isSymLink()) {
        error = posixError(EEXIST, QStringLiteral("Plik o tej nazwie już istnieje"), m_fullBundlePath);
        return false;
    }
    // Making the Prefs folder also creates the bundle folder above it.
    if (!QDir().mkpath(backedupPrefsFolderPath())) {
        error = fileError(QStringLiteral("Nie można utworzyć katalogu"), backedupPrefsFolderPath());
        return false;
    }
    return true;
}

std::optional<QVariantMap> ZTBackupBundle::backupMetadataDictionaryWithPreferencesPlist(const QVariantMap &prefs,
                                                                                      Error &error)
{
    // The copy, not the live file: with a write-ahead log the live file alone is not the store.
    const std::optional<QByteArray> storeDigest = SHA1DigestWithPath(backedupStorePath(), error);
    if (!storeDigest)
        return std::nullopt;
    const std::optional<QByteArray> prefsDigest = SHA1DigestWithPlist(prefs, error);
    if (!prefsDigest)
        return std::nullopt;
    Error versionError;
    // versionError is never checked: an unreadable model version is recorded as 0 and does not
    // stop the backup.
    const std::optional<int> modelVersion =
        SqliteStore::readStoreModelVersion(ZTCoreDataBootstrapper::fullProductionStorePathForNip(m_nip), versionError);
    QVariantMap metadata{
        {kBundleVersionKey, QStringLiteral(TOLVANA_VERSION)},
        {kBuildRevisionKey, ZTAppController::kBuildVersion},
        {kModelVersionKey, qlonglong(modelVersion.value_or(0))},
        {kOriginalStorePathKey, ZTCoreDataBootstrapper::fullProductionStorePathForNip(m_nip)},
        {kOriginalPrefsPathKey, prefsPath()},
        {kStoreDataDigestKey, *storeDigest},
        {kPrefsDataDigestKey, *prefsDigest},
    };
    // The NIP is stored only when it is not empty. bundleConsistent and deploy reject a bundle
    // whose metadata lacks a usable NIP.
    if (!m_nip.isEmpty())
        metadata.insert(kNipKey, m_nip);
    return metadata;
}

bool ZTBackupBundle::prepareBackupMetadataWithPreferencesPlist(const QVariantMap &prefs, Error &error)
{
    // The bundle folder is checked again just before the metadata is written, because the data
    // copy ran in between.
    if (!QFileInfo(m_fullBundlePath).isDir()) {
        error = posixError(ENOENT, QStringLiteral("Nie można stworzyć kopii zapasowej - wybrany folder nie istnieje."),
                           m_fullBundlePath);
        return false;
    }
    if (QFileInfo::exists(metadataPath())) {
        error = posixError(EEXIST,
                           QStringLiteral("Nie można stworzyć kopii zapasowej - kopia już istnieje w wybranym folderze."),
                           metadataPath());
        return false;
    }
    const std::optional<QVariantMap> metadata = backupMetadataDictionaryWithPreferencesPlist(prefs, error);
    if (!metadata)
        return false;
    const std::optional<QByteArray> bytes = PropertyList::toData(*metadata, PropertyList::Format::Xml);
    if (!bytes) {
        error = Error::withLocalizedDescription(
            Error::applicationDomain(), 0,
            QStringLiteral("Nie można utworzyć metadanych - kopia zapasowa nie zostanie utworzona."));
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial metadata file.
    QSaveFile file(metadataPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        error = fileError(QStringLiteral("Nie można zapisać pliku"), metadataPath());
        return false;
    }
    return true;
}

bool ZTBackupBundle::copyDataFolder(Error &error)
{
    // This is the store's relative path as copyTree reports it: "/" followed by the store file
    // name.
    const QString store = QLatin1Char('/') + storeFileName();
    return copyTree(
        dataPath(), backedupAppSupportPath(), QString(),
        [](const QString &rel) { return isExcludedFromBackup(rel) || isStoreCompanion(rel); },
        [&store](const QString &rel, const QString &from, const QString &to, Error &e) -> std::optional<bool> {
            if (rel != store)
                return std::nullopt;
            // The store file goes through sqliteCopyDatabase rather than a byte copy. Every other
            // file falls back to QFile::copy.
            return sqliteCopyDatabase(from, to, e);
        },
        error);
}

bool ZTBackupBundle::performBackup(Error &error)
{
    // The settings are gathered before anything is created on disk.
    const QVariantMap prefs = settingsForBackup();
    if (!prepareBackupBundleInFolderAtPath(m_parentFolder, error))
        return false;

    // The metadata comes last: it records the digests of what was really written, and a bundle
    // without it never passes the check.
    bool written = copyDataFolder(error);
    if (written) {
        const std::optional<QByteArray> bytes = PropertyList::toData(prefs, PropertyList::Format::Xml);
        if (!bytes) {
            error = Error::withLocalizedDescription(Error::applicationDomain(), 0,
                                                    QStringLiteral("Nie można załadować danych."));
            written = false;
        } else {
            QSaveFile file(backedupPrefsPath());
            // An open failure, a short write or a failed commit all count as failure.
            written = file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit();
            if (!written)
                error = fileError(QStringLiteral("Nie można zapisać pliku"), backedupPrefsPath());
        }
    }
    if (written) {
        // Both facts are taken before the metadata step. If the bundle folder is already gone, or
        // a metadata file already exists, the failure is left alone and nothing is removed.
        const bool bundleVanished = !QFileInfo(m_fullBundlePath).isDir();
        const bool metadataPresent = QFileInfo::exists(metadataPath());
        if (prepareBackupMetadataWithPreferencesPlist(prefs, error))
            return true;
        if (bundleVanished || metadataPresent)
            return false; // not ours to remove
    }
    ZTLOG(QStringLiteral("backup failed: %1").arg(error.localizedDescription()));
    // The whole bundle folder is removed, including a partial data copy and the settings file.
    cleanupFailedBackup();
    return false;
}

void ZTBackupBundle::cleanupFailedBackup()
{
    if (QFileInfo(m_fullBundlePath).isDir()) {
        ZTLOG(QStringLiteral("removing failed backup at: %1").arg(m_fullBundlePath));
        QDir(m_fullBundlePath).removeRecursively();
    }
}

// ---------------------------------------------------------------- checking

bool ZTBackupBundle::isPlainFolderName(const QString &nip)
{
    // Slashes, backslashes and control characters are rejected. With the other tests, this keeps a
    // NIP to one path component that cannot climb out of its parent, is not hidden, and is not one
    // of the reserved folder names.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\\\x00-\\x1f]"));
    return !nip.trimmed().isEmpty() && !nip.contains(QStringLiteral("..")) && !nip.startsWith(QLatin1Char('.')) &&
           nip != ZTCoreDataBootstrapper::kNoNipFolderName && nip != ZTAppController::kCustomTemplatesFolderName &&
           !unsafe.match(nip).hasMatch();
}

std::optional<QVariantMap> ZTBackupBundle::readMetadata() const
{
    // A link or folder in place of the metadata file counts as missing.
    if (!isRegularFile(metadataPath()))
        return std::nullopt;
    const PropertyList::ReadResult read = PropertyList::fromFile(metadataPath());
    if (!read.ok() || read.value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return read.value.toMap();
}

bool ZTBackupBundle::verifyDigestsWithMetadata(const QVariantMap &metadata, QString *reason) const
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QVariant storeRecorded = metadata.value(kStoreDataDigestKey);
    const QVariant prefsRecorded = metadata.value(kPrefsDataDigestKey);
    // Both digests must be stored as byte arrays; a missing key or any other type fails.
    if (storeRecorded.typeId() != QMetaType::QByteArray || prefsRecorded.typeId() != QMetaType::QByteArray)
        return fail(QStringLiteral("the metadata lacks a digest"));
    // Only regular files pass, so a link in place of either copy fails here.
    if (!isRegularFile(backedupStorePath()))
        return fail(QStringLiteral("the store copy is missing"));
    if (!isRegularFile(backedupPrefsPath()))
        return fail(QStringLiteral("the settings file is missing"));
    Error error;
    const std::optional<QByteArray> store = SHA1DigestWithPath(backedupStorePath(), error);
    if (!store)
        return fail(QStringLiteral("the store copy cannot be read"));
    const std::optional<QByteArray> prefs = SHA1DigestWithPath(backedupPrefsPath(), error);
    if (!prefs)
        return fail(QStringLiteral("the settings file cannot be read"));
    // The freshly computed hashes must equal the recorded digests byte for byte.
    if (*store != storeRecorded.toByteArray())
        return fail(QStringLiteral("the store copy does not match its digest"));
    if (*prefs != prefsRecorded.toByteArray())
        return fail(QStringLiteral("the settings file does not match its digest"));
    return true;
}

bool ZTBackupBundle::bundleConsistent(QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QFileInfo bundle(m_fullBundlePath);
    if (!bundle.isDir() || !bundle.isReadable())
        return fail(QStringLiteral("the bundle is not a readable folder"));

    // Every item must be readable, and none may be a link: a link could point anywhere.
    std::function<std::optional<QString>(const QString &)> walk = [&walk](const QString &folder) -> std::optional<QString> {
        // Each readable folder is entered, so one link or unreadable item anywhere in the bundle
        // fails the whole check.
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            if (entry.isSymLink())
                return QStringLiteral("the bundle holds a symbolic link: %1").arg(entry.filePath());
            if (!entry.isReadable())
                return QStringLiteral("an item cannot be read: %1").arg(entry.filePath());
            if (entry.isDir()) {
                if (std::optional<QString> found = walk(entry.filePath()))
                    return found;
            }
        }
        return std::nullopt;
    };
    if (const std::optional<QString> problem = walk(m_fullBundlePath))
        return fail(*problem);

    const std::optional<QVariantMap> metadata = readMetadata();
    if (!metadata)
        return fail(QStringLiteral("the metadata is missing or not a property list"));
    const QVariant nip = metadata->value(kNipKey);
    if (nip.typeId() != QMetaType::QString || !isPlainFolderName(nip.toString()))
        return fail(QStringLiteral("the metadata names no usable NIP"));
    // verifyDigestsWithMetadata writes its own reason.
    if (!verifyDigestsWithMetadata(*metadata, reason))
        return false;
    // m_nip is set only after every check passes, so a rejected bundle leaves dataPath()
    // unchanged.
    m_nip = nip.toString();
    return true;
}

// ---------------------------------------------------------------- deploying

bool ZTBackupBundle::deploy(Error &error)
{
    auto fail = [&error](const QString &message) {
        error = Error::withLocalizedDescription(Error::applicationDomain(), 2, message);
        ZTLOG(QStringLiteral("deploy failed: %1").arg(message));
        return false;
    };
    // deploy repeats the metadata, NIP and settings checks but not the digest check.
    const std::optional<QVariantMap> metadata = readMetadata();
    if (!metadata)
        return fail(QStringLiteral("Kopia zapasowa nie ma metadanych."));
    const QString nip = metadata->value(kNipKey).toString();
    if (!isPlainFolderName(nip))
        return fail(QStringLiteral("Kopia zapasowa nie wskazuje firmy."));
    if (!isRegularFile(backedupPrefsPath()))
        return fail(QStringLiteral("Kopia zapasowa nie ma ustawień."));
    const PropertyList::ReadResult prefsRead = PropertyList::fromFile(backedupPrefsPath());
    if (!prefsRead.ok() || prefsRead.value.typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("Ustawienia w kopii zapasowej są nieczytelne."));
    const QVariantMap prefs = prefsRead.value.toMap();
    // From here on, dataPath() is this NIP's folder.
    m_nip = nip;

    // This is read before the swap: when no company is known yet, the shared settings are replaced
    // from the bundle below.
    const bool noCompanyYet = m_app.knownCompanyNips().isEmpty();
    const QString target = dataPath();
    const QString parent = QFileInfo(target).absolutePath();
    // The hidden staging folder sits in the same parent as the live one, so the swap is a rename
    // within one folder.
    const QString staging = QDir(parent).filePath(QStringLiteral(".%1.restoring").arg(nip));

    // 1. The bundle's data goes beside the live folder first: until the swap, nothing live changes.
    if (!QDir().mkpath(parent))
        return fail(QStringLiteral("Nie można utworzyć katalogu %1.").arg(parent));
    // A staging folder left by an earlier attempt is removed first, because QFile::copy would not
    // overwrite its files.
    if (QFileInfo::exists(staging))
        QDir(staging).removeRecursively();
    Error copyError;
    // When failAt answers true for a step, that step is handled as failed. Only the store's
    // companions are skipped in this copy.
    if (failAt(DeployStep::StageCopy) ||
        !copyTree(backedupAppSupportPath(), staging, QString(), [](const QString &rel) { return isStoreCompanion(rel); },
                  nullptr, copyError)) {
        QDir(staging).removeRecursively();
        return fail(QStringLiteral("Nie można skopiować danych z kopii zapasowej: %1").arg(copyError.localizedDescription()));
    }

    // 2. The swap: one exchange of names, so the folder holds either all old or all new data.
    const bool hadData = QFileInfo(target).isDir();
    bool swapped = false;
    if (!failAt(DeployStep::Swap)) {
        // Existing data is exchanged with the staging folder. With no data yet, a plain rename
        // moves the staging folder into place.
        swapped = hadData ? exchangeFolders(staging, target)
                          : ::rename(QFile::encodeName(staging).constData(), QFile::encodeName(target).constData()) == 0;
    }
    if (!swapped) {
        QDir(staging).removeRecursively();
        return fail(QStringLiteral("Nie można podmienić danych firmy %1.").arg(nip));
    }

    // 3. The replaced data now sits in the staging name. The automatic backups of former
    // releases are not part of any bundle; keep them with the company.
    if (hadData) {
        const QString oldBackups = QDir(staging).filePath(QStringLiteral("Backups"));
        const QString newBackups = QDir(target).filePath(QStringLiteral("Backups"));
        // The old Backups folder moves into the restored data only when the bundle brought none of
        // its own.
        if (QFileInfo(oldBackups).isDir() && !QFileInfo::exists(newBackups))
            QDir().rename(oldBackups, newBackups);
        // Failing to remove the replaced data is only logged, because the restored data is already
        // in place.
        if (failAt(DeployStep::RemoveReplaced) || !QDir(staging).removeRecursively())
            ZTLOG(QStringLiteral("replaced data left at: %1").arg(staging));
    }

    // 4. Settings.
    if (noCompanyYet) {
        if (failAt(DeployStep::SharedSettings))
            return fail(QStringLiteral("Nie można odtworzyć ustawień."));
        // Shared settings are replaced only when no company existed before this restore.
        m_app.defaultsManager().replaceSharedSettingsWithSettings(prefs);
    }
    if (failAt(DeployStep::CompanySettings))
        return fail(QStringLiteral("Nie można odtworzyć ustawień firmy %1.").arg(nip));
    // The bundle's settings are added under the NIP on every successful deploy.
    m_app.defaultsManager().addPerNipSettingsFromSettings(prefs, nip);
    return true;
}
