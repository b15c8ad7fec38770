#include "ZTBackupProgressWindow.h"

#include "backup/ZTBackupProgressController.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

ZTBackupProgressWindow::ZTBackupProgressWindow(ZTBackupProgressController &controller, QWidget *host)
    : QDialog(host), m_controller(controller), m_status(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("BackupProgressView"));
    setWindowTitle(QStringLiteral("Kopia zapasowa"));
    m_status->setObjectName(QStringLiteral("oBackupStatus"));
    m_status->setMinimumWidth(360);
    m_status->setWordWrap(true);
    m_bar->setObjectName(QStringLiteral("oProgressBar"));
    m_bar->setTextVisible(false);
    m_ok->setObjectName(QStringLiteral("oOkButton"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    m_controller.setChangeHandler([this] { refresh(); });
    refresh();
}

void ZTBackupProgressWindow::setHost(QWidget *host)
{
    if (parentWidget() == host)
        return;
    // A window changes its parent hidden; refresh() shows it again where it belongs.
    const bool shown = isVisible();
    if (shown)
        hide();
    setParent(host, windowFlags());
    if (shown)
        refresh();
}

void ZTBackupProgressWindow::refresh()
{
    m_status->setText(m_controller.statusText());
    m_ok->setEnabled(m_controller.okEnabled());
    m_ok->setDefault(m_controller.okIsDefault());
    if (m_controller.progressIndeterminate())
        m_bar->setRange(0, 0);
    else {
        m_bar->setRange(0, 100);
        m_bar->setValue(int(m_controller.progressValue() * 100));
    }
    switch (m_controller.presentation()) {
    case ZTBackupProgressController::Presentation::Hidden:
        hide();
        break;
    case ZTBackupProgressController::Presentation::Sheet:
        showAs(Qt::WindowModal);
        break;
    case ZTBackupProgressController::Presentation::Window:
        showAs(Qt::NonModal);
        break;
    }
    if (m_ok->isEnabled() && isVisible())
        m_ok->setFocus();
    // The work runs on this thread: let the window paint before it goes on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ZTBackupProgressWindow::showAs(Qt::WindowModality modality)
{
    // The toolkit registers a modal window when it is shown and lets it go when it is hidden,
    // by the modality it has at that moment: changed while shown, a hidden window would go on
    // blocking the main window. So it is hidden first.
    if (isVisible() && windowModality() != modality)
        hide();
    if (isVisible())
        return;
    setWindowModality(modality);
    show();
    raise();
    activateWindow();
    // The work that follows holds this thread: the window is drawn before it starts, once the
    // display has mapped it (a moment, not more).
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
}

void ZTBackupProgressWindow::done(int result)
{
    if (m_controller.isVisible()) {
        if (!m_controller.okEnabled())
            return;
        // Hides the window through refresh(); after the safety backup it restarts the program.
        m_controller.closeProgressView();
    }
    QDialog::done(result);
}
