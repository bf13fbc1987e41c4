/* Warehouse entry, exit and transfer documents: one header row per document; the lines are
   STKHAREKET rows under the header key and the document kind. */

CREATE TABLE DEPOHRK (
  REFNO       INTEGER NOT NULL,
  EVRAKSERI   VARCHAR(4),
  EVRAKNO     NUMERIC(18,1),
  EVRAKTARIHI DATE,
  TIPI        VARCHAR(1),
  HRKNEDENI   INTEGER,
  KAYNAKDEPO  INTEGER,
  HEDEFDEPO   INTEGER,
  ACK         VARCHAR(50),
  CONSTRAINT PK_DEPOHRK PRIMARY KEY (REFNO)
);
CREATE GENERATOR DEPOHRK_REFGEN;
/* Numbering takes MAX per series and kind; the list reads a kind by date. */
CREATE INDEX DEPOHRK_NO ON DEPOHRK (TIPI, EVRAKSERI, EVRAKNO);
CREATE INDEX DEPOHRK_TARIH ON DEPOHRK (EVRAKTARIHI);
