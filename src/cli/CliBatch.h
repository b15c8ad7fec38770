#pragma once

// What a command that writes a file per document reports: the files written and, beside them,
// each document that failed with its reason. A failure fails the command (exit 1), but the
// files that were written are still listed, so that nothing written goes unreported.
#include "CliCommand.h"

#include <QJsonArray>
#include <QJsonObject>

class ZTDocument;

class CliBatchReport
{
public:
    void written(const QJsonObject &file) { m_files.append(file); }
    void failed(const ZTDocument &document, const QString &reason);
    bool anyFailed() const { return !m_failed.isEmpty(); }

    // {"files": [...], "failed": [{"document", "ref", "reason"}]}; with a failure also the
    // "error" every failing command prints, naming each failed document.
    CliResult result(qsizetype documentCount) const;

private:
    QJsonArray m_files;
    QJsonArray m_failed;
    QStringList m_messages;
};
