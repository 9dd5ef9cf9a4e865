// The "Found History Files" window: the found files with what each holds, sortable by any
// column and filtered by what the user types; a double-click or Enter asks to open a file. A
// dialog that stays open beside the main window; Escape closes it.
#pragma once

#include <QDialog>

class ChronelLibrary;
class FoundFilesModel;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTreeView;

class FoundFilesWindow : public QDialog
{
    Q_OBJECT

public:
    explicit FoundFilesWindow(ChronelLibrary& library, QWidget* parent = nullptr);

    // Shows the window, raised, with these files and no filter, placed over its parent and
    // sized to fit the screen it opens on.
    void showFiles(const QStringList& paths);

    FoundFilesModel& model() { return *model_; }
    QSortFilterProxyModel& shown() { return *shown_; }
    QLineEdit* filter = nullptr;
    QTreeView* list = nullptr;

signals:
    void openRequested(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openRow(int shownRow);
    void showCount();
    void widenToShowEveryColumn();
    void placeOnScreen();

    FoundFilesModel* model_ = nullptr;
    QSortFilterProxyModel* shown_ = nullptr;
    QLabel* count_ = nullptr;
};
