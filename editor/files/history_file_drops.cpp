#include "history_file_drops.h"

#include "file_commands.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace {

// A file taken as a copy or a link is never deleted by the program it was dragged from, as a
// move would be.
bool acceptWithoutMoving(QDropEvent& drop)
{
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (drop.possibleActions() & action) {
            drop.setDropAction(action);
            drop.accept();
            return true;
        }
    }
    return false;
}

// The one history file the dragged data name, or "" when they name anything else.
QString droppedHistoryFile(const QList<QUrl>& urls)
{
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    const QString path = urls.constFirst().toLocalFile();
    return path.endsWith(QStringLiteral(".hst"), Qt::CaseInsensitive) ? path : QString();
}

bool namesFiles(const QList<QUrl>& urls)
{
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

HistoryFileDrops::HistoryFileDrops(QWidget& window, FileCommands& files)
    : QObject(&window), window_(window), files_(files)
{
    window.setAcceptDrops(true);
    // Watching the whole application reaches the window's edit boxes, which take drops first.
    qApp->installEventFilter(this);
}

bool HistoryFileDrops::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &window_)
        return false;
    auto& drop = *static_cast<QDropEvent*>(event);
    const QList<QUrl> urls = drop.mimeData()->urls();
    const QString path = droppedHistoryFile(urls);
    if (path.isEmpty() || !acceptWithoutMoving(drop)) {
        // Files the window cannot open are refused everywhere on it; an edit box still takes
        // dropped text.
        if (widget != &window_ && !namesFiles(urls))
            return false;
        drop.ignore();
        return true;
    }
    if (type == QEvent::Drop) {
        // The drag ends before any question is asked, so the program it came from is not held.
        QMetaObject::invokeMethod(
            this, [this, path] { files_.openFile(path); }, Qt::QueuedConnection);
    }
    return true;
}
