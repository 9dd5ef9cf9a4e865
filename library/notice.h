// The library's one way of telling the user something: through the host's handler.
#pragma once

namespace chronel {

void showNotice(const char* caption, const char* text);

} // namespace chronel
