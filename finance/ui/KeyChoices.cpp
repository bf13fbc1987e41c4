#include "finance/ui/KeyChoices.h"

#include <QComboBox>
#include <QSignalBlocker>

KeyChoices accountChoices(Transaction& tr)
{
    return keyChoicesOf(lookups::accountsByName(tr));
}

KeyChoices keyChoicesOf(const NamedKeys& names)
{
    KeyChoices out;
    for (const NamedKey& n : names)
        out << qMakePair(n.refNo, n.name);
    return out;
}

void fillKeyChoices(QComboBox* box, const KeyChoices& choices, bool emptyFirst)
{
    const int kept = chosenKey(box);
    const QSignalBlocker block(box);
    box->clear();
    if (emptyFirst)
        box->addItem(QString(), 0);
    for (const auto& [key, text] : choices)
        box->addItem(text, key);
    chooseKey(box, kept);
}

int chosenKey(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

void chooseKey(QComboBox* box, int key)
{
    box->setCurrentIndex(box->findData(key));
}
