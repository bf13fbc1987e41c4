// Windows larger than the screen's free area, or placed partly outside it, are fitted and
// moved in when they show; windows that fit stay as they are.
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct FitCase
{
    const char* name;
    int dx, dy;        // position from the area's left and top; negative: from its right, bottom
    int width, height; // size; negative: the area's size and this much more
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenFit : public ::testing::TestWithParam<FitCase>
{
};

} // namespace

TEST_P(ScreenFit, AShownWindowLiesWithinTheFreeArea)
{
    const FitCase c = GetParam();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int width = c.width < 0 ? area.width() - c.width : c.width;
    const int height = c.height < 0 ? area.height() - c.height : c.height;
    const int x = c.dx >= 0 ? area.left() + c.dx : area.right() + c.dx;
    const int y = c.dy >= 0 ? area.top() + c.dy : area.bottom() + c.dy;
    std::unique_ptr<QObject> filter(fitWindowsIntoScreen(qApp));
    QWidget w;
    w.resize(width, height);
    w.move(x, y);
    w.show();
    // A frame the window manager has not told yet is the usual one it adds.
    const QMargins m = assumedFrame();
    const QRect frame = w.frameGeometry() == w.geometry()
                            ? QRect(w.frameGeometry().topLeft(),
                                    w.size() + QSize(m.left() + m.right(), m.top() + m.bottom()))
                            : w.frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // What fitted already, with its frame, keeps its size.
    if (width + m.left() + m.right() <= area.width() &&
        height + m.top() + m.bottom() <= area.height()) {
        EXPECT_EQ(w.size(), QSize(width, height));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFit,
                         ::testing::Values(FitCase{"FitsAlready", 10, 10, 200, 150},
                                           FitCase{"TallerThanTheScreen", 0, 0, 300, -400},
                                           // A preview about as tall as the screen, near its top:
                                           // its title bar must fit too.
                                           FitCase{"ScreenTallNearTheTop", 0, 20, 300, -1},
                                           FitCase{"PartlyBelowTheScreen", 20, -100, 300, 200},
                                           FitCase{"PartlyRightOfTheScreen", -100, 20, 250, 200}),
                         [](const ::testing::TestParamInfo<FitCase>& i) {
                             return std::string(i.param.name);
                         });
