#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class ZTBackupProgressController;

// The backup and restore progress window, bound to its controller: a sheet on the main window
// for a backup and the safety backup, a window of its own for the restore at start. However it
// is closed (OK, Return, Escape, the window manager), it goes through the controller, and its
// modality is changed only while it is hidden, so no closed window is left blocking the others.
class ZTBackupProgressWindow : public QDialog
{
    Q_OBJECT

public:
    ZTBackupProgressWindow(ZTBackupProgressController &controller, QWidget *host);

    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *okButton() const { return m_ok; }

    // The window the sheet belongs to; null while there is none (at start, between companies).
    // A shown window moves onto its new host.
    void setHost(QWidget *host);
    void refresh();

    // Closing waits for the work: until OK is enabled it is refused.
    void done(int result) override;

private:
    void showAs(Qt::WindowModality modality);

    ZTBackupProgressController &m_controller;
    QLabel *m_status;
    QProgressBar *m_bar;
    QPushButton *m_ok;
};
