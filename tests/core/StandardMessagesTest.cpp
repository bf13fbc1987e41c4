// A save or delete run through runSave / runDelete tells its outcome with the standard
// texts and never lets the failure escape; an error is told in one way, a refusal in its own
// words under its own caption.
#include "core/StandardMessages.h"

#include "core/Refusal.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>
#include <ostream>

#include <stdexcept>

namespace {

// The ways a piece of work can end: by its result, true or false, or by one of four kinds of
// throw.
enum class Work {
    Succeeds,
    StopsOnItsOwn,
    ThrowsDbError,
    ThrowsRuntimeError,
    ThrowsNonException,
    ThrowsRefusal
};

// One run of runSave or runDelete: how the work ends, whether a success is to be told, and the
// result and box expected of it.
struct OutcomeCase
{
    const char* name;
    bool isDelete;
    Work work;
    core::DoneMessage done;
    bool expectedResult;
    const char* expectedText; // empty: no box
    const char* expectedCaption;
};

// Makes GoogleTest print the case's name in a failure rather than the raw bytes of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Ends in the way asked for. The texts thrown here come back in the expected texts of kCases, so
// the two must be changed together.
bool perform(Work work)
{
    switch (work) {
    case Work::Succeeds:
        return true;
    case Work::StopsOnItsOwn:
        return false;
    case Work::ThrowsDbError:
        throw db::DbError(QStringLiteral("lock conflict on no wait transaction"));
    case Work::ThrowsRuntimeError:
        throw std::runtime_error("hash library failed");
    case Work::ThrowsNonException:
        // An int carries no text, so the message told for it stops after the colon.
        throw 42;
    case Work::ThrowsRefusal:
        // A refusal brings its own text and caption, and both are shown without the standard error
        // prefix.
        throw core::RefusalError(QStringLiteral("MAKBUZ TUTARI EKSİ OLAMAZ"),
                                 QStringLiteral("UYARI"));
    }
    return true;
}

class StandardOutcome : public ::testing::TestWithParam<OutcomeCase>
{
};

TEST_P(StandardOutcome, TellsTheOutcomeOnce)
{
    const OutcomeCase& c = GetParam();
    ScriptedMessageBox box;
    bool ran = false;
    // Hands on the bool of the work: false means it stopped by itself, which gives a false result
    // and no box.
    const auto work = [&] {
        ran = true;
        return perform(c.work);
    };
    const bool result = c.isDelete ? core::runDelete(work, c.done) : core::runSave(work, c.done);

    EXPECT_TRUE(ran);
    EXPECT_EQ(result, c.expectedResult);
    const QString text = QString::fromUtf8(c.expectedText);
    // An empty expected text stands for silence: the test then requires that no box was shown and
    // skips the checks on its contents.
    if (text.isEmpty()) {
        EXPECT_TRUE(box.calls().isEmpty());
        return;
    }
    // Asserted, not just expected, because last() below needs a box to read. It also catches an
    // outcome told twice.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.last().Msg, text);
    EXPECT_EQ(box.last().Caption, QString::fromUtf8(c.expectedCaption));
    EXPECT_EQ(box.last().Buttons, core::MsgDlgButtons(core::MsgDlgButton::OK));
}

// DoneMessage::Skip silences only the success box: an error or a refusal is told with Skip just as
// with Show. Save and delete differ in the standard texts, while a refusal reads the same for
// both. Work that returns false is not told at all, even with Show.
const OutcomeCase kCases[] = {
    {"SaveDone", false, Work::Succeeds, core::DoneMessage::Show, true,
     "KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI", "Tebrikler"},
    {"SaveDoneSkipped", false, Work::Succeeds, core::DoneMessage::Skip, true, "", ""},
    {"SaveStoppedByTheWork", false, Work::StopsOnItsOwn, core::DoneMessage::Show, false, "", ""},
    {"SaveDbError", false, Work::ThrowsDbError, core::DoneMessage::Show, false,
     "KAYIT İŞLEMİNDE HATA :lock conflict on no wait transaction", "Dikkat"},
    {"SaveDbErrorDoneSkipped", false, Work::ThrowsDbError, core::DoneMessage::Skip, false,
     "KAYIT İŞLEMİNDE HATA :lock conflict on no wait transaction", "Dikkat"},
    {"SaveRuntimeError", false, Work::ThrowsRuntimeError, core::DoneMessage::Show, false,
     "KAYIT İŞLEMİNDE HATA :hash library failed", "Dikkat"},
    {"SaveNonException", false, Work::ThrowsNonException, core::DoneMessage::Show, false,
     "KAYIT İŞLEMİNDE HATA :", "Dikkat"},
    {"SaveRefused", false, Work::ThrowsRefusal, core::DoneMessage::Show, false,
     "MAKBUZ TUTARI EKSİ OLAMAZ", "UYARI"},
    {"SaveRefusedDoneSkipped", false, Work::ThrowsRefusal, core::DoneMessage::Skip, false,
     "MAKBUZ TUTARI EKSİ OLAMAZ", "UYARI"},
    {"DeleteDone", true, Work::Succeeds, core::DoneMessage::Show, true,
     "SİLME İŞLEMİ BAŞARIYLA TAMAMLANDI", "Tebrikler"},
    {"DeleteDoneSkipped", true, Work::Succeeds, core::DoneMessage::Skip, true, "", ""},
    {"DeleteStoppedByTheWork", true, Work::StopsOnItsOwn, core::DoneMessage::Show, false, "", ""},
    {"DeleteDbError", true, Work::ThrowsDbError, core::DoneMessage::Show, false,
     "SİLME İŞLEMİNDE HATA :lock conflict on no wait transaction", "Dikkat"},
    {"DeleteRuntimeErrorDoneSkipped", true, Work::ThrowsRuntimeError, core::DoneMessage::Skip,
     false, "SİLME İŞLEMİNDE HATA :hash library failed", "Dikkat"},
    {"DeleteNonException", true, Work::ThrowsNonException, core::DoneMessage::Show, false,
     "SİLME İŞLEMİNDE HATA :", "Dikkat"},
    {"DeleteRefused", true, Work::ThrowsRefusal, core::DoneMessage::Show, false,
     "MAKBUZ TUTARI EKSİ OLAMAZ", "UYARI"},
};

// The case name becomes the last part of the test name, so each must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Cases, StandardOutcome, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OutcomeCase>& info) {
                             return std::string(info.param.name);
                         });

// Work that returns nothing finishes unless it throws.
TEST(StandardOutcomeVoidWork, FinishesUnlessItThrows)
{
    ScriptedMessageBox box;
    int runs = 0;
    // The lambda has no result to judge, so coming to its end counts as success. No DoneMessage is
    // given either, and the success box checked below shows that telling it is the default.
    EXPECT_TRUE(core::runSave([&] { ++runs; }));
    EXPECT_FALSE(core::runDelete([&] {
        ++runs;
        throw db::DbError(QStringLiteral("in use"));
    }));
    // Both pieces of work ran, the second up to its throw.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(box.texts(), QStringList({QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"),
                                        QStringLiteral("SİLME İŞLEMİNDE HATA :in use")}));
}

// An error is told as "Hata :" and its text under "Dikkat", whether the window has the text
// or the exception: the engine's message of a database error, the text of any other one.
TEST(ErrorMessage, IsHataAndTheTextUnderDikkat)
{
    ScriptedMessageBox box;
    core::showError(QStringLiteral("DOSYA AÇILAMADI"));
    // The number in the list is not shown; only the text reaches the box.
    core::showError(db::DbError(QStringLiteral("kilit çakışması"), {335544345}));
    core::showError(std::runtime_error("hash library failed"));
    // An empty text still gives a box, with the prefix alone.
    core::showError(QString());
    // An overflow is the exception to showing the exception's own text: a fixed sentence saying
    // the amounts are too large takes its place.
    core::showError(std::overflow_error("Decimal value out of range"));

    EXPECT_EQ(box.texts(),
              QStringList({QStringLiteral("Hata :DOSYA AÇILAMADI"),
                           QStringLiteral("Hata :kilit çakışması"),
                           QStringLiteral("Hata :hash library failed"), QStringLiteral("Hata :"),
                           QStringLiteral("Hata :TUTARLAR HESAPLANAMAYACAK KADAR BÜYÜK.")}));
    for (const core::MsgBoxRequest& call : box.calls()) {
        EXPECT_EQ(call.Caption, QStringLiteral("Dikkat"));
        EXPECT_EQ(call.DlgType, core::MsgDlgType::Custom);
        EXPECT_EQ(call.Buttons, core::MsgDlgButtons(core::MsgDlgButton::OK));
    }
    // The text is joined to the prefix as it is: no space is put in and a leading one is kept.
    EXPECT_EQ(core::errorMessage(QStringLiteral(" yıl sonu")), QStringLiteral("Hata : yıl sonu"));
}

} // namespace

// What a window leaves written is committed when its work ends; a commit that fails is told
// and rolled back.
namespace {

// Gives each test a database in which a commit can be made to fail on demand, by the FAIL value of
// the row written.
class CommitPendingWork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Query::run(db.tr(),
                       QStringLiteral("CREATE TABLE PENDING_MARK (ID INTEGER, FAIL INTEGER)"));
        // Firebird carries out table definitions at commit, so the table is committed before the
        // trigger that reads it is created.
        db.tr().commit();
        // A commit that meets a row marked to fail raises an error in the engine.
        db::Query::run(db.tr(),
                       QStringLiteral("CREATE TRIGGER PENDING_MARK_COMMIT ON TRANSACTION COMMIT AS "
                                      "DECLARE X INTEGER; BEGIN "
                                      "IF (EXISTS(SELECT 1 FROM PENDING_MARK WHERE FAIL = 1)) THEN "
                                      "X = 1 / 0; END"));
        // From here a commit runs the trigger: a row with FAIL = 1 leads it to 1 / 0 and the
        // commit fails, while an empty table or FAIL = 0 lets it pass.
        db.tr().commit();
    }

    // Counts in a transaction of its own, which sees committed rows only; counting in db.tr()
    // would also find the pending row.
    int storedRows()
    {
        db::Transaction other(db.db());
        const int n =
            db::Query::scalar(other, QStringLiteral("SELECT COUNT(*) FROM PENDING_MARK")).toInt();
        other.commit();
        return n;
    }

    // Leaves the insert pending in db.tr(), as a window would leave its work.
    void write(int fail)
    {
        db::Query::run(db.tr(),
                       QStringLiteral("INSERT INTO PENDING_MARK (ID, FAIL) VALUES (1, :F)"),
                       {{QStringLiteral("F"), fail}});
    }

    TempDatabase db{QStringLiteral("SABSYS.GDB")};
};

} // namespace

TEST_F(CommitPendingWork, CommitsWhatWasWrittenWithoutAWord)
{
    ScriptedMessageBox box;
    write(0);
    core::commitPendingWork(db.tr());
    // The transaction is ended, not kept open as a retaining commit would do.
    EXPECT_FALSE(db.tr().isActive());
    EXPECT_EQ(storedRows(), 1);
    EXPECT_TRUE(box.calls().isEmpty());
    core::commitPendingWork(db.tr()); // nothing left pending: nothing to do
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(CommitPendingWork, AFailedCommitIsToldAndRolledBack)
{
    ScriptedMessageBox box;
    write(1);
    core::commitPendingWork(db.tr());
    // After the failed commit the transaction must not stay open with the row in it: it has ended,
    // and no row is stored.
    EXPECT_FALSE(db.tr().isActive());
    EXPECT_EQ(storedRows(), 0);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    // The engine's own text has to follow the prefix. Its wording is not compared, only that there
    // is some.
    EXPECT_GT(box.last().Msg.size(), QStringLiteral("KAYIT İŞLEMİNDE HATA :").size());
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
}
