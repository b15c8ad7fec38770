// The window program put together: the first start without a company, switching companies,
// the title with the overdue count, and a second start handing its link over a local socket.
#include "WindowTestSupport.h"

#include "app/ZTDefaultsManager.h"
#include "model/ZTSellerTemplate.h"
#include "backup/ZTBackupController.h"
#include "ui/main/ZTAppWindowController.h"
#include "ui/main/ZTBackupProgressWindow.h"
#include "ui/main/ZTDocumentTypeSheet.h"
#include "ui/main/ZTDesktopProgram.h"
#include "ui/registers/ZTProductListViewController.h"
#include "ui/registers/ZTCustomerListViewController.h"
#include "ui/lists/DocumentListViewController.h"
#include "ui/lists/ZTCustomerAccessoryDocumentList.h"
#include "ui/main/ZTNewCompanyDialog.h"
#include "ui/main/ZTSingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUuid>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A data and config folder of its own, no company yet: the program as first installed.
class ZTDesktopProgramTest : public AppControllerFixture
{
protected:
    // Factory defaults are registered into the fixture's settings after the base setup, so the
    // program started by each test reads them.
    void SetUp() override
    {
        AppControllerFixture::SetUp();
        registerFactoryDefaults(*settings, factoryDefaultsPath());
    }
    void TearDown() override
    {
        // The program is destroyed before the base teardown removes the settings and folders it
        // was built on.
        program.reset();
        AppControllerFixture::TearDown();
    }

    std::unique_ptr<ZTDesktopProgram> program;
};

} // namespace

// Each case gives a NIP, a name and an address, and expects problemWith() to return either the
// stated message or an empty string for valid input.
TEST(ZTNewCompanyDialogTest, ANipMustPassTheSellersCheckAndNameAndAddressAreNeeded)
{
    struct Case
    {
        const char *nip;
        const char *name;
        const char *address;
        const char *problem; // "" when the company can be made
    };
    // The last three cases pass NIPs written with dashes or spaces, so formatted numbers are
    // accepted. They also show that a name of " " and an address of "\n" count as missing.
    const Case cases[] = {
        {"", "Firma", "Adres", "Podaj numer NIP firmy."},
        {"5260250275", "Firma", "Adres", "NIP firmy jest błędny"},
        {"12345", "Firma", "Adres", "NIP firmy jest nieprawidłowy"},
        {"526-025-02-74", " ", "Adres", "Podaj nazwę sprzedawcy."},
        {"526 025 02 74", "Firma", "\n", "Podaj adres sprzedawcy."},
        {"526-025-02-74", "Firma", "ul. Krótka 2", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nip);
        const QString problem = ZTNewCompanyDialog::problemWith(QString::fromUtf8(c.nip), QString::fromUtf8(c.name),
                                                                QString::fromUtf8(c.address));
        // utf8() turns the QString into bytes, so it can be compared with the case's UTF-8
        // literal.
        EXPECT_EQ(utf8(problem), c.problem);
    }
    // Leading and trailing spaces, inner spaces and dashes are all removed. For example, "
    // 526-025-02 74 " becomes "5260250274".
    EXPECT_EQ(ZTNewCompanyDialog::normalizedNip(QStringLiteral(" 526-025-02 74 ")), QStringLiteral("5260250274"));

    // An untouched dialog keeps Create disabled and shows no message. Entering a NIP that
    // problemWith() rejects keeps Create disabled and fills the problem label.
    ZTNewCompanyDialog dialog(nullptr, true);
    EXPECT_FALSE(dialog.createButton()->isEnabled());
    EXPECT_TRUE(dialog.problemLabel()->text().isEmpty()); // nothing typed is no fault yet
    dialog.nipField()->setText(QStringLiteral("5260250275"));
    EXPECT_FALSE(dialog.createButton()->isEnabled());
    EXPECT_FALSE(dialog.problemLabel()->text().isEmpty());
}

// With no company yet, start() only opens the new-company dialog. The program counts as started
// only after Create has been handled.
TEST_F(ZTDesktopProgramTest, TheFirstStartAsksForTheCompanyAndOpensTheWindowOnIt)
{
    program = std::make_unique<ZTDesktopProgram>(*settings, *defaults);
    QList<bool> started;
    QObject::connect(program.get(), &ZTDesktopProgram::started, [&](bool ok) { started << ok; });
    program->start();
    ZTNewCompanyDialog *dialog = program->newCompanyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(program->isStarted());
    dialog->nipField()->setText(QStringLiteral("526-025-02-74"));
    dialog->nameField()->setText(QStringLiteral("Zakład Łąkowy"));
    dialog->addressField()->setPlainText(QStringLiteral("ul. Krótka 2\n00-001 Warszawa"));
    ASSERT_TRUE(dialog->createButton()->isEnabled());
    dialog->createButton()->click();
    // settleEvents() lets the accepted dialog's handling run before the results are read.
    settleEvents();

    // The started signal fires once, with true. The company's NIP is stored without dashes, and
    // the new default seller carries the name and NIP typed into the dialog.
    EXPECT_EQ(started, QList<bool>{true});
    ASSERT_TRUE(program->isStarted());
    ZTAppController &app = program->appController();
    EXPECT_EQ(app.currentNip(), QStringLiteral("5260250274"));
    EXPECT_EQ(app.knownCompanyNips(), QStringList{QStringLiteral("5260250274")});
    ZTSellerTemplate *seller = app.sellerTemplateManager().defaultSellerTemplate();
    ASSERT_NE(seller, nullptr);
    EXPECT_EQ(seller->name(), QStringLiteral("Zakład Łąkowy"));
    EXPECT_EQ(seller->nip(), QStringLiteral("5260250274"));
    EXPECT_TRUE(program->windowController()->window()->isVisible());
    EXPECT_EQ(program->windowController()->window()->windowTitle(), QStringLiteral("Tolvana — NIP 5260250274"));
}

// Rejecting the first company's dialog emits started(false) once and adds no company.
TEST_F(ZTDesktopProgramTest, DecliningTheFirstCompanyEndsTheStart)
{
    program = std::make_unique<ZTDesktopProgram>(*settings, *defaults);
    QList<bool> started;
    QObject::connect(program.get(), &ZTDesktopProgram::started, [&](bool ok) { started << ok; });
    program->start();
    ASSERT_NE(program->newCompanyDialog(), nullptr);
    program->newCompanyDialog()->reject();
    settleEvents();
    EXPECT_EQ(started, QList<bool>{false});
    EXPECT_FALSE(program->isStarted());
    EXPECT_TRUE(program->appController().knownCompanyNips().isEmpty());
}

// Both companies are added through a scoped ZTAppController, which is destroyed before the program
// starts on the first one.
TEST_F(ZTDesktopProgramTest, SwitchingCompaniesShowsEachCompanysOwnDocuments)
{
    const QString first = QStringLiteral("5260250274");
    const QString second = QStringLiteral("7740001454");
    {
        ZTAppController setup(*settings, *defaults);
        Error error;
        ASSERT_TRUE(setup.addCompany(first, error)) << utf8(error.localizedDescription());
        ASSERT_TRUE(setup.addCompany(second, error)) << utf8(error.localizedDescription());
    }
    program = std::make_unique<ZTDesktopProgram>(*settings, *defaults);
    program->start(first);
    ASSERT_TRUE(program->isStarted());
    // These actions are built on the program's controller while the first company is current, so
    // the draft is saved for that company.
    ZTDocumentActions firstActions(program->appController());
    ZTDocument *draft = firstActions.newDraft(1);
    ASSERT_TRUE(firstActions.save(draft).done());
    NotificationCenter::defaultCenter().post(QStringLiteral("switchToDraftsDocumentList"));
    EXPECT_EQ(program->windowController()->documentList()->model()->rowCount(), 1);

    // windowController() is fetched again after each switch rather than kept from before. The
    // second company's drafts list is empty and its NIP is in the title.
    program->switchCompany(second);
    settleEvents();
    EXPECT_EQ(program->appController().currentNip(), second);
    ASSERT_NE(program->windowController(), nullptr);
    EXPECT_EQ(program->windowController()->documentList()->model()->rowCount(), 0);
    EXPECT_EQ(program->windowController()->window()->windowTitle(), QStringLiteral("Tolvana — NIP 7740001454"));

    // Switching back shows the first company's saved draft again.
    program->switchCompany(first);
    settleEvents();
    EXPECT_EQ(program->appController().currentNip(), first);
    NotificationCenter::defaultCenter().post(QStringLiteral("switchToDraftsDocumentList"));
    EXPECT_EQ(program->windowController()->documentList()->model()->rowCount(), 1);
}

// A window left registered as modal after it closed blocks the main window for good: every way
// of closing every sheet must end it.
TEST_F(ZTDesktopProgramTest, EverySheetEndsItsModalStateHoweverItIsClosed)
{
    const QString nip = QStringLiteral("5260250274");
    {
        ZTAppController setup(*settings, *defaults);
        Error error;
        ASSERT_TRUE(setup.addCompany(nip, error)) << utf8(error.localizedDescription());
    }
    program = std::make_unique<ZTDesktopProgram>(*settings, *defaults);
    program->start(nip);
    ASSERT_TRUE(program->isStarted());
    QWidget *mainWindow = program->windowController()->window();
    // Each backup into a folder of its own, except when the test asks for the last one again.
    int folders = 0;
    bool sameFolder = false;
    program->backupController()->setBackupFolderChooser([&](const QString &) {
        if (!sameFolder)
            ++folders;
        const QString folder = dir.filePath(QStringLiteral("kopie%1").arg(folders));
        QDir().mkpath(folder);
        return std::optional(folder);
    });
    ZTBackupProgressWindow *progress = program->backupProgressWindow();

    // backupData() runs to completion inside the call. The progress window then shows the finished
    // message, is visible, and is parented to the main window.
    const auto backupDone = [&] {
        program->backupController()->backupData();
        EXPECT_EQ(progress->statusLabel()->text(), QStringLiteral("Kopia zapasowa została utworzona."));
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->parentWidget(), mainWindow);
        return static_cast<QDialog *>(progress);
    };
    // The same bundle again: its error is an alert over the window, and the progress ends.
    const auto backupError = [&]() -> QDialog * {
        sameFolder = true;
        program->backupController()->backupData();
        sameFolder = false;
        EXPECT_FALSE(progress->isVisible());
        auto *alert = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        EXPECT_NE(alert, nullptr);
        EXPECT_EQ(alert ? alert->objectName() : QString(), QStringLiteral("oErrorAlert"));
        return alert;
    };
    const auto typeSheet = [&]() -> QDialog * {
        program->windowController()->showDocumentTypeSheet();
        return program->windowController()->documentTypeSheet();
    };
    const auto companyDialog = [&]() -> QDialog * {
        program->addCompany();
        return program->newCompanyDialog();
    };
    // modalWhileOpen is false only for the finished backup window, which is no longer modal by
    // then.
    const struct
    {
        const char *name;
        std::function<QDialog *()> open;
        std::function<void(QDialog *)> close;
        bool modalWhileOpen; // the backup's sheet has ended by the time it says it is done
    } cases[] = {
        {"backup, OK clicked", backupDone,
         [](QDialog *d) { static_cast<ZTBackupProgressWindow *>(d)->okButton()->click(); }, false},
        {"backup, Return", backupDone, [](QDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, false},
        {"backup, Escape", backupDone, [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"backup, window manager", backupDone, [](QDialog *d) { d->close(); }, false},
        {"backup's error, Return", backupError, [](QDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, true},
        {"document kind sheet, Escape", typeSheet, [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, true},
        {"document kind sheet, window manager", typeSheet, [](QDialog *d) { d->close(); }, true},
        {"company dialogue, Escape", companyDialog, [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, true},
    };
    // Every case checks that, once its dialog has been closed, no modal window or modal widget is
    // left and the progress window is hidden.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDialog *dialog = c.open();
        ASSERT_NE(dialog, nullptr);
        settleEvents();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(QGuiApplication::modalWindow() != nullptr, c.modalWhileOpen);
        c.close(dialog);
        settleEvents();
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(progress->isVisible());
        EXPECT_FALSE(program->backupController()->progressWindowController().isVisible());
    }
    // The four "backupDone" cases create folders 1 to 4, each holding one ".tolvana-backup"
    // bundle. The error case reuses folder 4 without adding a second bundle, so each folder holds
    // one bundle and folders ends at 4.
    for (int i = 1; i <= folders; ++i)
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("kopie%1").arg(i))).entryList({QStringLiteral("*.tolvana-backup")}, QDir::Dirs).size(), 1)
            << i;
    EXPECT_EQ(folders, 4);
}

TEST_F(ZTDesktopProgramTest, TheProgressWindowCannotBeClosedWhileTheWorkRuns)
{
    const QString nip = QStringLiteral("5260250274");
    {
        ZTAppController setup(*settings, *defaults);
        Error error;
        ASSERT_TRUE(setup.addCompany(nip, error));
    }
    program = std::make_unique<ZTDesktopProgram>(*settings, *defaults);
    program->start(nip);
    ZTBackupProgressWindow *progress = program->backupProgressWindow();
    ZTBackupProgressController &phases = program->backupController()->progressWindowController();
    // While the work runs, the window is window-modal with OK disabled. Neither Escape nor close()
    // hides it, and its bar is indeterminate because the maximum is 0.
    phases.showBackupProgress();
    ASSERT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(progress->okButton()->isEnabled());
    QTest::keyClick(progress, Qt::Key_Escape);
    progress->close();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->progressBar()->maximum(), 0) << "indeterminate while the work runs";

    // The sheet ends as the work does; the window that says so is not modal and leaves no
    // modal state behind when the user closes it.
    phases.updateBackupProgress();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowModality(), Qt::NonModal);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    progress->okButton()->click();
    EXPECT_FALSE(phases.isVisible());
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
}

TEST_F(ZTDesktopProgramTest, TheCompanyMenuNamesEachCompanyBySellerAndNip)
{
    {
        ZTAppController setup(*settings, *defaults);
        Error error;
        // The callback passed to addCompany names the new seller. The third company is added
        // without one and is shown by its NIP alone.
        const auto named = [](const QString &name) {
            return [name](ZTSellerTemplate &seller, Error &) {
                seller.setName(name);
                return true;
            };
        };
        ASSERT_TRUE(setup.addCompany(QStringLiteral("5260250274"), error, named(QStringLiteral("Piekarnia Złoty Kłos"))));
        ASSERT_TRUE(setup.addCompany(QStringLiteral("7740001454"), error, named(QStringLiteral("Zakład Łąkowy"))));
        ASSERT_TRUE(setup.addCompany(QStringLiteral("1234563218"), error));
    }
    program = std::make_unique<ZTDesktopProgram>(*settings, *defaults);
    program->start(QStringLiteral("5260250274"));
    QMenu *menu = program->mainMenu()->menuBar()->findChild<QMenu *>(QStringLiteral("oCompanyMenu"));
    ASSERT_NE(menu, nullptr);
    // The company menu is filled when it is about to show, so the signal is emitted by hand before
    // its items are read.
    emit menu->aboutToShow();
    QStringList titles;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            titles << action->text();
    // NIPs are shown in 3-3-2-2 groups. The expected list puts the companies in ascending NIP
    // order and ends with the add-company entry.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("NIP 123-456-32-18"),
                                   QStringLiteral("Piekarnia Złoty Kłos — NIP 526-025-02-74"),
                                   QStringLiteral("Zakład Łąkowy — NIP 774-000-14-54"), QStringLiteral("Dodaj firmę…")}));
    // A NIP with a country prefix is returned by groupedNip() unchanged.
    EXPECT_EQ(ZTAppController::groupedNip(QStringLiteral("PL5260250274")), QStringLiteral("PL5260250274"));
}

TEST(ZTDesktopProgramTitleTest, TheTitleNamesTheCompanyAndTheOverdueCount)
{
    // An overdue count of 0 leaves the suffix out of the title. A count of 3 appends it after the
    // NIP.
    EXPECT_EQ(ZTDesktopProgram::windowTitle(QStringLiteral("5260250274"), 0), QStringLiteral("Tolvana — NIP 5260250274"));
    EXPECT_EQ(ZTDesktopProgram::windowTitle(QStringLiteral("5260250274"), 3),
              QStringLiteral("Tolvana — NIP 5260250274 — po terminie: 3"));
}

TEST(ZTSingleInstanceTest, ASecondStartHandsItsLinkToTheRunningProgram)
{
    // A UUID in the name keeps each run's socket apart from any other.
    const QString name = QStringLiteral("tolvana-test-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    // Nobody listens yet: the second start must run the program itself.
    EXPECT_FALSE(ZTSingleInstance::handOver(name, {QStringLiteral("faktura://FV/1/2026")}, 200));

    ZTSingleInstance running;
    ASSERT_TRUE(running.listen(name));
    QList<QStringList> received;
    QObject::connect(&running, &ZTSingleInstance::argumentsReceived, [&](const QStringList &a) { received << a; });
    ZTSingleInstance another;
    // While one instance listens on the name, a second listen() on the same name fails.
    EXPECT_FALSE(another.listen(name));

    // A newline and non-ASCII letters inside an argument arrive intact. An empty argument list
    // still arrives, as an empty list.
    ASSERT_TRUE(ZTSingleInstance::handOver(name, {QStringLiteral("faktura://FV/1/2026"), QStringLiteral("zażółć\nx")}));
    ASSERT_TRUE(ZTSingleInstance::handOver(name, {}));
    // Polls in 10 ms steps, up to 100 times, until both hand-overs have been received.
    for (int i = 0; i < 100 && received.size() < 2; ++i)
        settleEvents(10);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0), (QStringList{QStringLiteral("faktura://FV/1/2026"), QStringLiteral("zażółć\nx")}));
    EXPECT_TRUE(received.at(1).isEmpty());
}

TEST(ZTSingleInstanceTest, ASocketLeftByAProgramThatCrashedIsTakenOverAndAnEndedOneRemovesItsOwn)
{
    const QString name = QStringLiteral("tolvana-test-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString path = ZTSingleInstance::socketPath(name);
    {
        // A program that crashed: its socket file stays, nobody listens on it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    // Against the stale file, handOver() fails, but listen() then takes the name over and
    // receives.
    EXPECT_FALSE(ZTSingleInstance::handOver(name, {QStringLiteral("faktura://FV/2/2026")}, 200));
    {
        ZTSingleInstance running;
        ASSERT_TRUE(running.listen(name));
        QStringList received;
        QObject::connect(&running, &ZTSingleInstance::argumentsReceived, [&](const QStringList &a) { received = a; });
        ASSERT_TRUE(ZTSingleInstance::handOver(name, {QStringLiteral("faktura://FV/2/2026")}));
        for (int i = 0; i < 100 && received.isEmpty(); ++i)
            settleEvents(10);
        EXPECT_EQ(received, QStringList{QStringLiteral("faktura://FV/2/2026")});
    }
    // When the listening instance is destroyed at the end of the scope, its socket file goes with
    // it, and a later handOver() fails.
    EXPECT_FALSE(QFileInfo::exists(path)) << "the program that ended takes its socket with it";
    EXPECT_FALSE(ZTSingleInstance::handOver(name, {}, 200));
}
