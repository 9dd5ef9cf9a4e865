/*
 * Routes each notice to the handler the host set through Chronel_setNoticeHandler, held in one
 * file-wide variable, or else prints "caption: text" to standard error.
 */
#include "notice.h"

#include "chronel.h"

#include <cstdio>

namespace {
ChronelNoticeHandler noticeHandler = nullptr;
}

namespace chronel {

void showNotice(const char* caption, const char* text)
{
    if (noticeHandler)
        noticeHandler(caption, text);
    else
        std::fprintf(stderr, "%s: %s\n", caption, text);
}

} // namespace chronel

void Chronel_setNoticeHandler(ChronelNoticeHandler handler)
{
    noticeHandler = handler;
}

int32_t nChronel = 0;

CChronel::CChronel() = default;

CChronel& CChronel::operator=(const CChronel&)
{
    return *this;
}
