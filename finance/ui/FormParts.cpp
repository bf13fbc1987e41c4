/*
 * Builds the widgets finance windows have in common and wires their buttons to functions the
 * window supplies. The parts hold no state of their own.
 */
#include "finance/ui/FormParts.h"

#include "core/MsgBox.h"
#include "core/ui/UnsavedTyping.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

// The returned layout has no parent, so the caller must add it to its own layout. Every action
// must be set: calling an empty std::function throws.
QHBoxLayout* makeDocumentButtons(QWidget* window, const DocumentActions& actions)
{
    const auto button = [window](const QString& text, const std::function<void()>& run) {
        auto* b = new QPushButton(text, window);
        b->setAutoDefault(false);
        // The function is copied into the connection, so the actions struct may be gone by the
        // time of the click. With the window as context, the connection ends when the window is
        // destroyed.
        QObject::connect(b, &QPushButton::clicked, window, [run] { run(); });
        return b;
    };
    auto* row = new QHBoxLayout;
    // A window holding typing asks before "Yeni" empties it.
    const std::function<void()> newDocument = actions.newDocument;
    row->addWidget(button(QStringLiteral("&Yeni"), [window, newDocument] {
        if (core::mayClearTyping(window))
            newDocument();
    }));
    row->addWidget(button(QStringLiteral("&Sil"), actions.deleteDocument));
    QPushButton* save = button(QStringLiteral("&Kaydet"), actions.save);
    save->setObjectName(QStringLiteral("SaveButton"));
    row->addWidget(save);
    row->addWidget(button(QStringLiteral("Vazgeç"), actions.cancelEdit));
    row->addWidget(button(QStringLiteral("Yenile"), actions.refresh));
    row->addStretch();
    row->addWidget(button(QStringLiteral("Tamam"), [window] { window->close(); }));
    return row;
}
