// The marks a check leaves on a field: set from the objects' own checks, shown as tint, image,
// tooltip and accessible description, and cleared again; the same on a table's cells.
#include "../../model/ZTEntityTestFixture.h"

#include "app/ZTCellCheck.h"
#include "app/ZTFetchedObjectsModel.h"
#include "model/ZTCustomer.h"
#include "platform/Error.h"
#include "ui/common/ZTFieldValidation.h"
#include "ui/common/ZTValidatedControls.h"
#include "ui/common/ZTValidatedItemDelegate.h"
#include "ui/common/ZTValidationImageView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &color)
{
    // Converts each sRGB channel to linear light, linearly up to 0.03928 and with the 2.4 power
    // above it; white gives 1.0 per channel and a luminance of 1.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The ratio runs from 1 to 21; black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette darkPalette()
{
    // A dark theme, so that the tints are also checked against light text on a dark ground.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(45, 45, 45));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::Button, QColor(55, 55, 55));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    return palette;
}

// A field with its mark beside it, in a shown window.
struct MarkedField
{
    // Owns the layout, the control and the mark through Qt parenting, so all of them go when the
    // MarkedField goes.
    QWidget window;
    ZTValidationImageView *mark = nullptr;

    template <class Control> Control *place(Control *control)
    {
        // Lays the control and its mark side by side and hooks the control's validation to the
        // mark, so that showWarning, showError and clear drive the mark.
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(control);
        mark = new ZTValidationImageView(&window);
        layout->addWidget(mark);
        control->validation().setImageView(mark);
        // A child is only isVisible while its window is shown, so the mark's visibility checks
        // need this.
        window.show();
        return control;
    }
};

class ZTFieldValidationTest : public ZTEntityTest
{
protected:
    ZTCustomer *customer()
    {
        // Inserted into the fixture's store with a name set, so the name's own check has a value
        // to judge.
        auto *customer = insert<ZTCustomer>(QStringLiteral("Customer"));
        customer->setName(QStringLiteral("ACME"));
        return customer;
    }
};

} // namespace

TEST_F(ZTFieldValidationTest, WarningAndErrorAreShownAndClearedOnEveryKindOfField)
{
    const QString hint = QStringLiteral("Wpisz wartość");
    struct Kind
    {
        const char *name;
        // Builds one kind of validated control inside the given MarkedField and returns it both as
        // a widget and as its validation.
        std::function<std::pair<QWidget *, ZTFieldValidation *>(MarkedField &)> make;
    };
    const Kind kinds[] = {
        {"line edit", [](MarkedField &f) { auto *c = f.place(new ZTValidatedTextField); return std::pair<QWidget *, ZTFieldValidation *>(c, &c->validation()); }},
        {"text edit", [](MarkedField &f) { auto *c = f.place(new ZTValidatedTextEdit); return std::pair<QWidget *, ZTFieldValidation *>(c, &c->validation()); }},
        {"combo box", [](MarkedField &f) { auto *c = f.place(new ZTValidatedComboBox); c->addItem(QStringLiteral("23%")); return std::pair<QWidget *, ZTFieldValidation *>(c, &c->validation()); }},
        {"date picker", [](MarkedField &f) { auto *c = f.place(new ZTValidatedDatePicker); return std::pair<QWidget *, ZTFieldValidation *>(c, &c->validation()); }},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        MarkedField field;
        auto [control, validation] = kind.make(field);
        // A plain tooltip set beforehand; clear must bring it back once the messages have replaced
        // it.
        control->setToolTip(hint);
        // Taken before any mark, so the expected tints are computed from the same palette the
        // control started with.
        const QPalette plainPalette = control->palette();
        const QColor plain = plainPalette.color(QPalette::Base);
        // Reads the Base color anew on each call, so it follows each palette change that
        // showWarning, showError and clear make.
        const auto tinted = [control = control] { return control->palette().color(QPalette::Base); };

        validation->showWarning(QStringLiteral("Data wystawienia jest z przyszłości"));
        EXPECT_EQ(validation->state(), ZTValidationState::Warning);
        EXPECT_EQ(tinted(), ZTValidationColors::warningBackground(plainPalette));
        EXPECT_NE(tinted(), plain);
        EXPECT_EQ(control->toolTip(), QStringLiteral("Data wystawienia jest z przyszłości"));
        EXPECT_EQ(control->accessibleDescription(), QStringLiteral("Data wystawienia jest z przyszłości"));
        EXPECT_TRUE(field.mark->isVisible());
        EXPECT_EQ(field.mark->imageName(), QStringLiteral("WarningIndicator"));
        EXPECT_FALSE(field.mark->pixmap().isNull());
        EXPECT_EQ(field.mark->accessibleDescription(), QStringLiteral("Data wystawienia jest z przyszłości"));

        validation->showError(QStringLiteral("Data wystawienia musi zostać podana"));
        EXPECT_EQ(validation->state(), ZTValidationState::Error);
        EXPECT_EQ(tinted(), ZTValidationColors::errorBackground(plainPalette));
        EXPECT_EQ(field.mark->imageName(), QStringLiteral("ErrorIndicator"));
        EXPECT_EQ(control->toolTip(), QStringLiteral("Data wystawienia musi zostać podana"));

        // Clearing must undo every mark: the original ground, the hint tooltip, an empty
        // description and a hidden mark with no message.
        validation->clear();
        EXPECT_EQ(validation->state(), ZTValidationState::None);
        EXPECT_EQ(tinted(), plain);
        EXPECT_EQ(control->toolTip(), hint);
        EXPECT_TRUE(control->accessibleDescription().isEmpty());
        EXPECT_FALSE(field.mark->isVisible());
        EXPECT_TRUE(field.mark->message().isEmpty());
    }
}

TEST_F(ZTFieldValidationTest, TheObjectsOwnCheckDecidesWhatTheFieldShows)
{
    ZTCustomer *acme = customer();
    MarkedField field;
    auto *nip = field.place(new ZTValidatedTextField);

    // A wrong check digit only warns.
    nip->setText(QStringLiteral("5260250275"));
    // A check that passes with only a warning still returns true; the warning shows up in the
    // state and the tooltip.
    EXPECT_TRUE(nip->validation().validateForObject(acme, QStringLiteral("nip")));
    EXPECT_EQ(nip->validation().state(), ZTValidationState::Warning);
    EXPECT_EQ(nip->toolTip(), QStringLiteral("NIP firmy jest błędny"));
    // Fixing the value clears both tint and mark.
    nip->setText(QStringLiteral("5260250274"));
    EXPECT_TRUE(nip->validation().validateForObject(acme, QStringLiteral("nip")));
    EXPECT_EQ(nip->validation().state(), ZTValidationState::None);
    EXPECT_FALSE(field.mark->isVisible());

    // A failure is an error.
    nip->setText(QString());
    auto *name = new ZTValidatedTextField(&field.window);
    // A missing name fails the check, so validateValue returns false and the field shows an error.
    EXPECT_FALSE(name->validation().validateValue(QString(), acme, QStringLiteral("name")));
    EXPECT_EQ(name->validation().state(), ZTValidationState::Error);
    EXPECT_TRUE(name->toolTip().startsWith(QStringLiteral("Brak nazwy"))) << name->toolTip().toStdString();

    // The object's current value, as a form checks a field it has just filled.
    acme->setNip(QStringLiteral("5260250275"));
    // The field's text is empty at this point, so the warning can only come from the NIP stored on
    // the customer.
    EXPECT_TRUE(nip->validation().validateForObjectValue(acme, QStringLiteral("nip")));
    EXPECT_EQ(nip->validation().state(), ZTValidationState::Warning);

    // A property without a check leaves the field as it was.
    EXPECT_TRUE(nip->validation().validateForObject(acme, QStringLiteral("email")));
    EXPECT_EQ(nip->validation().state(), ZTValidationState::Warning);
    EXPECT_EQ(nip->toolTip(), QStringLiteral("NIP firmy jest błędny"));
}

TEST_F(ZTFieldValidationTest, CheckResultsMapToMarks)
{
    ZTValidatedTextField field;
    // A pass with an error without user info, or with the placeholder, shows nothing.
    field.validation().showError(QStringLiteral("x"));
    // An error with a domain and code 0 but no message counts as no message at all, so the earlier
    // error mark is cleared.
    field.validation().updateValidationInfo(true, Error(Error::applicationDomain(), 0));
    EXPECT_EQ(field.validation().state(), ZTValidationState::None);
    // A pass that carries a message is shown as a warning, and a failure with a message as an
    // error.
    field.validation().updateValidationInfo(true, Error::withMessage(QStringLiteral("Nieprawidłowy adres firmy")));
    EXPECT_EQ(field.validation().state(), ZTValidationState::Warning);
    field.validation().updateValidationInfo(false, Error::withMessage(QStringLiteral("Brak adresu firmy")));
    EXPECT_EQ(field.validation().state(), ZTValidationState::Error);
    EXPECT_EQ(field.validation().message(), QStringLiteral("Brak adresu firmy"));
    // A combined failure shows every message.
    field.validation().updateValidationInfo(
        false, Error::combined(Error::withMessage(QStringLiteral("Brak adresu firmy")),
                               Error::withMessage(QStringLiteral("Brak nazwy firmy"))));
    // The messages of a combined error are joined with a newline in the order they were combined.
    EXPECT_EQ(field.validation().message(), QStringLiteral("Brak adresu firmy\nBrak nazwy firmy"));
    field.validation().updateValidationInfo(true, Error());
    EXPECT_EQ(field.validation().state(), ZTValidationState::None);
}

TEST_F(ZTFieldValidationTest, TintsKeepThePalettesTextReadableInLightAndDark)
{
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    // Each tint must differ from its palette's Base and give text at least the 4.5:1 contrast of
    // the WCAG AA level for normal text.
    for (const QPalette &palette : {light, darkPalette()}) {
        const QColor text = palette.color(QPalette::Text);
        for (const QColor &tint : {ZTValidationColors::warningBackground(palette), ZTValidationColors::errorBackground(palette)}) {
            SCOPED_TRACE(tint.name().toStdString());
            EXPECT_NE(tint, palette.color(QPalette::Base));
            EXPECT_GE(contrast(text, tint), 4.5);
        }
        // Warning and error are told apart.
        EXPECT_NE(ZTValidationColors::warningBackground(palette), ZTValidationColors::errorBackground(palette));
    }
}

TEST_F(ZTFieldValidationTest, TheMarksCalloutSaysTheMessageWhileTheMouseIsOverIt)
{
    MarkedField field;
    auto *control = field.place(new ZTValidatedTextField);
    field.window.activateWindow();
    // The window is made active and the test waits for that before sending the enter event.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field.window));
    control->validation().showError(QStringLiteral("Brak miejsca wystawienia"));
    // A synthetic enter event at (4, 4) in the mark's own coordinates, with its global point
    // mapped from the same spot.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), field.mark->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(field.mark, &enter);
    ASSERT_NE(field.mark->popup(), nullptr);
    EXPECT_TRUE(field.mark->popup()->isVisible());
    auto *text = field.mark->popup()->findChild<QLabel *>(QStringLiteral("validationPopupText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Brak miejsca wystawienia"));
    // The callout's text label is 200 pixels wide.
    EXPECT_EQ(text->width(), 200);
    // Below the mark.
    EXPECT_GE(field.mark->popup()->y(), field.mark->mapToGlobal(QPoint(0, 0)).y() + 20);
    // Clearing the field closes it.
    control->validation().clear();
    // Clearing the validation takes the callout away, so popup() gives null.
    EXPECT_EQ(field.mark->popup(), nullptr);
}

TEST_F(ZTFieldValidationTest, TableCellsShowTheirChecksAndTheirEditorsCheckWhatIsTyped)
{
    ZTCustomer *acme = customer();
    QStandardItemModel model(3, 1);
    // Puts the check state under StateRole as an int and the message under the tooltip role, the
    // latter only when there is one.
    const auto setCell = [&model](int row, const QString &text, ZTCellCheck::State state, const QString &message) {
        QStandardItem *item = new QStandardItem(text);
        item->setData(int(state), ZTCellCheck::StateRole);
        if (!message.isEmpty())
            item->setData(message, Qt::ToolTipRole);
        model.setItem(row, 0, item);
    };
    setCell(0, QStringLiteral("Usługa"), ZTCellCheck::None, {});
    setCell(1, QStringLiteral("5260250275"), ZTCellCheck::Warning, QStringLiteral("NIP firmy jest błędny"));
    setCell(2, QString(), ZTCellCheck::Failure, QStringLiteral("Towar w pozycji 3. nie ma nazwy"));
    // Only row 1 carries a property key and an object, the two things its editor needs to run a
    // check on what is typed.
    model.item(1)->setData(QStringLiteral("nip"), ZTCellCheck::KeyRole);
    // Converted to ManagedObject* before void*, so a reader casting back to ManagedObject* gets
    // the base's address.
    model.item(1)->setData(QVariant::fromValue(static_cast<void *>(static_cast<ManagedObject *>(acme))),
                           ZTFetchedObjectsModel::ObjectRole);

    QTableView view;
    // Fusion paints the same way on every platform, which keeps the pixel reads below predictable.
    view.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    view.setModel(&model);
    auto *delegate = new ZTValidatedItemDelegate(&view);
    view.setItemDelegate(delegate);
    view.horizontalHeader()->setStretchLastSection(true);
    // With no selection, no highlight colour covers the cells whose ground is sampled.
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setFocusPolicy(Qt::NoFocus); // no focus frame over the first cell
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Each cell's ground, read at its start, and whether its end carries the mark.
    const QImage picture = view.viewport()->grab().toImage();
    const auto groundOf = [&](int row) {
        const QRect cell = view.visualRect(model.index(row, 0));
        // Sampled two pixels inside the cell's top-left corner, away from the mark at the right
        // end.
        return QColor(picture.pixel(cell.left() + 2, cell.top() + 2));
    };
    const QPalette palette = view.viewport()->palette();
    EXPECT_EQ(groundOf(1), ZTValidationColors::warningBackground(palette));
    EXPECT_EQ(groundOf(2), ZTValidationColors::errorBackground(palette));
    // The plain cell differs from the warning cell, so the tint is not simply the view's own
    // ground.
    EXPECT_NE(groundOf(0), groundOf(1));
    const auto markInked = [&](int row) {
        const QRect cell = view.visualRect(model.index(row, 0));
        const QColor ground = groundOf(row);
        // Inside the cell's grid lines.
        for (int x = cell.right() - 17; x < cell.right() - 1; ++x)
            for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
                if (QColor(picture.pixel(x, y)) != ground)
                    return true;
        return false;
    };
    EXPECT_FALSE(markInked(0));
    EXPECT_TRUE(markInked(1));
    EXPECT_TRUE(markInked(2));

    // The editor opens with the cell's mark, and checks what is typed into it.
    view.edit(model.index(1, 0));
    // The delegate's editor is found among the view's children by its object name.
    auto *editor = view.findChild<ZTValidatedTextField *>(QStringLiteral("cellEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->validation().state(), ZTValidationState::Warning);
    EXPECT_EQ(editor->toolTip(), QStringLiteral("NIP firmy jest błędny"));
    EXPECT_EQ(editor->accessibleDescription(), QStringLiteral("NIP firmy jest błędny"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("5260250274"));
    // A NIP with the correct check digit passes, so the warning goes and the tooltip is left
    // empty.
    EXPECT_EQ(editor->validation().state(), ZTValidationState::None);
    EXPECT_TRUE(editor->toolTip().isEmpty());
    // Removes the last digit, giving "526025027"; the typed "5" then turns it back into
    // "5260250275", the number with the wrong check digit, and the warning comes back.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("5"));
    EXPECT_EQ(editor->validation().state(), ZTValidationState::Warning);
}
