#include "updater/update/UpdateProcedure.h"

#include "admin/DonemStore.h"
#include "admin/SirketStore.h"
#include "core/DbCredentials.h"
#include "core/DocumentNumberClaims.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/CarryOverBordereau.h"
#include "platform/report/ReportTemplateSave.h"
#include "stock/SerialAgreement.h"
#include "updater/update/CompanyTemplateGuard.h"
#include "updater/update/DataCorrections.h"
#include "updater/update/DataRefusalText.h"
#include "updater/update/DatabaseGuard.h"
#include "updater/update/PackageCheck.h"
#include "updater/update/ProgramReplacement.h"
#include "updater/update/ReferenceKeys.h"
#include "updater/update/StagedCopy.h"
#include "updater/update/StructureUpdate.h"
#include "updater/update/SystemDatabaseSteps.h"
#include "updater/update/UpdatePaths.h"
#include "updater/update/UpdateSink.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <optional>

namespace updater {

namespace {

const QString kWarning = QStringLiteral("DİKKAT");
// How many places of data a refused company template would take the refusal names.
constexpr qsizetype kNamedLacks = 5;

// What the engine's refusal says to the administrator: one over the firm's data (NULLs where a
// value is now required, values several rows share under a unique key) in Turkish naming the
// table and column, the engine's words after; anything else as the programs tell it.
QString refusalText(const std::exception& e)
{
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e))
        if (const std::optional<QString> told = dataRefusalText(dbError->engineText(), QString()))
            return *told + QStringLiteral("; veritabanı motorunun iletisi: ") +
                   dbError->engineText().simplified();
    return db::errorText(e);
}

void detachQuietly(db::Database& db)
{
    try {
        if (db.isConnected())
            db.detach();
    } catch (const db::DbError&) {
    }
}

} // namespace

// One run of the procedure, holding what its steps share.
class UpdateProcedure::Run
{
public:
    Run(StructureUpdate& structures, const UpdateSink& sink, const UpdatePaths& paths)
        : structures_(structures), sink_(sink), paths_(paths)
    {
    }

    UpdateOutcome execute();

private:
    bool checkInstallation();
    bool checkPackageFiles();
    bool checkCompanyTemplate();
    bool checkSystemTemplate();
    std::optional<QString> readShippedColumns(const QString& shipped, const QTemporaryDir& dir,
                                              StoredColumns& columns, qint64* companyVersion);
    static QString lackedDataText(const QString& where, const DataTheTemplateLacks& lacking);
    bool checkPeriodsAgainst(const StoredColumns& templateColumns, const QString& name);
    bool refusePackageFile(const PackageProblem& problem);
    bool installSystemTemplate();
    bool installCompanyTemplate();
    bool updateStructure(const QString& templatePath, const QString& path, StructureKind kind);
    void ensureAdmin(db::Transaction& systemTr);
    void updateCompanies(db::Transaction& systemTr);
    void updatePeriod(const ravon::SirketRow& company, const QString& code);
    bool sharesDocumentNumbers(const QString& path);
    bool holdsSecondRates(const QString& path);
    void correctData(const QString& path);
    void refillRights(db::Transaction& systemTr);
    void replaceFiles();
    void recordVersion(db::Transaction& systemTr);
    void fail(const QString& database, const QString& reason);
    std::optional<qint64> versionOf(const QString& path);

    StructureUpdate& structures_;
    const UpdateSink& sink_;
    const UpdatePaths& paths_;
    core::DbCredentials credentials_;
    std::optional<qint64> shippedVersion_;
    UpdateOutcome outcome_;
};

UpdateOutcome UpdateProcedure::Run::execute()
{
    if (!checkInstallation() || !checkPackageFiles() || !checkCompanyTemplate() ||
        !checkSystemTemplate() || !installSystemTemplate()) {
        outcome_.stopped = true;
        return outcome_;
    }

    db::Database systemDb;
    db::Transaction systemTr(systemDb);
    try {
        systemDb.attach(updateConnection(paths_.liveSystemDatabase(), credentials_));
    } catch (const db::DbError& e) {
        fail(paths_.liveSystemDatabase(), openFailureText(e));
        return outcome_;
    }
    ensureAdmin(systemTr);

    if (!installCompanyTemplate()) {
        outcome_.stopped = true;
        return outcome_;
    }
    updateCompanies(systemTr);
    if (outcome_.failedDatabases.isEmpty()) // said only when every company's update went
        sink_.addLog(QStringLiteral("Firma Veritabanları Düzenlendi"));

    if (!outcome_.failedDatabases.isEmpty()) {
        sink_.addLog(QStringLiteral("Güncellenemeyen veritabanları olduğu için yetki nesneleri ve "
                                    "program dosyaları değiştirilmedi"));
        return outcome_;
    }
    refillRights(systemTr);
    if (!outcome_.rightsRefilled)
        return outcome_;
    replaceFiles();
    if (outcome_.clean())
        recordVersion(systemTr);
    return outcome_;
}

void UpdateProcedure::Run::fail(const QString& database, const QString& reason)
{
    sink_.addLog(QStringLiteral("HATA : %1 : %2").arg(database, reason));
    outcome_.failedDatabases.append(QStringLiteral("%1 (%2)").arg(database, reason));
}

bool UpdateProcedure::Run::checkInstallation()
{
    if (paths_.root().trimmed().isEmpty() || !QFileInfo(paths_.root()).isDir()) {
        sink_.show(QStringLiteral("SEÇTİĞİNİZ KLASÖR BULUNAMADI"), kWarning);
        return false;
    }
    if (!QFileInfo::exists(paths_.liveSystemDatabase())) {
        sink_.show(QStringLiteral("RAVOSYS.GDB DOSYASI BULUNAMADI"), kWarning);
        return false;
    }
    try {
        credentials_ = core::readDbCredentials(paths_.root());
    } catch (const core::DbCredentialsRefused& e) {
        sink_.show(e.message(), kWarning);
        return false;
    }
    return true;
}

bool UpdateProcedure::Run::checkPackageFiles()
{
    const std::optional<PackageProblem> problem = checkPackage(paths_);
    return !problem || refusePackageFile(*problem);
}

// Always false: the update stops with the file named.
bool UpdateProcedure::Run::refusePackageFile(const PackageProblem& problem)
{
    sink_.addLog(QStringLiteral("HATA : %1 : %2").arg(problem.file, problem.reason));
    if (!problem.fileAtFault) {
        sink_.show(QStringLiteral("GÜNCELLEME PAKETİNDEKİ %1 DOSYASI DENETLENEMEDİ (%2). BU, "
                                  "DOSYANIN BİR HATASI DEĞİL: VERİTABANI MOTORU BU BİLGİSAYARDA "
                                  "DOSYAYI AÇAMADI. GÜNCELLEME YAPILMADI.")
                       .arg(problem.file, problem.reason),
                   kWarning);
        return false;
    }
    sink_.show(QStringLiteral("GÜNCELLEME PAKETİNDEKİ %1 DOSYASI KULLANILAMIYOR (%2), GÜNCELLEME "
                              "YAPILMADI.")
                   .arg(problem.file, problem.reason),
               kWarning);
    return false;
}

// The stored tables and columns of a shipped template, read on a copy in dir (opening a
// database writes to it), with the company template's version when asked; the reason when it
// cannot be read.
std::optional<QString> UpdateProcedure::Run::readShippedColumns(const QString& shipped,
                                                                const QTemporaryDir& dir,
                                                                StoredColumns& columns,
                                                                qint64* companyVersion)
{
    QString error;
    const QString copy = dir.filePath(QStringLiteral("paket.gdb"));
    if (!dir.isValid() || !replaceByCopy(shipped, copy, databasePermissions(), &error))
        return QStringLiteral("okunamadı: %1").arg(error);
    db::Database db;
    db::Transaction tr(db, db::Transaction::Isolation::Snapshot);
    try {
        db.attach(updateConnection(copy, credentials_));
        columns = storedColumns(tr);
        if (companyVersion)
            *companyVersion = readCompanyTemplateVersion(tr);
        tr.rollback();
        db.detach();
    } catch (const db::DbError& e) {
        detachQuietly(db);
        return QStringLiteral("yapısı okunamadı; veritabanı motorunun iletisi: %1")
            .arg(e.message());
    }
    return std::nullopt;
}

QString UpdateProcedure::Run::lackedDataText(const QString& where,
                                             const DataTheTemplateLacks& lacking)
{
    return lacking.column.isEmpty()
               ? QStringLiteral("%1 %2 tablosu kayıt tutuyor").arg(where, lacking.table)
               : QStringLiteral("%1 %2.%3 sütunu değer tutuyor")
                     .arg(where, lacking.table, lacking.column);
}

// The shipped company template, read whole and found sound, is held against the installed one
// and against every period database before anything is replaced (CompanyTemplateGuard.h).
bool UpdateProcedure::Run::checkCompanyTemplate()
{
    const QString shipped = paths_.shippedCompanyTemplate();
    if (!QFileInfo::exists(shipped))
        return true;
    const QString name = QFileInfo(shipped).fileName();
    const auto refuse = [&](const QString& reason) {
        return refusePackageFile(PackageProblem{name, reason});
    };
    QTemporaryDir dir;
    QString error;
    StoredColumns templateColumns;
    qint64 shippedVersion = 0;
    if (const std::optional<QString> unread =
            readShippedColumns(shipped, dir, templateColumns, &shippedVersion))
        return refuse(*unread);
    if (QFileInfo::exists(paths_.installedCompanyTemplate())) {
        const QString installedCopy = dir.filePath(QStringLiteral("kurulu.gdb"));
        if (replaceByCopy(paths_.installedCompanyTemplate(), installedCopy, databasePermissions(),
                          &error)) {
            db::Database db;
            db::Transaction tr(db, db::Transaction::Isolation::Snapshot);
            try {
                db.attach(updateConnection(installedCopy, credentials_));
                const qint64 installed = readCompanyTemplateVersion(tr);
                tr.rollback();
                db.detach();
                if (shippedVersion < installed)
                    return refuse(QStringLiteral("firma şablonunun sürümü (%1) kurulu firma "
                                                 "şablonununkinden (%2) eski")
                                      .arg(shippedVersion)
                                      .arg(installed));
            } catch (const db::DbError&) {
                detachQuietly(db);
                // A damaged installed template is what the update replaces.
            }
        }
    }
    return checkPeriodsAgainst(templateColumns, name);
}

// Every period of every company, opened as the structure update will open it: the first data
// the template has no place for stops the update, named with its period.
bool UpdateProcedure::Run::checkPeriodsAgainst(const StoredColumns& templateColumns,
                                               const QString& name)
{
    QStringList found;
    int more = 0;
    db::Database systemDb;
    db::Transaction systemTr(systemDb, db::Transaction::Isolation::Snapshot);
    QList<std::pair<QString, QString>> periods; // what the clerk calls it, its file
    try {
        systemDb.attach(updateConnection(paths_.liveSystemDatabase(), credentials_));
        for (const ravon::SirketRow& company : ravon::SirketStore(systemTr).list())
            for (const ravon::DonemRow& period :
                 ravon::DonemStore(systemTr).periodsOf(company.REFNO)) {
                const QString path = paths_.periodDatabase(company.REFNO, period.DONEM);
                if (!path.isEmpty() && QFileInfo::exists(path))
                    periods.append({QStringLiteral("%1 firmasının %2 döneminde")
                                        .arg(company.UNVAN.trimmed(), period.DONEM),
                                    path});
            }
        systemTr.rollback();
        systemDb.detach();
    } catch (const db::DbError&) {
        detachQuietly(systemDb);
        return true; // the update names what keeps the system database closed
    }
    for (const auto& [period, path] : periods) {
        db::Database db;
        db::Transaction tr(db, db::Transaction::Isolation::Snapshot);
        try {
            db.attach(updateConnection(path, credentials_));
            for (const DataTheTemplateLacks& lacking : dataTheTemplateLacks(tr, templateColumns)) {
                if (found.size() >= kNamedLacks) {
                    ++more;
                    continue;
                }
                found << lackedDataText(period, lacking);
            }
            tr.rollback();
            db.detach();
        } catch (const db::DbError&) {
            detachQuietly(db);
            // The structure update names what keeps the period closed.
        }
    }
    if (found.isEmpty())
        return true;
    QString reason = QStringLiteral("şablonda olmayan, güncellemenin sileceği veri var: ") +
                     found.join(QStringLiteral("; "));
    if (more > 0)
        reason += QStringLiteral(" ve %1 yer daha").arg(more);
    return refusePackageFile(PackageProblem{name, reason});
}

// The shipped system template passes the same check as the company template, against the live
// system database, before either template is replaced: the structure update drops what the
// template lacks, and a table holding rows (the users' restrictions, say) that the template
// drops or makes a view of would take its rows with it.
bool UpdateProcedure::Run::checkSystemTemplate()
{
    const QString shipped = paths_.shippedSystemTemplate();
    if (!QFileInfo::exists(shipped))
        return true;
    const QString name = QFileInfo(shipped).fileName();
    QTemporaryDir dir;
    StoredColumns templateColumns;
    if (const std::optional<QString> unread =
            readShippedColumns(shipped, dir, templateColumns, nullptr))
        return refusePackageFile(PackageProblem{name, *unread});
    QStringList found;
    qsizetype more = 0;
    db::Database db;
    db::Transaction tr(db, db::Transaction::Isolation::Snapshot);
    try {
        db.attach(updateConnection(paths_.liveSystemDatabase(), credentials_));
        for (const DataTheTemplateLacks& lacking : dataTheTemplateLacks(tr, templateColumns)) {
            if (found.size() < kNamedLacks)
                found << lackedDataText(QStringLiteral("sistem veritabanında"), lacking);
            else
                ++more;
        }
        tr.rollback();
        db.detach();
    } catch (const db::DbError&) {
        detachQuietly(db);
        return true; // the update names what keeps the system database closed
    }
    if (found.isEmpty())
        return true;
    QString reason = QStringLiteral("şablonda olmayan, güncellemenin sileceği veri var: ") +
                     found.join(QStringLiteral("; "));
    if (more > 0)
        reason += QStringLiteral(" ve %1 yer daha").arg(more);
    return refusePackageFile(PackageProblem{name, reason});
}

std::optional<qint64> UpdateProcedure::Run::versionOf(const QString& path)
{
    db::Database db;
    db::Transaction tr(db);
    try {
        db.attach(updateConnection(path, credentials_));
        const qint64 version = readTemplateVersion(tr);
        tr.rollback();
        db.detach();
        return version;
    } catch (const db::DbError& e) {
        sink_.addLog(
            QStringLiteral("HATA : %1 : %2").arg(QDir::toNativeSeparators(path), e.message()));
        detachQuietly(db);
        return std::nullopt;
    }
}

bool UpdateProcedure::Run::installSystemTemplate()
{
    if (!QFileInfo::exists(paths_.shippedSystemTemplate()))
        return true;
    const auto copyFailed = [this](const QString& error) {
        sink_.addLog(error);
        sink_.show(QStringLiteral("YENİ SİSTEM ŞABLON DOSYASI KOPYALANAMADI"), kWarning);
        sink_.addLog(QStringLiteral("Yeni, Sistem Şablon Dosyası Kopyalanamadı"));
        return false;
    };
    // The shipped template is looked into before it replaces the installed one: a package
    // older than the installation changes nothing.
    StagedCopy staged;
    QString error;
    if (!staged.stage(paths_.shippedSystemTemplate(), paths_.installedSystemTemplate(),
                      databasePermissions(), &error))
        return copyFailed(error);
    shippedVersion_ = versionOf(staged.stagedPath());
    const std::optional<qint64> installed = versionOf(paths_.liveSystemDatabase());
    if (!shippedVersion_ || !installed) {
        sink_.show(QStringLiteral("GÜNCELLEME PAKETİNİN VEYA KURULUMUN SÜRÜMÜ OKUNAMADI, "
                                  "GÜNCELLEME YAPILMADI."),
                   kWarning);
        return false;
    }
    if (*shippedVersion_ < *installed) {
        const QString text = QStringLiteral("GÜNCELLEME PAKETİNİN SÜRÜMÜ (%1) KURULU SÜRÜMDEN (%2) "
                                            "ESKİ, GÜNCELLEME YAPILMADI.")
                                 .arg(*shippedVersion_)
                                 .arg(*installed);
        sink_.addLog(text);
        sink_.show(text, kWarning);
        return false;
    }
    if (!staged.commit(&error))
        return copyFailed(error);
    sink_.addLog(QStringLiteral("Sistem Şablon Dosyası Kopyalandı"));
    updateStructure(paths_.installedSystemTemplate(), paths_.liveSystemDatabase(),
                    StructureKind::System);
    return true;
}

bool UpdateProcedure::Run::installCompanyTemplate()
{
    if (!QFileInfo::exists(paths_.shippedCompanyTemplate()))
        return true;
    QString error;
    // New periods and the year-end transfer are made from this template: the previous one is
    // kept beside it, to go back to.
    if (QFileInfo::exists(paths_.installedCompanyTemplate())) {
        const QString backup = makeBackupCopy(paths_.installedCompanyTemplate(), &error);
        if (backup.isEmpty()) {
            sink_.addLog(error);
            sink_.show(QStringLiteral("YENİ FİRMA ŞABLON DOSYASI KOPYALANAMADI"), kWarning);
            sink_.addLog(QStringLiteral("Yeni, Firma Şablon Dosyası Kopyalanamadı"));
            return false;
        }
        sink_.addLog(QStringLiteral("Yedek Dosyası : ") + QDir::toNativeSeparators(backup));
        outcome_.previousCompanyTemplate = QDir::toNativeSeparators(backup);
    }
    if (!replaceByCopy(paths_.shippedCompanyTemplate(), paths_.installedCompanyTemplate(),
                       databasePermissions(), &error)) {
        sink_.addLog(error);
        sink_.show(QStringLiteral("YENİ FİRMA ŞABLON DOSYASI KOPYALANAMADI"), kWarning);
        sink_.addLog(QStringLiteral("Yeni, Firma Şablon Dosyası Kopyalanamadı"));
        return false;
    }
    sink_.addLog(QStringLiteral("Firma Şablon Dosyası Güncellendi"));
    outcome_.companyTemplateReplaced = true;
    outcome_.installedCompanyTemplate = QDir::toNativeSeparators(paths_.installedCompanyTemplate());
    return true;
}

// Checks that the database is free, copies it and hands it to the structure update. False
// when the database could not be reached or copied: then nothing else may touch it.
bool UpdateProcedure::Run::updateStructure(const QString& templatePath, const QString& path,
                                           StructureKind kind)
{
    sink_.breathe();
    if (!QFileInfo::exists(path)) {
        fail(path, QStringLiteral("veri dosyası bulunamadı"));
        return false;
    }
    {
        db::Database db;
        db::Transaction tr(db);
        try {
            db.attach(updateConnection(path, credentials_));
            const int others = otherAttachments(tr);
            tr.rollback();
            db.detach();
            if (others > 0) {
                fail(path, QStringLiteral("veritabanını kullanan %1 bağlantı var").arg(others));
                return false;
            }
        } catch (const db::DbError& e) {
            detachQuietly(db);
            fail(path, openFailureText(e));
            return false;
        }
    }
    QString error;
    const QString backup = makeBackupCopy(path, &error);
    if (backup.isEmpty()) {
        fail(path, QStringLiteral("yedeği alınamadı: %1").arg(error));
        return false;
    }
    sink_.addLog(QStringLiteral("Yedek Dosyası : ") + QDir::toNativeSeparators(backup));
    try {
        const StructureUpdateResult result =
            structures_.update(templatePath, path, kind, credentials_, sink_);
        if (!result.clean)
            fail(path, result.failure);
    } catch (const std::exception& e) {
        sink_.addScript(QStringLiteral("Error: ") + db::errorText(e));
        fail(path, QStringLiteral("karşılaştırma yapılamadı: %1").arg(refusalText(e)));
    }
    sink_.breathe();
    return true;
}

void UpdateProcedure::Run::ensureAdmin(db::Transaction& systemTr)
{
    try {
        if (ensureAdminUser(systemTr, paths_.root()) == AdminOutcome::NoFirstPassword)
            fail(paths_.liveSystemDatabase(),
                 QStringLiteral("ADMIN kullanıcısı yok ve kurulumda yönetici için ilk şifre "
                                "ayarı yok (CFG/YONETICI.INI)"));
    } catch (const std::exception& e) {
        fail(paths_.liveSystemDatabase(),
             QStringLiteral("ADMIN kullanıcısı yazılamadı: %1").arg(db::errorText(e)));
    }
}

void UpdateProcedure::Run::updateCompanies(db::Transaction& systemTr)
{
    QList<ravon::SirketRow> companies;
    try {
        companies = ravon::SirketStore(systemTr).list();
    } catch (const db::DbError& e) {
        fail(paths_.liveSystemDatabase(), e.message());
        return;
    }
    sink_.setProgress(0, static_cast<int>(companies.size()));
    int done = 0;
    for (const ravon::SirketRow& company : companies) {
        // A company counts as done once its periods were updated, a refused one never.
        const auto failedBefore = outcome_.failedDatabases.size();
        const auto counted = qScopeGuard([&] {
            if (outcome_.failedDatabases.size() == failedBefore)
                sink_.setProgress(++done, static_cast<int>(companies.size()));
        });
        sink_.addLog(QStringLiteral(" "));
        sink_.addLog(QStringLiteral("İncelenen Firma :") + company.UNVAN);
        QList<ravon::DonemRow> periods;
        try {
            periods = ravon::DonemStore(systemTr).periodsOf(company.REFNO);
        } catch (const db::DbError& e) {
            fail(company.UNVAN, e.message());
            continue;
        }
        for (const ravon::DonemRow& period : periods)
            updatePeriod(company, period.DONEM);
    }
}

void UpdateProcedure::Run::updatePeriod(const ravon::SirketRow& company, const QString& code)
{
    const QString path = paths_.periodDatabase(company.REFNO, code);
    if (path.isEmpty()) {
        fail(QStringLiteral("%1 / %2").arg(company.UNVAN, code),
             QStringLiteral("dönem kodu 1-4 harf veya rakam değil, atlandı"));
        return;
    }
    sink_.addLog(QStringLiteral("İşlem Gören Dönem : ") + code);
    sink_.addLog(QStringLiteral("Veri Dosyası : ") + path);
    if (sharesDocumentNumbers(path) || holdsSecondRates(path))
        return;
    if (updateStructure(paths_.installedCompanyTemplate(), path, StructureKind::Company))
        correctData(path);
}

// Documents of one kind sharing a number would make the table of taken numbers fail half-way
// through the update: they are named, and the database is left as it is for the firm to
// renumber them first.
bool UpdateProcedure::Run::sharesDocumentNumbers(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false; // the structure update reports the missing file
    QList<core::SharedDocumentNumber> shared;
    {
        db::Database db;
        db::Transaction tr(db);
        try {
            db.attach(updateConnection(path, credentials_));
            shared = core::sharedDocumentNumbers(tr);
            tr.rollback();
            db.detach();
        } catch (const db::DbError&) {
            detachQuietly(db);
            return false; // the structure update reports what keeps the database closed
        }
    }
    if (shared.isEmpty())
        return false;
    for (const core::SharedDocumentNumber& d : shared) {
        QStringList keys;
        for (int refNo : d.refNos)
            keys << QString::number(refNo);
        const QString number =
            d.series.isEmpty() ? d.number : d.series + QLatin1Char('-') + d.number;
        sink_.addLog(QStringLiteral("Aynı numaralı belgeler : %1 %2 %3 : kayıt no %4")
                         .arg(d.table, d.kind, number, keys.join(QStringLiteral(", "))));
    }
    fail(path, QStringLiteral("aynı numarayı taşıyan %1 belge grubu var; numaraları düzeltilmeden "
                              "veritabanı güncellenmedi")
                   .arg(shared.size()));
    return true;
}

// A document holds one rate per currency (UQ_EVRAKKURU_EVRAK of the template). A firm whose
// database holds two rates of one currency on a document (saved by two clerks before the key)
// would lose the key half-way through the structure update, and choosing one of the rates would
// change what the document converts with: each document is named with its rates, and the
// database is left exactly as it was for the firm to decide which rate the document means.
bool UpdateProcedure::Run::holdsSecondRates(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false; // the structure update reports the missing file
    QList<QVariantMap> rows;
    {
        db::Database db;
        db::Transaction tr(db);
        try {
            db.attach(updateConnection(path, credentials_));
            rows = db::Query::rows(
                tr, QStringLiteral(
                        "select K.EVRTABLO, K.EVRREFNO, K.DOVIZREFNO, K.REFNO, K.KUR, D.KISALTMA "
                        "from EVRAKKURU K left join DOVIZTIP D on D.REFNO = K.DOVIZREFNO where "
                        "exists (select 1 from EVRAKKURU O where O.EVRTABLO = K.EVRTABLO and "
                        "O.EVRREFNO = K.EVRREFNO and O.DOVIZREFNO = K.DOVIZREFNO and O.REFNO <> "
                        "K.REFNO) order by K.EVRTABLO, K.EVRREFNO, K.DOVIZREFNO, K.REFNO"));
            tr.rollback();
            db.detach();
        } catch (const db::DbError&) {
            detachQuietly(db);
            return false; // the structure update reports what keeps the database closed
        }
    }
    if (rows.isEmpty())
        return false;
    int groups = 0;
    QString group;
    QString line;
    QStringList rates;
    const auto closeGroup = [&] {
        if (!group.isEmpty())
            sink_.addLog(line + rates.join(QStringLiteral(", ")));
    };
    for (const QVariantMap& r : rows) {
        const QString table = r.value(QStringLiteral("EVRTABLO")).toString().trimmed();
        const QString document = r.value(QStringLiteral("EVRREFNO")).toString();
        const QString currency = r.value(QStringLiteral("DOVIZREFNO")).toString();
        const QString key = table + QLatin1Char('|') + document + QLatin1Char('|') + currency;
        if (key != group) {
            closeGroup();
            group = key;
            ++groups;
            rates.clear();
            const QString name = r.value(QStringLiteral("KISALTMA")).toString().trimmed();
            line = QStringLiteral("Aynı dövizde birden çok kuru olan evrak : %1 kayıt no %2 %3 : ")
                       .arg(table, document, name.isEmpty() ? currency : name);
        }
        rates << QStringLiteral("kur kaydı %1 (%2)")
                     .arg(r.value(QStringLiteral("REFNO")).toString(),
                          db::Rate::fromVariant(r.value(QStringLiteral("KUR"))).toCText());
    }
    closeGroup();
    fail(path, QStringLiteral("bir dövizin birden çok kurunu taşıyan %1 evrak var; fazla kurlar "
                              "silinmeden veritabanı güncellenmedi")
                   .arg(groups));
    return true;
}

void UpdateProcedure::Run::correctData(const QString& path)
{
    db::Database db;
    db::Transaction tr(db);
    try {
        db.attach(updateConnection(path, credentials_));
        const ExpenseDebitFix debits = correctExpenseDebits(tr);
        const int orders = correctOrderTypes(tr);
        // Before the numbers are claimed: a carried bordereau holds none.
        const int carried = finance::carryover::markStoredCarryOvers(tr);
        core::refillDocumentNumbers(tr);
        // The ledger's account key, new to the firm's rows, for every row whose account exists.
        fillLedgerAccountKeys(tr);
        // What the firm's transfers carried of goods whose numbers were not typed yet, new to
        // its database, from what its warehouses show.
        const int carriedRows = serial::fillCarried(tr);
        // The numbered units they moved, new too: derived once from where the units are.
        const int movedRows = serial::fillMoved(tr);
        tr.commit();
        db.detach();
        for (int refNo : debits.orphanRefNos)
            sink_.addLog(QStringLiteral("Gider kalemi bulunamayan borç kaydı değiştirilmedi : %1")
                             .arg(refNo));
        if (debits.corrected > 0)
            sink_.addLog(
                QStringLiteral("Grubu düzeltilen gider borç kaydı : %1").arg(debits.corrected));
        if (orders > 0)
            sink_.addLog(QStringLiteral("Tipi verilen sipariş : %1").arg(orders));
        if (carried > 0)
            sink_.addLog(
                QStringLiteral("Devir bordrosu olarak işaretlenen bordro : %1").arg(carried));
        if (carriedRows > 0)
            sink_.addLog(
                QStringLiteral("Numarası girilmeden taşınan ürünleri kaydedilen sevk satırı : %1")
                    .arg(carriedRows));
        if (movedRows > 0)
            sink_.addLog(QStringLiteral("Sevkle taşındığı kaydedilen seri numaralı ürün : %1")
                             .arg(movedRows));
    } catch (const db::DbError& e) {
        try {
            if (tr.isActive())
                tr.rollback();
        } catch (const db::DbError&) {
        }
        detachQuietly(db);
        fail(path, QStringLiteral("veri düzeltmeleri yapılamadı: %1").arg(refusalText(e)));
    }
}

void UpdateProcedure::Run::refillRights(db::Transaction& systemTr)
{
    try {
        refillRightsObjectsWhole(systemTr);
        outcome_.rightsRefilled = true;
        sink_.addLog(QStringLiteral("Nesne Dosyası Düzenlendi"));
    } catch (const std::exception& e) {
        fail(paths_.liveSystemDatabase(),
             QStringLiteral("yetki nesneleri yazılamadı: %1").arg(db::errorText(e)));
    }
}

void UpdateProcedure::Run::replaceFiles()
{
    ProgramReplacement programs;
    for (const ShippedFile& file : UpdatePaths::shippedFiles()) {
        const QString source = paths_.packageFile(file);
        if (!QFileInfo::exists(source))
            continue;
        const QString target = paths_.installedFile(file);
        QString error;
        QString note;
        const bool done = file.reportTemplate
                              ? installShippedTemplate(source, target, &note, &error)
                              : programs.replace(source, target, &error);
        if (done) {
            sink_.addLog(file.doneLog);
            if (!note.isEmpty())
                sink_.addLog(note);
        } else {
            sink_.addLog(error);
            sink_.show(file.failedMessage, kWarning);
            sink_.addLog(file.failedLog);
            outcome_.failedFiles.append(QDir::toNativeSeparators(target));
        }
    }
    if (!outcome_.failedFiles.isEmpty())
        for (const QString& line : programs.putBack())
            sink_.addLog(line);
    outcome_.filesReplaced = outcome_.failedFiles.isEmpty();
}

void UpdateProcedure::Run::recordVersion(db::Transaction& systemTr)
{
    if (!shippedVersion_)
        return;
    try {
        if (readTemplateVersion(systemTr) < *shippedVersion_)
            writeTemplateVersion(systemTr, *shippedVersion_);
    } catch (const db::DbError& e) {
        fail(paths_.liveSystemDatabase(),
             QStringLiteral("şablon sürümü yazılamadı: %1").arg(e.message()));
    }
}

UpdateProcedure::UpdateProcedure(StructureUpdate& structures, const UpdateSink& sink)
    : structures_(structures), sink_(sink)
{
}

UpdateOutcome UpdateProcedure::run(const QString& root, const QString& packageDir)
{
    const UpdatePaths paths(root, packageDir);
    Run run(structures_, sink_, paths);
    const UpdateOutcome outcome = run.execute();
    if (outcome.clean())
        sink_.show(completedText(), QStringLiteral("Tebrikler"));
    else if (!outcome.stopped)
        sink_.show(failedText(outcome), kWarning);
    return outcome;
}

QString UpdateProcedure::failedText(const UpdateOutcome& outcome)
{
    QStringList lines;
    lines << QStringLiteral("GÜNCELLEME İŞLEMLERİ TAMAMLANAMADI.");
    if (!outcome.failedDatabases.isEmpty()) {
        lines << QStringLiteral("GÜNCELLENEMEYEN VERİTABANLARI :");
        lines << outcome.failedDatabases;
    }
    if (!outcome.failedFiles.isEmpty()) {
        lines << QStringLiteral("DEĞİŞTİRİLEMEYEN DOSYALAR :");
        lines << outcome.failedFiles;
    }
    if (!outcome.rightsRefilled)
        lines << QStringLiteral("YETKİ NESNELERİ VE PROGRAM DOSYALARI DEĞİŞTİRİLMEDİ.");
    // The template was replaced before the periods were reached: it stays, since the periods
    // that came through are at its structure, and the administrator learns which is in place.
    if (outcome.companyTemplateReplaced) {
        lines << QStringLiteral("YENİ FİRMA ŞABLONU KURULDU, YENİ DÖNEMLER ONDAN AÇILACAK : %1")
                     .arg(outcome.installedCompanyTemplate);
        if (!outcome.previousCompanyTemplate.isEmpty())
            lines << QStringLiteral("ESKİ FİRMA ŞABLONUNUN YEDEĞİ : %1")
                         .arg(outcome.previousCompanyTemplate);
    }
    lines << QStringLiteral("AYRINTILAR İŞLEM SONUÇLARI PENCERESİNDEDİR.");
    return lines.join(QLatin1Char('\r'));
}

} // namespace updater
