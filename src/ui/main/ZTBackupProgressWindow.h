#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class ZTBackupProgressController;

// The backup and restore progress window, bound to its controller: a sheet on the main window
// for a backup and the safety backup, a window of its own for the restore at start.
class ZTBackupProgressWindow : public QDialog
{
    Q_OBJECT

public:
    ZTBackupProgressWindow(ZTBackupProgressController &controller, QWidget *window);

    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *okButton() const { return m_ok; }

    void refresh();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ZTBackupProgressController &m_controller;
    QLabel *m_status;
    QProgressBar *m_bar;
    QPushButton *m_ok;
};
