#pragma once

#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QXmlStreamReader>

// FA(3) files read back: checked against the official schema with xmllint (offline, through
// the schema folder's catalogue), and their elements listed by path.
namespace KsefFiles {

inline QString schemaFolder()
{
    return QStringLiteral(TOLVANA_KSEF_SCHEMA_DIR);
}

// xmllint's verdict: empty when the file is valid, else what it said.
inline QString schemaErrors(const QString &path)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XML_CATALOG_FILES"), schemaFolder() + QStringLiteral("/catalog.xml"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                                              schemaFolder() + QStringLiteral("/schemat_FA(3)_v1-0E.xsd"), path});
    if (!process.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    const QString said = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode() == 0 ? QString() : said;
}

// Every element holding text, as "Fa/FaWiersz[2]/P_7" (the root left out, the n-th of repeated
// siblings counted from 1 and marked only from the second on), in document order. Attributes
// are not listed.
using Leaves = QList<QPair<QString, QString>>;

inline Leaves leavesOfXml(const QByteArray &xml)
{
    Leaves leaves;
    QXmlStreamReader reader(xml);
    QStringList path;
    QList<QHash<QString, int>> seen{{}};
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            const int n = ++seen.last()[name];
            path << (n > 1 ? QStringLiteral("%1[%2]").arg(name).arg(n) : name);
            seen.append(QHash<QString, int>());
            text.clear();
        } else if (reader.isCharacters()) {
            text += reader.text();
        } else if (reader.isEndElement()) {
            if (seen.last().isEmpty() && path.size() > 1)
                leaves.append({path.mid(1).join(QLatin1Char('/')), text.trimmed()});
            seen.removeLast();
            path.removeLast();
            text.clear();
        }
    }
    return leaves;
}

inline Leaves leaves(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return leavesOfXml(file.readAll());
}

// The value at a path, null when the file has none.
inline QString value(const Leaves &leaves, const QString &path)
{
    for (const auto &[where, what] : leaves) {
        if (where == path)
            return what;
    }
    return {};
}

} // namespace KsefFiles
