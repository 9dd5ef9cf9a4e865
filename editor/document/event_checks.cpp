/*
 * Checks whether panel texts are blank and whether an event has a title and a date.
 */
#include "event_checks.h"

#include "store_edit_panel.h"

bool IsBlankText(const QString& text)
{
    return text.isEmpty() || text == u" ";
}

bool HasTitleAndDate(const EditPanelTexts& texts)
{
    return !IsBlankText(texts.title) &&
           !(IsBlankText(texts.startDate) && IsBlankText(texts.endDate));
}
