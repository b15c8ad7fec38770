#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class SettingsStore;

// The user's contacts as an address-book folder of vCard files in the vdir layout (as khard and
// vdirsyncer keep them: one folder per collection, one card per file; cards directly in the
// folder are read too). It gives the e-mail addresses the customer sheet completes from, leaves
// out the user's own, and reads the folder again whenever it changes while the program runs.
class ZTAddressBook : public QObject
{
    Q_OBJECT

public:
    static const QString kFolderKey; // "ZTAddressBookFolder"

    // The folder of the setting, else $XDG_DATA_HOME/contacts.
    static QString folderFor(const SettingsStore &settings);

    explicit ZTAddressBook(const QString &folder, QObject *parent = nullptr);
    ~ZTAddressBook() override;

    QString folder() const { return m_folder; }
    // Addresses never offered (the seller's own).
    void setOwnAddresses(const QStringList &addresses);
    // Every address of every card, in the order read (repeats kept), without the own ones.
    QStringList emailAddresses() const { return m_addresses; }
    // The addresses that begin with the text, ignoring case and Polish marks.
    QStringList completions(const QString &typed) const;

    // Reads the folder now (it is also read when made and after every change).
    void reload();

signals:
    void changed();

private:
    void watch();

    QString m_folder;
    QStringList m_own;
    QStringList m_addresses;
    QFileSystemWatcher *m_watcher;
};
