// A window that drags a file to wherever the pointer lets go, as a file manager does:
// drag_file FILE. It says "dropped" or "refused" on standard output after each drag.
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <QUrl>
#include <cstdio>

namespace {

class DragSource final : public QRasterWindow
{
public:
    explicit DragSource(QUrl file) : _file(std::move(file)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }

    void mousePressEvent(QMouseEvent *) override
    {
        // Both are owned by Qt: the drag by this window, the data by the drag.
        auto *const drag = new QDrag(this);
        auto *const data = new QMimeData;
        data->setUrls({_file});
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::puts(done == Qt::CopyAction ? "dropped" : "refused");
        std::fflush(stdout);
    }

private:
    QUrl _file;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: drag_file FILE\n", stderr);
        return 2;
    }
    const QGuiApplication application(argc, argv);
    DragSource source(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    source.setTitle(QStringLiteral("drag source"));
    source.setGeometry(700, 560, 200, 150);
    source.show();
    return QGuiApplication::exec();
}
