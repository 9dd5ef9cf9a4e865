// A history file dropped on the main window opens as if chosen in the Open dialog. Only one local
// .hst file is taken, anywhere on the window; every other drop of files is refused, while the
// edit boxes keep taking dropped text.
#pragma once

#include <QObject>
#include <QString>

class FileCommands;
class QWidget;

class HistoryFileDrops : public QObject
{
    Q_OBJECT

public:
    HistoryFileDrops(QWidget& window, FileCommands& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    FileCommands& files_;
};
