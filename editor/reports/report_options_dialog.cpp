#include "report_options_dialog.h"

#include "dialog_placement.h"
#include "event_list_model.h"
#include "form_layout.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The least size, as the dialog was designed; its controls' own sizes may make it larger.
constexpr double kDialogWidth = 4335;
constexpr double kDialogHeight = 2640;

struct OptionDesign
{
    const char* caption;
    int row;
    int column;
};

constexpr OptionDesign kOptions[6] = {
    {"&Event", 0, 0}, {"&Start Date", 1, 0}, {"End &Date", 2, 1},
    {"P&lace", 2, 0}, {"&Notes", 0, 1},      {"S&ource", 1, 1},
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

// The options in a framed group under their heading, the buttons in a row below: laid out, so
// that every caption keeps the room its font asks for at any resolution.
void ReportOptionsDialog::createControls(Kind kind)
{
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    const auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };

    auto* frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::Box);
    // Assistive technology reads the frame as the group the options belong to.
    frame1->setAccessibleName(QStringLiteral("Sort by"));
    auto* label1 = new QLabel(QStringLiteral("Sort by..."), frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* frame2 = new QFrame(frame1);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setFrameShape(QFrame::HLine);
    auto* heading = new QHBoxLayout;
    heading->addWidget(label1);
    heading->addWidget(frame2, 1);

    auto* options = new QGridLayout;
    options->setHorizontalSpacing(px(360));
    options->setContentsMargins(px(120), 0, 0, 0);
    for (int index = 0; index < 6; ++index) {
        const OptionDesign& design = kOptions[index];
        auto* option = new QRadioButton(QLatin1StringView(design.caption), frame1);
        option->setObjectName(QStringLiteral("Opt%1").arg(index));
        options->addWidget(option, design.row, design.column);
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
    auto* frameLayout = new QVBoxLayout(frame1);
    frameLayout->setContentsMargins(px(240), px(240), px(240), px(240));
    frameLayout->addLayout(heading);
    frameLayout->addLayout(options);

    auto* buttons = new QHBoxLayout;
    const char* const captions[] = {"&Print", "Pre&view", "&Cancel"};
    for (int index = 0; index < 3; ++index) {
        auto* button = new QPushButton(QLatin1StringView(captions[index]), this);
        button->setObjectName(QStringLiteral("Command%1").arg(index + 1));
        button->setMinimumHeight(px(375));
        buttons->addWidget(button, 1);
    }
    auto* dialogLayout = new QVBoxLayout(this);
    dialogLayout->setContentsMargins(0, 0, 0, px(105));
    dialogLayout->addWidget(frame1, 1);
    buttons->setContentsMargins(px(120), 0, px(120), 0);
    buttons->setSpacing(px(225));
    dialogLayout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(px(kDialogWidth), px(kDialogHeight))));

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
