// One event of the list: all its texts in one string, so that a long list stays compact.
#pragma once

#include <QString>
#include <array>
#include <optional>

class HistoryEvent
{
public:
    enum Field
    {
        Title,
        StartDate,
        EndDate,
        Place,
        Notes,
        Source,
        SortKey,
        FieldCount
    };
    using Texts = std::array<QStringView, FieldCount>;

    HistoryEvent() = default;
    explicit HistoryEvent(const Texts& texts);

    QStringView field(Field field) const;
    QString text(Field field) const { return this->field(field).toString(); }
    void setText(Field field, QStringView text);

    // The list's columns: 0 the title, 1 to 5 the other texts, 8 the sort key; 6 and 7 hold
    // nothing.
    static std::optional<Field> fieldOfColumn(int column);
    static constexpr int kColumnCount = 9;

private:
    QString texts_;
    std::array<int, FieldCount> ends_{};
};
