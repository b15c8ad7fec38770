#include "ZTBackupProgressWindow.h"

#include "backup/ZTBackupProgressController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ZTBackupProgressWindow::ZTBackupProgressWindow(ZTBackupProgressController &controller, QWidget *window)
    : QDialog(window), m_controller(controller), m_status(new QLabel(this)), m_bar(new QProgressBar(this)),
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
    connect(m_ok, &QPushButton::clicked, this, [this] { m_controller.closeProgressView(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    m_controller.setChangeHandler([this] { refresh(); });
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
        setWindowModality(Qt::WindowModal);
        if (!isVisible())
            open();
        break;
    case ZTBackupProgressController::Presentation::Window:
        setWindowModality(Qt::NonModal);
        show();
        raise();
        break;
    }
    // The work runs on this thread: let the window paint before it goes on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ZTBackupProgressWindow::closeEvent(QCloseEvent *event)
{
    // Closing is the OK button's: the work decides when that may be.
    if (m_controller.isVisible() && !m_controller.okEnabled()) {
        event->ignore();
        return;
    }
    if (m_controller.isVisible())
        m_controller.closeProgressView();
    QDialog::closeEvent(event);
}
