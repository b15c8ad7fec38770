// The address book folder in the vdir layout: every collection's cards read, the user's own
// addresses left out, completion by the beginning of an address, and changes followed.
#include "integrations/ZTAddressBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes a minimal vCard 3.0 file with CRLF line endings: the name as both FN and N, then one
// EMAIL line per address. It creates any missing collection folder first. ASSERT_TRUE inside a
// void helper only returns from the helper, so a failed open is recorded but the calling test
// keeps running.
void writeCard(const QString &path, const QString &name, const QStringList &emails)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString text = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%1\r\nN:%1;;;;\r\n").arg(name);
    for (const QString &email : emails)
        text += QStringLiteral("EMAIL;TYPE=WORK:%1\r\n").arg(email);
    text += QStringLiteral("END:VCARD\r\n");
    file.write(text.toUtf8());
}

// Two cards sit in two different collection folders. Both must be read, and one card's two
// addresses come out in the order they were written.
TEST(ZTAddressBook, ReadsEveryCollectionLeavesOutOwnAddressesAndFollowsChanges)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("contacts"));
    writeCard(folder + QStringLiteral("/praca/a1.vcf"), QStringLiteral("Łucja Ćwik"), {QStringLiteral("lucja@firma.pl")});
    writeCard(folder + QStringLiteral("/prywatne/b2.vcf"), QStringLiteral("Jan Nowak"),
              {QStringLiteral("jan@nowak.pl"), QStringLiteral("biuro@moja-firma.pl")});

    ZTAddressBook book(folder);
    EXPECT_EQ(book.emailAddresses(), (QStringList{QStringLiteral("lucja@firma.pl"), QStringLiteral("jan@nowak.pl"),
                                                  QStringLiteral("biuro@moja-firma.pl")}));
    // The own address is given in other letter case than the card's, so leaving it out has to
    // compare without regard to case.
    book.setOwnAddresses({QStringLiteral("Biuro@Moja-Firma.pl")});
    EXPECT_EQ(book.emailAddresses(), (QStringList{QStringLiteral("lucja@firma.pl"), QStringLiteral("jan@nowak.pl")}));
    EXPECT_EQ(book.completions(QStringLiteral("LU")), QStringList{QStringLiteral("lucja@firma.pl")});
    EXPECT_TRUE(book.completions(QStringLiteral("firma")).isEmpty()); // the beginning only

    // A card added while the program runs is offered after the folder changed.
    int changed = 0;
    // The notice comes from the folder being watched, so it arrives through the event loop and not
    // during writeCard.
    QObject::connect(&book, &ZTAddressBook::changed, [&changed] { ++changed; });
    writeCard(folder + QStringLiteral("/praca/c3.vcf"), QStringLiteral("Anna Zając"), {QStringLiteral("anna@zajac.pl")});
    QElapsedTimer waited;
    waited.start();
    // Runs the event loop in slices of at most 50 ms for up to 5 seconds, stopping as soon as the
    // signal has fired. ASSERT_GT ends the test if it never did.
    while (changed == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_GT(changed, 0);
    EXPECT_TRUE(book.emailAddresses().contains(QStringLiteral("anna@zajac.pl")));
}

TEST(ZTAddressBook, AMissingFolderOffersNothing)
{
    QTemporaryDir home;
    // The folder is never created, and it must give empty lists rather than a failure.
    ZTAddressBook book(home.filePath(QStringLiteral("contacts")));
    EXPECT_TRUE(book.emailAddresses().isEmpty());
    EXPECT_TRUE(book.completions(QStringLiteral("a")).isEmpty());
}

} // namespace
