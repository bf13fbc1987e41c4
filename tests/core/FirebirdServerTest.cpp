#include "support/FirebirdServer.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The local addresses (hex, as the kernel lists them) of the sockets listening on the port.
QSet<QString> listeningAddresses(const QString& table, int port)
{
    QSet<QString> addresses;
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return addresses;
    const QString portHex = QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    file.readLine(); // the heading
    while (!file.atEnd()) {
        const QStringList fields =
            QString::fromLatin1(file.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // local_address is "ADDR:PORT"; state 0A is LISTEN.
        if (fields.size() > 3 && fields[3] == QLatin1String("0A") &&
            fields[1].endsWith(QLatin1Char(':') + portHex))
            addresses << fields[1].section(QLatin1Char(':'), 0, 0);
    }
    return addresses;
}

} // namespace

// The test server is reached from this machine only.
TEST(FirebirdServer, ListensOnTheLoopbackInterfaceOnly)
{
    FirebirdServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    EXPECT_EQ(listeningAddresses(QStringLiteral("/proc/net/tcp"), server.port()),
              QSet<QString>{QStringLiteral("0100007F")});
    EXPECT_TRUE(listeningAddresses(QStringLiteral("/proc/net/tcp6"), server.port()).isEmpty());
}
