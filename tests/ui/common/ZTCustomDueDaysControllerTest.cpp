// The chooser of days until payment: presets by name, a typed number with its Polish word, and
// the customer's "Domyślny".
#include "ui/common/ZTCustomDueDaysController.h"

#include "TypeText.h"

#include "app/ZTFactoryDefaults.h"
#include "platform/SettingsStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Each entry is typed over a fully selected line edit, so every case starts from empty text and is
// read on its own.
TEST(ZTCustomDueDaysController, PresetsAndTypedDaysWithTheirWord)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.plist")));
    // Loads the factory defaults into the test's own settings file, which is where the preset list
    // of days comes from.
    registerFactoryDefaults(settings, factoryDefaultsPath());
    ZTCustomDueDaysController chooser(settings, true);
    chooser.resize(chooser.sizeHint());
    chooser.show();
    QList<int> told;
    // Records every value the chooser announces, in order, for the checks after the typed cases.
    QObject::connect(&chooser, &ZTCustomDueDaysController::daysValueDidChange, [&told](int days) { told << days; });

    EXPECT_EQ(chooser.comboBox()->itemText(0), QStringLiteral("Domyślny"));
    EXPECT_EQ(chooser.selectedDefaultDueDays(), std::nullopt);
    const int fourteen = chooser.defaultDueDateIndexWithValue(14);
    ASSERT_GT(fourteen, 0);
    EXPECT_EQ(chooser.comboBox()->itemText(fourteen), QStringLiteral("14 dni"));
    EXPECT_EQ(chooser.defaultDueDateIndexWithStringValue(QStringLiteral("14")), fourteen);
    // 11 days is not among the presets, so no index is found and -1 comes back.
    EXPECT_EQ(chooser.defaultDueDateIndexWithValue(11), -1);
    chooser.selectDueDateAtIndex(fourteen);
    EXPECT_EQ(chooser.selectedDefaultDueDays(), 14);

    struct Typed
    {
        const char *text;
        const char *word; // "" : no word shown
        std::optional<int> days;
    };
    // "1" takes the singular word and 5 and 21 the plural; zero and non-numeric text select no
    // days and show no word.
    const Typed cases[] = {{"1", "dzień", 1}, {"5", "dni", 5}, {"21", "dni", 21}, {"0", "", std::nullopt}, {"za tydzień", "", std::nullopt}};
    for (const Typed &c : cases) {
        SCOPED_TRACE(c.text);
        chooser.comboBox()->lineEdit()->selectAll();
        typeText(chooser.comboBox()->lineEdit(), QString::fromUtf8(c.text));
        // An empty word means the label is hidden, so the check is whether its first character is
        // the terminating zero.
        EXPECT_EQ(chooser.daysLabel()->isVisible(), *c.word != 0);
        if (*c.word)
            EXPECT_EQ(chooser.daysLabel()->text(), QString::fromUtf8(c.word));
        EXPECT_EQ(chooser.selectedDefaultDueDays(), c.days);
    }
    // After "0" and "za tydzień" the last announced value is 0, even though selectedDefaultDueDays
    // gives nullopt for both.
    EXPECT_EQ(told.mid(told.size() - 1), QList<int>{0});
    EXPECT_TRUE(told.contains(21));

    // A number that is a preset shows the preset; another one the number with its word.
    chooser.setDays(7);
    EXPECT_EQ(chooser.comboBox()->currentText(), QStringLiteral("7 dni"));
    chooser.setDays(11);
    // 11 has no preset, so the combo box shows the bare number and the word label beside it
    // becomes visible.
    EXPECT_EQ(chooser.comboBox()->currentText(), QStringLiteral("11"));
    EXPECT_TRUE(chooser.daysLabel()->isVisible());
    chooser.setDays(std::nullopt);
    EXPECT_EQ(chooser.comboBox()->currentText(), QStringLiteral("Domyślny"));
    EXPECT_FALSE(chooser.daysLabel()->isVisible());
}
