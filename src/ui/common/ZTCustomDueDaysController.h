#pragma once

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPropertyAnimation;
class SettingsStore;

// A chooser of a number of days until payment: the company's due-date presets by name, or a
// number typed in, then followed by "dzień" or "dni". With the default item first ("Domyślny"),
// it also offers no number of its own (a customer who takes the company's interval).
class ZTCustomDueDaysController : public QWidget
{
    Q_OBJECT

public:
    explicit ZTCustomDueDaysController(SettingsStore &settings, bool withDefaultDueDays = false, QWidget *parent = nullptr);

    bool includesDefaultDueDays() const { return m_withDefault; }
    // The presets of the settings again (after the preferences changed them).
    void reloadPresets();

    // The days chosen: none for "Domyślny" or a typed number below 1.
    std::optional<int> selectedDefaultDueDays() const;
    // The index of the first preset of that many days (counting "Domyślny"), or -1.
    int defaultDueDateIndexWithValue(int days) const;
    int defaultDueDateIndexWithStringValue(const QString &text) const;
    void selectDueDateAtIndex(int index);
    // Shows a number of days that is no preset, with its word.
    void setCustomValue(int days);
    // Shows the days: the preset of that many days, else the number itself; none: "Domyślny".
    void setDays(std::optional<int> days);

    QSize sizeHint() const override { return {248, 25}; }

    QComboBox *comboBox() const { return m_combo; }
    QLabel *daysLabel() const { return m_daysLabel; }

signals:
    // Every typed change and every choice from the list: the days (0 for "Domyślny").
    void daysValueDidChange(int days);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<int> presetDays() const;
    void textTyped(const QString &text);
    void showDaysLabel(const QString &word);

    SettingsStore &m_settings;
    bool m_withDefault;
    QComboBox *m_combo;
    QLabel *m_daysLabel;
    QPropertyAnimation *m_narrowing;
    bool m_labelShown = false;
    bool m_filling = false;
};
