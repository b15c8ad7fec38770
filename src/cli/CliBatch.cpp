/*
 * Collects one entry per written file and one per failed document; result() turns them into the
 * command's answer. Each failure is also kept as a "documentID: reason" line, which result() lists
 * in the error after a summary count. With no failure the report is a plain success; otherwise it
 * is a failure that still prints the files.
 */
#include "CliBatch.h"

#include "CliSession.h"
#include "DocumentJson.h"

#include "model/ZTDocument.h"

void CliBatchReport::failed(const ZTDocument &document, const QString &reason)
{
    m_failed.append(QJsonObject{{QStringLiteral("document"), document.documentID()},
                                {QStringLiteral("ref"), refJson(&document)},
                                {QStringLiteral("reason"), reason}});
    m_messages << QStringLiteral("%1: %2").arg(document.documentID(), reason);
}

CliResult CliBatchReport::result(qsizetype documentCount) const
{
    QJsonObject report{{QStringLiteral("files"), m_files}, {QStringLiteral("failed"), m_failed}};
    if (m_failed.isEmpty())
        return CliResult::ok(report);
    // The first message counts failures against documentCount; for example, 2 failed of 5 gives "2
    // z 5". Each document's own line follows.
    QJsonArray messages{QStringLiteral("Nie zapisano %1 z %2 dokumentów.").arg(m_failed.size()).arg(documentCount)};
    for (const QString &message : m_messages)
        messages.append(message);
    // Only the domain and code of this empty-text input error are used; its messages are replaced
    // by the lines built above.
    const Error error = cliInputError(QString());
    report.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("domain"), error.domain()},
                                                       {QStringLiteral("code"), error.code()},
                                                       {QStringLiteral("messages"), messages}});
    return CliResult::failedWithOutput(report);
}
