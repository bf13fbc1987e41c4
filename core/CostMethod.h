#pragma once
namespace core {

// How the cost of goods sold is reckoned: shared by the stock cost, the sales profit and the
// income statement.
enum class CostMethod {
    Fifo = 0,    // "FİFO ( İlk Giren İlk Çıkar )"
    Average = 1, // "ORTALAMA"
};

} // namespace core
