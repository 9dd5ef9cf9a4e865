// Four events whose titles, start dates, places, notes and sources each put them in a different
// order, listed by title.
#pragma once

#include "document_fixture.h"

#include <vector>

inline std::vector<TypedEvent> sampleEvents()
{
    using namespace Qt::Literals::StringLiterals;
    return {
        {u"Armistice"_s, u"11 Nov 1918"_s, u""_s, u"Rethondes"_s, u"Ceasefire"_s,
         u"Treaty archive"_s},
        {u"Battle of Hastings"_s, u"14 Oct 1066"_s, u"14 Oct 1066"_s, u"Hastings"_s,
         u"Norman conquest"_s, u"Chronicle"_s},
        {u"Great Fire"_s, u"2 Sep 1666"_s, u"6 Sep 1666"_s, u"London"_s, u"Bakery fire"_s,
         u"Diary"_s},
        {u"Moon landing"_s, u"20 Jul 1969"_s, u""_s, u"Cape Kennedy"_s, u"Apollo 11"_s,
         u"Mission log"_s},
    };
}

// The sample event at a position of the list as opened, counted from 1.
inline EditPanelTexts sampleEvent(int position)
{
    return sampleEvents()[position - 1];
}
