#pragma once
// The state of the running session and the company settings: one program-wide object whose
// fields carry the names the whole program uses. Windows hand values to one another through
// constructor arguments and return values, never through it.
#include "core/CompanySettings.h"
#include "core/LinkCfgRecord.h"

#include <QDate>
#include <QString>
#include <array>

namespace core {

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
};

// The one instance, alive for the whole run.
Session& session();

// Back to the before-login state: everything zero or empty, ShowBackground true,
// StockListWidth 0, WorkDate today.
void resetSession();

} // namespace core
