// The main window: builds the controls, menus and toolbar, lays them out, and hands each
// command to the part of the editor that owns it.
#pragma once

#include "chronel_library.h"
#include "document_state.h"
#include "document_view.h"
#include "event_filter_model.h"
#include "event_list_model.h"
#include "heading_images_model.h"
#include "list_as_saved.h"
#include "list_undo.h"

#include <QMainWindow>
#include <memory>

class ColumnSorting;
class CsvCommands;
class EditPanel;
class EventEditing;
class EventSelectionModel;
class DiskScan;
class FileCommands;
class FindBar;
class FoundFilesWindow;
class HelpCommands;
class ListColumns;
class ReportCommands;
class TimelineCommands;
class Reports;
class PlatformServices;
class QComboBox;
class QMenu;
class QProgressBar;
class QScrollArea;
class QSplitter;
class QToolBar;
class QTreeView;
class RecoveryJournal;
class WindowStatusBar;
class WorkRecovery;

class Form1 : public QMainWindow, public DocumentView
{
    Q_OBJECT

public:
    explicit Form1(PlatformServices& platform, QWidget* parent = nullptr);
    ~Form1() override;

    DocumentState& state() { return state_; }
    EventListModel& list() { return list_; }
    ListUndo& listUndo() { return listUndo_; }
    EditPanel& panel() { return *panel_; }
    EventEditing& editing() { return *editing_; }
    FileCommands& files() { return *files_; }
    CsvCommands& csv() { return *csv_; }
    Reports& reports() { return *reports_; }
    ReportCommands& reportCommands() { return *reportCommands_; }
    DiskScan& scan() { return *scan_; }
    FoundFilesWindow& foundFiles() { return *foundFiles_; }
    HelpCommands& help() { return *help_; }
    ColumnSorting& sorting() { return *sorting_; }
    HeadingImagesModel& headings() { return headings_; }
    EventFilterModel& filter() { return headings_; }
    FindBar& findBar() { return *findBar_; }
    TimelineCommands& timeline() { return *timeline_; }
    RecoveryJournal& journal() { return *journal_; }
    WorkRecovery& recovery() { return *recovery_; }
    // The list's one selection: its current row is the event in the edit panel.
    EventSelectionModel& selection() { return *selection_; }

    QTreeView* ListView1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QMenu* ppUP = nullptr;

    QString statusText() const;
    // The permanent status field with the number of events.
    QString eventCountText() const;
    // The caption as the window shows it, with "*" while the file has unsaved changes.
    QString caption() const;

    // Opens where the window stood when it was last closed, or maximised when it never was or
    // that place is on no screen now.
    void showWithSavedGeometry();
    // Once the window stands: the unsaved work of windows that closed without saving is offered
    // back, then the file named on the command line ("" for none) is opened.
    void openAtStart(const QString& file);

    void Toolbar1_ButtonClick(const QString& key);
    void ppU_Click(int index);
    // The keyboard's way to the pop-up menu; the mouse opens it at the pointer.
    void showPopupMenuAtSelectedRow();
    bool makeRowCurrentAt(const QPoint& point);
    void NotesSt_Click();

    // DocumentView
    void setCaption(const QString& caption) override;
    void setStatusText(const QString& text) override;
    void showStatusNote(const QString& text) override;
    void setSaveCommandsEnabled(bool enabled) override;
    void showAndActivate() override;
    void listMatchesFile() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Initialize();
    void Form_Load();
    void Load_ToolBar();
    void Form_Resize();
    void createListView(QWidget* surface);
    void layOutSurface(QWidget* panelSurface);
    void createShortcuts();
    void orderTabStops();
    void showWhetherListDiffers();
    void createCommands();
    void showScanRunning(bool running);
    void showUndoSteps();
    void showFindBarOpen(bool open);
    void routeCommands();
    QAction* action(const char* name) const;
    double logicalDpi() const;

    PlatformServices& platform_;
    DocumentState state_;
    EventListModel list_;
    ListUndo listUndo_{list_};
    ListAsSaved asSaved_;
    // The list shows the document's rows through the find bar's filter.
    HeadingImagesModel headings_{list_};
    EditPanel* panel_ = nullptr;
    EventSelectionModel* selection_ = nullptr;
    ChronelLibrary library_{platform_};
    EventEditing* editing_ = nullptr;
    FileCommands* files_ = nullptr;
    CsvCommands* csv_ = nullptr;
    std::unique_ptr<Reports> reports_;
    ReportCommands* reportCommands_ = nullptr;
    DiskScan* scan_ = nullptr;
    FoundFilesWindow* foundFiles_ = nullptr;
    std::unique_ptr<HelpCommands> help_;
    std::unique_ptr<ColumnSorting> sorting_;
    FindBar* findBar_ = nullptr;
    TimelineCommands* timeline_ = nullptr;
    std::unique_ptr<RecoveryJournal> journal_;
    std::unique_ptr<WorkRecovery> recovery_;
    // Gone before the list view, whose columns it fits.
    std::unique_ptr<ListColumns> columns_;
    QWidget* surface_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QScrollArea* panelArea_ = nullptr;
    WindowStatusBar* status_ = nullptr;
};
