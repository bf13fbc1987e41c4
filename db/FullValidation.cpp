#include "db/FullValidation.h"

#include "db/EngineSettings.h"
#include "db/FbApi.h"
#include "db/TerminationSignal.h"

#include <QVector>
#include <firebird/Interface.h>
#include <ibase.h>
#include <tuple>

namespace db {

namespace {

// What the validation counts, each kind of page or record on its own.
constexpr unsigned char kErrorCounts[] = {
    isc_info_page_errors,  isc_info_record_errors, isc_info_bpage_errors,
    isc_info_dpage_errors, isc_info_ipage_errors,  isc_info_ppage_errors,
    isc_info_tpage_errors, fb_info_pip_errors,     isc_info_end};
constexpr unsigned char kWarningCounts[] = {
    fb_info_page_warns,  fb_info_record_warns, fb_info_bpage_warns,
    fb_info_dpage_warns, fb_info_ipage_warns,  fb_info_ppage_warns,
    fb_info_tpage_warns, fb_info_pip_warns,    isc_info_end};

// Every page and record, indices included; nothing is mended or freed: the file is looked into,
// not used.
constexpr int kFullValidation =
    isc_dpb_pages | isc_dpb_records | isc_dpb_indices | isc_dpb_no_update;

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

ValidationFindings fullValidation(const QString& path, const QString& user, const QString& password)
{
    // The installation's engine settings, as for every other database this program opens.
    engine_settings::prepareEngine();
    Firebird::IMaster* master = fbapi::master();
    ValidationCall call(master);
    try {
        call.dpb = master->getUtilInterface()->getXpbBuilder(&call.st, Firebird::IXpbBuilder::DPB,
                                                             nullptr, 0);
        if (!user.isEmpty())
            call.dpb->insertString(&call.st, isc_dpb_user_name, user.toUtf8().constData());
        if (!password.isEmpty())
            call.dpb->insertString(&call.st, isc_dpb_password, password.toUtf8().constData());
        call.dpb->insertInt(&call.st, isc_dpb_verify, kFullValidation);
        // The validation runs while the file is opened.
        call.attachment = call.provider->attachDatabase(&call.st, path.toLocal8Bit().constData(),
                                                        call.dpb->getBufferLength(&call.st),
                                                        call.dpb->getBuffer(&call.st));
        // The client library sets up its signal handling on the first attachment.
        db::holdTerminationSignals();
        ValidationFindings findings;
        for (auto [items, size, count] :
             {std::tuple{kErrorCounts, sizeof kErrorCounts, &findings.errors},
              std::tuple{kWarningCounts, sizeof kWarningCounts, &findings.warnings}}) {
            unsigned char answer[256] = {};
            call.attachment->getInfo(&call.st, static_cast<unsigned>(size), items, sizeof answer,
                                     answer);
            *count = sumOfCounts(answer, static_cast<int>(sizeof answer));
        }
        call.attachment->detach(&call.st);
        call.attachment = nullptr;
        return findings;
    } catch (const Firebird::FbException& e) {
        throw fbapi::toDbError(e, password);
    }
}

} // namespace db
