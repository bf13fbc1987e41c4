/*
 * Builds a modest information dialog in its constructor: a banner, two boxes made by party(), a
 * read-only licence notice and an OK button. Everything is fixed text, and the widgets belong to
 * the dialog through Qt's parent ownership, so they go when it is deleted.
 */
#include "core/ui/AboutUn.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns a box owned by `parent`; the caller still has to place it in a layout. The logo keeps
// its 40 by 40 pixels and the text takes the remaining width.
QGroupBox* party(const QString& title, const QString& name, const QString& web, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(box);
    auto* logo = new QLabel(QStringLiteral("R"), box);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setFixedSize(40, 40);
    logo->setAlignment(Qt::AlignCenter);
    logo->setStyleSheet(QStringLiteral("background:#1f4e79;color:white;font:bold 20px;"));
    auto* text = new QLabel(name + QStringLiteral("\n") + web, box);
    layout->addWidget(logo);
    layout->addWidget(text, 1);
    return box;
}

} // namespace

TAboutFrm::TAboutFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutFrm"));
    setWindowTitle(QStringLiteral("R.A.V.O. Uygulama Bilgisi"));
    // The dialog deletes itself once closed, so it has to be created with new, and a plain pointer
    // to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* picture = new QLabel(QStringLiteral("R.A.V.O."), this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumHeight(70);
    picture->setStyleSheet(QStringLiteral(
        "background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #1f4e79,stop:1 #5b9bd5);"
        "color:white;font:bold 28px;"));
    layout->addWidget(picture);

    layout->addWidget(party(QStringLiteral("Üretici"), QStringLiteral("Ravo proje ekibi"),
                            QStringLiteral("Proje deposundaki README dosyasına bakınız"), this));
    layout->addWidget(party(QStringLiteral("Distribütör"),
                            QStringLiteral("Programı size veren kuruluş"),
                            QStringLiteral("Kurulumu yapan kuruluşa danışınız"), this));

    auto* terms = new QPlainTextEdit(this);
    terms->setObjectName(QStringLiteral("Memo1"));
    terms->setReadOnly(true);
    terms->setPlainText(QStringLiteral(
        "Bu program özgür yazılımdır: GNU Genel Kamu Lisansı'nın 3. sürümü ya da (tercihinize "
        "göre) daha sonraki bir sürümü altında kullanabilir, değiştirebilir ve "
        "dağıtabilirsiniz.\n\nProgram yararlı olacağı umuduyla, HİÇBİR GARANTİ OLMADAN "
        "dağıtılmaktadır. Ayrıntılar için programla birlikte gelen LICENSE dosyasına "
        "bakınız."));
    // Stretch 1 gives the notice the spare height when the window grows.
    layout->addWidget(terms, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Set by hand so that the caption does not depend on a loaded Qt translation.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(460, 420);
}
