#pragma once

#include <QString>

#include <QtGlobal>

// Whether a store file is, byte for byte, still the one an integrity check last found sound.
// The check reads the whole file; most opens find the file as the last open left it, and the
// check is then repeated for nothing. A sound file is marked in an extended attribute of its
// own, holding where it lives and its size and time of change; any write, a copy or a
// replacement tells them apart from the mark.
//
// A file is marked only when nothing can hide a change from that comparison: its journal is
// empty (what is written goes there first) and its last change is older than the file
// system's clock steps, so that a write just after the mark cannot leave the same time of
// change. Where the file system keeps no extended attributes, nothing is marked and every
// open checks the file.
class StoreCheckMark
{
public:
    // The file as it is now, before SQLite opens it (its journal may be made on opening).
    static StoreCheckMark observe(const QString &path);

    // The file is unchanged since it was marked sound.
    bool isMarkedSound() const;
    // Marks the observed file sound, where it can be told apart from any later change.
    void markSound() const;

private:
    QString m_path;
    bool m_observed = false;
    bool m_journalEmpty = false;
    bool m_quiet = false;
    QByteArray m_state; // device, inode, size and time of change
};
