#include "core/ProgramStart.h"
#include "trade/TradeWindows.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ravo"));
    registerTradeWindows();
    return RunRavo();
}
