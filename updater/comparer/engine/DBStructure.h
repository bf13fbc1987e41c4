#pragma once
// The structure holder: owns the object lists of one extracted (or built) structure.

#include "updater/comparer/engine/CustomDBStructure.h"
#include "updater/comparer/model/Objs.h"

namespace comparer {

class TDBStructure : public TCustomDBStructure
{
public:
    TDBStructure()
    {
        m_objs.Structure = this;
        Objs = &m_objs;
    }
    QString ClassName() const override { return QStringLiteral("TDBStructure"); }
    TObjs& Lists() { return m_objs; }

private:
    TObjs m_objs;
};

} // namespace comparer
