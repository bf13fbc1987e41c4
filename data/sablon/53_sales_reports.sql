/* The sales and purchase reports read the invoices of a kind over a range of dates (the period
   list, the twelve months of a year, the profit of each sales invoice). */
CREATE INDEX IX_CARIHAREKET_TIPI_TARIH ON CARIHAREKET (EVRAKTIPI, EVRAKTARIHI);
