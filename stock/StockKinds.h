#pragma once
// The movement codes and the document kind texts of STKHAREKET. The texts are part of the
// stored data: reports select rows by them, so every writer uses these and nothing else.
#include <QString>
#include <QStringList>

namespace stockkind {

// Movement codes (TIPI).
inline QString in()
{
    return QStringLiteral("G");
}
inline QString out()
{
    return QStringLiteral("Ç");
}
inline QString transfer()
{
    return QStringLiteral("S");
}

// Document kinds (EVRAKTIPI).
inline QString depoGiris()
{
    return QStringLiteral("Depo Giriş Fişi");
}
inline QString depoCikis()
{
    return QStringLiteral("Depo Çıkış Fişi");
}
inline QString depoSevk()
{
    return QStringLiteral("Depolar Arası Sevk");
}
inline QString alisIrsaliyesi()
{
    return QStringLiteral("Alış İrsaliyesi");
}
inline QString alisFaturasi()
{
    return QStringLiteral("Alış Faturası");
}
inline QString faturalasmisAlisIrsaliyesi()
{
    return QStringLiteral("Faturalaşmış Alış İrsaliyesi");
}
inline QString satisIrsaliyesi()
{
    return QStringLiteral("Satış İrsaliyesi");
}
inline QString satisFaturasi()
{
    return QStringLiteral("Satış Faturası");
}
inline QString faturalasmisSatisIrsaliyesi()
{
    return QStringLiteral("Faturalaşmış Satış İrsaliyesi");
}
inline QString konsinyeCikis()
{
    return QStringLiteral("Konsinye Stok Çıkış Fişi");
}
inline QString konsinyeGiris()
{
    return QStringLiteral("Konsinye Stok Giriş Fişi");
}
inline QString uretimSonuc()
{
    return QStringLiteral("Üretim Sonuç Fişi");
}
inline QString standartDisiUretim()
{
    return QStringLiteral("Standart Dışı Üretim");
}
inline QString standartDisiUretimHm()
{
    return QStringLiteral("Standart Dışı Üretim(HM)");
}

// All fourteen, in the order of the table of kinds.
QStringList all();
// The six kinds of waybills and invoices, which a trade document deletes together.
QStringList tradeKinds();

} // namespace stockkind
