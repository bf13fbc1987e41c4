#pragma once
// A line of a document's grid that holds what the clerk typed (a quantity, a price, an amount)
// but not what makes it a line (its stock, its account, its expense item) is never left out of
// a save that then says it succeeded: the save refuses it, naming the row. A row typed into
// before its stock was found (a barcode typed into the name column) had been dropped without
// a word, and the document stored without it.
#include "core/Refusal.h"

#include <QString>

namespace core {

// "3. SATIRDA STOK SEÇİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ" under "DİKKAT", for the row
// (0 up) and what it lacks ("STOK", "CARİ", "GİDER KALEMİ").
Refusal unfinishedLineRefusal(int row, const QString& lacking);

// "3. SATIRDA MİKTAR GİRİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ" under "DİKKAT", for the row
// (0 up) of a line that holds its stock (and perhaps a price or an amount) but a quantity of 0:
// the documents store a movement only for a line with a quantity, so such a line had been left
// out of the save that said it succeeded.
Refusal noQuantityLineRefusal(int row);

// "3. SATIRDA TUTAR GİRİLMEMİŞ, SATIRI TAMAMLAYINIZ YA DA SİLİNİZ" under "DİKKAT", for the row
// (0 up) of a cheque, note or voucher line whose amount is empty or 0: such a line had been
// stored as an instrument or a ledger row of 0,00.
Refusal noAmountLineRefusal(int row);

} // namespace core
