/* Instalment sales: one TAKSAT row per sale (the invoice spread, the down payment and the
   schedule), one TAKSITLER row per instalment. The down payment is a "Taksitli Satış" ledger
   row under the sale's key; a collected instalment points back at the ledger row that paid
   it (EVRAKREFNO) when the detailed collection paid it. */
CREATE TABLE TAKSAT (
  REFNO       INTEGER NOT NULL,
  TARIH       DATE,
  CARIREFNO   INTEGER,
  FATURAREFNO INTEGER,
  TUTAR       NUMERIC(18,2),
  PESTUTARI   NUMERIC(18,2),
  TAKSITSAY   INTEGER,
  VADSEKLI    INTEGER,
  GUN         INTEGER,
  VADEORANI   NUMERIC(9,2),
  CONSTRAINT PK_TAKSAT PRIMARY KEY (REFNO)
);
CREATE GENERATOR TAKSAT_REFGEN;
CREATE INDEX IX_TAKSAT_FATURA ON TAKSAT (FATURAREFNO);
CREATE INDEX IX_TAKSAT_TARIH ON TAKSAT (TARIH);

CREATE TABLE TAKSITLER (
  REFNO       INTEGER NOT NULL,
  TAKSATREFNO INTEGER NOT NULL,
  TARIH       DATE,
  TUTAR       NUMERIC(18,2),
  DURUMU      VARCHAR(10),
  CARREFNO    INTEGER,
  TAHTUTARI   NUMERIC(18,2),
  TAHTARIHI   DATE,
  TAHTIPI     VARCHAR(30),
  EVRAKREFNO  INTEGER,
  CONSTRAINT PK_TAKSITLER PRIMARY KEY (REFNO)
);
CREATE GENERATOR TAKSITLER_REFGEN;
CREATE INDEX IX_TAKSITLER_SALE ON TAKSITLER (TAKSATREFNO);
CREATE INDEX IX_TAKSITLER_CARI ON TAKSITLER (CARREFNO, DURUMU, TARIH);
CREATE INDEX IX_TAKSITLER_EVRAK ON TAKSITLER (EVRAKREFNO);

SET TERM ^ ;
/* The instalment collection window reads its list again when instalments change. */
CREATE TRIGGER TAKSITLER_TAK FOR TAKSITLER AFTER INSERT OR UPDATE OR DELETE AS
BEGIN
  POST_EVENT 'TAK';
END^

/* A ledger row that paid instalments goes away only with its document (a receipt, card
   collection, bordereau or voucher deleted, whatever the path): those instalments are unpaid
   again in the same transaction. A document re-saved re-points them to its new rows
   (LedgerWriter) after this has reset them. */
CREATE TRIGGER CARIHAREKET_TAKSIT FOR CARIHAREKET AFTER DELETE AS
BEGIN
  UPDATE TAKSITLER SET DURUMU = 'Ödenmedi', TAHTUTARI = 0, TAHTARIHI = NULL, TAHTIPI = NULL,
    EVRAKREFNO = NULL
  WHERE EVRAKREFNO = OLD.REFNO;
END^
SET TERM ; ^
