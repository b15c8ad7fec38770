/*
 * Drives the tolvana-cli program as a child process to build a benchmark company inside a
 * temporary folder. runProgram starts a program, waits for it, and returns its exit code, standard
 * output and standard error. CliBenchCompany::cli puts the data and config folders of its
 * temporary folder in front of every command, so all calls act on the same company. issueInvoices
 * then calls cli in a fixed order: add the company, set its seller from a JSON file, write one
 * invoice JSON, and create and issue that invoice once per requested count.
 */
#include "CliBenchCompany.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cstdio>

namespace {

// Replaces the file's contents with data; when the file cannot be opened, nothing is written and
// no error is reported.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

} // namespace

BenchRun runProgram(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(timeoutMs);
    // A process that crashed reports -1 instead of an exit code, so callers that compare with 0
    // treat a crash as a failure; both streams are read in full only after the wait.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

int benchDocumentCount(int fallback)
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so those
    // cases fall back just as zero and negative counts do: TOLVANA_BENCH_DOCS=250 gives 250, while
    // =abc gives fallback.
    const int n = qEnvironmentVariableIntValue("TOLVANA_BENCH_DOCS");
    return n > 0 ? n : fallback;
}

QString benchCliPath(const char *argv0)
{
    const QString named = qEnvironmentVariable("TOLVANA_CLI");
    if (!named.isEmpty())
        return named;
    // The relative path is joined to argv0's absolute folder without cleaning, so for /b/bench/x
    // this yields /b/bench/../src/tolvana-cli.
    return QFileInfo(QString::fromLocal8Bit(argv0)).absoluteDir().filePath(QStringLiteral("../src/tolvana-cli"));
}

BenchRun CliBenchCompany::cli(const QStringList &args) const
{
    // The folder options come before the caller's arguments, so every command reads and writes the
    // same data and config folders under dir.
    return runProgram(m_cli, QStringList{QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("data")),
                                         QStringLiteral("--config-dir"), dir.filePath(QStringLiteral("config"))} +
                                 args);
}

bool CliBenchCompany::issueInvoices(int count, const std::function<bool(const QString &, int)> &each)
{
    if (cli({QStringLiteral("company"), QStringLiteral("add"), QStringLiteral("5260250274")}).exitCode != 0)
        return false;
    // The ref of the first entry in the seller listing names the seller that seller.json then
    // overwrites.
    const QJsonArray sellers = QJsonDocument::fromJson(cli({QStringLiteral("seller"), QStringLiteral("list")}).out).array();
    const QString seller = dir.filePath(QStringLiteral("seller.json"));
    writeFile(seller, R"({"name": "Moja Firma sp. z o.o.", "address": "ul. Krótka 3\n31-001 Kraków",
                          "issuesIn": "Kraków", "nip": "5260250274"})");
    cli({QStringLiteral("seller"), QStringLiteral("set"), sellers.at(0)[QStringLiteral("ref")].toString(),
         QStringLiteral("--json"), seller});

    QJsonArray items;
    for (int line = 1; line <= 12; ++line)
        items.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Usługa serwisowa nr %1").arg(line)},
                                 {QStringLiteral("quantity"), QString::number(line)},
                                 {QStringLiteral("netPrice"), QStringLiteral("%1.25").arg(10 * line)},
                                 {QStringLiteral("vatRate"), line % 3 ? QStringLiteral("23%") : QStringLiteral("8%")},
                                 {QStringLiteral("unitName"), QStringLiteral("szt.")}});
    const QJsonObject invoice{{QStringLiteral("kind"), 1},
                              {QStringLiteral("issueDate"), QStringLiteral("2024-05-10")},
                              {QStringLiteral("sellDate"), QStringLiteral("2024-05-10")},
                              {QStringLiteral("currency"), QStringLiteral("PLN")},
                              {QStringLiteral("paymentType"), QStringLiteral("Przelew")},
                              {QStringLiteral("purchaser"),
                               QJsonObject{{QStringLiteral("name"), QStringLiteral("ACME sp. z o.o.")},
                                           {QStringLiteral("nip"), QStringLiteral("1234563218")},
                                           {QStringLiteral("address"), QStringLiteral("ul. Długa 1, 80-001 Gdańsk")}}},
                              {QStringLiteral("items"), items}};
    const QString json = dir.filePath(QStringLiteral("invoice.json"));
    writeFile(json, QJsonDocument(invoice).toJson());
    // The same JSON file serves every invoice and each create returns a fresh ref; only the exit
    // code of the issue step decides failure.
    for (int i = 0; i < count; ++i) {
        const BenchRun created = cli({QStringLiteral("document"), QStringLiteral("create"), QStringLiteral("--json"), json});
        const QString ref = QJsonDocument::fromJson(created.out).object()[QStringLiteral("ref")].toString();
        const BenchRun issued = cli({QStringLiteral("document"), QStringLiteral("issue"), ref});
        if (issued.exitCode != 0) {
            std::fprintf(stderr, "issue failed: %s\n", issued.out.constData());
            return false;
        }
        // The callback sees each invoice after it was issued; returning false ends the run with
        // false, and that invoice stays issued.
        if (each && !each(ref, i))
            return false;
    }
    return true;
}
