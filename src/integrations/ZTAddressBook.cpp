/*
 * Collects e-mail addresses from every .vcf and .vcard file under a folder, skipping the user's
 * own, and keeps them current through a file-system watcher. reload reads the cards in sorted path
 * order and then calls watch, which replaces every watched path with the folder's current tree, so
 * paths a sync adds are watched after the next read. Watcher signals only restart a 200 ms
 * single-shot timer, and its timeout reloads and emits changed, so a burst of changes ends in one
 * read. completions filters the read list by prefix.
 */
#include "ZTAddressBook.h"

#include "platform/SettingsStore.h"
#include "platform/TextMatcher.h"
#include "platform/VCardReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QTimer>

const QString ZTAddressBook::kFolderKey = QStringLiteral("ZTAddressBookFolder");

QString ZTAddressBook::folderFor(const SettingsStore &settings)
{
    const QString chosen = settings.stringValue(kFolderKey);
    if (!chosen.isEmpty())
        return chosen;
    // An empty setting falls back to a contacts folder in the generic data location; that folder
    // need not exist.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("contacts"));
}

ZTAddressBook::ZTAddressBook(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_watcher(new QFileSystemWatcher(this))
{
    // A burst of changes (a sync writing many cards) is read once.
    auto *settle = new QTimer(this);
    settle->setSingleShot(true);
    settle->setInterval(200);
    // Each restart of the timer pushes the timeout back, so reload runs 200 ms after the last
    // change of a burst.
    connect(settle, &QTimer::timeout, this, [this] {
        reload();
        emit changed();
    });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, settle, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::fileChanged, settle, qOverload<>(&QTimer::start));
    // Read at construction so emailAddresses is filled before any change is seen; this also starts
    // the watching.
    reload();
}

ZTAddressBook::~ZTAddressBook() = default;

void ZTAddressBook::setOwnAddresses(const QStringList &addresses)
{
    // Own addresses are kept trimmed and case-folded to compare with the folded card addresses in
    // reload, and the reload drops any of them already read.
    m_own.clear();
    for (const QString &address : addresses)
        m_own << address.trimmed().toCaseFolded();
    reload();
}

void ZTAddressBook::reload()
{
    // The list is rebuilt from nothing each time, so a card removed from disk loses its addresses.
    m_addresses.clear();
    QDirIterator cards(m_folder, {QStringLiteral("*.vcf"), QStringLiteral("*.vcard")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList files;
    while (cards.hasNext())
        files << cards.next();
    // Sorting the found paths gives a fixed order of addresses whatever order the iterator yields,
    // e.g. a/1.vcf before b/1.vcf.
    std::sort(files.begin(), files.end());
    for (const QString &file : std::as_const(files)) {
        for (const VCardContact &contact : VCardReader::readFile(file).contacts) {
            for (const VCardLabeledValue &email : contact.emails) {
                const QString address = email.value.trimmed();
                // Addresses keep their own case; only the comparison with the own addresses is
                // case-folded. Repeats across cards are kept.
                if (!address.isEmpty() && !m_own.contains(address.toCaseFolded()))
                    m_addresses << address;
            }
        }
    }
    watch();
}

void ZTAddressBook::watch()
{
    // Both lists are emptied before adding, so deleted files stop being watched.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    // The folder itself (a new collection), each collection (a card added or removed) and each
    // card (edited in place); a folder not there yet is watched from its parent.
    QStringList paths;
    QDir folder(m_folder);
    if (!folder.exists()) {
        // For a missing folder only its parent is watched, so creating the folder gives a
        // directoryChanged and the next reload watches the folder itself; with no parent either,
        // nothing is watched.
        const QString parent = QFileInfo(m_folder).absolutePath();
        if (QDir(parent).exists())
            paths << parent;
    } else {
        paths << m_folder;
        // Every subfolder and every file is added, not only cards, so any change in the tree leads
        // to a reload.
        QDirIterator all(m_folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (all.hasNext())
            paths << all.next();
    }
    if (!paths.isEmpty())
        m_watcher->addPaths(paths);
}

QStringList ZTAddressBook::completions(const QString &typed) const
{
    // Spaces around the typed text are ignored before matching.
    const QString start = typed.trimmed();
    QStringList found;
    for (const QString &address : m_addresses)
        if (TextMatcher::matches(address, start, StringMatch::BeginsWith, MatchCaseInsensitive | MatchDiacriticInsensitive))
            found << address;
    return found;
}
