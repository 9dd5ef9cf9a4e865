/*
 * Tells whether two events match in every text field, in both dates and in fileBytes, returning
 * false at the first difference.
 */
#include "list_step_record.h"

bool sameEvent(const HistoryEvent& one, const HistoryEvent& other)
{
    for (int field = 0; field < HistoryEvent::kTextFieldCount; ++field) {
        const auto each = static_cast<HistoryEvent::Field>(field);
        if (one.field(each) != other.field(each))
            return false;
    }
    for (const auto date : {HistoryEvent::StartDate, HistoryEvent::EndDate}) {
        if (one.date(date) != other.date(date))
            return false;
    }
    return one.fileBytes() == other.fileBytes();
}
