#pragma once
// TSenetGirisFrm: the eight note bordereau kinds, the cheque window on the note family.
#include "finance/ui/CekGirisUn.h"

class TSenetGirisFrm : public TCekGirisFrm
{
public:
    explicit TSenetGirisFrm(db::Transaction& tr, QWidget* parent = nullptr)
        : TCekGirisFrm(tr, parent, finance::portfolio::Family::Note)
    {
    }
};
