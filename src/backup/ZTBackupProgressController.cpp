/*
 * Drives the progress window through three phases (backup, the safety backup before a restore, and
 * the restore), each with a show step that puts the fields into a running state and an update step
 * that marks them finished. running() and finished() set every displayed field and then call the
 * change handler, so the window only reads state. m_willTerminate is set to true only by
 * updatePreRestoreBackupProgress(). closeProgressView() reads it to decide whether closing the
 * window also quits, preferring the termination action, then the quit handler, then a queued
 * QCoreApplication::quit.
 */
#include "ZTBackupProgressController.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

const QString ZTBackupProgressController::kBackupStartText = QStringLiteral("Tworzę kopię zapasową...");
const QString ZTBackupProgressController::kBackupDoneText = QStringLiteral("Kopia zapasowa została utworzona.");
const QString ZTBackupProgressController::kPreRestoreText =
    QStringLiteral("Przygotowuję Tolvanę do odtworzenia danych...");
const QString ZTBackupProgressController::kPreRestoreDoneText = QStringLiteral("Tolvana zostanie uruchomiona ponownie");
const QString ZTBackupProgressController::kRestoreText = QStringLiteral("Trwa odtwarzanie danych...");
const QString ZTBackupProgressController::kRestoreDoneText = QStringLiteral("Dane zostały odtworzone");

void ZTBackupProgressController::running(Presentation presentation, const QString &status)
{
    m_presentation = presentation;
    // A new phase drops any termination action left from an earlier phase, so a stale restart
    // cannot run when this phase's window closes.
    m_terminationAction = nullptr;
    m_status = status;
    m_okEnabled = false;
    m_okDefault = false;
    m_indeterminate = true;
    m_value = 0;
    changed();
}

void ZTBackupProgressController::finished(const QString &status)
{
    m_status = status;
    m_okEnabled = true;
    m_okDefault = true;
    m_indeterminate = false;
    m_value = 1.0;
    changed();
}

void ZTBackupProgressController::showBackupProgress()
{
    m_willTerminate = false;
    running(Presentation::Sheet, kBackupStartText);
}

void ZTBackupProgressController::updateBackupProgress()
{
    // The sheet ends; the finished window stays for the user to acknowledge.
    if (m_presentation == Presentation::Sheet)
        m_presentation = Presentation::Window;
    finished(kBackupDoneText);
}

void ZTBackupProgressController::showPreRestoreBackupProgress()
{
    m_willTerminate = false;
    running(Presentation::Sheet, kPreRestoreText);
}

void ZTBackupProgressController::updatePreRestoreBackupProgress()
{
    // This is the only phase whose OK ends the program; closeProgressView() reads the flag when
    // the user acknowledges.
    m_willTerminate = true;
    finished(kPreRestoreDoneText);
}

void ZTBackupProgressController::showRestoreProgress()
{
    m_willTerminate = false;
    running(Presentation::Window, kRestoreText);
}

void ZTBackupProgressController::updateRestoreProgress()
{
    finished(kRestoreDoneText);
}

void ZTBackupProgressController::cancelTermination()
{
    m_willTerminate = false;
    m_terminationAction = nullptr;
    changed();
}

void ZTBackupProgressController::closeProgressView()
{
    const bool quit = m_willTerminate;
    // The action is taken out before anything else runs, so it runs at most once even if a handler
    // closes the view again.
    const std::function<void()> action = std::exchange(m_terminationAction, nullptr);
    m_presentation = Presentation::Hidden;
    m_willTerminate = false;
    // The hidden state is published before the action or quit runs, so the window has already been
    // told to go away.
    changed();
    if (!quit)
        return;
    if (action)
        action();
    else if (m_quit)
        m_quit();
    else if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
