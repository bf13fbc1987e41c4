#pragma once
// A Firebird exception: a named error message that procedures and triggers raise. A changed
// message is altered in place, so bodies raising it never need to be emptied for it.

#include "updater/comparer/model/DbObj.h"

namespace comparer {

class TExcData : public TDbObj
{
public:
    explicit TExcData(TCustomObjs* owner) : TDbObj(owner) { KindCode = kind::Exception; }

    QString ClassName() const override { return QStringLiteral("TExcData"); }
    QString CreateText() const override;
    QString AlterText() const override;

    // The message exactly as the server stores it: quotes and Turkish letters included.
    QString Message;

private:
    QString quotedMessage() const;
};

} // namespace comparer
