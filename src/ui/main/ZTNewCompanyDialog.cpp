/*
 * Collects a new company's NIP, seller name and address, and enables the create button only while
 * problemWith finds nothing wrong with the three entries. Each edit in any field calls revalidate,
 * which runs that static check and shows its message under the form, except while all three fields
 * are still empty. The accessors return the entries as the check read them: the NIP normalised by
 * normalizedNip, and the name and address trimmed. showProblem writes into the same label, so the
 * next edit replaces its text.
 */
#include "ZTNewCompanyDialog.h"

#include "model/ZTPerson.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

ZTNewCompanyDialog::ZTNewCompanyDialog(QWidget *parent, bool firstStart)
    : QDialog(parent), m_nip(new QLineEdit(this)), m_name(new QLineEdit(this)), m_address(new QPlainTextEdit(this)),
      m_problem(new QLabel(this)), m_create(new QPushButton(QStringLiteral("Utwórz firmę"), this))
{
    setObjectName(QStringLiteral("NewCompanyDialog"));
    // firstStart changes only texts (title, introduction and the reject button's label); both
    // variants reject the same way.
    setWindowTitle(firstStart ? QStringLiteral("Witaj w programie Tolvana") : QStringLiteral("Nowa firma"));
    auto *intro = new QLabel(firstStart ? QStringLiteral("Podaj dane firmy, która będzie wystawiać dokumenty. "
                                                         "Każda firma ma własne dane i ustawienia.")
                                        : QStringLiteral("Podaj dane nowej firmy. Jej dane i ustawienia będą "
                                                         "przechowywane oddzielnie."),
                             this);
    intro->setWordWrap(true);
    m_nip->setObjectName(QStringLiteral("oNipField"));
    m_nip->setPlaceholderText(QStringLiteral("np. 526-025-02-74"));
    m_name->setObjectName(QStringLiteral("oSellerName"));
    m_address->setObjectName(QStringLiteral("oSellerAddress"));
    // Without this, Tab would insert a tab character into the address instead of moving to the
    // next control.
    m_address->setTabChangesFocus(true);
    // Three lines of text plus 12 pixels: with a line spacing of 17 the field is 51 + 12 = 63
    // pixels tall.
    m_address->setFixedHeight(m_address->fontMetrics().lineSpacing() * 3 + 12);
    m_problem->setObjectName(QStringLiteral("oProblemLabel"));
    m_problem->setWordWrap(true);
    m_create->setObjectName(QStringLiteral("oCreateButton"));
    m_create->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("NIP:"), m_nip);
    form->addRow(QStringLiteral("Nazwa sprzedawcy:"), m_name);
    form->addRow(QStringLiteral("Adres:"), m_address);
    auto *buttons = new QDialogButtonBox(this);
    // Added with AcceptRole, so its click emits accepted, which is connected to accept.
    buttons->addButton(m_create, QDialogButtonBox::AcceptRole);
    buttons->addButton(firstStart ? QStringLiteral("Zakończ") : QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("oCancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    setMinimumWidth(440);

    connect(m_nip, &QLineEdit::textChanged, this, &ZTNewCompanyDialog::revalidate);
    connect(m_name, &QLineEdit::textChanged, this, &ZTNewCompanyDialog::revalidate);
    connect(m_address, &QPlainTextEdit::textChanged, this, &ZTNewCompanyDialog::revalidate);
    // Runs once at the start: with every field empty the NIP check fails, so the button starts
    // disabled and the label stays empty.
    revalidate();
}

QString ZTNewCompanyDialog::normalizedNip(const QString &text)
{
    QString nip = text.trimmed().toUpper();
    // Whitespace anywhere is removed, not only at the ends: " pl 123-456 78 90" becomes
    // "PL1234567890".
    nip.remove(QRegularExpression(QStringLiteral("[\\s-]")));
    return nip;
}

QString ZTNewCompanyDialog::problemWith(const QString &nip, const QString &name, const QString &address)
{
    const QString normalized = normalizedNip(nip);
    // Input made only of spaces or dashes, such as "--", also ends up here and asks for a NIP
    // rather than reporting a wrong one.
    if (normalized.isEmpty())
        return QStringLiteral("Podaj numer NIP firmy.");
    Error error;
    // Checks run in order and the first failure wins, so a bad NIP hides a missing name or
    // address; an error without a description falls back to a general message.
    if (!ZTPerson::checkNipString(normalized, error, true))
        return error.localizedDescription().isEmpty() ? QStringLiteral("Numer NIP jest niepoprawny.")
                                                      : error.localizedDescription();
    // Whitespace-only text counts as empty, matching the trimmed values that sellerName and
    // sellerAddress return.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Podaj nazwę sprzedawcy.");
    if (address.trimmed().isEmpty())
        return QStringLiteral("Podaj adres sprzedawcy.");
    return {};
}

QString ZTNewCompanyDialog::nip() const
{
    return normalizedNip(m_nip->text());
}

QString ZTNewCompanyDialog::sellerName() const
{
    return m_name->text().trimmed();
}

QString ZTNewCompanyDialog::sellerAddress() const
{
    return m_address->toPlainText().trimmed();
}

void ZTNewCompanyDialog::showProblem(const QString &text)
{
    m_problem->setText(text);
}

void ZTNewCompanyDialog::revalidate()
{
    // Raw field texts are passed; problemWith does the normalising itself.
    const QString problem = problemWith(m_nip->text(), m_name->text(), m_address->toPlainText());
    // Nothing typed yet is no fault: only the button waits.
    const bool untouched = m_nip->text().isEmpty() && m_name->text().isEmpty() && m_address->toPlainText().isEmpty();
    // The untouched test does not trim, so a single space typed into the name already shows the
    // NIP request.
    m_problem->setText(untouched ? QString() : problem);
    // The button depends only on the problem, not on untouched: empty fields keep it disabled
    // without showing a message.
    m_create->setEnabled(problem.isEmpty());
}
