// The checks an event's texts pass before they enter the list, shared by Accept and by every
// other way events are added, so that all of them take and refuse the same texts.
#pragma once

#include "date_text.h"

#include <QString>

struct EditPanelTexts;

// Empty, or exactly one blank; two blanks are not blank.
bool IsBlankText(const QString& text);
// An event needs a title and a start or an end date.
bool HasTitleAndDate(const EditPanelTexts& texts);
