/*
 * Builds the updater's window in code and runs the update from its start button. The constructor
 * lays out the widgets and connects the buttons. A click on the start button takes both folder
 * paths from their boxes and hands them to UpdateProcedure with a sink whose callbacks write to
 * the log, the hidden script box and the progress bar. The run stays on the window's thread and
 * lets it handle events in between, so running_ bars a second start and closing until the run
 * returns or throws.
 */
#include "updater/ui/Update.h"

#include "core/MsgBox.h"
#include "platform/ui/WindowKeys.h"
#include "updater/update/UpdateProcedure.h"
#include "updater/update/UpdateSink.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPlainTextEdit* readOnlyNote(QWidget* parent, const QStringList& lines)
{
    auto* note = new QPlainTextEdit(parent);
    note->setReadOnly(true);
    // The lines are pieces of one text cut for a wider font: joined, they wrap at the
    // window's width instead of breaking mid-sentence, and the box leaves room for that.
    note->setPlainText(lines.join(QString()));
    note->setFrameShape(QFrame::NoFrame);
    // The height follows the number of pieces passed in, not the wrapped text: three pieces give
    // five line heights plus 8 pixels.
    note->setFixedHeight(note->fontMetrics().lineSpacing() * (lines.size() + 2) + 8);
    return note;
}

} // namespace

// The structures object is kept by reference, so it must outlive the window. The widgets end up as
// children of the window, which deletes them.
TUpdateFrm::TUpdateFrm(updater::StructureUpdate& structures, QWidget* parent)
    : QWidget(parent), structures_(structures)
{
    setObjectName(QStringLiteral("UpdateFrm"));
    setWindowTitle(QStringLiteral("R.A.V.O. Güncelleme Uygulaması"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QWidget(this);
    // A plain child widget does not paint its own background by default; without this the white
    // set in the palette below would not show.
    top->setAutoFillBackground(true);
    QPalette white = top->palette();
    white.setColor(QPalette::Window, Qt::white);
    top->setPalette(white);
    auto* topLayout = new QVBoxLayout(top);
    auto* title = new QLabel(QStringLiteral("RAVO Versiyon Güncelleme"), top);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    topLayout->addWidget(title);
    topLayout->addWidget(readOnlyNote(
        top, {QStringLiteral("Servis Paketini uygulamadan önce yedek almanız önemle tavsiye "
                             "edilir. Uygulamayı başlatmadan çıkıp yedek "),
              QStringLiteral("alabilir ve tekrar Uygulamayı çalıştırabilirsiniz. Yedek almanız "
                             "halinde oluşabilecek arızalardan korunduğunuzu "),
              QStringLiteral("unutmayınız !")}));
    layout->addWidget(top);

    layout->addWidget(new QLabel(QStringLiteral("R.A.V.O. Klasörünü Seçiniz"), this));
    // Made without a parent: addLayout below hands the row to the window's layout, which then owns
    // it.
    auto* folderRow = new QHBoxLayout;
    JvDirectoryEdit1 = new QLineEdit(this);
    JvDirectoryEdit1->setObjectName(QStringLiteral("JvDirectoryEdit1"));
    KlasorSec = new QToolButton(this);
    KlasorSec->setText(QStringLiteral("..."));
    ToolbarButton974 = new QPushButton(QStringLiteral("&Başlat"), this);
    ToolbarButton974->setObjectName(QStringLiteral("ToolbarButton974"));
    ToolbarButton974->setToolTip(QStringLiteral("Post"));
    folderRow->addWidget(JvDirectoryEdit1, 1);
    folderRow->addWidget(KlasorSec);
    folderRow->addWidget(ToolbarButton974);
    layout->addLayout(folderRow);

    layout->addWidget(new QLabel(QStringLiteral("Güncelleme Paketi Klasörü"), this));
    auto* packageRow = new QHBoxLayout;
    PaketKlasoru = new QLineEdit(QCoreApplication::applicationDirPath(), this);
    PaketKlasoru->setObjectName(QStringLiteral("PaketKlasoru"));
    PaketSec = new QToolButton(this);
    PaketSec->setText(QStringLiteral("..."));
    packageRow->addWidget(PaketKlasoru, 1);
    packageRow->addWidget(PaketSec);
    layout->addLayout(packageRow);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMinimumSize(385, 283);
    layout->addWidget(Memo1, 1);

    layout->addWidget(new QLabel(QStringLiteral("İşlem Durumu"), this));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range 0 to 1 at value 0 draws an empty bar; with 0 to 0 Qt would show a busy indicator
    // instead.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    layout->addWidget(readOnlyNote(
        this, {QStringLiteral(" Lütfen  yukarıdaki  işlem  sonuçları  penceresini  dikkatli  "
                              "okuyup   güncelleme   sonuçları  hakkında  bilgi sahibi olunuz, "
                              "herhangi "),
               QStringLiteral(" bir sebeple oluşmuş bir  hata  veya  eksiklik  bilgisi  "
                              "görürseniz , uygulamayı  kullanmadan önce mutlaka bizi arayınız."),
               QString()}));

    StatusBar1 = new QStatusBar(this);
    layout->addWidget(StatusBar1);

    // Kept out of the layout and hidden, it serves as a store for the script text the sink sends
    // during a run.
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setVisible(false);

    connect(ToolbarButton974, &QPushButton::clicked, this, &TUpdateFrm::ToolbarButton974Click);
    connect(KlasorSec, &QToolButton::clicked, this, [this] {
        chooseFolder(JvDirectoryEdit1, QStringLiteral("Lütfen R.A.V.O. nun Bulunduğu Klasörü "
                                                      "Seçiniz"));
    });
    connect(PaketSec, &QToolButton::clicked, this,
            [this] { chooseFolder(PaketKlasoru, QStringLiteral("Güncelleme Paketi Klasörü")); });
    resize(656, 588);
}

void TUpdateFrm::showEvent(QShowEvent* event)
{
    // Qt sends a show event each time the window is shown again, so the flag keeps the key setup
    // to the first one.
    if (!shownOnce_) {
        shownOnce_ = true;
        setUpWindowKeys(this);
    }
    QWidget::showEvent(event);
}

void TUpdateFrm::chooseFolder(QLineEdit* edit, const QString& caption)
{
    // The dialog opens at the path now in the box. Cancelling returns an empty string, and the box
    // then keeps its text.
    const QString folder = QFileDialog::getExistingDirectory(this, caption, edit->text());
    if (!folder.isEmpty())
        edit->setText(QDir::toNativeSeparators(folder));
}

void TUpdateFrm::ToolbarButton974Click()
{
    // Events are processed during a run, so this method could be entered again while the first
    // call is still on the stack. The flag stops that for a direct call too, which the disabled
    // button would not.
    if (running_)
        return;
    running_ = true;
    ToolbarButton974->setEnabled(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    updater::UpdateSink sink;
    sink.log = [this](const QString& line) { Memo1->appendPlainText(line); };
    sink.clearScript = [this] { Memo2->clear(); };
    sink.script = [this](const QString& text) { Memo2->appendPlainText(text); };
    sink.progress = [this](int done, int total) {
        // A total of zero or less becomes 1, because a maximum of 0 would turn the bar into a busy
        // indicator: 0 of 0 shows as an empty bar.
        ProgressBar1->setRange(0, total > 0 ? total : 1);
        ProgressBar1->setValue(done);
    };
    sink.message = [](const QString& text, const QString& caption) {
        core::ShowMsgBox(text, caption);
    };
    // The run stays on this thread; the window repaints and answers between its steps.
    sink.keepResponsive = [] { QCoreApplication::processEvents(); };

    try {
        updater::UpdateProcedure(structures_, sink)
            .run(JvDirectoryEdit1->text().trimmed(), PaketKlasoru->text().trimmed());
    } catch (...) {
        // An exception must not leave the window locked: without this reset closeEvent would go on
        // refusing and the button would stay disabled. The exception itself passes on to the
        // caller.
        running_ = false;
        ToolbarButton974->setEnabled(true);
        throw;
    }
    running_ = false;
    ToolbarButton974->setEnabled(true);
}

void TUpdateFrm::closeEvent(QCloseEvent* event)
{
    // The run works inside this window's event loop; closing would pull it from under itself.
    if (running_) {
        // Qt accepts a close event unless told otherwise, so returning without this call would
        // still let the window close.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
