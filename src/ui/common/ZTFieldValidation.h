#pragma once

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QVariant>

class Error;
class QWidget;
class ZTManagedObject;
class ZTValidationImageView;

// The tints of a marked field ("validationWarningBackgroundColor",
// "validationErrorBackgroundColor"): the palette's own text background mixed with yellow or red,
// light in a light palette and dark in a dark one, so that the palette's text stays readable.
namespace ZTValidationColors {
QColor warningBackground(const QPalette &palette);
QColor errorBackground(const QPalette &palette);
} // namespace ZTValidationColors

enum class ZTValidationState { None, Warning, Error };

// What a check said of the value in a field, shown at the field: a warning (yellow tint, the
// warning image) or an error (red tint, the error image), with the message as the field's
// tooltip and accessible description and in the mark's callout. Works for any editing widget
// (line and text edits, combo boxes, date edits, the editor of a table cell); the validated
// controls each own one.
class ZTFieldValidation
{
public:
    explicit ZTFieldValidation(QWidget *control);

    // The mark beside the control; without one only the background changes.
    void setImageView(ZTValidationImageView *mark);
    ZTValidationImageView *imageView() const;

    // Kept for the forms; nothing here reads it.
    bool isEdited() const { return m_edited; }
    void setEdited(bool edited) { m_edited = edited; }

    // The control's value as a check takes it: its text, or for a date edit its date.
    QVariant valueForValidation() const;

    // Asks the object's check of the property for the control's own value, or for the object's
    // current value of it, and shows the result. An object without that check leaves the field
    // as it was and passes.
    bool validateForObject(const ZTManagedObject *object, const QString &key);
    bool validateForObjectValue(const ZTManagedObject *object, const QString &key);
    bool validateValue(const QVariant &value, const ZTManagedObject *object, const QString &key);

    // A pass without a real error clears the field; a pass with one is a warning; a failure is
    // an error, each with the error's message.
    void updateValidationInfo(bool passed, const Error &error);
    void showWarning(const QString &message);
    void showError(const QString &message);
    void clear();

    ZTValidationState state() const { return m_state; }
    QString message() const { return m_message; }
    bool hasFocus() const;

private:
    void show(ZTValidationState state, const QString &message);

    QPointer<QWidget> m_control;
    QPointer<ZTValidationImageView> m_mark;
    bool m_edited = false;
    ZTValidationState m_state = ZTValidationState::None;
    QString m_message;
    // What the control had before it was marked, given back when the mark is cleared.
    QString m_plainToolTip;
    QString m_plainDescription;
    QPalette m_plainPalette;
    bool m_plainPaletteWasSet = false;
};
