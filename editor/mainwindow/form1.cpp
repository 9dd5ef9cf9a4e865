#include "form1.h"

#include "column_sorting.h"
#include "csv_commands.h"
#include "disk_scan.h"
#include "edit_panel.h"
#include "event_editing.h"
#include "event_selection_model.h"
#include "file_commands.h"
#include "find_bar.h"
#include "form_layout.h"
#include "found_files_window.h"
#include "help_commands.h"
#include "history_file.h"
#include "history_file_drops.h"
#include "list_columns.h"
#include "main_menus.h"
#include "main_toolbar.h"
#include "platform_services.h"
#include "recovery_journal.h"
#include "report_commands.h"
#include "reports.h"
#include "timeline_commands.h"
#include "timeline_view.h"
#include "window_geometry.h"
#include "window_status_bar.h"
#include "work_recovery.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kProgressBarHeightTwips = 135;

// A key the list takes as the start of a title it looks for, rather than as a command.
bool startsATypeAheadSearch(const QKeyEvent& key)
{
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint() && key.key() != Qt::Key_Space &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

Form1::Form1(PlatformServices& platform, QWidget* parent) : QMainWindow(parent), platform_(platform)
{
    setObjectName(QStringLiteral("Form1"));
    setCaption(PlatformServices::applicationTitle());
    // The file counts as changed exactly while the list differs from what the file holds.
    state_.FileChanged.onChange = [this](bool changed) { setWindowModified(changed); };
    connect(&list_, &EventListModel::modelAboutToBeReset, this, [this] { asSaved_.forget(); });
    for (const auto change : {&EventListModel::rowsInserted, &EventListModel::rowsRemoved})
        connect(&list_, change, this, &Form1::showWhetherListDiffers);
    connect(&list_, &EventListModel::rowsMoved, this, &Form1::showWhetherListDiffers);
    connect(&list_, &EventListModel::modelReset, this, &Form1::showWhetherListDiffers);
    connect(&list_, &EventListModel::dataChanged, this, &Form1::showWhetherListDiffers);
    connect(&list_, &EventListModel::layoutChanged, this, &Form1::showWhetherListDiffers);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    surface_ = new QWidget(central);
    surface_->installEventFilter(this);
    centralLayout->addWidget(surface_, 1);
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("Scan progress"));
    ProgressBar1->setFixedHeight(twipsToPixels(kProgressBarHeightTwips, logicalDpi()));
    centralLayout->addWidget(ProgressBar1);
    setCentralWidget(central);

    createListView(surface_);
    auto* panelSurface = new QWidget;
    panelSurface->setObjectName(QStringLiteral("panelSurface"));
    panelSurface->installEventFilter(this);
    panel_ = new EditPanel(panelSurface);
    layOutSurface(panelSurface);
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Combo1 = createFileSelector(*Toolbar1);
    status_ = new WindowStatusBar(*statusBar(), list_);
    sorting_ = std::make_unique<ColumnSorting>(list_, headings_, *panel_);
    createMainMenus({*menuBar(), *ListView1, listUndo_.stack(), *timeline_, *sorting_, list_});
    ppUP = createPopUpMenu(this);
    createCommands();
    routeCommands();
    createShortcuts();
    orderTabStops();

    Form_Initialize();
    Form_Load();
    showUndoSteps();
    resize(twipsToPixels(FormDesign::kWindowWidth, logicalDpi()),
           twipsToPixels(FormDesign::kWindowHeight, logicalDpi()));
    fitIntoScreen(*this);
}

Form1::~Form1()
{
    listUndo_.setObserver(nullptr);
}

void Form1::createListView(QWidget* surface)
{
    ListView1 = new QTreeView(surface);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(&headings_);
    selection_ = new EventSelectionModel(&headings_, ListView1);
    QItemSelectionModel* madeByTheView = ListView1->selectionModel();
    ListView1->setSelectionModel(selection_);
    delete madeByTheView;
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setItemsExpandable(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    // The six columns share the list's whole width between them.
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSortIndicatorShown(false);
    ListView1->setAccessibleName(QStringLiteral("Events"));
    // However short the window, the headings and two rows stay in view.
    ListView1->setMinimumHeight(ListView1->header()->sizeHint().height() +
                                2 * ListView1->fontMetrics().height() +
                                2 * ListView1->frameWidth());
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    columns_ = std::make_unique<ListColumns>(*ListView1, list_);
}

// The list above the edit panel, split by the 640-pixel rule (Form_Resize); the panel scrolls
// when even a short list leaves it too little height.
void Form1::layOutSurface(QWidget* panelSurface)
{
    panelArea_ = new QScrollArea;
    panelArea_->setObjectName(QStringLiteral("panelArea"));
    panelArea_->setFrameShape(QFrame::NoFrame);
    panelArea_->setWidgetResizable(true);
    panelArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The boxes inside take the keyboard, never the area around them.
    panelArea_->setFocusPolicy(Qt::NoFocus);
    panelArea_->setWidget(panelSurface);
    // Never narrower than the panel, so that only its height can have to scroll.
    panelArea_->setMinimumWidth(panelSurface->minimumSizeHint().width() +
                                panelArea_->verticalScrollBar()->sizeHint().width());
    // Tall enough for its tallest control, the notes box, to be scrolled into view whole.
    panelArea_->setMinimumHeight(panel_->NotesEd->minimumHeight());

    splitter_ = new QSplitter(Qt::Vertical, surface_);
    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->setChildrenCollapsible(false);
    timeline_ = new TimelineCommands(list_, headings_, *selection_, platform_, this);
    splitter_->addWidget(ListView1);
    splitter_->addWidget(&timeline_->view());
    splitter_->addWidget(panelArea_);
    splitter_->installEventFilter(this);

    findBar_ = new FindBar(headings_, list_, surface_);

    const int margin = twipsToPixels(FormDesign::kMargin, logicalDpi());
    auto* layout = new QVBoxLayout(surface_);
    layout->setContentsMargins(margin, margin, margin, 0);
    layout->addWidget(findBar_);
    layout->addWidget(splitter_);
}

// The toolbar's Undo and Redo buttons follow the menu entries.
void Form1::showUndoSteps()
{
    for (const auto& [key, name] : {std::pair{"Undo", "mnuUndo"}, std::pair{"Redo", "mnuRedo"}})
        followMenuEntry(*Toolbar1, *action(key), *action(name));
}

QAction* Form1::action(const char* name) const
{
    return findChild<QAction*>(QLatin1StringView(name));
}

void Form1::createCommands()
{
    editing_ = new EventEditing(state_, list_, listUndo_, *panel_, *ListView1, *selection_, *this,
                                platform_, this);
    std::array<QAction*, RecentFiles::kCount> recentEntries{};
    for (int entry = 0; entry < RecentFiles::kCount; ++entry) {
        recentEntries[entry] = findChild<QAction*>(QStringLiteral("mnuPreviousFiles%1").arg(entry));
    }
    files_ = new FileCommands({DocumentContext{list_, state_, *this, platform_, library_},
                               *editing_, *Combo1, *ListView1, *action("mnuSave"), recentEntries,
                               [this] { close(); }},
                              this);
    new HistoryFileDrops(*this, *files_);
    journal_ = std::make_unique<RecoveryJournal>(
        RecoveryJournalParts{platform_, list_, asSaved_, state_, files_->openedFile(), *this});
    listUndo_.setObserver(journal_.get());
    recovery_ = std::make_unique<WorkRecovery>(WorkRecoveryParts{
        DocumentContext{list_, state_, *this, platform_, library_}, *files_, listUndo_, *journal_});
    csv_ = new CsvCommands(DocumentContext{list_, state_, *this, platform_, library_}, *editing_,
                           listUndo_, this);
    reports_ = std::make_unique<Reports>(list_, *editing_, state_, *this, platform_);
    reportCommands_ = new ReportCommands(*reports_, *editing_, list_, this);
    foundFiles_ = new FoundFilesWindow(library_, this);
    scan_ = new DiskScan({*Combo1, *ProgressBar1, status_->scanCount(), *this, *editing_, *files_,
                          platform_, *foundFiles_},
                         this);
    help_ = std::make_unique<HelpCommands>(platform_, this);
}

// Every menu entry, pop-up entry and control event to the command that serves it.
void Form1::routeCommands()
{
    const auto route = [this](const char* name, auto command) {
        connect(action(name), &QAction::triggered, this, command);
    };
    route("mnuNew", [this] { files_->mnuNew_Click(); });
    route("mnuOpen", [this] { files_->mnuOpen_Click(); });
    route("mnuSave", [this] { files_->mnuSave_Click(); });
    route("mnuSaveAs", [this] { files_->mnuSaveAs_Click(); });
    route("mnuExit", [this] { files_->mnuExit_Click(); });
    route("mnuImportCsv", [this] { csv_->mnuImportCsv_Click(); });
    route("mnuExportCsv", [this] { csv_->mnuExportCsv_Click(); });
    route("mnuScan", [this] { scan_->mnuScan_Click(); });
    route("mnuScanFolder", [this] { scan_->mnuScanFolder_Click(); });
    route("mnuFoundFiles", [this] { scan_->mnuFoundFiles_Click(); });
    connect(scan_, &DiskScan::runningChanged, this, &Form1::showScanRunning);
    connect(foundFiles_, &FoundFilesWindow::openRequested, this, [this](const QString& path) {
        if (files_->openFoundFile(path))
            showAndActivate();
    });
    route("mnuHelpContents", [this] { help_->mnuHelpContents_Click(); });
    route("mnuVisitWeb", [this] { help_->mnuVisitWeb_Click(); });
    route("mnuAbout", [this] { help_->mnuAbout_Click(); });
    route("mnuPrint", [this] { reportCommands_->mnuPrint_Click(); });
    route("mnuAddHistEvent", [this] { editing_->mnuAddHistEvent_Click(); });
    route("mnuDelHistEvent", [this] { editing_->mnuDelHistEvent_Click(); });
    route("mnuUndo", [this] { editing_->mnuUndo_Click(); });
    route("mnuRedo", [this] { editing_->mnuRedo_Click(); });
    route("mnuFind", [this] { findBar_->open(); });
    route("mnuFindNext", [this] { editing_->stepThroughList(1); });
    route("mnuFindPrevious", [this] { editing_->stepThroughList(-1); });
    connect(findBar_, &FindBar::stepRequested, editing_, &EventEditing::stepThroughList);
    connect(findBar_, &FindBar::filterChanged, editing_, &EventEditing::followFilter);
    connect(editing_, &EventEditing::keepInView, &headings_, &EventFilterModel::keepInView);
    connect(findBar_, &FindBar::openChanged, this, &Form1::showFindBarOpen);
    showFindBarOpen(false);
    route("mnuDetailed", [this] { reportCommands_->mnuDetailed_Click(); });
    route("mnuViewPrint", [this] { reportCommands_->mnuViewPrint_Click(); });
    route("mnuPrintSelectedEvent", [this] { reportCommands_->mnuPrintSelectedEvent_Click(); });
    for (int entry = 0; entry < RecentFiles::kCount; ++entry) {
        connect(findChild<QAction*>(QStringLiteral("mnuPreviousFiles%1").arg(entry)),
                &QAction::triggered, this,
                [this, entry] { files_->mnuPreviousFiles_Click(entry); });
    }
    for (int index = 0; index < 5; ++index) {
        connect(findChild<QAction*>(QStringLiteral("ppU%1").arg(index)), &QAction::triggered, this,
                [this, index] { ppU_Click(index); });
    }
    connect(panel_, &EditPanel::lengthLimitReached, this,
            [this] { status_->showLengthLimit(kMaxFieldLength); });
    connect(panel_, &EditPanel::notesCaptionClicked, this, &Form1::NotesSt_Click);
    connect(panel_->Accept, &QPushButton::clicked, editing_, &EventEditing::Accept_Click);
    connect(panel_->cExit, &QPushButton::clicked, editing_, &EventEditing::cExit_Click);
    connect(&timeline_->view(), &TimelineView::activated, this, [this] {
        if (!panel_->isLocked())
            panel_->TitleEd->setFocus();
    });
    connect(timeline_, &TimelineCommands::shownChanged, this, &Form1::Form_Resize);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { sorting_->ListView1_ColumnClick(section + 1); });
    connect(Combo1, &QComboBox::activated, files_, &FileCommands::Combo1_Click);
}

// Keys of the edit panel and the list, beside the shortcuts of the menu entries.
void Form1::createShortcuts()
{
    for (QLineEdit* box : {panel_->TitleEd, panel_->StartDateEd, panel_->EndDateEd, panel_->PlaceEd,
                           panel_->SourceEd, panel_->SubTagEd})
        connect(box, &QLineEdit::returnPressed, editing_, &EventEditing::Accept_Click);
    const auto shortcut = [this](QKeySequence keys, QWidget* scope, Qt::ShortcutContext context,
                                 auto command) {
        connect(new QShortcut(keys, scope, nullptr, nullptr, context), &QShortcut::activated, this,
                command);
    };
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
        shortcut(keys, panelArea_, Qt::WidgetWithChildrenShortcut,
                 [this] { editing_->Accept_Click(); });
    }
    // One Escape for the whole window, as two would cancel each other out: it calls off a
    // running scan, else the edit in the panel.
    shortcut(Qt::Key_Escape, this, Qt::WindowShortcut, [this] {
        if (scan_->isRunning())
            scan_->cancel();
        else
            editing_->cExit_Click();
    });
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Menu), Qt::SHIFT | Qt::Key_F10})
        shortcut(keys, ListView1, Qt::WidgetShortcut, [this] { showPopupMenuAtSelectedRow(); });
    // A control that takes the focus is scrolled into view whole, not only its text cursor.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !panelArea_->widget()->isAncestorOf(now))
            return;
        const QRect place(now->mapTo(panelArea_->widget(), QPoint(0, 0)), now->size());
        panelArea_->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1,
                                  place.height() / 2 + 1);
    });
}

// The keyboard goes through the controls as they stand in the window, from top to bottom.
void Form1::orderTabStops()
{
    EditPanel& p = *panel_;
    FindBar& bar = *findBar_;
    QWidget* const order[] = {
        Combo1,      bar.FindEd, bar.FromDateEd, bar.ToDateEd,  bar.PreviousBt, bar.NextBt,
        bar.CloseBt, ListView1,  p.TitleEd,      p.StartDateEd, p.EndDateEd,    p.PlaceEd,
        p.NotesEd,   p.SourceEd, p.SubTagEd,     p.Accept,      p.cExit};
    for (std::size_t at = 1; at < std::size(order); ++at)
        QWidget::setTabOrder(order[at - 1], order[at]);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The scan ends, keeping what it found, before the questions about the document.
    scan_->stopForClose();
    if (files_->Form_Unload()) {
        journal_->discard();
        saveWindowGeometry(*this, platform_);
        event->accept();
    } else {
        event->ignore();
    }
}

void Form1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The frame's margins are known once the window exists.
    if (!event->spontaneous() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        fitIntoScreen(*this);
}

void Form1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Back at the front: the file may have been changed meanwhile by another program.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        files_->offerReload();
}

void Form1::showWithSavedGeometry()
{
    if (restoreWindowGeometry(*this, platform_)) {
        fitIntoScreen(*this);
        show();
        return;
    }
    showMaximized();
}

void Form1::openAtStart(const QString& file)
{
    recovery_->offerCrashedWork();
    if (!file.isEmpty())
        files_->openFile(file);
}

QString Form1::eventCountText() const
{
    return status_->eventCountText();
}

void Form1::Form_Initialize()
{
    state_.SelectedIndex = -1;
    state_.CurrentFile.clear();
    setSaveCommandsEnabled(false);
    files_->UpdateRecentFiles(2);
    // What was left out of the files read at start-up, and why.
    QStringList notes = {platform_.settingsNote(), scan_->LoadFoundFiles()};
    notes.removeAll(QString());
    if (!notes.isEmpty())
        showStatusNote(notes.join(u' '));
    // Filling the list picks its first entry; the selector starts by asking for a choice.
    Combo1->setEditText(QStringLiteral("Select File"));
}

void Form1::Form_Load()
{
    state_.DetailsSaved = true;
    state_.FileChanged = false;
    Load_ToolBar();
    showScanRunning(false);
    panel_->DisableTextBox();
}

// Stepping through the matches is there while the find bar is; closing it returns to the list.
void Form1::showFindBarOpen(bool open)
{
    for (const char* name : {"mnuFindNext", "mnuFindPrevious"})
        action(name)->setEnabled(open);
    if (!open && findBar_->isAncestorOf(QApplication::focusWidget()))
        ListView1->setFocus();
}

// While a scan runs, only it can be cancelled: the commands of the list it replaces wait.
void Form1::showScanRunning(bool running)
{
    for (const char* name : {"mnuScan", "mnuScanFolder", "mnuFoundFiles"})
        action(name)->setEnabled(!running);
    action("CancelScan")->setEnabled(running);
}

void Form1::Load_ToolBar()
{
    QAction* last =
        loadToolbarButtons(*Toolbar1, [this](const QString& key) { Toolbar1_ButtonClick(key); });
    placeFileSelector(*Toolbar1, *Combo1, last, logicalDpi());
}

double Form1::logicalDpi() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96.0;
}

// The list takes its share of the window's height, less when the panel would have to scroll;
// the selector on the toolbar ends where the list ends.
void Form1::Form_Resize()
{
    const QScreen* display = screen();
    const double share = listShareOfHeight(display ? display->size().width() : 1024);
    const QWidget& timeline = timeline_->view();
    const int available =
        splitter_->height() - splitter_->handleWidth() * (timeline.isHidden() ? 1 : 2);
    // The panel as designed: its notes box no lower than the design height.
    const int notesShortfall = std::max(twipsToPixels(FormDesign::kNotesHeight, logicalDpi()) -
                                            panel_->NotesEd->minimumHeight(),
                                        0);
    const int panelNeeds = panelArea_->widget()->minimumSizeHint().height() + notesShortfall;
    const int listWanted = static_cast<int>(std::lround(share * frameGeometry().height()));
    // The timeline, when shown, has its least height first, then the list its share, then the
    // timeline what room is left up to the height it likes.
    const int timelineLeast = timeline.isHidden() ? 0 : timeline.minimumSizeHint().height();
    const int listHeight = std::max(std::min(listWanted, available - panelNeeds - timelineLeast),
                                    ListView1->minimumHeight());
    const int timelineHeight =
        timeline.isHidden()
            ? 0
            : std::max(std::min(timeline.sizeHint().height(), available - panelNeeds - listHeight),
                       timelineLeast);
    splitter_->setSizes(
        {listHeight, timelineHeight, std::max(available - listHeight - timelineHeight, 0)});

    const int listEnd = ListView1->mapTo(this, QPoint(ListView1->width(), 0)).x() -
                        Toolbar1->mapTo(this, QPoint(0, 0)).x();
    fitFileSelector(*Toolbar1, *Combo1, listEnd, logicalDpi());
}

QString Form1::statusText() const
{
    return status_->text();
}

// "[*]" is where the modified marker shows; one in a file name is doubled to show as it is.
void Form1::setCaption(const QString& caption)
{
    QString title = caption;
    setWindowTitle(title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) +
                   QStringLiteral("[*]"));
}

QString Form1::caption() const
{
    return windowHandle() ? windowHandle()->title() : windowTitle();
}

void Form1::setStatusText(const QString& text)
{
    status_->setText(text);
}

void Form1::showStatusNote(const QString& text)
{
    status_->showNote(text);
}

void Form1::setSaveCommandsEnabled(bool enabled)
{
    for (const char* name : {"mnuSave", "mnuSaveAs"}) {
        if (auto* action = findChild<QAction*>(QLatin1StringView(name)))
            action->setEnabled(enabled);
    }
}

void Form1::showAndActivate()
{
    show();
    activateWindow();
}

// The list is its file's (opened, saved, reloaded): the undo stack's clean step, which the
// recovery journal follows, is this one too.
void Form1::listMatchesFile()
{
    asSaved_.remember(list_);
    listUndo_.stack().setClean();
    showWhetherListDiffers();
}

void Form1::showWhetherListDiffers()
{
    state_.FileChanged = asSaved_.differs(list_);
}

void Form1::Toolbar1_ButtonClick(const QString& key)
{
    const bool needsDocument = key == u"AddEvent" || key == u"DeleteEvent" || key == u"Undo" ||
                               key == u"Redo" || key == u"SaveFile" || key == u"Print";
    if (needsDocument && panel_->isLocked())
        return;
    if (key == u"NewFile")
        files_->mnuNew_Click();
    else if (key == u"OpenFile")
        files_->mnuOpen_Click();
    else if (key == u"AddEvent")
        editing_->mnuAddHistEvent_Click();
    else if (key == u"DeleteEvent")
        editing_->mnuDelHistEvent_Click();
    else if (key == u"Undo")
        editing_->mnuUndo_Click();
    else if (key == u"Redo")
        editing_->mnuRedo_Click();
    else if (key == u"SaveFile")
        files_->mnuSave_Click();
    else if (key == u"Print")
        reports_->WriteDetailedReport(QStringLiteral("print"));
    else if (key == u"Help")
        help_->mnuHelpContents_Click();
    else if (key == u"CancelScan")
        scan_->cancel();
}

void Form1::ppU_Click(int index)
{
    if (index == 0)
        editing_->mnuAddHistEvent_Click();
    else if (index == 1)
        editing_->mnuDelHistEvent_Click();
    else if (index == 2)
        reports_->WriteDetailedReport(QStringLiteral("print"));
}

void Form1::showPopupMenuAtSelectedRow()
{
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    QPoint place;
    if (!rows.isEmpty()) {
        ListView1->scrollTo(rows.constFirst());
        place = ListView1->visualRect(rows.constFirst()).bottomLeft();
    }
    ppUP->popup(ListView1->viewport()->mapToGlobal(place));
}

// The pop-up menu acts on the row right-clicked: it becomes the current row first, as a click
// makes it, after the question about an unaccepted edit. False when the user kept the edit: the
// menu then does not open. A click below the rows leaves the current row as it is.
bool Form1::makeRowCurrentAt(const QPoint& point)
{
    const QPersistentModelIndex row(ListView1->indexAt(point));
    if (!row.isValid())
        return true;
    ListView1->setCurrentIndex(row);
    return ListView1->currentIndex().row() == row.row();
}

// A click on the caption reaches its box, as its access key does.
void Form1::NotesSt_Click()
{
    panel_->NotesEd->setFocus(Qt::MouseFocusReason);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const bool onList = watched == ListView1->viewport();
        // The controls on the surfaces let right presses through to them; those are theirs, and
        // some (the Notes box, the scroll bars) show a menu of their own for them.
        const bool onBareSurface =
            (watched == surface_ || watched == panelArea_->widget()) &&
            !static_cast<QWidget*>(watched)->childAt(press->position().toPoint());
        if (press->button() == Qt::RightButton && (onList || onBareSurface)) {
            if (!onList || makeRowCurrentAt(press->position().toPoint()))
                ppUP->popup(press->globalPosition().toPoint());
            return onList;
        }
    }
    if (event->type() == QEvent::Resize) {
        if (watched == splitter_)
            Form_Resize();
    }
    // Type-ahead finds its row in the list as it stands and holds it only as long as the search
    // lasts: an edit that storing would re-sort is settled before the search starts.
    if (watched == ListView1 && event->type() == QEvent::KeyPress &&
        startsATypeAheadSearch(*static_cast<QKeyEvent*>(event)))
        return !editing_->settleBeforeTheListMoves();
    return QMainWindow::eventFilter(watched, event);
}
