/*
 * Shows the found files in a dialog: the model sits behind a sorting, filtering proxy shown in a
 * tree view, with a filter box above it and a count line below. showFiles clears the filter, hands
 * the paths to the model, sizes the columns and places the window if it is not open yet. When the
 * model reports every summary read, the summary columns are fitted and the window is widened to
 * show them. Activating a row, or pressing Enter in the filter, maps the shown row back to the
 * model and emits openRequested with its path.
 */
#include "found_files_window.h"

#include "found_files_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The size the window opens at where the screen has room for it.
constexpr QSize kDesignSize(900, 450);

} // namespace

FoundFilesWindow::FoundFilesWindow(ChronelLibrary& library, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FoundFilesWindow"));
    setWindowTitle(QStringLiteral("Found History Files"));
    model_ = new FoundFilesModel(library, this);
    shown_ = new QSortFilterProxyModel(this);
    shown_->setSourceModel(model_);
    // Sorting uses the model's sort keys, while filtering matches the displayed text.
    shown_->setSortRole(FoundFilesModel::SortRole);
    shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Column -1 matches the filter text against every column, so a folder, a name or a mark can be
    // typed.
    shown_->setFilterKeyColumn(-1);

    setSizeGripEnabled(true);
    filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("FoundFilesFilter"));
    filter->setAccessibleName(QStringLiteral("Filter"));
    filter->setPlaceholderText(QStringLiteral("Type to filter the list"));
    filter->setClearButtonEnabled(true);
    // The filter's keys pass through eventFilter first, for Enter and Down.
    filter->installEventFilter(this);
    list = new QTreeView(this);
    list->setObjectName(QStringLiteral("FoundFilesList"));
    list->setAccessibleName(QStringLiteral("Found history files"));
    list->setModel(shown_);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(true);
    // Column -1 keeps the list in the model's order until a heading is clicked.
    list->sortByColumn(-1, Qt::AscendingOrder);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("FoundFilesCount"));
    count_->setWordWrap(true);

    auto* filterCaption = new QLabel(QStringLiteral("&Filter:"), this);
    filterCaption->setBuddy(filter);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterCaption);
    filterRow->addWidget(filter, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(list, 1);
    layout->addWidget(count_);
    resize(kDesignSize);

    // The typed text is matched as plain text, not as a pattern.
    connect(filter, &QLineEdit::textChanged, shown_, &QSortFilterProxyModel::setFilterFixedString);
    connect(list, &QTreeView::activated, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
    // Filtering adds and removes rows, and setPaths resets the model; the count follows all of
    // these.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(shown_, signal, this, &FoundFilesWindow::showCount);
    connect(shown_, &QAbstractItemModel::modelReset, this, &FoundFilesWindow::showCount);
    connect(shown_, &QAbstractItemModel::layoutChanged, this, &FoundFilesWindow::showCount);
    // The columns the summaries fill are sized once they are read.
    connect(model_, &FoundFilesModel::summariesRead, this, [this] {
        for (int column = FoundFilesModel::Events; column < FoundFilesModel::ColumnCount; ++column)
            list->resizeColumnToContents(column);
        widenToShowEveryColumn();
    });
}

void FoundFilesWindow::showFiles(const QStringList& paths)
{
    // The filter is cleared before the new list arrives, so every file shows at once.
    filter->clear();
    model_->setPaths(paths);
    // At this point only Folder and Name have text; the summary columns are fitted again once
    // summariesRead arrives.
    list->header()->resizeSections(QHeaderView::ResizeToContents);
    // A window that is already open keeps its place and size when it is given a new list.
    if (!isVisible())
        placeOnScreen();
    show();
    raise();
    activateWindow();
    filter->setFocus();
}

// Over the middle of the parent window, no larger than the screen it is on leaves room for.
void FoundFilesWindow::placeOnScreen()
{
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* display = over ? over->screen() : screen();
    const QRect available = display->availableGeometry();
    // The frame the window manager adds, guessed where the window has none yet.
    const QSize frame = frameGeometry().size() - size();
    // For example, an available area of 1280x720 with no frame yet leaves room for 1264x680, so
    // the window opens at 900x450.
    const QSize room = available.size() - frame.expandedTo(QSize(16, 40));
    // The room caps the size, but the window never goes below its minimum size hint.
    resize(kDesignSize.boundedTo(room).expandedTo(minimumSizeHint()));
    QRect place(QPoint(), size() + frame);
    place.moveCenter(over ? over->frameGeometry().center() : available.center());
    // The window is kept inside the available area. The std::max keeps the upper bound at or above
    // the lower one when the window is wider or taller than the screen, which then pins it to the
    // left or top edge. For example, a left edge of 600 with width 1000 on a 1280-wide screen
    // clamps to 280.
    const QPoint topLeft(
        std::clamp(place.left(), available.left(),
                   std::max(available.left(), available.right() + 1 - place.width())),
        std::clamp(place.top(), available.top(),
                   std::max(available.top(), available.bottom() + 1 - place.height())));
    move(topLeft);
}

// As wide as the columns need, within the screen the window is on.
void FoundFilesWindow::widenToShowEveryColumn()
{
    // The width needed is the header's length plus a vertical scroll bar plus everything the
    // window holds around the list's viewport.
    const int needed = list->header()->length() + list->verticalScrollBar()->sizeHint().width() +
                       width() - list->viewport()->width();
    const QRect available = screen()->availableGeometry();
    const int frame = frameGeometry().width() - width();
    // The width is capped at the screen's available width less the frame.
    const int wanted = std::min(needed, available.width() - frame);
    // The window never shrinks here; it only widens.
    if (wanted <= width())
        return;
    // The window grows by the same amount on both sides, then is clamped to stay on screen. For
    // example, x 100, width 900 and 1100 wanted give a left edge of 0.
    const int left = std::clamp(x() - (wanted - width()) / 2, available.left(),
                                std::max(available.left(), available.right() + 1 - wanted - frame));
    resize(wanted, height());
    move(left, y());
}

void FoundFilesWindow::openRow(int shownRow)
{
    // shownRow counts rows of the proxy, so it is mapped to the model's row; sorting and filtering
    // reorder rows. When no row is shown at that index, nothing is emitted.
    const QModelIndex row = shown_->index(shownRow, 0);
    if (row.isValid())
        emit openRequested(model_->pathAt(shown_->mapToSource(row).row()));
}

void FoundFilesWindow::showCount()
{
    const int all = model_->rowCount();
    const int shown = shown_->rowCount();
    if (all == 0) {
        count_->setText(QStringLiteral("No history files found yet: use File > Scan for History "
                                       "Files or Scan Folder for History Files."));
        return;
    }
    const QString files = all == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(all);
    // For example, "3 of 12 files" while a filter hides 9 of them.
    count_->setText(shown == all ? files : QStringLiteral("%1 of %2").arg(shown).arg(files));
}

bool FoundFilesWindow::eventFilter(QObject* watched, QEvent* event)
{
    // From the filter, Enter opens the file the list has current (else the first shown), and
    // Down moves into the list.
    if (watched == filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = list->currentIndex();
            // Enter is consumed, so it reaches neither the line edit nor the dialog. With no
            // current row it opens the first shown row, or does nothing when the filter shows
            // none.
            openRow(current.isValid() ? current.row() : 0);
            return true;
        }
        // With no row shown, Down goes on to the line edit as usual.
        if (key == Qt::Key_Down && shown_->rowCount() > 0) {
            list->setFocus();
            // Moving into the list selects its first row when none is current.
            if (!list->currentIndex().isValid())
                list->setCurrentIndex(shown_->index(0, 0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
