// The yardstick of the window program's start: a bare Qt Widgets program (a main window with a
// tree view of a few rows) that writes "shown" once its tree has been painted, and ends, as the
// window program does when measured.

#include <QApplication>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *tree = new QTreeView(&window);
    QStandardItemModel model;
    for (const char *title : {"W edycji", "Wystawione", "Kontrahenci", "Towary, usługi"})
        model.appendRow(new QStandardItem(QString::fromUtf8(title)));
    tree->setModel(&model);
    window.setCentralWidget(tree);
    window.resize(1100, 700);
    FirstPaint watcher;
    tree->viewport()->installEventFilter(&watcher);
    window.show();
    return app.exec();
}
