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

std::optional<StoredDate> StorableDate(const QString& text)
{
    if (IsBlankText(text))
        return StoredDate{};
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return ReadDateText(text);
}
