#pragma once

// A company made through tolvana-cli in a temporary folder, with issued invoices of 12 lines each,
// for the benchmarks that time whole CLI commands.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

struct BenchRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

BenchRun runProgram(const QString &program, const QStringList &args, int timeoutMs = 600000);

// How many documents a benchmark makes: TOLVANA_BENCH_DOCS when set, else its own count.
int benchDocumentCount(int fallback);

// The CLI beside a benchmark's build folder (argv[0]), unless TOLVANA_CLI names another.
QString benchCliPath(const char *argv0);

class CliBenchCompany
{
public:
    explicit CliBenchCompany(QString cliPath) : m_cli(std::move(cliPath)) {}

    QTemporaryDir dir;

    BenchRun cli(const QStringList &args) const;
    // The company 5260250274 with its seller, then `count` invoices dated 2024-05-10, each issued
    // and handed to `each` (its ref and index; false stops). False when a step failed.
    bool issueInvoices(int count, const std::function<bool(const QString &ref, int index)> &each = {});

private:
    QString m_cli;
};
