#include "updater/update/DatabaseValidation.h"

#include "db/DbError.h"
#include "db/EngineSettings.h"
#include "db/TerminationSignal.h"

#include <QVector>
#include <firebird/Interface.h>
#include <ibase.h>

namespace updater {

namespace {

// What the validation counts, each kind of page or record on its own.
constexpr unsigned char kErrorCounts[] = {
    isc_info_page_errors,  isc_info_record_errors, isc_info_bpage_errors, isc_info_dpage_errors,
    isc_info_ipage_errors, isc_info_ppage_errors,  isc_info_tpage_errors, isc_info_end};

// Every page and record, indices included; nothing is mended or freed: the file is looked into,
// not used.
constexpr int kFullValidation =
    isc_dpb_pages | isc_dpb_records | isc_dpb_indices | isc_dpb_no_update;

// The engine's error with its status codes, the password masked.
db::DbError toDbError(Firebird::IMaster* master, const Firebird::FbException& e,
                      const QString& secret)
{
    char buffer[2048];
    master->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    QString text = QString::fromLocal8Bit(buffer).trimmed();
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("***"));
    QVector<qint64> codes;
    for (const intptr_t* v = e.getStatus()->getErrors(); v && *v != isc_arg_end;) {
        const intptr_t kind = *v++;
        ++v; // the code or argument
        if (kind == isc_arg_gds)
            codes << static_cast<qint64>(v[-1]);
        else if (kind == isc_arg_cstring)
            ++v; // a counted string: its text is one slot more
    }
    return db::DbError(text, codes);
}

// The sum of the counts of an information answer.
int sumOfCounts(const unsigned char* answer, int size)
{
    int errors = 0;
    int at = 0;
    while (at + 3 <= size && answer[at] != isc_info_end && answer[at] != isc_info_truncated) {
        const int length = static_cast<int>(isc_portable_integer(answer + at + 1, 2));
        at += 3;
        if (at + length > size)
            break;
        errors += static_cast<int>(isc_portable_integer(answer + at, static_cast<short>(length)));
        at += length;
    }
    return errors;
}

// The engine's objects of one validation, given back whatever the way out.
struct ValidationCall
{
    explicit ValidationCall(Firebird::IMaster* m)
        : master(m), status(m->getStatus()), st(status), provider(m->getDispatcher())
    {
    }
    ~ValidationCall()
    {
        if (attachment) {
            Firebird::IStatus* quiet = master->getStatus();
            Firebird::CheckStatusWrapper q(quiet);
            attachment->detach(&q);
            if (q.getState() & Firebird::IStatus::STATE_ERRORS)
                attachment->release();
            quiet->dispose();
        }
        if (dpb)
            dpb->dispose();
        provider->release();
        status->dispose();
    }
    ValidationCall(const ValidationCall&) = delete;
    ValidationCall& operator=(const ValidationCall&) = delete;

    Firebird::IMaster* master;
    Firebird::IStatus* status;
    Firebird::ThrowStatusWrapper st;
    Firebird::IProvider* provider;
    Firebird::IXpbBuilder* dpb = nullptr;
    Firebird::IAttachment* attachment = nullptr;
};

} // namespace

int validationErrors(const QString& path, const core::DbCredentials& credentials)
{
    // The installation's engine settings, as for every other database this program opens.
    engine_settings::prepareEngine();
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    ValidationCall call(master);
    try {
        call.dpb = master->getUtilInterface()->getXpbBuilder(&call.st, Firebird::IXpbBuilder::DPB,
                                                             nullptr, 0);
        if (!credentials.user.isEmpty())
            call.dpb->insertString(&call.st, isc_dpb_user_name,
                                   credentials.user.toUtf8().constData());
        if (!credentials.password.isEmpty())
            call.dpb->insertString(&call.st, isc_dpb_password,
                                   credentials.password.toUtf8().constData());
        call.dpb->insertInt(&call.st, isc_dpb_verify, kFullValidation);
        // The validation runs while the file is opened.
        call.attachment = call.provider->attachDatabase(&call.st, path.toLocal8Bit().constData(),
                                                        call.dpb->getBufferLength(&call.st),
                                                        call.dpb->getBuffer(&call.st));
        // The client library sets up its signal handling on the first attachment.
        db::holdTerminationSignals();
        unsigned char answer[256] = {};
        call.attachment->getInfo(&call.st, sizeof kErrorCounts, kErrorCounts, sizeof answer,
                                 answer);
        call.attachment->detach(&call.st);
        call.attachment = nullptr;
        return sumOfCounts(answer, static_cast<int>(sizeof answer));
    } catch (const Firebird::FbException& e) {
        throw toDbError(master, e, credentials.password);
    }
}

} // namespace updater
