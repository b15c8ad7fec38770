/*
 * A due-days chooser: an editable combo lists preset intervals from settings, optionally after a
 * default entry. Beside it, a label that the combo makes room for by animating narrower. Choosing
 * an item or typing emits daysValueDidChange with a day count; the default entry and non-numbers
 * emit 0. selectedDefaultDueDays maps the current text back to a preset's days, to a typed
 * positive number, or to nullopt. m_filling makes textTyped return early while reloadPresets
 * rewrites the list.
 */
#include "ZTCustomDueDaysController.h"

#include "platform/SettingsStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>

namespace {

const QString kPresetsKey = QStringLiteral("ZTDueDatePredefinedValues");

} // namespace

ZTCustomDueDaysController::ZTCustomDueDaysController(SettingsStore &settings, bool withDefaultDueDays, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_withDefault(withDefaultDueDays)
{
    setObjectName(QStringLiteral("dueDaysChooser"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("dueDaysCombo"));
    m_combo->setEditable(true);
    // Typed values stay out of the list, so item indexes keep matching preset positions.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_daysLabel = new QLabel(this);
    m_daysLabel->setObjectName(QStringLiteral("dueDaysLabel"));
    m_daysLabel->hide();
    m_narrowing = new QPropertyAnimation(m_combo, "geometry", this);
    m_narrowing->setDuration(150);
    setFocusProxy(m_combo);
    setMinimumHeight(m_combo->sizeHint().height());
    reloadPresets();
    connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, &ZTCustomDueDaysController::textTyped);
    connect(m_combo, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        showDaysLabel(QString());
        // With the default entry, preset i sits at index i + 1; index 2 emits presetDays()[1]. An
        // index out of range emits 0 through value().
        const int shift = m_withDefault ? 1 : 0;
        emit daysValueDidChange(index < shift ? 0 : presetDays().value(index - shift));
    });
}

QList<int> ZTCustomDueDaysController::presetDays() const
{
    QList<int> days;
    for (const QVariant &entry : m_settings.arrayValue(kPresetsKey))
        days.append(entry.toMap().value(QStringLiteral("ZTDueDateIntervalDays")).toInt());
    return days;
}

void ZTCustomDueDaysController::reloadPresets()
{
    m_filling = true;
    const QString shown = m_combo->currentText();
    m_combo->clear();
    if (m_withDefault)
        m_combo->addItem(tr("Domyślny"));
    for (const QVariant &entry : m_settings.arrayValue(kPresetsKey))
        m_combo->addItem(entry.toMap().value(QStringLiteral("ZTDueDateIntervalName")).toString());
    // The text shown before the reload is kept; an empty text becomes the first item's.
    m_combo->setEditText(shown.isEmpty() ? m_combo->itemText(0) : shown);
    m_filling = false;
}

std::optional<int> ZTCustomDueDaysController::selectedDefaultDueDays() const
{
    const QString text = m_combo->currentText().trimmed();
    const int shift = m_withDefault ? 1 : 0;
    if (m_withDefault && text == m_combo->itemText(0))
        return std::nullopt;
    const int index = m_combo->findText(text);
    // findText gives -1 for text that is no preset name, and the default entry sits below shift.
    // Such text is read as a number instead: "14" gives 14.
    if (index >= shift)
        return presetDays().value(index - shift);
    bool number = false;
    const int days = text.toInt(&number);
    if (!number || days < 1)
        return std::nullopt;
    return days;
}

int ZTCustomDueDaysController::defaultDueDateIndexWithValue(int days) const
{
    const int index = int(presetDays().indexOf(days));
    // Example: presets [7, 14] with the default entry give index 2 for 14 days, and -1 for 30.
    return index < 0 ? -1 : index + (m_withDefault ? 1 : 0);
}

int ZTCustomDueDaysController::defaultDueDateIndexWithStringValue(const QString &text) const
{
    bool number = false;
    const int days = text.trimmed().toInt(&number);
    return number ? defaultDueDateIndexWithValue(days) : -1;
}

void ZTCustomDueDaysController::selectDueDateAtIndex(int index)
{
    m_combo->setCurrentIndex(index);
    m_combo->setEditText(m_combo->itemText(index));
    showDaysLabel(QString());
}

void ZTCustomDueDaysController::setCustomValue(int days)
{
    m_combo->setEditText(QString::number(days));
    // Called directly so that the label and the emitted value follow the new text.
    textTyped(m_combo->currentText());
}

void ZTCustomDueDaysController::setDays(std::optional<int> days)
{
    // Without a default entry, nullopt leaves the combo as it is.
    if (!days) {
        if (m_withDefault)
            selectDueDateAtIndex(0);
        return;
    }
    const int index = defaultDueDateIndexWithValue(*days);
    if (index >= 0)
        selectDueDateAtIndex(index);
    else
        setCustomValue(*days);
}

void ZTCustomDueDaysController::textTyped(const QString &text)
{
    if (m_filling)
        return;
    bool number = false;
    const int days = text.trimmed().toInt(&number);
    // 1 takes the singular word and 2 or more the plural; zero, negatives and non-numbers hide the
    // label.
    if (number && days == 1)
        showDaysLabel(tr("dzień"));
    else if (number && days >= 2)
        showDaysLabel(tr("dni"));
    else
        showDaysLabel(QString());
    emit daysValueDidChange(number ? days : 0);
}

void ZTCustomDueDaysController::showDaysLabel(const QString &word)
{
    const bool show = !word.isEmpty();
    m_daysLabel->setText(word);
    // The text is always updated; the combo is only animated when visibility flips.
    if (show == m_labelShown)
        return;
    m_labelShown = show;
    m_daysLabel->setVisible(show);
    // The combo gives the word the last quarter of its width.
    const QRect full(0, 0, width(), height());
    // Example: a widget 200 wide narrows the combo to 150.
    const QRect narrow(0, 0, width() * 3 / 4, height());
    m_narrowing->stop();
    m_narrowing->setStartValue(m_combo->geometry());
    m_narrowing->setEndValue(show ? narrow : full);
    m_narrowing->start();
}

void ZTCustomDueDaysController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_narrowing->stop();
    // A resize drops any running animation and sets the final geometry directly. The label starts
    // 7 px past the combo's narrow edge: a width of 200 gives x 157 and width 43.
    m_combo->setGeometry(0, 0, m_labelShown ? width() * 3 / 4 : width(), height());
    m_daysLabel->setGeometry(width() * 3 / 4 + 7, 0, width() / 4 - 7, height());
}
