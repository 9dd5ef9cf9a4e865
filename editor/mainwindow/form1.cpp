#include "form1.h"

#include "column_sorting.h"
#include "deliberate_picks.h"
#include "disk_scan.h"
#include "edit_panel.h"
#include "event_editing.h"
#include "file_commands.h"
#include "form_layout.h"
#include "found_files_window.h"
#include "help_commands.h"
#include "history_file.h"
#include "history_file_drops.h"
#include "images.h"
#include "platform_services.h"
#include "report_commands.h"
#include "reports.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The toolbar stands above the window's surface here, so the surface starts where the design
// leaves a margin under the toolbar equal to the list's left margin.
constexpr double kSurfaceTopTwips = FormDesign::kListTop - FormDesign::kListLeft;
// How long the status bar says why typing was refused.
constexpr int kLimitMessageMilliseconds = 5000;
constexpr int kProgressBarHeightTwips = 135;

struct ToolbarButton
{
    const char* key;
    const char* toolTip;
    int image;
};

// Load_ToolBar's buttons in order; a button without a key is a separator.
constexpr ToolbarButton kToolbarButtons[] = {
    {"NewFile", "New File", Images::NewFile},
    {nullptr, nullptr, 0},
    {"OpenFile", "Open File", Images::OpenFile},
    {nullptr, nullptr, 0},
    {"AddEvent", "Add Event", Images::Add},
    {"DeleteEvent", "Delete Event", Images::Delete},
    {nullptr, nullptr, 0},
    {"SaveFile", "Save File", Images::SaveFile},
    {"Print", "Print", Images::Print},
    {"Help", "Help", Images::Help},
    {nullptr, nullptr, 0},
    {"CancelScan", "Cancel Scan (Esc)", Images::Stop},
    {nullptr, nullptr, 0},
};

} // namespace

Form1::Form1(PlatformServices& platform, QWidget* parent)
    : QMainWindow(parent), platform_(platform), headings_(this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(PlatformServices::applicationTitle());
    headings_.setSourceModel(&list_);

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
    ProgressBar1->setFixedHeight(twipsToPixels(kProgressBarHeightTwips, logicalDpi()));
    centralLayout->addWidget(ProgressBar1);
    setCentralWidget(central);

    createListView(surface_);
    panel_ = new EditPanel(surface_);
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Combo1 = new QComboBox(Toolbar1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    acceptOnlyDeliberatePicks(*Combo1);
    createStatusBar();
    createMenus();
    createPopUpMenu();
    createCommands();
    routeCommands();

    Form_Initialize();
    Form_Load();
    resize(twipsToPixels(FormDesign::kWindowWidth, logicalDpi()),
           twipsToPixels(FormDesign::kWindowHeight, logicalDpi()));
}

Form1::~Form1() = default;

void Form1::createListView(QWidget* surface)
{
    ListView1 = new QTreeView(surface);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(&headings_);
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
    // The last three columns have no width: two unused, and the hidden start-date key.
    for (int column = 6; column < HistoryEvent::kColumnCount; ++column)
        ListView1->setColumnHidden(column, true);
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
}

QAction* Form1::addMenuEntry(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1StringView(name));
    return action;
}

void Form1::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addMenuEntry(file, "mnuNew", QStringLiteral("&New"))->setShortcut(QKeySequence::New);
    addMenuEntry(file, "mnuOpen", QStringLiteral("&Open..."))->setShortcut(QKeySequence::Open);
    addMenuEntry(file, "mnuScan", QStringLiteral("Scan for &History Files"));
    addMenuEntry(file, "mnuScanFolder", QStringLiteral("Scan &Folder for History Files..."));
    addMenuEntry(file, "mnuFoundFiles", QStringLiteral("Found History Fi&les"));
    file->addSeparator();
    addMenuEntry(file, "mnuSave", QStringLiteral("&Save"))->setShortcut(QKeySequence::Save);
    addMenuEntry(file, "mnuSaveAs", QStringLiteral("Save As..."))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    addMenuEntry(file, "mnuPrint", QStringLiteral("Print..."));
    file->addSeparator();
    addMenuEntry(file, "mnuAuthor", QStringLiteral("Author"))->setEnabled(false);
    file->addSeparator();
    for (int entry = 0; entry < 4; ++entry) {
        QAction* recent = file->addAction(QStringLiteral("File %1").arg(entry + 1));
        recent->setObjectName(QStringLiteral("mnuPreviousFiles%1").arg(entry));
    }
    file->addSeparator();
    addMenuEntry(file, "mnuExit", QStringLiteral("&Exit"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    addMenuEntry(edit, "mnuAddHistEvent", QStringLiteral("&Add Historical Event"));
    addMenuEntry(edit, "mnuDelHistEvent", QStringLiteral("&Delete Historical Event"));

    // Two names do not match their captions: the captions decide what the entries do.
    QMenu* report = menuBar()->addMenu(QStringLiteral("&Report"));
    report->setObjectName(QStringLiteral("mnuReport"));
    addMenuEntry(report, "mnuDetailed", QStringLiteral("Simple..."));
    addMenuEntry(report, "mnuViewPrint", QStringLiteral("Detailed..."));
    report->addSeparator();
    addMenuEntry(report, "mnuPrintSelectedEvent", QStringLiteral("Print Selected Event"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addMenuEntry(help, "mnuHelpContents", QStringLiteral("Contents"));
    addMenuEntry(help, "mnuVisitWeb", QStringLiteral("Visit Morvell's Web Site"));
    help->addSeparator();
    addMenuEntry(help, "mnuAbout", QStringLiteral("About Annalex"));
}

void Form1::createPopUpMenu()
{
    ppUP = new QMenu(QStringLiteral("PopUp"), this);
    ppUP->setObjectName(QStringLiteral("ppUP"));
    const QString captions[] = {QStringLiteral("Add Historical Event"),
                                QStringLiteral("Delete Historical Event"), QStringLiteral("Print"),
                                QString(), QStringLiteral("Cancel")};
    for (int index = 0; index < 5; ++index) {
        QAction* entry =
            captions[index].isEmpty() ? ppUP->addSeparator() : ppUP->addAction(captions[index]);
        entry->setObjectName(QStringLiteral("ppU%1").arg(index));
    }
}

QAction* Form1::action(const char* name) const
{
    return findChild<QAction*>(QLatin1StringView(name));
}

void Form1::createCommands()
{
    editing_ = new EventEditing(
        state_, list_, *panel_, *ListView1, *this, platform_,
        [this] { return Combo1->currentText(); }, this);
    sorting_ = std::make_unique<ColumnSorting>(list_, headings_, *panel_);
    std::array<QAction*, RecentFiles::kCount> recentEntries{};
    for (int entry = 0; entry < RecentFiles::kCount; ++entry) {
        recentEntries[entry] = findChild<QAction*>(QStringLiteral("mnuPreviousFiles%1").arg(entry));
    }
    files_ =
        new FileCommands({DocumentContext{list_, state_, *this, platform_, library_}, *editing_,
                          *panel_, *Combo1, *action("mnuSave"), recentEntries, [this] { close(); }},
                         this);
    new HistoryFileDrops(*this, *files_);
    reports_ = std::make_unique<Reports>(list_, *panel_, state_, *this, platform_);
    reportCommands_ = new ReportCommands(*reports_, *editing_, *panel_, list_, this);
    foundFiles_ = new FoundFilesWindow(library_, this);
    scan_ = new DiskScan(
        {*Combo1, *ProgressBar1, *scanCount_, *this, *panel_, *files_, platform_, *foundFiles_},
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
    connect(panel_, &EditPanel::lengthLimitReached, this, [this] {
        statusBar()->showMessage(
            QStringLiteral("A history file keeps at most %1 characters of each text.")
                .arg(kMaxFieldLength),
            kLimitMessageMilliseconds);
    });
    connect(panel_, &EditPanel::notesCaptionClicked, this, &Form1::NotesSt_Click);
    connect(panel_->Accept, &QPushButton::clicked, editing_, &EventEditing::Accept_Click);
    connect(panel_->cExit, &QPushButton::clicked, editing_, &EventEditing::cExit_Click);
    connect(ListView1, &QTreeView::clicked, editing_, &EventEditing::ListView1_Click);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { sorting_->ListView1_ColumnClick(section + 1); });
    connect(Combo1, &QComboBox::activated, files_, &FileCommands::Combo1_Click);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The scan ends, keeping what it found, before the questions about the document.
    scan_->stopForClose();
    if (files_->Form_Unload())
        event->accept();
    else
        event->ignore();
}

void Form1::createStatusBar()
{
    statusPanel1_ = new QLabel(this);
    statusPanel1_->setObjectName(QStringLiteral("StatusBar1Panel1"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(statusPanel1_, 1);
    scanCount_ = new QLabel(this);
    scanCount_->setObjectName(QStringLiteral("ScanCount"));
    scanCount_->hide();
    statusBar()->addPermanentWidget(scanCount_);
}

void Form1::Form_Initialize()
{
    state_.SelectedIndex = -1;
    state_.CurrentFile.clear();
    setSaveCommandsEnabled(false);
    files_->UpdateRecentFiles(2);
    scan_->LoadFoundFiles();
    // Filling the list picks its first entry; the selector starts by asking for a choice.
    Combo1->setEditText(QStringLiteral("Select File"));
}

void Form1::Form_Load()
{
    state_.DetailsSaved = true;
    state_.FileChanged = false;
    Load_ToolBar();
    action("CancelScan")->setShortcut(QKeySequence(Qt::Key_Escape));
    showScanRunning(false);
    panel_->DisableTextBox();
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
    const double dpi = logicalDpi();
    double buttonsWidth = 0;
    QAction* last = nullptr;
    for (const ToolbarButton& button : kToolbarButtons) {
        if (button.key) {
            const QString key = QLatin1StringView(button.key);
            last = Toolbar1->addAction(Images::toolbarImage(button.image), QString(), this,
                                       [this, key] { Toolbar1_ButtonClick(key); });
            last->setObjectName(key);
            last->setToolTip(QLatin1StringView(button.toolTip));
        } else {
            last = Toolbar1->addSeparator();
        }
        const QWidget* widget = Toolbar1->widgetForAction(last);
        buttonsWidth += std::round((widget ? widget->sizeHint().width() : 0) * twipsPerPixel(dpi));
    }
    toolbarButtonsWidth_ = static_cast<int>(buttonsWidth);
    // The found-files selector sits on the toolbar, in front of its buttons.
    const QWidget* lastButton = Toolbar1->widgetForAction(last);
    const int top = (lastButton ? lastButton->y() : 0) + twipsToPixels(15, dpi);
    Combo1->setGeometry(lastButton ? lastButton->x() : 0, top,
                        twipsToPixels(FormDesign::kComboWidth, dpi),
                        twipsToPixels(FormDesign::kComboHeight, dpi));
    Combo1->raise();
}

double Form1::logicalDpi() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96.0;
}

void Form1::Form_Resize()
{
    const double dpi = logicalDpi();
    const double perPixel = twipsPerPixel(dpi);
    const QSize outer = frameGeometry().size();
    const QScreen* display = screen();
    const double screenPixels = display ? display->size().width() : 1024;
    const FormLayout layout =
        ::Form_Resize(outer.width() * perPixel, outer.height() * perPixel, screenPixels);

    ListView1->setGeometry(twipsToPixels(FormDesign::kListLeft, dpi),
                           twipsToPixels(FormDesign::kListTop - kSurfaceTopTwips, dpi),
                           twipsToPixels(layout.listWidth, dpi),
                           twipsToPixels(layout.listHeight, dpi));
    for (int column = 0; column < static_cast<int>(layout.columnWidths.size()); ++column)
        ListView1->setColumnWidth(column, twipsToPixels(layout.columnWidths[column], dpi));
    panel_->applyLayout(layout, dpi, kSurfaceTopTwips);
    // In a narrow window the selector stops at the toolbar's buttons rather than hide them.
    const QList<QAction*> buttons = Toolbar1->actions();
    const QWidget* lastButton =
        buttons.isEmpty() ? nullptr : Toolbar1->widgetForAction(buttons.constLast());
    const int buttonsEnd = lastButton ? lastButton->geometry().right() + 1 : 0;
    Combo1->move(qMax(twipsToPixels(layout.comboLeft, dpi), buttonsEnd), Combo1->y());
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

QString Form1::statusText() const
{
    return statusPanel1_->text();
}

void Form1::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void Form1::setStatusText(const QString& text)
{
    statusPanel1_->setText(text);
}

void Form1::showStatusNote(const QString& text)
{
    constexpr int kNoteMilliseconds = 15000;
    statusBar()->showMessage(text, kNoteMilliseconds);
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

void Form1::Toolbar1_ButtonClick(const QString& key)
{
    const bool needsDocument =
        key == u"AddEvent" || key == u"DeleteEvent" || key == u"SaveFile" || key == u"Print";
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

QPoint Form1::popupMenuPoint() const
{
    return {width() / 2, height() / 2};
}

void Form1::showPopupMenu()
{
    const QPoint centre = popupMenuPoint();
    const QPoint topLeft(centre.x() - ppUP->sizeHint().width() / 2, centre.y());
    ppUP->popup(mapToGlobal(topLeft));
}

void Form1::NotesSt_Click()
{
    const double perPixel = twipsPerPixel(logicalDpi());
    platform_.showMessage(QString::number(std::lround(Toolbar1->width() * perPixel)));
    platform_.showMessage(QString::number(toolbarButtonsWidth_));
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // The controls on the surface let right presses through to it; those are theirs, and some
    // (the Notes box, the scroll bars) show a menu of their own for them.
    const auto onBareSurface = [this](QEvent* press) {
        return !surface_->childAt(static_cast<QMouseEvent*>(press)->position().toPoint());
    };
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        (watched == ListView1->viewport() || (watched == surface_ && onBareSurface(event)))) {
        showPopupMenu();
        return watched == ListView1->viewport();
    }
    if (watched == ListView1 && event->type() == QEvent::KeyPress)
        return editing_->ListView1_KeyDown(static_cast<QKeyEvent*>(event)->key());
    return QMainWindow::eventFilter(watched, event);
}
