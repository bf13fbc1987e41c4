#pragma once
// The state of the running session, the company settings and the values windows hand to
// one another: one program-wide object whose fields carry the names the whole program uses.
#include "core/CompanySettings.h"
#include "core/LinkCfgRecord.h"

#include <QDate>
#include <QString>
#include <array>

struct Session
{
    Session(); // the before-login state

    // Session state, set at login and when the main window is created.
    QDate WorkDate;   // the working date; it carries no time of day
    QString UserName; // Turkish upper case, at most 15 characters; "ADMIN" is the administrator
    int UserRefNo = 0;
    int FirmRefNo = 0;
    QString FirmFolder; // "QK" followed by FirmRefNo
    QString FirmName;
    QString CurrentPeriod; // 4 characters
    int SessionId = 0;
    std::array<int, 99> RightsList; // rights-object numbers, -1 in an empty slot
    qint16 DeleteRestricted = 0;
    qint16 EditRestricted = 0;
    int SalesPointRefNo = 0; // 0 unless the user's point of sale belongs to the working company
    QString SalesPointName;
    int SalesPointsExist = 0;
    LinkCfgRecord LinkCfg;
    bool ShowBackground = true;
    qint16 StockListWidth = 0;        // 0 keeps the stock list's designed width
    QString ParamsKayittaYaz;         // "Evet" or "Hayır"
    QString ParamsFaturadaCariBakiye; // "Evet" or "Hayır"
    CompanySettingsRecord CompanySettings;

    // Values handed between windows: the opener sets what it hands over before the modal show
    // and reads the result right after the window closes.
    QString EvrKurTable; // "IRSFAT", "CARIHAREKET", "CEK", "SENET" or "DEKONT"
    int EvrKurRefNo = 0;
    int ProductionSaleDocRefNo = 0;
    int ProductionSaleDepotRefNo = 0;
};

// The one instance, alive for the whole run.
Session& session();

// Back to the before-login state: everything zero or empty, ShowBackground true,
// StockListWidth 0, WorkDate today.
void resetSession();
