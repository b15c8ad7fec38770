// The yardstick for the CLI's start: a plain QtCore program that prints one line of JSON and
// ends, as `tolvana-cli --version` does.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("name"), QStringLiteral("bare")}}).toJson();
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}
