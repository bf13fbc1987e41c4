/* Serial numbers of serial-tracked stocks: one row per unit, naming the document that
   brought it in and, once it has left, the document that took it out. */

CREATE TABLE SERI (
  REFNO     INTEGER NOT NULL,
  STOKREFNO INTEGER,
  SERINO    VARCHAR(30),
  GEVRTIPI  VARCHAR(30),
  GEVRREFNO INTEGER,
  CEVRTIPI  VARCHAR(30),
  CEVRREFNO INTEGER,
  DEPO      INTEGER,
  CONSTRAINT PK_SERI PRIMARY KEY (REFNO)
);
CREATE GENERATOR SERI_REFGEN;
CREATE INDEX SERI_NO ON SERI (STOKREFNO, SERINO);
CREATE INDEX SERI_GIRIS ON SERI (GEVRTIPI, GEVRREFNO);
CREATE INDEX SERI_CIKIS ON SERI (CEVRTIPI, CEVRREFNO);
/* A serial is in stock at most once per stock: a second entry of a unit not yet issued is
   refused even when two clerks save at once. */
CREATE UNIQUE INDEX SERI_STOKTA ON SERI COMPUTED BY
  (CASE WHEN CEVRREFNO IS NULL THEN STOKREFNO || '/' || SERINO END);

/* What a warehouse transfer (DEPOHRK) of a serial-tracked stock carried of goods whose
   numbers were not typed yet: per transfer, stock and the receipt still waiting for those
   numbers (its kind as SERI.GEVRTIPI names it, a production's as its STKHAREKET rows do, and
   its EVRAKREFNO), how many units (ADET). A number typed on that receipt later settles the
   rows: the unit goes where they took it, recorded with the numbered units the transfer
   moved (SEVKSERINO). */
CREATE TABLE SEVKSERI (
  REFNO      INTEGER NOT NULL,
  SEVKREFNO  INTEGER NOT NULL,
  STOKREFNO  INTEGER NOT NULL,
  EVRAKTIPI  VARCHAR(32) NOT NULL,
  EVRAKREFNO INTEGER NOT NULL,
  ADET       INTEGER NOT NULL,
  CONSTRAINT PK_SEVKSERI PRIMARY KEY (REFNO)
);
CREATE GENERATOR SEVKSERI_REFGEN;
CREATE INDEX SEVKSERI_SEVK ON SEVKSERI (SEVKREFNO);
CREATE INDEX SEVKSERI_STOK ON SEVKSERI (STOKREFNO);

/* The numbered units (SERI rows) a warehouse transfer (DEPOHRK) moved, per transfer and stock:
   its save takes them at its source, the oldest in stock there first, and sends them to its
   target (SERI.DEPO); its change or delete brings them back first. A unit moved on later is
   recorded by the later transfer too (a newer row). */
CREATE TABLE SEVKSERINO (
  REFNO     INTEGER NOT NULL,
  SEVKREFNO INTEGER NOT NULL,
  STOKREFNO INTEGER NOT NULL,
  SERIREFNO INTEGER NOT NULL,
  CONSTRAINT PK_SEVKSERINO PRIMARY KEY (REFNO)
);
CREATE GENERATOR SEVKSERINO_REFGEN;
CREATE INDEX SEVKSERINO_SEVK ON SEVKSERINO (SEVKREFNO);
CREATE INDEX SEVKSERINO_SERI ON SEVKSERINO (SERIREFNO);
CREATE INDEX SEVKSERINO_STOK ON SEVKSERINO (STOKREFNO);
