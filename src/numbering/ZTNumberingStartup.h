#pragma once

#include <QtGlobal>

// The numbering steps of starting the main window. The base does nothing and reports no simple
// sequencers; ZTNumberingManager does the work, and tests may put a stand-in in its place.
class ZTNumberingStartup
{
public:
    virtual ~ZTNumberingStartup() = default;
    virtual void fixThatVersionThatDidNotSaveLastDateIssued() {}
    virtual qsizetype sequencersCount() { return 0; }
    virtual void cleanupSequencers() {}
    virtual void importFromOldSequencerSystem() {}
    virtual void createInitialSequencers() {}
};
