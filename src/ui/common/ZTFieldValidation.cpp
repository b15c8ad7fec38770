/*
 * Marks an editing widget with the result of an object's property check: a tinted background, the
 * message as tooltip and accessible description, and an image on an optional mark. The validate
 * methods find the check by key, run it on a value and pass the outcome to updateValidationInfo,
 * which picks error, warning or clear. show saves the control's own tooltip, description and
 * palette only on the first mark after None, and clear puts them back. Marks can therefore follow
 * each other in any order without losing the unmarked look. Control and mark are both held by
 * QPointer, so either may be deleted first.
 */
#include "ZTFieldValidation.h"

#include "ZTValidationImageView.h"

#include "model/ZTManagedObject.h"
#include "platform/Error.h"
#include "platform/ZTLog.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

QColor mixed(const QColor &base, const QColor &hue, qreal share)
{
    // Blends each channel linearly: share 0 keeps the base, share 1 gives the hue.
    const auto part = [share](int from, int to) { return qRound(from * (1 - share) + to * share); };
    return QColor(part(base.red(), hue.red()), part(base.green(), hue.green()), part(base.blue(), hue.blue()));
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightnessF() < 0.5;
}

} // namespace

namespace ZTValidationColors {

QColor warningBackground(const QPalette &palette)
{
    // Example: a white base with share 0.32 gives (255, 242, 173): green 255·0.68 + 214·0.32 ≈
    // 242, blue 255·0.68 ≈ 173.
    return mixed(palette.color(QPalette::Base), QColor(255, 214, 0), isDark(palette) ? 0.30 : 0.32);
}

QColor errorBackground(const QPalette &palette)
{
    return mixed(palette.color(QPalette::Base), QColor(235, 64, 52), isDark(palette) ? 0.32 : 0.22);
}

} // namespace ZTValidationColors

ZTFieldValidation::ZTFieldValidation(QWidget *control) : m_control(control) {}

void ZTFieldValidation::setImageView(ZTValidationImageView *mark)
{
    // A replaced mark is switched off so it keeps no stale image; the new mark shows the current
    // state at once.
    if (m_mark && m_mark != mark)
        m_mark->disable();
    m_mark = mark;
    if (m_mark && m_state != ZTValidationState::None)
        show(m_state, m_message);
}

ZTValidationImageView *ZTFieldValidation::imageView() const
{
    return m_mark;
}

QVariant ZTFieldValidation::valueForValidation() const
{
    QWidget *control = m_control;
    // The date edit is tried first; any widget not listed here gives an invalid QVariant for the
    // check to judge.
    if (auto *date = qobject_cast<QDateTimeEdit *>(control))
        return date->dateTime();
    if (auto *line = qobject_cast<QLineEdit *>(control))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(control))
        return rich->toPlainText();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    return {};
}

bool ZTFieldValidation::validateForObject(const ZTManagedObject *object, const QString &key)
{
    return validateValue(valueForValidation(), object, key);
}

bool ZTFieldValidation::validateForObjectValue(const ZTManagedObject *object, const QString &key)
{
    // Without an object the field is left untouched and passes.
    return object ? validateValue(object->value(key), object, key) : true;
}

bool ZTFieldValidation::validateValue(const QVariant &value, const ZTManagedObject *object, const QString &key)
{
    if (!object)
        return true;
    // A check is found by the property's name; without one there is nothing to ask.
    const bool request = !key.isEmpty();
    ZT_ASSERT(request);
    const ZTPropertyChecks::Check *check = object->propertyChecks().find(key);
    if (!check)
        return true;
    // A placeholder a passing check leaves alone: nothing to show.
    Error error(Error::applicationDomain(), -1);
    const bool passed = (*check)(*object, value, error);
    // updateValidationInfo reads the code -1 that an untouched placeholder still carries as "no
    // real error".
    updateValidationInfo(passed, error);
    return passed;
}

void ZTFieldValidation::updateValidationInfo(bool passed, const Error &error)
{
    // The single message is preferred; otherwise the error's list of messages is joined one per
    // line, which may give an empty text.
    const QString message = error.message().isEmpty() ? error.messages().join(QLatin1Char('\n')) : error.message();
    // A passed check whose error is null, still has the placeholder's code -1, or has no user info
    // counts as clean; only a pass with a filled-in error becomes a warning.
    if (!passed)
        showError(message);
    else if (error.isNull() || error.code() == -1 || !error.hasUserInfo())
        clear();
    else
        showWarning(message);
}

void ZTFieldValidation::showWarning(const QString &message)
{
    show(ZTValidationState::Warning, message);
}

void ZTFieldValidation::showError(const QString &message)
{
    show(ZTValidationState::Error, message);
}

void ZTFieldValidation::show(ZTValidationState state, const QString &message)
{
    if (!m_control)
        return;
    QWidget &control = *m_control;
    // Only the first mark after None saves the originals; without this, a warning turned into an
    // error would save the tinted palette as the plain one.
    if (m_state == ZTValidationState::None) {
        m_plainToolTip = control.toolTip();
        m_plainDescription = control.accessibleDescription();
        m_plainPalette = control.palette();
        m_plainPaletteWasSet = control.testAttribute(Qt::WA_SetPalette);
    }
    m_state = state;
    m_message = message;
    const bool warning = state == ZTValidationState::Warning;
    // The tint is worked out from the saved palette and not from the tinted one now on the
    // control, so repeated marks do not drift in colour.
    const QColor tint = warning ? ZTValidationColors::warningBackground(m_plainPalette)
                                : ZTValidationColors::errorBackground(m_plainPalette);
    QPalette palette = m_plainPalette;
    // The Disabled group keeps its own colours.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, tint);
        // A combo box that takes no typing draws its face as a button.
        if (qobject_cast<QComboBox *>(&control) && !static_cast<QComboBox &>(control).isEditable())
            palette.setColor(group, QPalette::Button, tint);
    }
    control.setPalette(palette);
    // Scroll areas draw their text on the viewport; filling its background lets the tinted Base
    // colour show behind the text.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(&control))
        area->viewport()->setAutoFillBackground(true);
    control.setToolTip(message);
    control.setAccessibleDescription(message);
    if (m_mark)
        m_mark->enableWithImage(warning ? QStringLiteral("WarningIndicator") : QStringLiteral("ErrorIndicator"), message);
}

void ZTFieldValidation::clear()
{
    if (m_state != ZTValidationState::None && m_control) {
        // Restoring a saved copy of an inherited palette would pin it to the control, so the saved
        // copy is set back only when the control had its own palette.
        if (m_plainPaletteWasSet)
            m_control->setPalette(m_plainPalette);
        else
            m_control->setPalette(QPalette()); // back to what the parent gives
        m_control->setToolTip(m_plainToolTip);
        m_control->setAccessibleDescription(m_plainDescription);
    }
    // The state is reset even when the control is already gone.
    m_state = ZTValidationState::None;
    m_message.clear();
    if (m_mark)
        m_mark->disable();
}

bool ZTFieldValidation::hasFocus() const
{
    return m_control && m_control->hasFocus();
}
