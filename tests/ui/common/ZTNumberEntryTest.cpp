// Number fields as a user types into them: what the field shows after Return, the marks it
// makes when it turned the input into another value, and the percent field's caret.
#include "ui/common/ZTNumberField.h"
#include "ui/common/ZTPercentTextField.h"
#include "ui/common/ZTValidationImageView.h"

#include "TypeText.h"

#include "app/ZTNotificationNames.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QChar kNbsp(0x00A0);

void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    typeText(field, text);
}

} // namespace

TEST(ZTNumberField, ReturnShowsTheValueTakenAndMarksWhatChanged)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *field = new ZTNumberField(&window);
    auto *mark = new ZTValidationImageView(&window);
    layout->addWidget(field);
    layout->addWidget(mark);
    layout->addWidget(new QLineEdit(&window)); // where Tab goes
    field->validation().setImageView(mark);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QList<std::optional<Decimal>> committed;
    QObject::connect(field, &ZTNumberField::valueCommitted, [&committed](const std::optional<Decimal> &v) { committed << v; });

    // A minus in an amount field goes, in sight.
    typeInto(field, QStringLiteral("−12,5"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("12,50"));
    EXPECT_EQ(field->value(), Decimal::parse(QStringLiteral("12.5")));
    EXPECT_EQ(field->validation().state(), ZTValidationState::Warning);
    EXPECT_TRUE(field->toolTip().contains(QStringLiteral("pominięto znak minus")));
    EXPECT_TRUE(mark->isVisible());
    ASSERT_EQ(committed.size(), 1);
    // Leaving the field after Return takes nothing again and keeps the note.
    field->clearFocus();
    EXPECT_EQ(committed.size(), 1);
    EXPECT_EQ(field->validation().state(), ZTValidationState::Warning);

    // Letters are refused: the value stays, the text stays to be mended, the field says why.
    typeInto(field, QStringLiteral("abc"));
    EXPECT_EQ(field->validation().state(), ZTValidationState::None); // typing again drops the note
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->validation().state(), ZTValidationState::Error);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_EQ(field->value(), Decimal::parse(QStringLiteral("12.5")));
    EXPECT_EQ(committed.size(), 1);

    // A plain number: no mark.
    typeInto(field, QStringLiteral("1234.5"));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->text(), QStringLiteral("1") + kNbsp + QStringLiteral("234,50"));
    EXPECT_EQ(field->validation().state(), ZTValidationState::None);
    ASSERT_EQ(committed.size(), 2);
    EXPECT_EQ(committed.last(), Decimal::parse(QStringLiteral("1234.5")));

    // A value set by the form is shown without a mark.
    field->setValue(Decimal::parse(QStringLiteral("2.125")));
    EXPECT_EQ(field->text(), QStringLiteral("2,13"));
    EXPECT_EQ(committed.size(), 2);
}

TEST(ZTNumberField, APriceKeepsItsMinusAndTellsTheProductSheetOfItsFocus)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *price = new ZTProductPriceTextField(&window);
    layout->addWidget(other);
    layout->addWidget(price);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QStringList heard;
    const auto listen = [&heard, price](const QString &name) {
        return NotificationCenter::defaultCenter().addObserver(
            name, [&heard, name](const Notification &) { heard << name; }, price);
    };
    const auto accepts = listen(ZTNotification::ZTProductPriceTextFieldAcceptsFirstResponderNotification);
    const auto resigns = listen(ZTNotification::ZTProductPriceTextFieldResignsFirstResponderNotification);

    typeInto(price, QStringLiteral("-3,933"));
    other->setFocus();
    EXPECT_EQ(price->text(), QStringLiteral("-3,933"));
    EXPECT_EQ(price->value(), Decimal::parse(QStringLiteral("-3.933")));
    EXPECT_EQ(heard, (QStringList{ZTNotification::ZTProductPriceTextFieldAcceptsFirstResponderNotification,
                                  ZTNotification::ZTProductPriceTextFieldResignsFirstResponderNotification}));
    NotificationCenter::defaultCenter().removeObserver(accepts);
    NotificationCenter::defaultCenter().removeObserver(resigns);
}

TEST(ZTPercentTextField, TypingKeepsAWholePercentWithTheCaretBeforeTheSign)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *field = new ZTPercentTextField(&window);
    auto *stepper = new ZTStepper(&window);
    layout->addWidget(field);
    layout->addWidget(stepper);
    field->setStepper(stepper);
    window.show();

    struct Case
    {
        const char *typed;
        const char *shown;
        std::optional<int> percent;
        const char *note; // "" for none
    };
    // Pasted at once, as the whole number the rule speaks of.
    const Case cases[] = {
        {"25", "25%", 25, ""},
        {"250", "25%", 25, "Nie więcej niż 100% – przyjęto 25%."},
        {"1010", "10%", 10, "przyjęto 10%"},
        {"100", "100%", 100, ""},
        {"-5", "5%", 5, "pominięto znak minus"},
        {"-", "", std::nullopt, "pominięto znak minus"},
        {"007", "7%", 7, ""},
        {"12,5", "12%", 12, ""},
        {"abc", "", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        field->setValue(std::nullopt);
        QApplication::clipboard()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(field->percent(), c.percent);
        if (c.percent) {
            EXPECT_EQ(field->cursorPosition(), int(field->text().size()) - 1);
            EXPECT_EQ(stepper->value(), *c.percent);
            EXPECT_EQ(field->value(), Decimal(*c.percent).scaledByPowerOf10(-2));
        }
        if (*c.note) {
            EXPECT_EQ(field->validation().state(), ZTValidationState::Warning);
            EXPECT_TRUE(field->validation().message().contains(QString::fromUtf8(c.note)))
                << field->validation().message().toStdString();
        } else {
            EXPECT_EQ(field->validation().state(), ZTValidationState::None);
        }
    }

    // Typed key by key: 250 leaves 25 %, the caret before the sign, and says so.
    field->setValue(std::nullopt);
    QTest::keyClicks(field, QStringLiteral("250"));
    EXPECT_EQ(field->text(), QStringLiteral("25%"));
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_EQ(field->validation().state(), ZTValidationState::Warning);

    // The caret and a selection never pass the sign: End, a click after it, Select All.
    field->setValue(Decimal::parse(QStringLiteral("0.25")));
    QTest::keyClick(field, Qt::Key_End);
    EXPECT_EQ(field->cursorPosition(), 2);
    field->setCursorPosition(3);
    EXPECT_EQ(field->cursorPosition(), 2);
    field->selectAll();
    EXPECT_EQ(field->selectedText(), QStringLiteral("25"));
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("25"));
    // Typing over the selection replaces the number only.
    QTest::keyClicks(field, QStringLiteral("8"));
    EXPECT_EQ(field->text(), QStringLiteral("8%"));
    EXPECT_EQ(field->cursorPosition(), 1);

    // Up and Down, and the stepper, step by one within 0 to 100.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), QStringLiteral("9%"));
    stepper->setValue(100);
    EXPECT_EQ(field->text(), QStringLiteral("100%"));
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), QStringLiteral("100%"));
    field->setValue(Decimal(0));
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->text(), QStringLiteral("0%"));
}
