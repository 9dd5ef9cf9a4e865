/*
 * Saves the main window's place in the platform settings and restores it, and keeps the window
 * inside its screen. Saving stores two values in the "Window" section: Qt's opaque geometry blob
 * as base64, and the outer rectangle as four plain numbers. Restoring applies the blob only when a
 * blob is present and that rectangle still meets the free area of some current screen.
 * fitIntoScreen then shrinks and moves the window so that it, with its frame, stays inside that
 * free area.
 */
#include "window_geometry.h"

#include "platform_services.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

const QString kWindowSection = QStringLiteral("Window");
const QString kGeometryKey = QStringLiteral("Geometry");
// The outer rectangle the stored geometry had, "x y width height": whether it still meets a
// screen is told from it.
const QString kFrameKey = QStringLiteral("Frame");

// Passes an empty default, so a key that was never written reads as an empty string.
QString readWindowSetting(PlatformServices& platform, const QString& key)
{
    return platform.readSetting(PlatformServices::applicationTitle(), kWindowSection, key, {});
}

// The stored outer rectangle, when it still meets one of the screens.
bool storedFrameMeetsAScreen(PlatformServices& platform)
{
    // A missing setting splits into a single empty field, so it fails the count of four like any
    // malformed value.
    const QStringList numbers = readWindowSetting(platform, kFrameKey).split(u' ');
    if (numbers.size() != 4)
        return false;
    int values[4];
    for (int index = 0; index < 4; ++index) {
        bool isNumber = false;
        values[index] = numbers[index].toInt(&isNumber);
        if (!isNumber)
            return false;
    }
    const QRect frame(values[0], values[1], values[2], values[3]);
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&frame](const QScreen* screen) {
        return screen->availableGeometry().intersects(frame);
    });
}

} // namespace

void saveWindowGeometry(const QWidget& window, PlatformServices& platform)
{
    const QRect frame = window.frameGeometry();
    const QString app = PlatformServices::applicationTitle();
    platform.writeSetting(app, kWindowSection, kGeometryKey,
                          QString::fromLatin1(window.saveGeometry().toBase64()));
    // The rectangle is stored apart from the blob because the blob cannot be read back here to
    // test it against the screens.
    platform.writeSetting(app, kWindowSection, kFrameKey,
                          QStringLiteral("%1 %2 %3 %4")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height()));
}

bool restoreWindowGeometry(QWidget& window, PlatformServices& platform)
{
    const QByteArray geometry =
        QByteArray::fromBase64(readWindowSetting(platform, kGeometryKey).toLatin1());
    // Short-circuits in order: an empty blob skips the screen test, and restoreGeometry runs only
    // when both tests pass; otherwise the window keeps its current geometry.
    return !geometry.isEmpty() && storedFrameMeetsAScreen(platform) &&
           window.restoreGeometry(geometry);
}

// The design size on a small or dense screen, or a size stored on a larger screen, would put
// the status bar off the bottom.
void fitIntoScreen(QWidget& window)
{
    const QScreen* display = window.screen();
    if (!display)
        return;
    const QWindow* handle = window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QRect available = display->availableGeometry().marginsRemoved(frame);
    const QRect inner = window.geometry();
    // The size is capped to the free area less the frame margins. For example, a 2000-pixel-wide
    // window at x 100 on a free area 0 to 1919 becomes 1920 wide.
    QRect fitted(inner.topLeft(), inner.size().boundedTo(available.size()));
    // The max keeps clamp's upper bound from falling below its lower bound, which clamp requires.
    // In the example it gives max(0, 0), so the window moves to x 0.
    fitted.moveLeft(std::clamp(fitted.left(), available.left(),
                               std::max(available.right() - fitted.width() + 1, available.left())));
    fitted.moveTop(std::clamp(fitted.top(), available.top(),
                              std::max(available.bottom() - fitted.height() + 1, available.top())));
    // Calls setGeometry only when the window moved, resize only when it just shrank, and nothing
    // when it already fits.
    if (fitted.topLeft() != inner.topLeft())
        window.setGeometry(fitted);
    else if (fitted.size() != inner.size())
        window.resize(fitted.size());
}
