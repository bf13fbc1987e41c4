#pragma once
// TSenetGirisFrm: the eight note bordereau kinds, the cheque window on the note family.
#include "finance/ui/CekGirisUn.h"

class TSenetGirisFrm : public TCekGirisFrm
{
public:
    explicit TSenetGirisFrm(db::Transaction& tr, QWidget* parent = nullptr,
                            const QString& registryKey = QString(), int presetCariRefNo = 0)
        : TCekGirisFrm(tr, parent, registryKey, finance::portfolio::Family::Note, presetCariRefNo)
    {
    }
};
