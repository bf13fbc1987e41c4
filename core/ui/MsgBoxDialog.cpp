// The real message box behind ShowMsgBox.
#include "core/ui/MsgBoxDialog.h"

#include "platform/ui/WindowOwnership.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

namespace {

struct ButtonSpec
{
    core::MsgDlgButton button;
    const char16_t* text;
    QMessageBox::ButtonRole role;
    int result;
};

// In the order the buttons appear in the box.
const ButtonSpec kButtons[] = {
    {core::MsgDlgButton::Yes, u"&Evet", QMessageBox::YesRole, core::mrYes},
    {core::MsgDlgButton::No, u"&Hayır", QMessageBox::NoRole, core::mrNo},
    {core::MsgDlgButton::OK, u"Tamam", QMessageBox::AcceptRole, core::mrOk},
    {core::MsgDlgButton::Cancel, u"İptal", QMessageBox::RejectRole, core::mrCancel},
    {core::MsgDlgButton::Abort, u"&Durdur", QMessageBox::RejectRole, core::mrAbort},
    {core::MsgDlgButton::Retry, u"&Yeniden Dene", QMessageBox::AcceptRole, core::mrRetry},
    {core::MsgDlgButton::Ignore, u"&Yoksay", QMessageBox::AcceptRole, core::mrIgnore},
    {core::MsgDlgButton::All, u"&Tümü", QMessageBox::YesRole, core::mrAll},
    {core::MsgDlgButton::NoToAll, u"Tümüne H&ayır", QMessageBox::NoRole, core::mrNoToAll},
    {core::MsgDlgButton::YesToAll, u"Tümüne E&vet", QMessageBox::YesRole, core::mrYesToAll},
    {core::MsgDlgButton::Help, u"&Yardım", QMessageBox::HelpRole, core::mrNone},
};

QMessageBox::Icon iconFor(core::MsgDlgType type)
{
    switch (type) {
    case core::MsgDlgType::Warning:
        return QMessageBox::Warning;
    case core::MsgDlgType::Error:
        return QMessageBox::Critical;
    case core::MsgDlgType::Information:
        return QMessageBox::Information;
    case core::MsgDlgType::Confirmation:
        return QMessageBox::Question;
    case core::MsgDlgType::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

// The default button is No where the request asks for it, else OK, else Yes; Escape presses
// Cancel, else No, else OK.
core::MsgDlgButton defaultButton(const core::MsgBoxRequest& request)
{
    if (request.NoIsDefault && request.Buttons.testFlag(core::MsgDlgButton::No))
        return core::MsgDlgButton::No;
    return request.Buttons.testFlag(core::MsgDlgButton::OK) ? core::MsgDlgButton::OK
                                                            : core::MsgDlgButton::Yes;
}

core::MsgDlgButton escapeButton(core::MsgDlgButtons buttons)
{
    if (buttons.testFlag(core::MsgDlgButton::Cancel))
        return core::MsgDlgButton::Cancel;
    return buttons.testFlag(core::MsgDlgButton::No) ? core::MsgDlgButton::No
                                                    : core::MsgDlgButton::OK;
}

void placeBox(QMessageBox& box, int x, int y)
{
    // 0, 0 and two negatives both leave the box centred on the screen.
    if (x <= 0 && y <= 0)
        return;
    box.adjustSize();
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    QPoint pos = area.center() - QPoint(box.width() / 2, box.height() / 2);
    if (x > 0)
        pos.setX(x);
    if (y > 0)
        pos.setY(y);
    box.move(pos);
}

// A box with a short text is narrow; the window manager then cuts its caption
// ("Değişiklikl…dedilmedi"). The box is made at least as wide as the caption beside the title
// bar's buttons.
void keepCaptionWhole(QMessageBox& box)
{
    const int width = captionWidth(box.windowTitle(), box.font());
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

int captionWidth(const QString& caption, const QFont& font)
{
    // The title bar's icon and its three buttons.
    constexpr int kTitleBarButtons = 140;
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarButtons;
}

int showMsgBoxDialog(const core::MsgBoxRequest& request)
{
    // On the heap: the owner deletes what it owns should it go while the box is open.
    QPointer<QMessageBox> owned = new QMessageBox(ownerWindow());
    QMessageBox& box = *owned;
    box.setIcon(iconFor(request.DlgType));
    box.setTextFormat(Qt::PlainText);
    QString text = request.Msg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    box.setText(text);
    box.setWindowTitle(request.Caption.isEmpty() ? QGuiApplication::applicationDisplayName()
                                                 : request.Caption);
    keepCaptionWhole(box);

    QPalette palette = box.palette();
    palette.setColor(QPalette::Window, QColor(0xF4, 0xFF, 0x6C));
    box.setPalette(palette);
    box.setAutoFillBackground(true);

    QHash<QAbstractButton*, int> results;
    for (const ButtonSpec& entry : kButtons) {
        if (!request.Buttons.testFlag(entry.button))
            continue;
        QPushButton* button = box.addButton(QString::fromUtf16(entry.text), entry.role);
        results.insert(button, entry.result);
        if (entry.button == defaultButton(request))
            box.setDefaultButton(button);
        if (entry.button == escapeButton(request.Buttons))
            box.setEscapeButton(button);
    }

    placeBox(box, request.X, request.Y);
    box.exec();
    if (!owned)
        return core::mrCancel;
    const int result = results.value(box.clickedButton(), core::mrCancel);
    delete owned.data();
    return result;
}
