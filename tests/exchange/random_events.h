// Random events as the list holds them: no outer blanks, dates in their display form, notes
// over lines as CR LF, and texts full of what CSV must quote.
#pragma once

#include "date_text.h"
#include "document_fixture.h"

#include <random>
#include <vector>

// Makes events from a seeded std::mt19937, so one seed always yields the same events in the same
// order.
class RandomEvents
{
public:
    explicit RandomEvents(unsigned seed) : random_(seed) {}

    std::vector<TypedEvent> make(int count)
    {
        using namespace Qt::Literals::StringLiterals;
        std::vector<TypedEvent> events;
        for (int i = 0; i < count; ++i) {
            // Only the first text is forced non-empty, and only the fifth may hold CR LF; the two
            // dates are drawn separately.
            TypedEvent event{
                nonEmpty(text(12, false)), date(),        date(), text(10, false), text(40, true),
                text(10, false),           text(6, false)};
            // Each date is empty one time in four, so about one event in sixteen would have no
            // date at all; such an event gets the start year 1850.
            if (event.startDate.isEmpty() && event.endDate.isEmpty())
                event.startDate = u"1850"_s;
            events.push_back(event);
        }
        return events;
    }

    // Gives a value from 0 to bound - 1, for example 0 to 3 for below(4); bound must be positive.
    int below(int bound) { return static_cast<int>(random_() % static_cast<unsigned>(bound)); }

private:
    QString text(int longest, bool withLineBreaks)
    {
        using namespace Qt::Literals::StringLiterals;
        static const QStringList pieces = {u"a"_s, u"Z"_s, u" "_s, u","_s, u";"_s, u"\""_s,
                                           u"é"_s, u"ß"_s, u"€"_s, u"'"_s, u"7"_s, u"\t"_s};
        QString text;
        // The length drawn counts pieces, not characters: a CR LF, chosen one time in eight when
        // allowed, adds two, so a text can run past longest.
        for (int length = below(longest + 1); length > 0; --length)
            text += withLineBreaks && below(8) == 0 ? u"\r\n"_s : pieces[below(pieces.size())];
        // A text of only blanks, tabs or line breaks becomes a null string; otherwise only spaces
        // are cut from the ends, so an outer tab or CR LF stays.
        return text.trimmed().isEmpty() ? QString() : withoutOuterBlanks(text);
    }

    static QString withoutOuterBlanks(QString text)
    {
        while (text.startsWith(u' '))
            text.remove(0, 1);
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }

    static QString nonEmpty(const QString& text)
    {
        return text.trimmed().isEmpty() ? QStringLiteral("T") : text;
    }

    QString date()
    {
        // below(1921) gives 0 to 1920, so years run from 100 to 2020.
        const int year = 100 + below(1921);
        // The four forms are equally likely; days stop at 28 so that every month holds them.
        switch (below(4)) {
        case 0:
            return DisplayDateText(year, 1 + below(12), 1 + below(28));
        case 1:
            return DisplayDateText(year, 1 + below(12), 0);
        case 2:
            return DisplayDateText(year, 0, 0);
        default:
            return {};
        }
    }

    std::mt19937 random_;
};
