/*
 * Connects the timeline pane to its menu entries and to the settings. The constructor builds the
 * pane and three actions, restores whether the pane was shown from the "Timeline"/"Shown" setting,
 * and adds the picture and print actions to the pane's own menu. Picture and print both first
 * check that the index has lanes. Each then builds a TimelinePicture over the days given by daysOf
 * and hands it either to the picture writer or to the platform's printing. The picture goes
 * through a dialog whose acceptance calls savePicture.
 */
#include "timeline_commands.h"

#include "platform_services.h"
#include "timeline_view.h"

#include <QAction>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kSection = QStringLiteral("Timeline");
const QString kShownKey = QStringLiteral("Shown");
const QString kJobName = QStringLiteral("Annalex timeline");

} // namespace

// This object is parented to the window, and the pane is the window's child too, so both go with
// the window. The actions are parented to this object.
TimelineCommands::TimelineCommands(const EventListModel& list, const QAbstractItemModel& viewModel,
                                   QItemSelectionModel& selection, PlatformServices& platform,
                                   QWidget* window)
    : QObject(window), list_(list), platform_(platform), window_(window),
      view_(new TimelineView(list, viewModel, selection, window))
{
    // The setting is stored as text: only "1" shows the pane, and a missing setting reads as "0",
    // which hides it.
    const bool shown = platform_.readSetting(PlatformServices::applicationTitle(), kSection,
                                             kShownKey, QStringLiteral("0")) == u"1";
    view_->setVisible(shown);

    show_ = new QAction(QStringLiteral("&Timeline"), this);
    show_->setObjectName(QStringLiteral("mnuTimeline"));
    show_->setCheckable(true);
    show_->setChecked(shown);
    show_->setShortcut(QKeySequence(Qt::Key_F8));
    connect(show_, &QAction::triggered, this, &TimelineCommands::mnuTimeline_Click);

    export_ = new QAction(QStringLiteral("Timeline Picture..."), this);
    export_->setObjectName(QStringLiteral("mnuExportTimeline"));
    connect(export_, &QAction::triggered, this, &TimelineCommands::mnuExportTimeline_Click);

    print_ = new QAction(QStringLiteral("Print &Timeline..."), this);
    print_->setObjectName(QStringLiteral("mnuPrintTimeline"));
    connect(print_, &QAction::triggered, this, &TimelineCommands::mnuPrintTimeline_Click);
    // The pane's own menu offers them too.
    view_->addActions({export_, print_});
}

void TimelineCommands::mnuTimeline_Click(bool shown)
{
    // Setting the check here keeps the menu entry in step when this method is called other than
    // through the action itself.
    show_->setChecked(shown);
    view_->setVisible(shown);
    if (shown)
        view_->setFocus();
    platform_.writeSetting(PlatformServices::applicationTitle(), kSection, kShownKey,
                           shown ? QStringLiteral("1") : QStringLiteral("0"));
    emit shownChanged(shown);
}

bool TimelineCommands::hasDatedEvents(const QString& refusal)
{
    // An index with no lanes has no mark to draw. In that case the user gets the refusal instead
    // of an empty picture or page.
    if (view_->tracker().index().laneCount() > 0)
        return true;
    platform_.showMessage(refusal);
    return false;
}

// With the pane hidden there is no part in view: the whole list is drawn.
std::pair<double, double> TimelineCommands::daysOf(bool wholeList)
{
    return wholeList || view_->isHidden()
               ? view_->allDays()
               : std::pair(view_->firstVisibleDay(), view_->lastVisibleDay());
}

void TimelineCommands::mnuExportTimeline_Click()
{
    if (!hasDatedEvents(QStringLiteral("The timeline has no dated events to draw.")))
        return;
    // dialog_ is a QPointer and the dialog deletes itself on close, so dialog_ becomes null once
    // the dialog is closed. While the dialog is open, a second click brings it forward instead of
    // opening another.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    dialog_ = new TimelinePictureDialog(window_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    // A hidden pane has no part in view, so only the whole list can be chosen.
    if (view_->isHidden()) {
        dialog_->WholeListOpt->setChecked(true);
        dialog_->VisiblePartOpt->setEnabled(false);
    }
    // open() returns at once. Saving waits for the accepted signal and reads the dialog's options
    // at that point.
    connect(dialog_, &QDialog::accepted, this, [this] { savePicture(dialog_->options()); });
    dialog_->open();
}

void TimelineCommands::savePicture(const PictureOptions& options)
{
    const bool svg = options.format == PictureFormat::Svg;
    FileDialogOptions asked;
    asked.title = QStringLiteral("Timeline Picture");
    asked.defaultExtension = svg ? QStringLiteral("svg") : QStringLiteral("png");
    asked.filter =
        svg ? QStringLiteral("SVG picture (*.svg)") : QStringLiteral("PNG picture (*.png)");
    asked.presetName = QStringLiteral("timeline.") + asked.defaultExtension;
    asked.confirmOverwrite = true;
    const QString path = platform_.askSaveFileName(asked);
    // Nothing is written when the path comes back empty.
    if (path.isEmpty())
        return;
    const auto [firstDay, lastDay] = daysOf(options.wholeList);
    const TimelinePicture picture(view_->tracker().index(), list_, view_->font(), firstDay,
                                  lastDay);
    const PictureWritten written =
        writeTimelinePicture(picture, options.format, options.width, path);
    // A non-empty error means the file was not written. Otherwise, fewer rows than the picture
    // holds means the writer stopped short, and the user is given both counts in the locale's
    // number format.
    if (!written.error.isEmpty()) {
        platform_.showMessage(QStringLiteral("The picture could not be written to ") + path +
                              QStringLiteral(":\r") + written.error + u'.');
    } else if (written.rows < picture.rowCount()) {
        const QLocale locale;
        platform_.showMessage(
            QStringLiteral("The picture shows the first %1 of the timeline's %2 rows: a taller "
                           "picture would be too large to open. Draw the part in view to see "
                           "the others.")
                .arg(locale.toString(qulonglong(written.rows)),
                     locale.toString(qulonglong(picture.rowCount()))));
    }
}

void TimelineCommands::mnuPrintTimeline_Click()
{
    if (!hasDatedEvents(QStringLiteral("The timeline has no dated events to print.")))
        return;
    // Printing always takes the part in view, or the whole list when the pane is hidden.
    const auto [firstDay, lastDay] = daysOf(false);
    const TimelinePicture picture(view_->tracker().index(), list_, view_->font(), firstDay,
                                  lastDay);
    // The heading's years come from the days clamped into the placed years. A view within 1850
    // gives "Timeline, 1850"; one from 1850 to 1900 gives "Timeline, 1850 to 1900".
    const int firstYear = civilDateOf(placedDayAt(firstDay)).year;
    const int lastYear = civilDateOf(placedDayAt(lastDay)).year;
    const QString heading = firstYear == lastYear
                                ? QStringLiteral("Timeline, %1").arg(firstYear)
                                : QStringLiteral("Timeline, %1 to %2").arg(firstYear).arg(lastYear);
    platform_.printPages(TimelinePages(picture, heading), kJobName);
}
