#include "finance/ui/FormParts.h"

#include "core/MsgBox.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QStringList>

QStatusBar* makeStatusPanels(const QStringList& texts, QWidget* parent)
{
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(false);
    for (const QString& text : texts) {
        auto* panel = new QLabel(text, bar);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
    }
    return bar;
}
