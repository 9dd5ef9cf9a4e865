#include "report_options_dialog.h"

#include "dialog_placement.h"
#include "event_list_model.h"
#include "form_layout.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr double kDialogWidth = 4335;
constexpr double kDialogHeight = 2640;
constexpr double kOptionHeight = 255;

struct OptionDesign
{
    const char* caption;
    double left;
    double top;
    double simpleWidth;
    double detailedWidth;
};

constexpr OptionDesign kOptions[6] = {
    {"&Event", 360, 720, 1215, 1335},      {"&Start Date", 360, 1080, 1335, 1215},
    {"End &Date", 2280, 1440, 1335, 1215}, {"P&lace", 360, 1440, 1095, 1095},
    {"&Notes", 2280, 720, 975, 1215},      {"S&ource", 2280, 1080, 1215, 1335},
};

// The start-date option sorts by the hidden key, which orders dates as dates.
constexpr int kStartDateOption = 1;
constexpr int kStartDateKeyColumn = 8;
constexpr int kEndDateOption = 2;

} // namespace

ReportOptionsDialog::ReportOptionsDialog(Kind kind, EventListModel& list,
                                         std::function<void(const QString&)> writeReport,
                                         QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      list_(list), writeReport_(std::move(writeReport)), mainWindow_(mainWindow)
{
    const bool simple = kind == Kind::Simple;
    setObjectName(simple ? QStringLiteral("frmSimpleprint") : QStringLiteral("frmDetailedprint"));
    setWindowTitle(simple ? QStringLiteral("Simple Report Options")
                          : QStringLiteral("Detailed Report Options"));
    setWindowIcon(mainWindow->windowIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    createControls(kind);
    Form_Load();
}

int ReportOptionsDialog::optionOfSortColumn(int sortColumn)
{
    return sortColumn == kStartDateKeyColumn ? kStartDateOption : sortColumn;
}

int ReportOptionsDialog::sortColumnOfOption(int index)
{
    return index == kStartDateOption ? kStartDateKeyColumn : index;
}

void ReportOptionsDialog::createControls(Kind kind)
{
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    const auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };
    setFixedSize(px(kDialogWidth), px(kDialogHeight));

    auto* frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::Box);
    frame1->setGeometry(0, 0, px(4335), px(2055));
    auto* label1 = new QLabel(QStringLiteral("Sort by..."), frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(px(240), px(360), px(735), px(255));
    label1->adjustSize(); // the design width is too narrow for some fonts
    // Assistive technology reads the frame as the group the options belong to.
    frame1->setAccessibleName(QStringLiteral("Sort by"));
    auto* frame2 = new QFrame(frame1);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setFrameShape(QFrame::HLine);
    frame2->setGeometry(px(1080), px(480), px(3015), qMax(1, px(15)));

    for (int index = 0; index < 6; ++index) {
        const OptionDesign& design = kOptions[index];
        auto* option = new QRadioButton(QLatin1StringView(design.caption), frame1);
        option->setObjectName(QStringLiteral("Opt%1").arg(index));
        const double width = kind == Kind::Simple ? design.simpleWidth : design.detailedWidth;
        option->setGeometry(px(design.left), px(design.top), px(width), px(kOptionHeight));
        connect(option, &QRadioButton::clicked, this, [this, index] { Opt_Click(index); });
        Opt[index] = option;
    }
    // Nobody can sort a report by the end date; the simple report has no notes or source.
    Opt[kEndDateOption]->setEnabled(false);
    Opt[kEndDateOption]->setVisible(false);
    if (kind == Kind::Simple) {
        Opt[4]->setEnabled(false);
        Opt[5]->setEnabled(false);
    }

    const char* const captions[] = {"&Print", "Pre&view", "&Cancel"};
    const double lefts[] = {120, 1560, 3000};
    for (int index = 0; index < 3; ++index) {
        auto* button = new QPushButton(QLatin1StringView(captions[index]), this);
        button->setObjectName(QStringLiteral("Command%1").arg(index + 1));
        button->setGeometry(px(lefts[index]), px(2160), px(1215), px(375));
    }
    // Enter previews: a key pressed to confirm the sort choice costs no paper.
    findChild<QPushButton*>(QStringLiteral("Command2"))->setDefault(true);
    connect(findChild<QPushButton*>(QStringLiteral("Command1")), &QPushButton::clicked, this,
            &ReportOptionsDialog::Command1_Click);
    connect(findChild<QPushButton*>(QStringLiteral("Command2")), &QPushButton::clicked, this,
            &ReportOptionsDialog::Command2_Click);
    connect(findChild<QPushButton*>(QStringLiteral("Command3")), &QPushButton::clicked, this,
            &ReportOptionsDialog::Command3_Click);
}

void ReportOptionsDialog::Form_Load()
{
    const int option = optionOfSortColumn(list_.sortColumn());
    if (option >= 0 && option < static_cast<int>(Opt.size())) {
        // Showing the present column sets it again, which leaves the rows as they are.
        Opt[option]->setChecked(true);
        list_.setSortColumn(sortColumnOfOption(option));
    }
}

void ReportOptionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placed once, when loaded; raising an open dialog leaves it where the user put it.
    if (!placed_) {
        centreOnMainWindow(*this, *mainWindow_);
        placed_ = true;
    }
}

void ReportOptionsDialog::Opt_Click(int index)
{
    // The direction stays; only the field the rows are ordered by changes.
    list_.sortBy(sortColumnOfOption(index), list_.sortOrder());
}

void ReportOptionsDialog::finish(const QString& action)
{
    mainWindow_->raise();
    mainWindow_->activateWindow();
    writeReport_(action);
    close();
}

void ReportOptionsDialog::Command1_Click()
{
    finish(QStringLiteral("print"));
}

void ReportOptionsDialog::Command2_Click()
{
    finish(QStringLiteral("show"));
}

void ReportOptionsDialog::Command3_Click()
{
    close();
}
