/*
 * Locates and opens a company's store. Paths are built from the application folder, the company's
 * NIP and the store name. managedObjectContext opens the store once, with automatic migration, and
 * then attaches the company's settings, folder and numbering hooks to the new context. Failures at
 * each step go through presentError, which logs the built error beside the underlying one and
 * hands the built one to the optional presenter. The same path rules serve moving older data files
 * into a company folder, where each entry is copied before it is removed.
 */
#include "ZTCoreDataBootstrapper.h"

#include "ZTAppController.h"
#include "model/ZTCompanyContext.h"
#include "model/ZTStoreModel.h"
#include "numbering/ZTNumberingIssueHooks.h"
#include "numbering/ZTProgramStoreModel.h"
#include "platform/AppPaths.h"
#include "platform/ManagedObjectContext.h"
#include "platform/SqliteStore.h"
#include "platform/ZTLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString ZTCoreDataBootstrapper::kProductionStoreName = QStringLiteral("Tolvana");
const QString ZTCoreDataBootstrapper::kStoreExtension = QStringLiteral(".store");
const QString ZTCoreDataBootstrapper::kNoNipFolderName = QStringLiteral("_bez_NIP");

namespace {

constexpr int kFileErrorCode = 13;

// Renders a map for the log as "{key = value; key = value}" in the map's key order, e.g. {path =
// /data}.
QString describe(const QVariantMap &map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(it.key() + QStringLiteral(" = ") + it.value().toString());
    return QStringLiteral("{") + parts.join(QStringLiteral("; ")) + QStringLiteral("}");
}

// A null error logs as "(null)"; any other as its domain, code and localized text on one line.
QString describe(const Error &error)
{
    if (error.isNull())
        return QStringLiteral("(null)");
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"")
        .arg(error.domain())
        .arg(error.code())
        .arg(error.localizedDescription());
}

// Copies a file or a whole folder; the destination must not exist yet.
bool copyItem(const QString &from, const QString &to)
{
    const QFileInfo info(from);
    // Anything but a real folder, a symbolic link to a folder included, goes to QFile::copy as one
    // item, so links are never descended into.
    if (!info.isDir() || info.isSymLink())
        return QFile::copy(from, to);
    // An existing destination fails the copy, so nothing is merged into it; the first failing
    // entry stops the walk, and what was copied so far stays.
    if (QFileInfo::exists(to) || !QDir().mkdir(to))
        return false;
    const QDir dir(from);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        if (!copyItem(dir.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

bool removeItem(const QString &path)
{
    const QFileInfo info(path);
    // A link is removed itself, never the folder it points to.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

ZTCoreDataBootstrapper::ZTCoreDataBootstrapper(QString storeName, QString companyFolder,
                                               std::shared_ptr<const StoreModel> model)
    : m_storeName(std::move(storeName)), m_companyFolder(std::move(companyFolder)),
      m_model(model ? std::move(model) : ztStoreModel())
{
}

ZTCoreDataBootstrapper::~ZTCoreDataBootstrapper() = default;

QString ZTCoreDataBootstrapper::companyFolderForNip(const QString &nip)
{
    // Example: NIP "1234567890" gives <application folder>/1234567890; an empty NIP gives
    // <application folder>/_bez_NIP.
    return QDir(AppPaths::applicationFolder()).filePath(nip.isEmpty() ? kNoNipFolderName : nip);
}

ManagedObjectContext *ZTCoreDataBootstrapper::managedObjectContext()
{
    // The flag is set before the open, so a failed open is never retried: every later call returns
    // the same null context.
    if (m_openAttempted)
        return m_context.get();
    if (m_storeName.isEmpty())
        ztConsistencyFailure("PRECONDITION", "storeName != nil", __FILE__, static_cast<const char *>(__func__),
                             __LINE__);
    m_openAttempted = true;

    if (!QDir().mkpath(m_companyFolder)) {
        const Error built = Error::withLocalizedDescription(
            Error::applicationDomain(), kFileErrorCode, QStringLiteral("Nie można utworzyć katalogu dla danych."));
        presentError(built, Error(Error::posixDomain(), 0, {{QStringLiteral("path"), m_companyFolder}}),
                     m_presenter);
        // The open below is still attempted; it reports its own error.
    }

    StoreOpenOptions options;
    options.migrateAutomatically = true;
    options.inferMappingAutomatically = true;
    options.migrationSteps = ztStoreMigrationSteps();
    // Read-only opening always implies a reading session, while readOnly itself comes only from
    // m_opensReadOnly.
    options.forReading = m_opensForReading || m_opensReadOnly;
    options.readOnly = m_opensReadOnly;
    Error error;
    m_context = ManagedObjectContext::open(fullStorePath(), m_model, options, error);
    if (!m_context) {
        m_openError = error;
        ZTLOG(QStringLiteral("Migration error = %1, userinfo == %2").arg(describe(error), describe(error.userInfo())));
        if (m_presenter)
            m_presenter(error);
    } else {
        // The company as its documents see it: its folder and the numbering lent to them.
        ZTCompanyContext &company = ZTCompanyContext::of(*m_context);
        // Without settings set here, the company context keeps its default, the process's
        // settings.
        if (m_settings)
            company.setSettings(*m_settings);
        company.setFolder(m_companyFolder);
        company.setIssueHooks(std::make_shared<ZTNumberingIssueHooks>());
    }
    return m_context.get();
}

QString ZTCoreDataBootstrapper::fullStorePath() const
{
    return fullStorePathForApplicationSupportFolderWithPath(m_companyFolder);
}

QString ZTCoreDataBootstrapper::fullStorePathForNip(const QString &nip) const
{
    return fullStorePathForApplicationSupportFolderWithPath(companyFolderForNip(nip));
}

QString ZTCoreDataBootstrapper::fullStorePathForApplicationSupportFolderWithPath(const QString &folder) const
{
    // Example: store name "Tolvana" in folder F gives F/Tolvana.store.
    return QDir(folder).filePath(m_storeName + kStoreExtension);
}

QString ZTCoreDataBootstrapper::fullStorePathWithName(const QString &name)
{
    ZTAppController *controller = ZTAppController::instance();
    // Needs the controller registered through setInstance; the folder follows that controller's
    // current NIP, not this object's company folder.
    ZT_ASSERT(controller != nullptr);
    return QDir(controller->applicationSupportFolderForCurrentNip()).filePath(name + kStoreExtension);
}

QString ZTCoreDataBootstrapper::fullProductionStorePath()
{
    return fullStorePathWithName(kProductionStoreName);
}

QString ZTCoreDataBootstrapper::fullProductionStorePathForNip(const QString &nip)
{
    // Always uses the production name, whatever store name an instance was given.
    return QDir(companyFolderForNip(nip)).filePath(kProductionStoreName + kStoreExtension);
}

int ZTCoreDataBootstrapper::storeCurrentModelVersion() const
{
    Error error;
    // Reads the version from the store file itself, without opening a context.
    const std::optional<int> version = SqliteStore::readStoreModelVersion(fullStorePath(), error);
    if (!version)
        ZTLOG(QStringLiteral("store metadata unreadable: %1").arg(describe(error)));
    // A missing version is logged first and then fails this assertion, before the dereference
    // below.
    ZT_ASSERT_TEXT(version.has_value(), "nil != storeMetadata");
    return *version;
}

bool ZTCoreDataBootstrapper::moveStoreFilesFromFolderWithPath(const QString &sourceFolder, const QString &nip)
{
    return moveFilesFromFolderWithPath(sourceFolder, nip, true);
}

bool ZTCoreDataBootstrapper::moveFilesFromFolderWithPath(const QString &sourceFolder, const QString &nip, bool copy)
{
    const QString destination = companyFolderForNip(nip);
    if (!QDir().mkpath(destination)) {
        const Error built = Error::withLocalizedDescription(
            Error::applicationDomain(), kFileErrorCode,
            QStringLiteral("Nie można utworzyć katalogu dla danych firmy. Katalog: %1").arg(destination));
        presentError(built, Error(Error::posixDomain(), 0, {{QStringLiteral("path"), destination}}), m_presenter);
        return false;
    }

    bool allMoved = true;
    const QDir source(sourceFolder);
    const QStringList entries =
        source.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : entries) {
        const QString from = source.filePath(name);
        // The destination lives inside the source folder: never move it into itself.
        if (from.contains(destination))
            continue;
        const QString to = QDir(destination).filePath(name);
        // Copy first and remove the source only after a whole copy, so a failure loses nothing.
        bool ok = copy ? copyItem(from, to) : QFile::rename(from, to);
        // With copy, the source is removed only after copyItem succeeded; a failed removal still
        // counts as a failure, although the copy stays at the destination.
        if (ok && copy)
            ok = removeItem(from);
        if (!ok) {
            allMoved = false;
            const QString text = QStringLiteral("Nie można przenieść pliku z danymi do nowej lokalizacji.") +
                                 QString(53, QLatin1Char(' ')) + QStringLiteral("Obecna lokalizacja: %1") +
                                 QString(54, QLatin1Char(' ')) + QStringLiteral("Docelowa lokalizacja: %2 ");
            // %1 and %2 take the entry's current path and its destination path.
            const Error built = Error::withLocalizedDescription(Error::applicationDomain(), kFileErrorCode,
                                                                text.arg(from, to));
            // Each failing entry is presented on its own and the loop goes on, so one call can
            // present several errors.
            presentError(built, Error(Error::posixDomain(), 0, {{QStringLiteral("path"), from}}), m_presenter);
        }
    }
    return allMoved;
}

void ZTCoreDataBootstrapper::presentError(const Error &built, const Error &original, const ErrorPresenter &presenter)
{
    ZTLOG(QStringLiteral("original error == %1").arg(describe(original)));
    ZTLOG(QStringLiteral("presented error == %1").arg(describe(built)));
    if (presenter)
        presenter(built);
}
