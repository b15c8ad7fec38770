#include "ZTValidatedControls.h"

ZTValidatedTextEdit::ZTValidatedTextEdit(QWidget *parent) : QPlainTextEdit(parent), m_validation(this)
{
    // Tab moves on to the next field, as in every other field of a form.
    setTabChangesFocus(true);
}

ZTValidatedDatePicker::ZTValidatedDatePicker(QWidget *parent) : QDateEdit(parent), m_validation(this)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setLocale(QLocale(QLocale::Polish, QLocale::Poland));
}
