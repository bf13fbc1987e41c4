#pragma once
// TCekHrkKartFrm ("Çek Hareket Kartı"): the bordereaux one cheque went through, by bordereau
// date then key. The operations window creates it with the cheque's key and shows it without
// blocking; it is owned by its opener and frees itself on close. TSenetHrkFrm ("Senet Hareket
// Kartı") is its twin for notes. Operations write no movement rows, so they do not appear here.
#include "finance/PortfolioOperations.h"

#include <QWidget>

class QTableWidget;
namespace db {
class Transaction;
}

class TCekHrkKartFrm : public QWidget
{
    Q_OBJECT
public:
    TCekHrkKartFrm(db::Transaction& tr, int cekRefNo, QWidget* opener = nullptr,
                   finance::portfolio::Family family = finance::portfolio::Family::Cheque);

    // Lists the movements of the instrument (the first show does it).
    void load();
    QTableWidget* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Transaction& tr_;
    finance::portfolio::Family family_;
    const int cekRefNo_;
    bool loaded_ = false;
    QTableWidget* grid_ = nullptr;
};

class TSenetHrkFrm : public TCekHrkKartFrm
{
    Q_OBJECT
public:
    TSenetHrkFrm(db::Transaction& tr, int senetRefNo, QWidget* opener = nullptr)
        : TCekHrkKartFrm(tr, senetRefNo, opener, finance::portfolio::Family::Note)
    {
    }
};
