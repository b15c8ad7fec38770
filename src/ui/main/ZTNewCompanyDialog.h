#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A new company: its NIP (checked as a seller's NIP is checked, check digit included) and the
// seller's name and address. Shown at the first start, when no company exists, and from the
// company menu.
class ZTNewCompanyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZTNewCompanyDialog(QWidget *parent = nullptr, bool firstStart = false);

    // The NIP as the company's folder takes it: digits (and the letters of a foreign number)
    // without spaces and dashes.
    static QString normalizedNip(const QString &text);
    // What keeps the entries from making a company; empty when they can.
    static QString problemWith(const QString &nip, const QString &name, const QString &address);

    QString nip() const;
    QString sellerName() const;
    QString sellerAddress() const;
    QLineEdit *nipField() const { return m_nip; }
    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *addressField() const { return m_address; }
    QPushButton *createButton() const { return m_create; }
    QLabel *problemLabel() const { return m_problem; }
    // Shown when making the company failed after the dialogue accepted it.
    void showProblem(const QString &text);

private:
    void revalidate();

    QLineEdit *m_nip;
    QLineEdit *m_name;
    QPlainTextEdit *m_address;
    QLabel *m_problem;
    QPushButton *m_create;
};
