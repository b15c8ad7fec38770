#pragma once

#include <QElapsedTimer>
#include <QString>

// Where the time of laying documents out goes, for measuring exports: the time of each stage
// summed over all documents (pages in flight overlap, so the sums may exceed the wall time).
// Kept only while the logging category "tolvana.output.timing" is on, e.g. with
// QT_LOGGING_RULES="tolvana.output.timing.debug=true"; otherwise each call costs one test.
namespace ZTRenderTimings {

enum class Stage {
    Reading,     // documents read from the store and their template data made
    Merging,     // template merge into HTML
    EngineStart, // the engine's profile and pages made, and each page's first load (its renderer starts)
    PageLoad,    // HTML handed over until the page and its scripts are done
    Printing,    // layout and printing into the engine's PDF, read back
    Cutting,     // the printed PDF parsed, split by documents and written out per document
    Stamping,    // page headers and footers drawn and placed
    Writing,     // files assembled and saved
};

bool enabled();
void add(Stage stage, qint64 nanoseconds);
// Counts a page laid out with `documents` documents on it.
void countPage(int documents);
// One line per stage with its sum in milliseconds and its share of `wallNanoseconds`.
QString report(qint64 wallNanoseconds);
void reset();

// Adds the time from its making to its end to the stage.
class Scope
{
public:
    explicit Scope(Stage stage) : m_stage(stage), m_on(enabled())
    {
        if (m_on)
            m_timer.start();
    }
    ~Scope()
    {
        if (m_on)
            add(m_stage, m_timer.nsecsElapsed());
    }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    Stage m_stage;
    bool m_on;
    QElapsedTimer m_timer;
};

} // namespace ZTRenderTimings
