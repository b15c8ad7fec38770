// Every field mark and number field in each of its states, in one window: for a person to look at
// in the light and the dark palette, and for the end-to-end check that the marks reach the screen.
//   tolvana-field-gallery [--dark] [--shot FILE]
// Prints "gallery shown", the two tints and where the NIP field's mark is, once the window shows.
#include "app/ZTCellCheck.h"
#include "ui/common/ZTNumberField.h"
#include "ui/common/ZTPercentTextField.h"
#include "ui/common/ZTValidatedControls.h"
#include "ui/common/ZTValidatedItemDelegate.h"
#include "ui/common/ZTValidationImageView.h"

#include "TypeText.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// Builds one window of labelled form controls, each wired to its own validation mark, and runs it
// until it is closed or, when given a shot file, until a screenshot is saved. The Gallery
// constructor fills a three-column grid of label, control and mark through section, place, field
// and typed. Each new row goes at the grid's current row count. Number fields are fed keystrokes
// and committed while they are built. With --dark, the Fusion style and a dark palette are set
// before the window exists. A timer then prints the tints and the NIP mark's screen position, and
// saves and quits when a shot path was given.
QPalette darkPalette()
{
    QPalette palette;
    // Window also serves as AlternateBase and Button, and base as ToolTipBase, so the palette uses
    // three greys plus the highlight and placeholder colours.
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    return palette;
}

// Every label, control and mark is added to the grid and so becomes a child of the window, which
// frees them with it. The only state kept is the grid and the NIP field, the latter so main can
// find that field's mark.
class Gallery : public QWidget
{
public:
    Gallery()
    {
        setWindowTitle(QStringLiteral("Tolvana – pola formularza"));
        m_grid = new QGridLayout(this);
        // Only the control column stretches, so labels and marks keep their natural widths when
        // main widens the window to 560.
        m_grid->setColumnStretch(1, 1);
        section(QStringLiteral("Pola ze znacznikami"));
        auto *name = field(QStringLiteral("Nazwa"), new ZTValidatedTextField);
        name->setText(QStringLiteral("ACME Sp. z o.o."));
        // Kept in m_nip because nipMark reads this field's image view once the window shows.
        m_nip = field(QStringLiteral("NIP"), new ZTValidatedTextField);
        m_nip->setText(QStringLiteral("5260250275"));
        // field has already attached the row's mark by now, so the warning has an image view of
        // its own to appear in.
        m_nip->validation().showWarning(QStringLiteral("NIP firmy jest błędny"));
        auto *purchaser = field(QStringLiteral("Nazwa nabywcy"), new ZTValidatedTextField);
        purchaser->validation().showError(QStringLiteral("Brak nazwy nabywcy"));
        auto *address = field(QStringLiteral("Adres"), new ZTValidatedTextEdit);
        address->setPlainText(QStringLiteral("ul. Długa\nWarszawa"));
        // A fixed height keeps the multi-line edit from taking the grid's spare vertical space.
        address->setFixedHeight(52);
        address->validation().showWarning(QStringLiteral("Nieprawidłowy adres firmy"));
        auto *rate = field(QStringLiteral("Stawka VAT"), new ZTValidatedComboBox);
        rate->setEditable(true);
        rate->addItems({QStringLiteral("8%"), QStringLiteral("23%")});
        rate->validation().showError(QStringLiteral("Towar w pozycji 1. ma nieprawidłową stawkę VAT dla wybranej "
                                                    "procedury marży 8% (powinno być 23%)"));
        auto *issued = field(QStringLiteral("Data wystawienia"), new ZTValidatedDatePicker);
        issued->setDate(QDate(2027, 1, 4));
        issued->validation().showWarning(QStringLiteral("Data wystawienia jest z przyszłości"));

        section(QStringLiteral("Liczby"));
        // Each typed row enters the text and then commits, so it shows the field after its
        // formatter has had the input. The same text goes through different formatters so the rows
        // can be compared.
        typed(QStringLiteral("Kwota, wpisano −12,5"), std::make_shared<ZTDecimalFormatter>(), QStringLiteral("−12,5"));
        typed(QStringLiteral("Cena, wpisano −12,5"), std::make_shared<ZTPriceDecimalFormatter>(), QStringLiteral("−12,5"));
        typed(QStringLiteral("Cena, wpisano 3,933"), std::make_shared<ZTPriceDecimalFormatter>(), QStringLiteral("3,933"));
        typed(QStringLiteral("Kwota, wpisano 2,125"), std::make_shared<ZTDecimalFormatter>(), QStringLiteral("2,125"));
        typed(QStringLiteral("Kwota, wpisano 1 234,5"), std::make_shared<ZTDecimalFormatter>(), QStringLiteral("1 234,5"));
        // The same input, 2,5, with zero and then three places, shows side by side what the
        // precision argument does to the fraction.
        typed(QStringLiteral("Ilość (0 miejsc), wpisano 2,5"), std::make_shared<ZTLargerPrecisionDecimalFormatter>(0),
              QStringLiteral("2,5"));
        typed(QStringLiteral("Ilość (3 miejsca), wpisano 2,5"), std::make_shared<ZTLargerPrecisionDecimalFormatter>(3),
              QStringLiteral("2,5"));
        // Letters instead of digits, to show what the field does with text that is not a number.
        typed(QStringLiteral("Kwota, wpisano abc"), std::make_shared<ZTDecimalFormatter>(), QStringLiteral("abc"));
        // The percent field and its stepper share the control cell through this row widget, while
        // the mark still gets column 2 of its own.
        auto *percentRow = new QWidget;
        auto *percentLayout = new QHBoxLayout(percentRow);
        percentLayout->setContentsMargins(0, 0, 0, 0);
        auto *discount = new ZTPercentTextField;
        discount->setObjectName(QStringLiteral("discount"));
        auto *stepper = new ZTStepper;
        percentLayout->addWidget(discount);
        percentLayout->addWidget(stepper);
        discount->setStepper(stepper);
        // place is called rather than field, because the widget placed is the row but the
        // validation belongs to the percent field.
        place(QStringLiteral("Rabat, wpisano 250"), percentRow, discount->validation());
        // The keys are typed only after place has attached the mark, and unlike the typed rows no
        // commit follows.
        QTest::keyClicks(discount, QStringLiteral("250"));

        section(QStringLiteral("Tabela pozycji"));
        // The table spans all three columns in the next free row.
        m_grid->addWidget(table(), m_grid->rowCount(), 0, 1, 3);
    }

    // main calls this from the timer, after the window has been laid out, to find where the NIP
    // mark ended up.
    ZTValidationImageView *nipMark() const { return m_nip->validation().imageView(); }

private:
    // A bold heading across all three columns. rowCount gives the next free row because every
    // earlier row was added the same way.
    void section(const QString &title)
    {
        auto *label = new QLabel(title);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        m_grid->addWidget(label, m_grid->rowCount(), 0, 1, 3);
    }

    void place(const QString &title, QWidget *control, ZTFieldValidation &validation)
    {
        // The row count is read once, before adding anything, so the label, the control and the
        // mark all land on the same new row.
        const int row = m_grid->rowCount();
        auto *label = new QLabel(title);
        // The buddy ties the label to the control for focus and accessibility.
        label->setBuddy(control);
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(control, row, 1);
        // Each row gets a fresh image view, which is handed to the control's validation so that
        // its warnings and errors appear in column 2.
        auto *mark = new ZTValidationImageView;
        m_grid->addWidget(mark, row, 2);
        validation.setImageView(mark);
        // The column keeps its width while a mark is hidden.
        m_grid->setColumnMinimumWidth(2, mark->sizeHint().width());
    }

    // Works for any control type that has validation(), and returns the control with its own type
    // so the caller can go on setting it up.
    template <class Control> Control *field(const QString &title, Control *control)
    {
        place(title, control, control->validation());
        return control;
    }

    // The formatter is moved into the new field. commit runs after all the keystrokes, so each row
    // shows the committed state and not a state partway through typing.
    void typed(const QString &title, std::shared_ptr<const ZTNumberFormatter> formatter, const QString &text)
    {
        auto *number = field(title, new ZTNumberField(std::move(formatter)));
        typeText(number, text);
        number->commit();
    }

    QTableView *table()
    {
        // Five columns and no rows yet. The model is parented to the gallery, not to the view.
        auto *model = new QStandardItemModel(0, 5, this);
        model->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Ilość"), QStringLiteral("Cena netto"),
                                          QStringLiteral("Rabat"), QStringLiteral("Stawka VAT")});
        // Appends one row in which every cell starts in the None check state and all columns but
        // the name are right-aligned. It returns the items so the caller can mark single cells.
        const auto row = [model](const QStringList &texts) {
            QList<QStandardItem *> items;
            for (const QString &text : texts) {
                auto *item = new QStandardItem(text);
                item->setData(int(ZTCellCheck::None), ZTCellCheck::StateRole);
                items << item;
            }
            for (int column = 1; column < items.size(); ++column)
                items[column]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model->appendRow(items);
            return items;
        };
        // Sets a cell's check state and puts the same message in both the tooltip and the
        // accessible description, so a screen reader gets what the pointer shows.
        const auto mark = [](QStandardItem *item, ZTCellCheck::State state, const QString &message) {
            item->setData(int(state), ZTCellCheck::StateRole);
            item->setData(message, Qt::ToolTipRole);
            item->setData(message, Qt::AccessibleDescriptionRole);
        };
        row({QStringLiteral("Usługa doradcza"), QStringLiteral("1"), QStringLiteral("1 000,00"), QString(), QStringLiteral("23%")});
        // The second row has an empty name, and its name cell, column 0, is marked as a failure.
        mark(row({QString(), QStringLiteral("2,5"), QStringLiteral("3,933"), QString(), QStringLiteral("23%")})[0],
             ZTCellCheck::Failure, QStringLiteral("Towar w pozycji 2. nie ma nazwy"));
        const QList<QStandardItem *> third =
            row({QStringLiteral("Wycieczka"), QStringLiteral("1"), QStringLiteral("2 500,00"), QStringLiteral("150%"), QStringLiteral("8%")});
        // The third row gets a failure on the 150% discount in column 3 and a warning on the rate
        // in column 4.
        mark(third[3], ZTCellCheck::Failure, QStringLiteral("Rabat nie może być większy niż 100%"));
        mark(third[4], ZTCellCheck::Warning, QStringLiteral("Stawka inna niż w katalogu towarów"));
        auto *view = new QTableView;
        view->setObjectName(QStringLiteral("itemTable"));
        view->setModel(model);
        // The validated delegate paints the cells' check states. Parenting it to the view deletes
        // it together with the view.
        view->setItemDelegate(new ZTValidatedItemDelegate(view));
        view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        // Leaves room for the header, three rows of the default height (the three appended above)
        // and 6 pixels more.
        view->setMinimumHeight(view->horizontalHeader()->sizeHint().height() + 3 * view->verticalHeader()->defaultSectionSize() + 6);
        view->verticalHeader()->hide();
        return view;
    }

    QGridLayout *m_grid;
    ZTValidatedTextField *m_nip;
};

} // namespace

// The two flags are picked out of the argument list by hand. --shot takes the following argument
// as the path; an absent or empty path keeps the window open for a person to use.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.contains(QStringLiteral("--dark"))) {
        // Fusion draws with the application palette, so the dark colours apply whatever the
        // platform's default style is.
        application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        application.setPalette(darkPalette());
    }
    const qsizetype shotAt = arguments.indexOf(QStringLiteral("--shot"));
    // value returns an empty string when --shot is the last argument, and that is then treated as
    // having no shot.
    const QString shot = shotAt >= 0 ? arguments.value(shotAt + 1) : QString();

    Gallery gallery;
    // The width is fixed at 560, and the height is whatever the layout asks for.
    gallery.resize(560, gallery.sizeHint().height());
    gallery.move(20, 20);
    gallery.show();
    // The delay lets the window be laid out and shown before the mark's position is read and the
    // grab is taken. gallery is captured by reference; it lives in main until exec returns.
    QTimer::singleShot(300, &gallery, [&gallery, shot] {
        // The centre of the mark's own rectangle, mapped to screen coordinates.
        const QPoint mark = gallery.nipMark()->mapToGlobal(gallery.nipMark()->rect().center());
        std::printf("gallery shown warning=%s error=%s mark=%d,%d\n",
                    qPrintable(ZTValidationColors::warningBackground(gallery.palette()).name()),
                    qPrintable(ZTValidationColors::errorBackground(gallery.palette()).name()), mark.x(), mark.y());
        // Flushed at once so whoever reads stdout gets the line while the window is still open.
        std::fflush(stdout);
        if (!shot.isEmpty()) {
            // With a shot path the application ends right after saving; without one it runs until
            // the window is closed.
            gallery.grab().save(shot);
            QApplication::quit();
        }
    });
    return application.exec();
}
