/*
 * Sums the time spent in each layout stage, and the pages and documents laid out, into a single
 * process-wide Totals guarded by one mutex. add and countPage do nothing unless debug output of
 * the timing logging category is on. report formats the sums against a wall time and reset sets
 * them back to zero.
 */
#include "ZTRenderTimings.h"

#include <QLoggingCategory>
#include <QStringList>

#include <array>
#include <mutex>

namespace ZTRenderTimings {

namespace {

// The category's default level is warning, so debug output, and with it the timings, is off unless
// logging rules turn it on.
Q_LOGGING_CATEGORY(timingCategory, "tolvana.output.timing", QtWarningMsg)

constexpr int kStageCount = int(Stage::Writing) + 1;

struct Totals
{
    std::array<qint64, kStageCount> nanoseconds{};
    std::array<int, kStageCount> calls{};
    int pages = 0;
    int documentsOnPages = 0;
};

Totals &totals()
{
    static Totals t;
    return t;
}

// Pages are stamped and cut on worker threads.
std::mutex &totalsMutex()
{
    static std::mutex mutex;
    return mutex;
}

const char *stageName(int stage)
{
    // The names follow the order of Stage; stage must lie between 0 and kStageCount - 1.
    static const char *const names[kStageCount] = {"reading", "merging", "engine start", "page load",
                                                   "printing", "cutting", "stamping", "writing"};
    return names[stage];
}

} // namespace

bool enabled()
{
    return timingCategory().isDebugEnabled();
}

void add(Stage stage, qint64 nanoseconds)
{
    if (!enabled())
        return;
    const std::lock_guard<std::mutex> lock(totalsMutex());
    totals().nanoseconds[size_t(stage)] += nanoseconds;
    ++totals().calls[size_t(stage)];
}

void countPage(int documents)
{
    if (!enabled())
        return;
    const std::lock_guard<std::mutex> lock(totalsMutex());
    ++totals().pages;
    totals().documentsOnPages += documents;
}

QString report(qint64 wallNanoseconds)
{
    // report does not check enabled(); with timings off it reports zeros.
    const std::lock_guard<std::mutex> lock(totalsMutex());
    const Totals &t = totals();
    QStringList lines;
    lines << QStringLiteral("wall %1 ms; %2 pages laid out holding %3 documents")
                 .arg(double(wallNanoseconds) / 1e6, 0, 'f', 1)
                 .arg(t.pages)
                 .arg(t.documentsOnPages);
    for (int stage = 0; stage < kStageCount; ++stage) {
        // A stage of 50 ms against a wall time of 200 ms gives 25%; a wall time of zero gives 0
        // rather than a division by zero.
        const double share = wallNanoseconds > 0 ? 100.0 * double(t.nanoseconds[size_t(stage)]) / double(wallNanoseconds) : 0;
        lines << QStringLiteral("%1: %2 ms in %3 steps (%4% of wall)")
                     .arg(QString::fromLatin1(stageName(stage)))
                     .arg(double(t.nanoseconds[size_t(stage)]) / 1e6, 0, 'f', 1)
                     .arg(t.calls[size_t(stage)])
                     .arg(share, 0, 'f', 0);
    }
    return lines.join(QLatin1Char('\n'));
}

void reset()
{
    const std::lock_guard<std::mutex> lock(totalsMutex());
    totals() = Totals{};
}

} // namespace ZTRenderTimings
