#include "ZTValidatedControls.h"

#include <QKeyEvent>

ZTValidatedTextEdit::ZTValidatedTextEdit(QWidget *parent) : QPlainTextEdit(parent), m_validation(this)
{
    // Tab moves on to the next field, as in every other field of a form.
    setTabChangesFocus(true);
}

bool ZTValidatedTextEdit::event(QEvent *event)
{
    // Alt with a letter belongs to the window's mnemonics, and Ctrl+Return to the form: a text of
    // several lines lets them through rather than taking them as typing.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool mnemonic = key->modifiers() & Qt::AltModifier;
        const bool commandReturn = (key->modifiers() & Qt::ControlModifier)
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        if (mnemonic || commandReturn) {
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

ZTValidatedDatePicker::ZTValidatedDatePicker(QWidget *parent) : QDateEdit(parent), m_validation(this)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setLocale(QLocale(QLocale::Polish, QLocale::Poland));
}
