/*
 * Keeps the last value taken and the text shown for it. commit compares the typed text with that
 * shown text and reads it through the formatter. A refused reading marks an error and keeps the
 * old value; otherwise the field takes the rounded value, rewrites the text in the formatter's
 * form and emits valueCommitted. m_ownMark records that the field itself set the current error or
 * warning, so clearOwnMark removes only its own marks. The price field posts its focus
 * notifications after the base focus handling.
 */
#include "ZTNumberField.h"

#include "app/ZTNotificationNames.h"
#include "platform/NotificationCenter.h"

ZTNumberField::ZTNumberField(QWidget *parent) : ZTNumberField(std::make_shared<ZTDecimalFormatter>(), parent) {}

ZTNumberField::ZTNumberField(std::shared_ptr<const ZTNumberFormatter> formatter, QWidget *parent)
    : ZTValidatedTextField(parent), m_formatter(std::move(formatter))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
    // Typing again makes a note about the former value stale.
    connect(this, &QLineEdit::textEdited, this, [this] { clearOwnMark(); });
}

void ZTNumberField::setFormatter(std::shared_ptr<const ZTNumberFormatter> formatter)
{
    m_formatter = std::move(formatter);
    // Shows the current value again through the new formatter and updates m_shownText, so the next
    // commit does not take the old form of the text as new typing.
    setValue(m_value);
}

void ZTNumberField::setValue(const std::optional<Decimal> &value)
{
    m_value = value;
    m_shownText = m_formatter->text(value);
    setText(m_shownText);
    clearOwnMark();
}

bool ZTNumberField::commit()
{
    // Leaving the field after Return reads nothing new.
    if (text() == m_shownText)
        return true;
    const ZTNumberReading reading = m_formatter->read(text());
    // On refusal, m_value and m_shownText stay as they were and the wrong text stays in the field
    // to be corrected; m_ownMark lets the next keystroke clear the error.
    if (reading.refused()) {
        validation().showError(reading.error);
        m_ownMark = true;
        return false;
    }
    m_value = reading.value;
    m_shownText = m_formatter->text(m_value);
    setText(m_shownText);
    // Any error the field set earlier goes before a new warning may be shown.
    clearOwnMark();
    if (!reading.note.isEmpty()) {
        validation().showWarning(reading.note);
        m_ownMark = true;
    }
    // Emitted whenever a text differing from the shown one is taken, even if it reads as the same
    // value as before.
    emit valueCommitted(m_value);
    return true;
}

void ZTNumberField::clearOwnMark()
{
    // Marks set by others through validation() are left alone.
    if (m_ownMark)
        validation().clear();
    m_ownMark = false;
}

ZTProductPriceTextField::ZTProductPriceTextField(QWidget *parent)
    : ZTNumberField(std::make_shared<ZTPriceDecimalFormatter>(), parent)
{
}

void ZTProductPriceTextField::focusInEvent(QFocusEvent *event)
{
    ZTNumberField::focusInEvent(event);
    NotificationCenter::defaultCenter().post(ZTNotification::ZTProductPriceTextFieldAcceptsFirstResponderNotification,
                                             {}, {}, this);
}

void ZTProductPriceTextField::focusOutEvent(QFocusEvent *event)
{
    ZTNumberField::focusOutEvent(event);
    NotificationCenter::defaultCenter().post(ZTNotification::ZTProductPriceTextFieldResignsFirstResponderNotification,
                                             {}, {}, this);
}
