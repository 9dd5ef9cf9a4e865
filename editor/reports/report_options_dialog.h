// The "Simple Report Options" and "Detailed Report Options" dialogs: pick the field the list is
// sorted by, then print or preview the report.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

class EventListModel;
class QRadioButton;

class ReportOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Kind
    {
        Simple,
        Detailed
    };

    // `writeReport` writes the dialog's report with an action ("print" or "show").
    ReportOptionsDialog(Kind kind, EventListModel& list,
                        std::function<void(const QString&)> writeReport, QWidget* mainWindow);

    std::array<QRadioButton*, 6> Opt{};

    void Opt_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // The option that shows a sort column: 1 for the start-date key, else the column itself.
    static int optionOfSortColumn(int sortColumn);
    static int sortColumnOfOption(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void createControls(Kind kind);
    void finish(const QString& action);

    EventListModel& list_;
    std::function<void(const QString&)> writeReport_;
    QWidget* mainWindow_;
    bool placed_ = false;
};
